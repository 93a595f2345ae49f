// Backgrounds of the envelope and spectrum editors. The envelope editor's
// orange curve goes on a dark screen; the spectrum editor draws its active
// spectrum dark, so its screen is light.
#include "editor/skin_ids.h"
#include "tools/skin/button_painter.h"
#include "tools/skin/canvas.h"
#include "tools/skin/picture_set.h"
#include "tools/skin/shapes.h"

namespace orlo::skin {
namespace {

// A screen inset in a dark bezel; the widgets use the rectangle inset by 4.
void screen(cairo_t* cr, int width, int height, Colour top, Colour bottom) {
    setColour(cr, kPanelGround);
    cairo_paint(cr);
    roundedRect(cr, 0, 0, width, height, 4);
    setColour(cr, hex(0x0d0f13));
    cairo_fill(cr);
    fillGradientBox(cr, 2, 2, width - 4, height - 4, 3, top, bottom);
}

SkinBitmap envelopeEditor() {
    constexpr int kW = 188, kH = 62;
    Canvas canvas(kW, kH);
    cairo_t* cr = canvas.cr();
    screen(cr, kW, kH, hex(0x1b2029), hex(0x111419));
    // Time grid: the attack, decay, sustain and release quarters of the inner
    // width, and level lines at quarters of the height.
    const int innerW = kW - 8, innerH = kH - 8;
    for (int i = 1; i < 4; ++i) {
        pixelLine(cr, 4 + innerW * i / 4, 4, 4 + innerW * i / 4, kH - 5, palette::kGridBeat, 0.8);
        pixelLine(cr, 4, 4 + innerH * i / 4, kW - 5, 4 + innerH * i / 4, palette::kGridLine, 0.9);
    }
    pixelLine(cr, 4, kH - 5, kW - 5, kH - 5, palette::kSeparator);
    return canvas.opaque(kPanelGround);
}

SkinBitmap spectrumEditor() {
    constexpr int kW = 521, kH = 134;
    Canvas canvas(kW, kH);
    cairo_t* cr = canvas.cr();
    screen(cr, kW, kH, hex(0xd9e0e8), hex(0xbcc6d2));
    // Partials are 4 pixels apart from x 8; a line every 8 partials, a
    // stronger one every 32; levels at quarters.
    for (int partial = 0; partial <= 128; partial += 8) {
        const int x = 8 + 4 * partial;
        if (x < kW - 4) {
            pixelLine(cr, x, 5, x, kH - 6, hex(0x7a8799), partial % 32 == 0 ? 0.55 : 0.25);
        }
    }
    for (int level = 0; level < 128; level += 32) {
        const int y = 8 + level;
        pixelLine(cr, 5, y, kW - 6, y, hex(0x7a8799), 0.3);
    }
    return canvas.opaque(kPanelGround);
}

}  // namespace

void addEditorPictures(PictureSet& set) {
    set.add(skin_id::kEnvelopeEditor, envelopeEditor());
    set.add(skin_id::kSpectrumEditor, spectrumEditor());
}

}  // namespace orlo::skin
