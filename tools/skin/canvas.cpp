// Canvas: Cairo surface and its conversions to skin bitmaps.
#include "tools/skin/canvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace orlo::skin {

// The canvas owns an ARGB32 Cairo surface and one context drawing on it. Cairo stores colour
// premultiplied by alpha, which pixel undoes.
Canvas::Canvas(int width, int height)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)),
      width_(width),
      height_(height) {}

// The moved-from canvas is left with null pointers, which the destructor checks, so only one
// canvas destroys the surface.
Canvas::Canvas(Canvas&& other) noexcept
    : surface_(std::exchange(other.surface_, nullptr)),
      cr_(std::exchange(other.cr_, nullptr)),
      width_(other.width_),
      height_(other.height_) {}

Canvas::~Canvas() {
    if (cr_ != nullptr) {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
}

// Reads a pixel as a native-endian 32-bit word with alpha in the top byte, as Cairo lays out
// ARGB32. Flushing first makes pending drawing visible in the data. Example: premultiplied red 64
// at alpha 128 gives (64 * 255 + 64) / 128 = 128.
void Canvas::pixel(int x, int y, int& red, int& green, int& blue, int& alpha) const {
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    const auto v = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
    alpha = static_cast<int>(v >> 24);
    const auto unpremultiply = [alpha](std::uint32_t c) {
        // min caps rounding overshoot at 255. Alpha 0 leaves no colour to recover, so such a pixel
        // reads as 0.
        return alpha == 0 ? 0 : std::min(255, static_cast<int>((c * 255 + alpha / 2) / alpha));
    };
    red = unpremultiply((v >> 16) & 0xFF);
    green = unpremultiply((v >> 8) & 0xFF);
    blue = unpremultiply(v & 0xFF);
}

// A picture of the canvas's size whose pixels `write` fills from the
// canvas's straight colour and alpha.
template <typename Write>
SkinBitmap Canvas::convert(SkinBitmap out, Write write) const {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            int r, g, b, a;
            pixel(x, y, r, g, b, a);
            write(out.pixelAt(x, y), r, g, b, a);
        }
    }
    return out;
}

namespace {
// bits is the picture depth, 24, 32 or 8 in the calls below.
SkinBitmap blank(int width, int height, int bits) {
    SkinBitmap out;
    out.create(width, height, bits);
    return out;
}
std::uint8_t byte(int v) {
    return static_cast<std::uint8_t>(v);
}
}  // namespace

// Blends each straight colour over the ground with rounding: (c * a + ground * (255 - a) + 127) /
// 255. For example, red 255 at alpha 128 over ground 0 gives 128. p[2 - c] writes the bytes in
// blue, green, red order.
SkinBitmap Canvas::opaque(Colour ground) const {
    const int groundRgb[3] = {static_cast<int>(std::lround(ground.r * 255)),
                              static_cast<int>(std::lround(ground.g * 255)),
                              static_cast<int>(std::lround(ground.b * 255))};
    return convert(blank(width_, height_, 24), [&](std::uint8_t* p, int r, int g, int b, int a) {
        const int rgbValues[3] = {r, g, b};
        for (int c = 0; c < 3; ++c) {
            p[2 - c] = byte((rgbValues[c] * a + groundRgb[c] * (255 - a) + 127) / 255);
        }
    });
}

SkinBitmap Canvas::transparent() const {
    // Writes blue, green and red, then 255 - alpha, so a fourth byte of 0 means fully opaque and
    // 255 fully clear.
    return convert(blank(width_, height_, 32), [](std::uint8_t* p, int r, int g, int b, int a) {
        p[0] = byte(b);
        p[1] = byte(g);
        p[2] = byte(r);
        p[3] = byte(255 - a);
    });
}

// Builds an 8-bit picture whose 256-entry table maps each index to the grey of the same level, so
// a pixel value reads directly as brightness. Entries are four bytes each, and only the first
// three are set.
SkinBitmap greyPicture(int width, int height) {
    SkinBitmap out = blank(width, height, 8);
    std::span<std::uint8_t> table = out.colourTable();
    for (int i = 0; i < 256; ++i) {
        table[i * 4] = table[i * 4 + 1] = table[i * 4 + 2] = byte(i);
    }
    return out;
}

SkinBitmap Canvas::shading() const {
    // Keeps the brightest of the three straight channels and ignores alpha.
    return convert(greyPicture(width_, height_), [](std::uint8_t* p, int r, int g, int b, int) {
        *p = byte(std::max({r, g, b}));
    });
}

SkinBitmap Canvas::mask8() const {
    // Both masks store 255 - alpha, so opaque canvas pixels become 0 and untouched ones 255.
    // mask24 repeats that value in all three bytes.
    return convert(greyPicture(width_, height_),
                   [](std::uint8_t* p, int, int, int, int a) { *p = byte(255 - a); });
}

SkinBitmap Canvas::mask24() const {
    return convert(blank(width_, height_, 24), [](std::uint8_t* p, int, int, int, int a) {
        p[0] = p[1] = p[2] = byte(255 - a);
    });
}

}  // namespace orlo::skin
