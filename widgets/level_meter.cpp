/*
 * Shows one slice of the meter strip for the bound value. tick compares the truncated level of
 * value × 25 with the level last drawn, while draw picks the slice with frameFor, which rounds.
 */
#include "widgets/level_meter.h"

#include <algorithm>
#include <cmath>

#include "editor/drawing_surface.h"
#include "editor/skin.h"

namespace orlo {
namespace {

constexpr int kSliceWidth = 13;

int levelOf(float value) {
    if (!std::isfinite(value)) return 0;
    // Truncates, so 0.5 gives 12 here while frameFor gives 13.
    return static_cast<int>(std::clamp(value, 0.0f, 1.0f) * LevelMeter::kTopFrame);
}

}  // namespace

LevelMeter::LevelMeter() {
    rect_ = {0, 0, 13, 104};
    layer_ = 2;
}

int LevelMeter::frameFor(float value) {
    if (!std::isfinite(value)) return 0;
    return std::clamp(static_cast<int>(value * kTopFrame + 0.5f), 0, kTopFrame);
}

void LevelMeter::tick() {
    if (levelOf(getValue()) != shownLevel_) redraw();
}

Rect LevelMeter::draw(DrawingSurface& surface) {
    const float value = getValue();
    shownLevel_ = levelOf(value);
    const int frame = frameFor(value);
    // Slices are 13 pixels apart, so slice 13 starts at x = 169.
    surface.blit(BlitMode::Copy, rect_, skin().picture(skin_id::kLevelMeter), frame * kSliceWidth,
                 0, 1.0f);
    return rect_;
}

}  // namespace orlo
