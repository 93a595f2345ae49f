// Level meter ("LMTR", 13 x 104): one of 26 slices of the meter strip for
// its binding's value (0..1), redrawn when the shown slice changes.
#pragma once

#include "editor/widget.h"

namespace orlo {

class LevelMeter final : public Widget {
  public:
    static constexpr int kTopFrame = 25;

    LevelMeter();

    std::string_view typeCode() const override { return "LMTR"; }
    void tick() override;
    Rect draw(DrawingSurface& surface) override;

    // The slice shown for a value: trunc(value x 25 + 0.5) within 0..25.
    static int frameFor(float value);
    int shownLevel() const { return shownLevel_; }

  private:
    int shownLevel_ = -1;
};

}  // namespace orlo
