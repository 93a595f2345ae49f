// Knob: the big ("KNOB", 42 x 42) and small ("SKNB", 32 x 32) rotary
// controls. A frame of the skin's 128-frame strip shows the value, a dotted
// arc runs from the default to the value, a sector shows the binding's 8D
// assignment, and the label below (or, for a small knob whose name starts
// with a newline, above) names the parameter or shows its value.
#pragma once

#include "widgets/value_controller.h"

namespace orlo {

class Knob final : public ValueController {
  public:
    enum class Size { Big, Small };

    explicit Knob(Size size);

    std::string_view typeCode() const override { return size_ == Size::Big ? "KNOB" : "SKNB"; }
    Rect draw(DrawingSurface& surface) override;

    // The strip frame (0..127) shown for a value in steps.
    int frameFor(int value) const { return toDragRange(value); }

  private:
    Rect drawLabel(DrawingSurface& surface, int value);

    Size size_;
};

}  // namespace orlo
