// SpinField ("SPIN", 43 x 12): a value field whose text shows the
// parameter's display text; dragging counts one step per pixel, keys and
// the wheel step as on every value control. Its name is the label below.
#pragma once

#include "widgets/value_controller.h"

namespace orlo {

class SpinField final : public ValueController {
  public:
    SpinField();

    std::string_view typeCode() const override { return "SPIN"; }
    void mouseDown(int flags, int x, int y) override;
    void mouseDrag(int flags, int x, int y) override;
    Rect draw(DrawingSurface& surface) override;
};

}  // namespace orlo
