// DialogWidget ("DLOG"): the framed panel of a dialog. The widgets whose
// dialog id equals its own lie on it and move with it; the panel shows them
// only while the dialog is open. Its close box closes the dialog.
#pragma once

#include "editor/widget.h"

namespace orlo {

class DialogWidget final : public Widget {
  public:
    static constexpr int kUnassigned = 9999;

    DialogWidget();

    std::string_view typeCode() const override { return "DLOG"; }
    void attach() override;
    void mouseDown(int flags, int x, int y) override;
    Rect draw(DrawingSurface& surface) override;

    // The close box, in canvas pixels.
    Rect closeBox() const;
};

}  // namespace orlo
