// Field pictures: selectors, spin, edit and info fields (light, for the dark
// value texts the widgets print), the level meter strip, the song view's
// pattern tiles and the 8D pad's marker in its sixteen quarter-pixel phases.
#include <cmath>

#include "editor/skin_ids.h"
#include "tools/skin/button_painter.h"
#include "tools/skin/canvas.h"
#include "tools/skin/picture_set.h"
#include "tools/skin/shapes.h"

namespace orlo::skin {
namespace {

// A flat light field with a dark outline; `arrow` adds the selector's small
// down-arrow at the right end.
SkinBitmap field(int width, int height, bool lit, bool arrow) {
    Canvas canvas(width, height);
    cairo_t* cr = canvas.cr();
    setColour(cr, kPanelGround);
    cairo_paint(cr);
    roundedRect(cr, 0, 0, width, height, 2);
    setColour(cr, hex(0x101318));
    cairo_fill(cr);
    fillGradientBox(cr, 1, 1, width - 2, height - 2, 1.5,
                    lit ? palette::kFieldLit : palette::kField,
                    lit ? palette::kFieldLitLow : palette::kFieldLow);
    pixelLine(cr, 2, 1, width - 3, 1, hex(0xffffff), 0.45);
    if (arrow) {
        const double cx = width - 5.5;
        const double cy = height / 2.0 + 0.5;
        cairo_move_to(cr, cx - 2.5, cy - 1.5);
        cairo_line_to(cr, cx + 2.5, cy - 1.5);
        cairo_line_to(cr, cx, cy + 1.5);
        cairo_close_path(cr);
        setColour(cr, palette::kInk, 0.75);
        cairo_fill(cr);
    }
    return canvas.opaque(kPanelGround);
}

// Level meter: frame n lights the lowest n of 25 segments (4 pixels a step),
// teal, then amber near the top, rose for the last two.
void addLevelMeter(PictureSet& set) {
    constexpr int kFrames = 26;
    SkinBitmap strip;
    strip.create(13 * kFrames, 104, 24);
    for (int frame = 0; frame < kFrames; ++frame) {
        Canvas canvas(13, 104);
        cairo_t* cr = canvas.cr();
        setColour(cr, palette::kWell);
        cairo_paint(cr);
        pixelFrame(cr, 0, 0, 13, 104, hex(0x0a0c0f));
        for (int segment = 0; segment < 25; ++segment) {
            const int y = 100 - 4 * segment - 3;
            const Colour hue = segment >= 23   ? palette::kEffect
                               : segment >= 18 ? palette::kFilter
                                               : palette::kOscillator;
            const bool lit = segment < frame;
            cairo_rectangle(cr, 3, y, 7, 3);
            setColour(cr, lit ? hue : mix(hue, palette::kWell, 0.82));
            cairo_fill(cr);
        }
        pasteFrame(strip, canvas.opaque(palette::kWell), 13 * frame);
    }
    set.add(skin_id::kLevelMeter, std::move(strip));
}

// Pattern tiles, 30 x 11, hard-edged on white so that the white corners turn
// transparent when the skin keys them.
SkinBitmap patternTile(Colour bank, int variant) {
    Canvas canvas(30, 11);
    cairo_t* cr = canvas.cr();
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    setColour(cr, hex(0xffffff));
    cairo_paint(cr);
    const Colour border = variant == 1 ? palette::kValue : mix(bank, hex(0x000000), 0.45);
    const Colour fill = variant == 2 ? mix(bank, hex(0xffffff), 0.35) : bank;
    cairo_rectangle(cr, 1, 0, 28, 11);
    cairo_rectangle(cr, 0, 1, 30, 9);
    setColour(cr, border);
    cairo_fill(cr);
    cairo_rectangle(cr, 1, 1, 28, 9);
    setColour(cr, fill);
    cairo_fill(cr);
    cairo_rectangle(cr, 1, 1, 28, 1);
    setColour(cr, mix(fill, hex(0xffffff), 0.3));
    cairo_fill(cr);
    return canvas.opaque(hex(0xffffff));
}

void addPatternTiles(PictureSet& set) {
    const Colour banks[4] = {palette::kOscillator, palette::kFilter, palette::kModulation,
                             palette::kEffect};
    for (int variant = 0; variant < 3; ++variant) {
        for (int bank = 0; bank < 4; ++bank) {
            set.add(skin_id::kPatternTiles + 4 * variant + bank, patternTile(banks[bank], variant));
        }
    }
}

// The 8D marker: a white ring with a dark rim around a violet core, drawn
// shifted by the phase's quarter pixels.
void addMarkers(PictureSet& set) {
    constexpr int kSide = skin_id::kMarkerSize;
    for (int phase = 0; phase < skin_id::kMarkerPhases; ++phase) {
        const double cx = 6.5 + (phase % 4) * 0.25;
        const double cy = 6.5 + (phase / 4) * 0.25;
        Canvas canvas(kSide, kSide);
        cairo_t* cr = canvas.cr();
        cairo_arc(cr, cx, cy + 0.8, 5.6, 0, 2 * M_PI);
        setColour(cr, hex(0x000000), 0.35);
        cairo_fill(cr);
        cairo_arc(cr, cx, cy, 5.0, 0, 2 * M_PI);
        setColour(cr, hex(0x0d0f13));
        cairo_fill(cr);
        cairo_arc(cr, cx, cy, 4.0, 0, 2 * M_PI);
        setColour(cr, palette::kValue);
        cairo_fill(cr);
        cairo_arc(cr, cx, cy, 2.3, 0, 2 * M_PI);
        setColour(cr, palette::kModulation);
        cairo_fill(cr);
        set.add(skin_id::kMarkerColour + phase, canvas.opaque(hex(0x000000)));
        set.add(skin_id::kMarkerMask + phase, canvas.mask24());
    }
}

}  // namespace

void addFieldPictures(PictureSet& set) {
    using namespace skin_id;
    set.add(kSelector, field(60, 11, false, true));
    set.add(kSelectorLit, field(60, 11, true, true));
    set.add(kSmallSelector, field(43, 12, false, true));
    set.add(kSmallSelectorLit, field(43, 12, true, true));
    set.add(kBigSelector, field(92, 14, false, true));
    set.add(kBigSelectorLit, field(92, 14, true, true));
    set.add(kSpinField, field(43, 12, false, false));
    set.add(kSpinFieldLit, field(43, 12, true, false));
    set.add(kInfoField, field(48, 14, false, false));
    set.add(kBigInfoField, field(92, 14, false, false));
    set.add(kBigInfoFieldLit, field(92, 14, true, false));
    addLevelMeter(set);
    addPatternTiles(set);
    addMarkers(set);
}

}  // namespace orlo::skin
