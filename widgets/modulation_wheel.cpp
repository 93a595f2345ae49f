/*
 * Picks one frame of the wheel strip from the binding's value and blits it over the widget. On
 * release, a wheel bound to type 0, index 57 is set back to the centre value 0.5.
 */
#include "widgets/modulation_wheel.h"

#include <algorithm>
#include <cmath>

#include "editor/drawing_surface.h"
#include "editor/skin.h"

namespace orlo {
namespace {

constexpr int kFrameWidth = 18;
constexpr int kLastFrame = 63;

}  // namespace

ModulationWheel::ModulationWheel() {
    rect_ = {0, 0, kFrameWidth, 80};
    layer_ = 2;
}

int ModulationWheel::frameFor(float value) {
    if (!std::isfinite(value)) return 0;
    // Value 1.0 gives 127.01, which truncates to 127 and halves to 63, the last frame; 0.5 gives
    // 63.51, then 63, then frame 31. The clamp pins negative and above-range values to the strip.
    return std::clamp(static_cast<int>(value * 127.0f + 0.01f) / 2, 0, kLastFrame);
}

void ModulationWheel::mouseUp(int, int, int) {
    if (type_ != 0 || index_ != kPitchWheel) return;
    setValue(0.5f);
    redraw();
}

Rect ModulationWheel::draw(DrawingSurface& surface) {
    // A negative step count draws nothing but still reports the widget's rect.
    if (readSteps() < 0) return rect_;
    const ColourRef pen = surface.setPen(control_colour::kPen);
    surface.blit(BlitMode::Copy, rect_, skin().picture(skin_id::kWheelStrip),
                 kFrameWidth * frameFor(getValue()), 0, 1.0f);
    surface.setPen(pen);
    return rect_;
}

}  // namespace orlo
