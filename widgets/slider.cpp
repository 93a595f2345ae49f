/*
 * Draws a vertical fader from the binding's step position. A press either becomes a knob-style
 * drag, handled by ValueController, or pages by coarse steps. mouseDown chooses by the distance
 * from handleY and stores the choice in paging_, which mouseDrag follows for the rest of the
 * stroke. draw shades the track and handle through masks, adds a bar for a nonzero 8D amount, and
 * writes the name and value text below.
 */
#include "widgets/slider.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "editor/drawing_surface.h"
#include "editor/skin.h"
#include "params/parameter_table.h"

namespace orlo {
namespace {

constexpr int kBigWidth = 42;
constexpr int kSmallWidth = 32;
constexpr int kHeight = 144;
// The small slider shows the big pictures from this column on.
constexpr int kSmallSourceX = (kBigWidth - kSmallWidth) / 2;
constexpr int kBarWidth = 12;
constexpr int kBarLeft = 16;
constexpr int kBarLow = 9;
constexpr int kBarHigh = 136;
constexpr int kLabelOverhang = 10;
constexpr ColourRef kPositiveEdge = rgb(255, 118, 92);
constexpr ColourRef kNegativeEdge = rgb(112, 138, 255);

}  // namespace

Slider::Slider(Size size) : size_(size) {
    rect_ = {0, 0, size == Size::Big ? kBigWidth : kSmallWidth, kHeight};
    layer_ = 2;
}

int Slider::handleY(int position) const {
    // Higher positions give smaller y. The last term centres the kDragRange + 1 positions within
    // the widget's height.
    return kDragRange - position + rect_.top + (rect_.height() - (kDragRange + 1)) / 2;
}

void Slider::mouseDown(int flags, int x, int y) {
    const int current = readSteps();
    // A negative read keeps the cached value_.
    if (current >= 0) value_ = current;
    // Control always drags. Without it, a press more than 8 pixels above or below the handle
    // pages.
    paging_ = (flags & mouse_flag::kControl) == 0 &&
              std::abs(y - handleY(toDragRange(value_))) > kGrabDistance;
    if (paging_) {
        page(y);
        return;
    }
    ValueController::mouseDown(flags, x, y);
}

void Slider::mouseDrag(int flags, int x, int y) {
    if (paging_) {
        page(y);
        return;
    }
    ValueController::mouseDrag(flags, x, y);
}

void Slider::page(int y) {
    const int current = readSteps();
    if (current >= 0) value_ = current;
    const float step = parameters().coarseStep(static_cast<ValueSpace>(type_), index_);
    // A parameter without a coarse step still pages by one position.
    const int coarse = std::isfinite(step) ? std::max(1, static_cast<int>(step * kDragRange)) : 1;
    const int position = toDragRange(value_);
    const int handle = handleY(position);
    int next = value_;
    // Screen y grows downward, so a pointer above the handle pages the value up.
    if (handle - y > coarse) {
        // The max with value_ + 1 makes every page move at least one step, even when the coarse
        // move converts back to the same value.
        next = std::max(value_ + 1, fromDragRange(std::min(kDragRange, position + coarse)));
    } else if (y - handle > coarse) {
        // The same rule downward: at least one step below value_.
        next = std::min(value_ - 1, fromDragRange(std::max(0, position - coarse)));
    } else {
        // Within coarse pixels of the handle nothing changes, so repeated paging stops once the
        // handle reaches the pointer.
        return;
    }
    setSteps(next);
    redraw();
}

Rect Slider::draw(DrawingSurface& surface) {
    const int value = readSteps();
    // A negative step count draws nothing but still reports the widget's rect.
    if (value < 0) return rect_;
    amount_ = readAmount();
    const int f = toDragRange(value);
    const bool big = size_ == Size::Big;
    const int width = big ? kBigWidth : kSmallWidth;
    const int sourceX = big ? 0 : kSmallSourceX;

    surface.drawBackground(rect_);
    const ColourRef pen =
        surface.setPen(isInactive() ? control_colour::kInactive : control_colour::kPen);
    surface.tint8({rect_.left, rect_.top, rect_.left + width, rect_.top + kHeight},
                  skin().picture(skin_id::kSliderTrackShading),
                  skin().picture(skin_id::kSliderTrackMask), sourceX, 0);
    // Position 0 puts the handle's top kDragRange - 1 pixels below the widget's top; each position
    // higher lifts it one pixel.
    const int handleTop = rect_.top + kDragRange - 1 - f;
    surface.tint8({rect_.left, handleTop, rect_.left + width, handleTop + kHandleHeight},
                  skin().picture(skin_id::kSliderHandleShading),
                  skin().picture(skin_id::kSliderHandleMask), sourceX, 0);

    // Without an 8D assignment the amount is ignored, and an amount of 0 draws no bar.
    const int m = hasEightD() ? amount_ : 0;
    if (m != 0) {
        // The bar spans f ± |m| up from the bottom, offset by kBarLow and clipped to 9..136.
        // Example: f 60, m -20 gives low 49 and high 89, a blue bar 49..89 pixels above the
        // bottom.
        const int low = std::max(kBarLow, f - std::abs(m) + kBarLow);
        const int high = std::min(kBarHigh, f + std::abs(m) + kBarLow);
        const int left = rect_.left + (big ? kBarLeft : kBarLeft - kSmallSourceX);
        const Rect bar{left, rect_.bottom - high, left + kBarWidth, rect_.bottom - low};
        surface.setPen(m > 0 ? control_colour::kDarkRed : control_colour::kDarkBlue);
        surface.fillRect(bar, 0.4f);
        surface.setPen(m > 0 ? kPositiveEdge : kNegativeEdge);
        // A lighter line marks the top row and the bottom row of the bar.
        for (const int y : {bar.top, bar.bottom - 1}) {
            surface.moveTo(static_cast<float>(bar.left), static_cast<float>(y));
            surface.lineTo(static_cast<float>(bar.right), static_cast<float>(y));
        }
    }
    surface.setPen(pen);

    const int x = rect_.left - kLabelOverhang;
    const int labelWidth = rect_.width() + 2 * kLabelOverhang;
    drawTwoTextLabel(surface, x, rect_.bottom, labelWidth,
                     parameters().name(static_cast<ValueSpace>(type_), index_), getText().view());
    // The returned rect includes the label below, which spills 10 pixels past each side.
    return unite(
        rect_, Rect{x, rect_.bottom, x + labelWidth, rect_.bottom + surface.font().glyphHeight()});
}

}  // namespace orlo
