/*
 * Reads the binding as a number 0..127, flips its lowest bit on a press, and draws one of four
 * button pictures from the two low bits, with the part number on top. draw records the shown value
 * in shown_. tick compares it with a fresh read so changes made elsewhere trigger a redraw.
 */
#include "widgets/part_button.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "editor/drawing_surface.h"
#include "editor/skin.h"

namespace orlo {
namespace {

constexpr int kPartCount = 16;

}  // namespace

PartButton::PartButton() {
    rect_ = {0, 0, 25, 18};
    layer_ = 2;
}

int PartButton::readValue() const {
    const float v = getValue();
    // The 0.1 makes n / 127 read back as n despite float error; non-finite values read as 0.
    return std::isfinite(v) ? std::clamp(static_cast<int>(v * 127.0f + 0.1f), 0, 127) : 0;
}

void PartButton::mouseDown(int, int, int) {
    // Reading the binding afresh keeps bit 1 as set elsewhere: 3 becomes 2, 2 becomes 3.
    value_ = readValue() ^ 1;
    setValue(static_cast<float>(value_) / 127.0f);
    redraw();
}

void PartButton::tick() {
    if (readValue() != shown_) redraw();
}

Rect PartButton::draw(DrawingSurface& surface) {
    shown_ = readValue();
    surface.blit(BlitMode::Copy, rect_, skin().partButton(shown_ & 3), 0, 0, 1.0f);
    // Part bindings 10..25 are labelled 1..16; other indices get no number.
    const int part = index_ - kFirstPartIndex;
    if (part >= 0 && part < kPartCount) {
        drawDarkLabel(surface, rect_.top + (rect_.height() - surface.font().glyphHeight()) / 2,
                      std::to_string(part + 1));
    }
    return rect_;
}

}  // namespace orlo
