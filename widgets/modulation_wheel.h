// ModulationWheel ("MWHL", 18 x 80): the pitch and modulation wheels of the
// keyboard page, one of 64 frames of the wheel strip. A wheel bound to the
// pitch wheel (program parameter 57) springs back to the centre on release.
#pragma once

#include "widgets/value_controller.h"

namespace orlo {

class ModulationWheel final : public ValueController {
  public:
    static constexpr int kPitchWheel = 57;

    ModulationWheel();

    std::string_view typeCode() const override { return "MWHL"; }
    void mouseUp(int flags, int x, int y) override;
    Rect draw(DrawingSurface& surface) override;

    // Strip frame (0..63) for a value 0..1.
    static int frameFor(float value);
};

}  // namespace orlo
