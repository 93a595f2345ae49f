// Selector: the fields that show a value's name and open its value list as a
// popup menu just below themselves: "SLCT" (60 x 11), "SLC2" (43 x 12, with
// its name below; the modulation dialog hides the ones it does not need) and
// "SLC3" (92 x 14, with its name below). Values are 0..127 steps of the
// value list; the arrow, page, Home and End keys step through the list.
// While highlighted a selector takes every key except the page keys F1..F5.
#pragma once

#include "editor/widget.h"

namespace orlo {

class Selector final : public Widget {
  public:
    enum class Kind { Rect, Std, Big };

    explicit Selector(Kind kind);

    std::string_view typeCode() const override;
    void attach() override;
    bool keyDown(int virtualKey, int character, int keyData) override;
    int clickMenu(int x, int y) override;
    Point clickMenuPosition() const override { return {rect_.left, rect_.bottom}; }
    void menuChoice(int value) override;
    Rect draw(DrawingSurface& surface) override;

    // The value 0..127 of the binding.
    int readValue() const;
    // The value list of the binding, 0 when it has none.
    int valueMenu() const;

  private:
    Kind kind_;
};

}  // namespace orlo
