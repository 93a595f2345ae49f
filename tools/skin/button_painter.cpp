// Button faces.
#include "tools/skin/button_painter.h"

#include "tools/skin/shapes.h"

namespace orlo::skin {

Colour mix(Colour a, Colour b, double t) {
    // Interpolates each channel linearly. With t = 0.25 the result lies a quarter of the way from
    // a to b, as when the On face lightens the accent towards white.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour iconColour(Face face) {
    return face == Face::On ? palette::kInk : palette::kValue;
}

void paintButtonFace(cairo_t* cr, int x, int y, int w, int h, Face face, Colour accent) {
    // Shadow one pixel below, then the body inside a dark outline.
    roundedRect(cr, x, y + 1, w, h - 1, 3);
    setColour(cr, hex(0x000000), 0.35);
    cairo_fill(cr);
    roundedRect(cr, x, y, w, h - 1, 3);
    setColour(cr, hex(0x0d0f13));
    cairo_fill(cr);
    switch (face) {
        case Face::Off:
            // Each fill is inset by one pixel, so the dark body shows as a one-pixel outline. The
            // off and on faces add a highlight line along the top row of the fill; the pressed
            // face has none.
            fillGradientBox(cr, x + 1, y + 1, w - 2, h - 3, 2, palette::kRaisedHigh,
                            palette::kPanel);
            pixelLine(cr, x + 2, y + 1, x + w - 3, y + 1, hex(0xffffff), 0.10);
            break;
        case Face::On:
            fillGradientBox(cr, x + 1, y + 1, w - 2, h - 3, 2, mix(accent, hex(0xffffff), 0.25),
                            accent);
            pixelLine(cr, x + 2, y + 1, x + w - 3, y + 1, hex(0xffffff), 0.35);
            break;
        case Face::Pressed:
            fillGradientBox(cr, x + 1, y + 1, w - 2, h - 3, 2, palette::kWell, palette::kPanel);
            break;
    }
}

}  // namespace orlo::skin
