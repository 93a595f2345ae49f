/*
 * Shared behaviour of the value controls: the bound value is a 0..1 fraction that the control
 * handles as an integer step in 0..steps_, and attach must run first to set steps_ and the default
 * and to zero the amounts. Plain drags work in drag units converted by toDragRange and
 * fromDragRange, while Ctrl-drags set the part's eight-D amount for the parameter instead. Wheel
 * and keys reread the bound value through readSteps before stepping, so changes made elsewhere are
 * kept. tick counts down the press animation, and the drawing helpers paint arcs and sectors
 * around a Dial's centre.
 */
#include "widgets/value_controller.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "editor/drawing_surface.h"
#include "editor/editor_model.h"
#include "editor/widget_panel.h"
#include "host/settings_store.h"
#include "params/parameter_table.h"
#include "platform/x11/key_translation.h"

namespace orlo {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// The knobs' travel: 270 degrees from the lower left (value 0) clockwise to
// the lower right (value S), angles measured from straight down.
constexpr float kTravelStart = kPi / 4;
// The travel spans 7 pi / 4 - pi / 4 = 3 pi / 2, the 270 degrees of the knob.
constexpr float kTravelEnd = 7 * kPi / 4;
constexpr float kSectorAlpha = 0.4f;

ValueSpace spaceOf(int type) {
    return static_cast<ValueSpace>(type);
}

}  // namespace

void ValueController::attach() {
    const float range = parameters().range(spaceOf(type_), index_);
    // Bindings the parameter table does not define (the sequencer's and the
    // editor's own spaces) answer range 0; they take 0..127 like their value
    // routing, so the 0..127 scale never divides by zero.
    steps_ = std::isfinite(range) && range >= 1.0f ? static_cast<int>(range) : kDragRange;
    const float fraction = parameters().defaultValue(spaceOf(type_), index_);
    // A default fraction of 0.5 with 127 steps gives step 63, truncated and clamped to 0..steps_.
    default_ = std::clamp(static_cast<int>(fraction * static_cast<float>(steps_)), 0, steps_);
    value_ = default_;
    amount_ = 0;
    secondAmount_ = 0;
    animation_ = -1;
}

int ValueController::readSteps() const {
    const float value = getValue();
    if (!std::isfinite(value)) return -1;
    // The 0.01 margin lifts a value a rounding error below a step, such as 2.9999 for step 3, onto
    // that step; anything outside 0..steps_ answers -1, and callers then keep value_.
    const float scaled = value * static_cast<float>(steps_) + 0.01f;
    if (scaled < 0.0f || scaled >= static_cast<float>(steps_ + 1)) return -1;
    return static_cast<int>(scaled);
}

int ValueController::readAmount() const {
    if (!hasEightD()) return 0;
    // Only the low ten bits of index_ name the parameter here.
    return parameters().eightDAmount(panel().currentPart(), static_cast<ParamId>(index_ & 1023));
}

void ValueController::setSteps(int steps) {
    value_ = std::clamp(steps, 0, steps_);
    // steps_ is at least 1 after attach, so the division is defined.
    setValue(static_cast<float>(value_) / static_cast<float>(steps_));
}

bool ValueController::animating() const {
    // Needs both a running countdown and the knob animation setting.
    return animation_ > 0 && settingsStore().knobAnimation;
}

void ValueController::startDrag(int flags, int y) {
    startY_ = y;
    if ((flags & mouse_flag::kControl) != 0 && hasEightD()) {
        // A Ctrl-drag starts from the current eight-D amount, a plain one from the value in drag
        // units.
        startValue_ = readAmount();
    } else {
        const int current = readSteps();
        if (current >= 0) value_ = current;
        startValue_ = toDragRange(value_);
    }
}

void ValueController::mouseDown(int flags, int, int y) {
    startDrag(flags, y);
    animation_ = kAnimationTicks;
    redraw();
}

void ValueController::mouseDrag(int flags, int, int y) {
    // Moving up raises the value: a start of 40 at y 100 with the pointer at y 90 gives 50.
    const int v = startY_ + startValue_ - y;
    if ((flags & mouse_flag::kControl) != 0) {
        // amount_ keeps the dragged amount for drawing even without eight-D, but the amount is
        // stored only with it.
        amount_ = std::clamp(v, -kAmountLimit, kAmountLimit);
        if (hasEightD()) {
            parameters().setEightDAmount(panel().currentPart(), static_cast<ParamId>(index_ & 1023),
                                         amount_);
        }
    } else {
        setSteps(fromDragRange(std::clamp(v, 0, kDragRange)));
    }
    redraw();
}

bool ValueController::wheel(int, int, int, int steps) {
    const int current = readSteps();
    if (current >= 0) value_ = current;
    // steps may be negative; setSteps clamps the result.
    setSteps(value_ + steps);
    redraw();
    return true;
}

bool ValueController::keyDown(int virtualKey, int, int) {
    const int current = readSteps();
    if (current >= 0) value_ = current;
    // A coarse fraction of 0.1 with 127 steps moves 12 steps, truncated.
    const int coarse = static_cast<int>(parameters().coarseStep(spaceOf(type_), index_) *
                                        static_cast<float>(steps_));
    int next = value_;
    switch (virtualKey) {
        case platform::kVkPrior:
            next += coarse;
            break;
        case platform::kVkNext:
            next -= coarse;
            break;
        case platform::kVkEnd:
            next = steps_;
            break;
        case platform::kVkHome:
            next = 0;
            break;
        case platform::kVkUp:
            next += 1;
            break;
        case platform::kVkDown:
            next -= 1;
            break;
        case platform::kVkDelete:
            next = default_;
            break;
        default:
            // Other keys are left to the caller.
            return false;
    }
    setSteps(next);
    redraw();
    return true;
}

bool ValueController::prepareModulation() {
    // Only Program-space controls rebind the modulation widgets.
    if (type_ != static_cast<int>(ValueSpace::Program)) return false;
    const std::array<int, 2> slots = model().modulationSlots(panel().currentPart(), index_);
    if (slots[0] < 0) return false;
    constexpr int kSources = toIndex(ParamId::ModSource1);
    constexpr int kAmounts = toIndex(ParamId::ModAmount1);
    const int tags[2][2] = {{1000, 1010}, {1001, 1011}};
    for (int pair = 0; pair < 2; ++pair) {
        // A first slot of 0 hides both pairs; otherwise each pair shows when its slot is above 0
        // and binds to the source and amount that lie slot - 1 places after the first ones.
        const int slot = slots[0] == 0 ? 0 : slots[pair];
        const bool shown = slot > 0;
        const int offset = shown ? slot - 1 : 0;
        panel().rebindDialogWidget(tags[pair][0], static_cast<int>(ValueSpace::Program),
                                   kSources + offset, shown);
        panel().rebindDialogWidget(tags[pair][1], static_cast<int>(ValueSpace::Program),
                                   kAmounts + offset, shown);
    }
    return true;
}

void ValueController::tick() {
    // -1 means idle: the countdown runs down from kAnimationTicks, draws only while above 0, and
    // stops at -1.
    if (animation_ < 0) return;
    if (!settingsStore().knobAnimation) {
        animation_ = -1;
        return;
    }
    --animation_;
    redraw();
}

// ---- Knob drawing ----

void ValueController::drawDefaultArc(DrawingSurface& surface, const Dial& dial, int value) const {
    // Nothing to draw while the value sits at its default.
    if (value == default_) return;
    const float s = static_cast<float>(steps_);
    auto snapped = [&](int v, float offset) {
        // Both ends snap to whole multiples of arcStep after scaling by arcScale / steps.
        return std::floor(static_cast<float>(v) * dial.arcScale / s + offset) * dial.arcStep;
    };
    // Values above the default use a different offset for the value's end.
    const float valueOffset = value > default_ ? dial.arcOffsetUp : dial.arcOffset;
    const float a = snapped(default_, dial.arcOffset);
    const float b = snapped(value, valueOffset);
    const ColourRef pen = surface.setPen(isInactive() ? control_colour::kInactive : dial.arcColour);
    surface.arc(std::min(a, b), std::max(a, b), dial.arcStep, dial.cx, dial.cy, dial.arcRadius);
    surface.setPen(pen);
}

void ValueController::drawAnimation(DrawingSurface& surface, const Dial& dial) const {
    if (!animating()) return;
    // p falls from 1 to 0 over the countdown while the two short arcs sweep in opposite
    // directions.
    const float p = static_cast<float>(animation_) / kAnimationTicks;
    const float step = kPi / 40;
    const ColourRef pen = surface.setPen(control_colour::kPen);
    surface.arc(2 * kPi * p, 2 * kPi * p + kPi / 8, step, dial.cx, dial.cy, dial.animationRadius);
    surface.arc(2 * kPi * (1 - p) - kPi / 8, 2 * kPi * (1 - p), step, dial.cx, dial.cy,
                dial.animationRadius);
    surface.setPen(pen);
}

void ValueController::drawAmountSector(DrawingSurface& surface, const Dial& dial, int value) const {
    const int m = amount_;
    if (!hasEightD() || m == 0) return;
    const float s = static_cast<float>(steps_);
    auto angle = [&](int v) { return static_cast<float>(v) * (3 * kPi / 2) / s + kTravelStart; };
    // The sector spans value ± |amount|: value 50 with amount 10 or -10 gives 40..60, and the sign
    // picks only the colour.
    const int low = m > 0 ? value - m : value + m;
    const int high = m > 0 ? value + m : value - m;
    const float start = std::max(kTravelStart, angle(low));
    const float end = std::min(kTravelEnd, angle(high));
    // After clipping to the travel, a sector wholly outside it draws nothing.
    if (end <= start) return;
    const ColourRef pen = surface.setPen(m > 0 ? dial.positiveSector : dial.negativeSector);
    surface.pie(start, end, kPi / 40, dial.cx, dial.cy, dial.sectorRadius, kSectorAlpha);
    for (const float a : {start, end}) {
        surface.moveTo(dial.cx, dial.cy);
        // Angles count from straight down: a = 0 draws to (cx, cy + r).
        surface.lineTo(dial.cx - dial.sectorRadius * std::sin(a),
                       dial.cy + dial.sectorRadius * std::cos(a));
    }
    surface.setPen(pen);
}

}  // namespace orlo
