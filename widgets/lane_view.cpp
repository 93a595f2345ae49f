/*
 * Edits 64 step values in the lane picked by the parameter at kLaneChoice, storing each as a level
 * of 0..kTopLevel pixels divided by kTopLevel. read gathers the lane and its steps as 0..127
 * numbers. draw paints one bar per step in the lane's ink and keeps that snapshot, and tick
 * compares a fresh read with it.
 */
#include "widgets/lane_view.h"

#include <algorithm>

#include "editor/drawing_surface.h"
#include "editor/skin.h"
#include "editor/skin_ids.h"
#include "widgets/sequencer_view_values.h"

namespace orlo {
namespace {

namespace sv = sequencer_view;

constexpr std::array<ColourRef, 2> kLaneInk{rgb(220, 220, 255), rgb(255, 255, 220)};
constexpr float kBarCover = 0.9f;

}  // namespace

LaneView::LaneView() {
    rect_ = {0, 0, 836, 66};
    layer_ = 2;
    layoutChanged();
}

void LaneView::layoutChanged() {
    inner_ = {rect_.left + kInset, rect_.top + kInset, rect_.right - kInset, rect_.bottom - kInset};
}

int LaneView::laneType() const {
    return sv::kLaneFirst + sv::laneOf(getValue(sv::kLaneChoice, 0));
}

void LaneView::mouseDown(int, int x, int y) {
    setAt(x, y);
}

void LaneView::mouseDrag(int, int x, int y) {
    setAt(x, y);
}

void LaneView::mouseUp(int, int x, int y) {
    setAt(x, y);
}

void LaneView::setAt(int x, int y) {
    // Integer division picks the column, so 30 pixels in is step 2; positions beyond either end
    // clamp to the first or last step.
    const int step = std::clamp((x - inner_.left) / kStepWidth, 0, kSteps - 1);
    // The row just above the inner bottom is level 0; 31 pixels up gives 30 / 61.
    const int level = std::clamp(inner_.bottom - y - 1, 0, kTopLevel);
    setValue(laneType(), step, static_cast<float>(level) / kTopLevel);
    redraw();
}

LaneView::Shown LaneView::read() const {
    Shown shown;
    shown.lane = sv::laneOf(getValue(sv::kLaneChoice, 0));
    for (int step = 0; step < kSteps; ++step) {
        shown.levels[static_cast<std::size_t>(step)] =
            sv::number(getValue(sv::kLaneFirst + shown.lane, step));
    }
    return shown;
}

void LaneView::tick() {
    // Redraws until the first draw, then only when the lane or any step differs.
    if (!everDrawn_ || read() != drawn_) redraw();
}

Rect LaneView::draw(DrawingSurface& surface) {
    const Shown shown = read();
    surface.blit(BlitMode::Copy, rect_, skin().picture(skin_id::kLaneView), 0, 0, 1.0f);
    const ColourRef pen = surface.setPen(kLaneInk[static_cast<std::size_t>(shown.lane)]);
    for (int step = 0; step < kSteps; ++step) {
        // Levels scale back to pixels: 127 gives 61, while 1 gives 0 and draws no bar.
        const int height = shown.levels[static_cast<std::size_t>(step)] * kTopLevel / 127;
        if (height <= 0) continue;
        const int left = inner_.left + kStepWidth * step;
        surface.fillRect({left, inner_.bottom - height, left + kBarWidth, inner_.bottom},
                         kBarCover);
    }
    surface.setPen(pen);
    drawn_ = shown;
    everDrawn_ = true;
    return rect_;
}

}  // namespace orlo
