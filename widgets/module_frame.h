// Module frame ("RECT"): the labelled frame around one module's controls: a
// title strip along the top, a corner and a left edge. Only those three areas
// take the mouse, so the frame never hides the controls inside it.
#pragma once

#include "editor/widget.h"

namespace orlo {

class ModuleFrame final : public Widget {
  public:
    ModuleFrame();

    std::string_view typeCode() const override { return "RECT"; }
    void layoutChanged() override;
    bool containsPoint(int x, int y) const override;
    Rect draw(DrawingSurface& surface) override;

  private:
    Rect corner_;
    Rect title_;
    Rect edge_;
};

}  // namespace orlo
