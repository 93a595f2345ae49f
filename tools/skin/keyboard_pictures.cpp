// On-screen keyboard keys: for each white note name an up picture, a down
// picture and a down picture for when the white key to its left is held too;
// one up and one down black key. Held keys turn light blue.
#include "editor/skin_ids.h"
#include "tools/skin/button_painter.h"
#include "tools/skin/canvas.h"
#include "tools/skin/picture_set.h"
#include "tools/skin/shapes.h"

namespace orlo::skin {
namespace {

constexpr int kWhiteHeight = 118;
// Picture widths of C D E F G A B: the key spacing less a one-pixel gap.
constexpr int kWhiteWidth[7] = {20, 20, 20, 20, 21, 20, 21};

enum class KeyState { Up, Down, DownBesideHeld };

SkinBitmap whiteKey(int width, KeyState state) {
    Canvas canvas(width, kWhiteHeight);
    cairo_t* cr = canvas.cr();
    setColour(cr, palette::kWell);
    cairo_paint(cr);
    const bool down = state != KeyState::Up;
    const Colour top = down ? hex(0xb8d2ff) : hex(0xf1f3f6);
    const Colour bottom = down ? hex(0x8fb3f2) : hex(0xd3d9e1);
    const int lip = down ? 3 : 6;
    roundedRect(cr, 0, -4, width, kWhiteHeight + 4, 2.5);
    setColour(cr, mix(bottom, hex(0x000000), 0.35));
    cairo_fill(cr);
    fillGradientBox(cr, 0, -4, width, kWhiteHeight + 4 - lip, 2.5, top, bottom);
    // The black keys' shadow on a pressed key, and the key's left edge: lit
    // when up, a seam when the left neighbour is pressed too.
    if (down) {
        cairo_rectangle(cr, 0, 0, width, 3);
        setColour(cr, hex(0x000000), 0.25);
        cairo_fill(cr);
    }
    if (state == KeyState::Up) {
        pixelLine(cr, 0, 0, 0, kWhiteHeight - lip - 2, hex(0xffffff), 0.7);
    } else if (state == KeyState::DownBesideHeld) {
        pixelLine(cr, 0, 0, 0, kWhiteHeight - lip - 1, hex(0x3d5f99), 0.6);
    }
    return canvas.opaque(palette::kWell);
}

SkinBitmap blackKey(bool down) {
    Canvas canvas(11, 75);
    cairo_t* cr = canvas.cr();
    setColour(cr, hex(0x101214));
    cairo_paint(cr);
    const Colour top = down ? hex(0x4d6ea8) : hex(0x3a404a);
    const Colour bottom = down ? hex(0x2c4a80) : hex(0x14171b);
    fillGradientBox(cr, 1, -3, 9, 75 + 3 - (down ? 3 : 6), 1.5, top, bottom);
    pixelLine(cr, 2, 0, 2, 60, hex(0xffffff), down ? 0.10 : 0.16);
    return canvas.opaque(hex(0x101214));
}

}  // namespace

void addKeyboardPictures(PictureSet& set) {
    for (int name = 0; name < 7; ++name) {
        const int base = skin_id::kWhiteKeys + 3 * name;
        set.add(base, whiteKey(kWhiteWidth[name], KeyState::Up));
        set.add(base + 1, whiteKey(kWhiteWidth[name], KeyState::Down));
        set.add(base + 2, whiteKey(kWhiteWidth[name], KeyState::DownBesideHeld));
    }
    set.add(skin_id::kBlackKeyUp, blackKey(false));
    set.add(skin_id::kBlackKeyDown, blackKey(true));
}

}  // namespace orlo::skin
