// The bitmap font's glyph strip, rasterised with FreeType from DejaVu Sans:
// 95 glyphs (characters 32..126) in cells of 10 x 10 pixels, four rows of
// them, row k drawn k quarter pixels to the right, dark ink on white paper.
// The advance widths in quarter pixels come from the face's unhinted
// advances at the same size and are stored beside the strip.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "editor/skin_ids.h"
#include "tools/skin/picture_set.h"

namespace orlo::skin {
namespace {

constexpr int kCell = 10;
constexpr int kGlyphs = 95;
constexpr int kBaseline = 8;        // pixel rows above the baseline in a cell
constexpr double kPixelSize = 8.0;  // em size in pixels
// Ink is lifted a little (coverage^0.8) so that the small text stays legible
// on the dark panels.
constexpr double kInkGamma = 0.8;

// Four advances the font's design fixes; the face's own values at this size
// differ from them by at most two quarter pixels.
struct FixedAdvance {
    char character;
    std::uint8_t quarterPixels;
};
constexpr FixedAdvance kFixedAdvances[] = {{' ', 9}, {'!', 11}, {'%', 29}, {'&', 23}};

void renderGlyph(FT_Face face, char c, int phase, SkinBitmap& strip) {
    if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) !=
        0) {
        throw std::runtime_error(std::string("glyph not in font: ") + c);
    }
    FT_GlyphSlot slot = face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Outline_Translate(&slot->outline, phase * 16, 0);  // 26.6 units: 16 = 1/4 pixel
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
        throw std::runtime_error("glyph cannot be rendered");
    }
    const FT_Bitmap& bitmap = slot->bitmap;
    const int cellX = (c - 32) * kCell;
    const int cellY = phase * kCell;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        for (unsigned column = 0; column < bitmap.width; ++column) {
            const int x = slot->bitmap_left + static_cast<int>(column);
            const int y = kBaseline - slot->bitmap_top + static_cast<int>(row);
            if (x < 0 || x >= kCell || y < 0 || y >= kCell) {
                continue;
            }
            const double coverage = bitmap.buffer[row * bitmap.pitch + column] / 255.0;
            const int ink = static_cast<int>(std::lround(255 * std::pow(coverage, kInkGamma)));
            std::uint8_t* p = strip.pixelAt(cellX + x, cellY + y);
            p[0] = p[1] = p[2] = static_cast<std::uint8_t>(std::min<int>(p[0], 255 - ink));
        }
    }
}

}  // namespace

void addFontStrip(PictureSet& set, const std::string& fontPath) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, fontPath.c_str(), 0, &face) != 0) {
        throw std::runtime_error("cannot open font " + fontPath);
    }
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(kPixelSize * 64), 72, 72);

    SkinBitmap strip;
    strip.create(kGlyphs * kCell, 4 * kCell, 24);
    for (int y = 0; y < strip.height(); ++y) {
        for (int x = 0; x < strip.width(); ++x) {
            std::uint8_t* p = strip.pixelAt(x, y);
            p[0] = p[1] = p[2] = 255;
        }
    }
    std::vector<std::uint8_t> advances(kGlyphs);
    for (int i = 0; i < kGlyphs; ++i) {
        const char c = static_cast<char>(32 + i);
        for (int phase = 0; phase < 4; ++phase) {
            renderGlyph(face, c, phase, strip);
        }
        // linearHoriAdvance is the unhinted advance in 16.16 pixels.
        advances[i] =
            static_cast<std::uint8_t>(std::lround(face->glyph->linearHoriAdvance * 4.0 / 65536.0));
    }
    for (const FixedAdvance& fixed : kFixedAdvances) {
        advances[fixed.character - 32] = fixed.quarterPixels;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    set.add(skin_id::kFontStrip, std::move(strip));
    set.data[skin_id::kFontStrip] = std::move(advances);
}

}  // namespace orlo::skin
