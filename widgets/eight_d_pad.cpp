/*
 * Four EightDPad widgets share one diamond area, each owning one quarter and an x/y parameter
 * pair. valuesAt turns a point 45 degrees and removes a dead zone near the centre, giving a
 * quarter and x and y in 0..1. markerAt reverses that mapping to place the marker in quarter-pixel
 * units. Presses and drags write values, tick compares the marker with the parameters to catch
 * changes made elsewhere, and draw repaints the background under the old marker before blending
 * the new one.
 */
#include "widgets/eight_d_pad.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "editor/drawing_surface.h"
#include "editor/skin.h"
#include "editor/widget_panel.h"
#include "platform/x11/key_translation.h"

namespace orlo {
namespace {

// The diamond's axes, turned by 45 degrees.
constexpr float kDiagonal = 1.41428f;
constexpr float kTurn = 0.707106781f;
constexpr float kDeadZone = 0.12f;
constexpr float kSpan = 0.88f;  // 1 - dead zone
constexpr float kTop = 0.9f;    // coordinates are limited to 0..0.9 of the span
constexpr float kMarkerScale = kTop * kSpan;
constexpr int kMarkerOffset = 6;
constexpr int kQuarter = 4;

// Offsets up to 0.12 from the centre give 0, and everything past 0.12 + 0.9 x 0.88 gives 1. For
// example, 0.56 gives (0.44 / 0.88) / 0.9 ≈ 0.556.
float unitOf(float coordinate) {
    return std::clamp((coordinate - kDeadZone) / kSpan, 0.0f, kTop) / kTop;
}

}  // namespace

EightDPad::EightDPad(int pad) : pad_(pad) {
    rect_ = kArea;
    layer_ = 1;
    page_ = 0;
    type_ = 0;
    index_ = 416;
    tag_ = pad;
}

void EightDPad::addTo(WidgetPanel& panel) {
    for (int pad = 1; pad <= kPadCount; ++pad) panel.insert(std::make_unique<EightDPad>(pad));
}

void EightDPad::attach() {
    Widget::attach();
    marker_ = currentMarker();
    drawn_ = false;
}

EightDPad::PadValues EightDPad::valuesAt(const Rect& area, int px, int py, int pad) {
    const float w = static_cast<float>(area.width());
    const float h = static_cast<float>(area.height());
    const float dx = static_cast<float>(px) - w / 2 - static_cast<float>(area.left);
    const float dy = static_cast<float>(py) - h / 2 - static_cast<float>(area.top);
    // At the middle of the right-hand edge (dx = w/2, dy = 0), l ≈ 1 and m = 0, so u = v ≈ 1. That
    // point falls in pad 2 with x and y both 1.
    const float l = (dx * 2 * kDiagonal / w) * kTurn;
    const float m = (-dy * 2 * kDiagonal / h) * kTurn;
    const float u = l - m;
    const float v = l + m;
    if (pad < 1 || pad > kPadCount) {
        // A pad outside 1..4 means the point's quarter is chosen from the signs of u and v;
        // containsPoint relies on this when it calls without a pad.
        pad = u > 0 ? (v > 0 ? 2 : 3) : (v > 0 ? 1 : 4);
    }
    PadValues out;
    out.pad = pad;
    switch (pad) {
        case 1:
            out.x = unitOf(-u);
            out.y = unitOf(v);
            break;
        case 2:
            out.x = unitOf(u);
            out.y = unitOf(v);
            break;
        case 3:
            out.x = unitOf(u);
            out.y = unitOf(-v);
            break;
        default:
            out.x = unitOf(-u);
            out.y = unitOf(-v);
            break;
    }
    return out;
}

Point EightDPad::markerAt(const Rect& area, int pad, float x, float y) {
    // Non-finite values draw as 0, and the rest are clamped and scaled by 0.792 so that unitOf
    // maps the marker back to the same value: x = 1 gives s = 0.912, which unitOf turns back into
    // 1.
    const float e = (std::isfinite(x) ? std::clamp(x, 0.0f, 1.0f) : 0.0f) * kMarkerScale;
    const float c = (std::isfinite(y) ? std::clamp(y, 0.0f, 1.0f) : 0.0f) * kMarkerScale;
    float s = 0;
    float t = 0;
    switch (pad) {
        case 1:
            s = -e - kDeadZone;
            t = c + kDeadZone;
            break;
        case 2:
            s = e + kDeadZone;
            t = c + kDeadZone;
            break;
        case 3:
            s = e + kDeadZone;
            t = -c - kDeadZone;
            break;
        default:
            s = -e - kDeadZone;
            t = -c - kDeadZone;
            break;
    }
    const float w = static_cast<float>(area.width());
    const float h = static_cast<float>(area.height());
    const float mx = static_cast<float>(area.left) + w / 2 + w * (s + t) * kTurn / (2 * kDiagonal);
    const float my = static_cast<float>(area.top) + h / 2 - h * (t - s) * kTurn / (2 * kDiagonal);
    // Coordinates come back four times larger. draw uses their remainders modulo 4 to pick one of
    // 16 marker pictures.
    return {static_cast<int>(std::lround(mx * kQuarter)),
            static_cast<int>(std::lround(my * kQuarter))};
}

Point EightDPad::currentMarker() const {
    return markerAt(rect_, pad_, getValue(0, xParameter()), getValue(0, yParameter()));
}

Rect EightDPad::markerArea(Point marker) const {
    // Integer division drops the quarter-pixel part, so a marker at (403, 210) quarters has its
    // picture's corner at (94, 46).
    const int left = marker.x / kQuarter - kMarkerOffset;
    const int top = marker.y / kQuarter - kMarkerOffset;
    return {left, top, left + skin_id::kMarkerSize, top + skin_id::kMarkerSize};
}

bool EightDPad::containsPoint(int x, int y) const {
    return valuesAt(rect_, x, y).pad == pad_;
}

void EightDPad::apply(int x, int y) {
    const PadValues values = valuesAt(rect_, x, y, pad_);
    // Control-press writes the same x and y to all four pads' pairs, which run two per pad from
    // kFirstParameter.
    if (allPads_) {
        for (int pad = 1; pad <= kPadCount; ++pad) {
            setValue(0, kFirstParameter + 2 * (pad - 1), values.x);
            setValue(0, kFirstParameter + 2 * (pad - 1) + 1, values.y);
        }
        // The other pads' markers follow at their next tick.
    } else {
        setValue(0, xParameter(), values.x);
        setValue(0, yParameter(), values.y);
    }
    redraw();
}

void EightDPad::mouseDown(int flags, int x, int y) {
    dragging_ = true;
    // Control is read only at the press, so the all-pads mode lasts until release.
    allPads_ = (flags & mouse_flag::kControl) != 0;
    apply(x, y);
}

void EightDPad::mouseDrag(int, int x, int y) {
    if (dragging_) apply(x, y);
}

void EightDPad::mouseUp(int, int, int) {
    dragging_ = false;
    allPads_ = false;
}

bool EightDPad::keyDown(int virtualKey, int, int) {
    switch (virtualKey) {
        case platform::kVkPrior:
        case platform::kVkNext:
        case platform::kVkEnd:
        case platform::kVkHome:
        case platform::kVkUp:
        case platform::kVkDown:
        case platform::kVkDelete:
            // These keys are reported as used while changing nothing.
            return true;
        default:
            return false;
    }
}

void EightDPad::tick() {
    const Point now = currentMarker();
    if (now.x != marker_.x || now.y != marker_.y) redraw();
}

Rect EightDPad::draw(DrawingSurface& surface) {
    const Rect old = markerArea(marker_);
    Rect drawn;
    // The panel's background (its first widget) is painted again under the
    // previous marker, so the marker leaves no trace, whatever the pattern.
    if (drawn_ && panel().widgetCount() > 0 && panel().widgetAt(0).layer() == 0) {
        const Rect clip = surface.clip();
        const Rect under = intersect(clip, old);
        if (!under.empty()) {
            surface.setClip(under);
            panel().widgetAt(0).draw(surface);
            surface.setClip(clip);
        }
        drawn = old;
    }
    marker_ = currentMarker();
    const Rect area = markerArea(marker_);
    const int phase = (marker_.x % kQuarter) + kQuarter * (marker_.y % kQuarter);
    surface.blend32(area, skin().marker(phase), 0, 0, 0.0f);
    drawn_ = true;
    return unite(drawn, area);
}

// Only the outer quarter strip of the pad's side, such as the top strip for pad 1, offers the
// learn menu; elsewhere this returns 0. The centre line splits that strip between x and y, so a
// point of pad 1 right of the centre learns its first parameter.
int EightDPad::parameterMenu(int x, int y) {
    const int cx = rect_.left + rect_.width() / 2;
    const int cy = rect_.top + rect_.height() / 2;
    const int quarterW = rect_.width() / 4;
    const int quarterH = rect_.height() / 4;
    const int first = kFirstParameter;
    switch (pad_) {
        case 1:
            if (y >= rect_.top + quarterH) return 0;
            learnIndex_ = x > cx ? first : first + 1;
            break;
        case 2:
            if (x < rect_.right - quarterW) return 0;
            learnIndex_ = y > cy ? first + 3 : first + 2;
            break;
        case 3:
            if (y < rect_.bottom - quarterH) return 0;
            learnIndex_ = x > cx ? first + 5 : first + 4;
            break;
        default:
            if (x >= rect_.left + quarterW) return 0;
            learnIndex_ = y > cy ? first + 6 : first + 7;
            break;
    }
    return kLearnMenu;
}

}  // namespace orlo
