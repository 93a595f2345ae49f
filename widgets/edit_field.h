// Edit fields ("EDIT" 43 x 12, "EDTB" 92 x 14): a line of up to 27
// characters typed while the field is selected (a click selects it). Inside
// a dialog (binding type above 0) the text is exchanged with the open
// dialog's handler under the field's label. The big field replaces its whole
// text with the first key typed after selection and blinks its caret.
#pragma once

#include "editor/widget.h"

namespace orlo {

class EditField final : public Widget {
  public:
    static constexpr int kMaxLength = 27;

    explicit EditField(bool big);

    std::string_view typeCode() const override { return big_ ? "EDTB" : "EDIT"; }
    void select() override;
    bool keyDown(int virtualKey, int character, int keyData) override;
    void tick() override;
    Rect draw(DrawingSurface& surface) override;

    const std::string& text() const { return text_; }
    int caret() const { return caret_; }
    bool replacing() const { return replaceOnTyping_; }

  private:
    void fetchText();
    void storeText();

    bool big_;
    int caret_ = 0;
    bool replaceOnTyping_ = false;
    bool caretVisible_ = true;
    int ticks_ = 0;
};

}  // namespace orlo
