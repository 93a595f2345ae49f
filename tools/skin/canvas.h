// Canvas: a Cairo ARGB drawing area for one skin picture and its conversion
// into the skin's bitmap forms: opaque 24-bit, 32-bit with a transparency byte
// (0 = drawn, 255 = see-through), and 8-bit shading and mask pictures for the
// pen-tinted sprite strips.
#pragma once

#include <cairo.h>

#include <string>

#include "editor/skin_bitmap.h"
#include "tools/skin/palette.h"

namespace orlo::skin {

class Canvas {
  public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(Canvas&& other) noexcept;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Straight (not premultiplied) colour and alpha of pixel (x, y), 0..255.
    void pixel(int x, int y, int& red, int& green, int& blue, int& alpha) const;

    // The picture over an opaque ground (what the canvas leaves transparent
    // shows `ground`).
    SkinBitmap opaque(Colour ground) const;
    // 32-bit picture; transparency = 255 - alpha.
    SkinBitmap transparent() const;
    // 8-bit grey levels of the drawn colour (its brightest channel).
    SkinBitmap shading() const;
    // 8-bit mask, 255 - alpha: 0 where the picture covers, 255 where not.
    SkinBitmap mask8() const;
    // 24-bit mask picture whose bytes all hold 255 - alpha.
    SkinBitmap mask24() const;

  private:
    template <typename Write>
    SkinBitmap convert(SkinBitmap out, Write write) const;

    cairo_surface_t* surface_;
    cairo_t* cr_;
    int width_;
    int height_;
};

// An 8-bit picture with a grey colour table.
SkinBitmap greyPicture(int width, int height);

}  // namespace orlo::skin
