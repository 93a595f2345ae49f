/*
 * A 43 by 12 value field on layer 2 that steps by dragging: a press rereads the bound value into
 * value_ and records the pointer's y, and each drag sets startValue_ plus the pixels moved upward,
 * clamped to 0..steps_. Drawing shows the field picture, its text and the parameter's name in a
 * band below.
 */
#include "widgets/spin_field.h"

#include <algorithm>

#include "editor/drawing_surface.h"
#include "editor/skin.h"
#include "params/parameter_table.h"

namespace orlo {
namespace {

constexpr int kLabelOverhang = 10;

}  // namespace

SpinField::SpinField() {
    rect_ = {0, 0, 43, 12};
    layer_ = 2;
}

void SpinField::mouseDown(int, int, int y) {
    const int current = readSteps();
    if (current >= 0) value_ = current;
    startY_ = y;
    startValue_ = value_;
    redraw();
}

void SpinField::mouseDrag(int, int, int y) {
    setSteps(std::clamp(startValue_ + startY_ - y, 0, steps_));
    redraw();
}

Rect SpinField::draw(DrawingSurface& surface) {
    // Draws nothing while hidden with a negative fade countdown, or while shown with the countdown
    // at kFadeSteps - 1 or above.
    if (!shown() && fadeCountdown() < 0) return {};
    if (shown() && fadeCountdown() >= kFadeSteps - 1) return {};
    const int value = readSteps();
    if (value < 0) return rect_;
    surface.blit(BlitMode::Copy, rect_,
                 skin().pair(skin_id::kSpinField, skin_id::kSpinFieldLit, selected_), 0, 0, 1.0f);
    drawDarkLabel(surface, rect_.top + 2, getText().view());
    const int x = rect_.left - kLabelOverhang;
    const int width = rect_.width() + 2 * kLabelOverhang;
    drawValueLabel(surface, x, rect_.bottom, width,
                   parameters().name(static_cast<ValueSpace>(type_), index_));
    return unite(rect_,
                 Rect{x, rect_.bottom, x + width, rect_.bottom + surface.font().glyphHeight()});
}

}  // namespace orlo
