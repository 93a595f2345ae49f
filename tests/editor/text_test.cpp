// The bitmap font and text drawing: widths in quarter pixels, cutting to a
// maximum width, characters outside 32..126 as spaces, slots, alignment,
// transparent and opaque glyphs, shadows and the caret.
#include <gtest/gtest.h>

#include <string>

#include "editor/surface_fixture.h"

namespace orlo::test {
namespace {

class FontTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(font.setSlot(0, &skin.fontStrip(), skin.fontAdvances())); }
    Skin skin;
    BitmapFont font;
};

// The font's four fixed advances: space 9, "!" 11, "%" 29, "&" 23.
struct WidthCase {
    std::string text;
    int spacing;
    int width;  // quarter pixels
};

const WidthCase kWidths[] = {
    {"", 2, 0},
    {" ", 2, 11},                 // 9 + 2, plus 1 x 2 / 4 = 0
    {"!%&", 2, 70},               // 13 + 31 + 25, plus 3 x 2 / 4 = 1
    {"%%%%", 2, 126},             // 4 x 31, plus 2
    {"& !", 0, 43},               // no spacing at all
    {"!!!!!!!!", 4, 8 * 15 + 8},  // 8 x (11 + 4), plus 8 x 4 / 4
};

TEST_F(FontTest, WidthIsTheSumOfAdvancesAndSpacing) {
    for (const WidthCase& c : kWidths) {
        font.setSpacing(c.spacing);
        EXPECT_EQ(font.measure(c.text), c.width) << '"' << c.text << '"';
    }
}

TEST_F(FontTest, AdvanceTableComesWithTheStrip) {
    ASSERT_EQ(skin.fontAdvances().size(), 95u);
    EXPECT_EQ(font.advance(' '), 9);
    EXPECT_EQ(font.advance('!'), 11);
    EXPECT_EQ(font.advance('%'), 29);
    EXPECT_EQ(font.advance('&'), 23);
    // A proportional font: "m" is wider than "i", and every glyph fits its cell.
    EXPECT_GT(font.advance('m'), font.advance('i'));
    for (char c = 32; c < 127; ++c) {
        EXPECT_LE(font.advance(c), 4 * BitmapFont::kCellWidth) << c;
        EXPECT_GT(font.advance(c), 0) << c;
    }
}

struct CutCase {
    std::string text;
    int maxWidth;  // pixels
    std::string kept;
};

const CutCase kCuts[] = {
    {"!%&", 18, "!%&"},  // 70 quarter pixels fit in 72
    {"!%&", 17, "!%"},   // 70 > 68: "&" goes
    {"!%&", 11, "!"},    // "!%" is 45 > 44
    {"!%&", 1, ""},
    {"!%&", 0, "!%&"},  // 0 never cuts
    {"!%&", -5, "!%&"},
    {std::string(70, '!'), 1000, std::string(63, '!')},  // at most 63 characters
};

TEST_F(FontTest, CuttingDropsCharactersFromTheEndUntilTheTextFits) {
    for (const CutCase& c : kCuts) {
        EXPECT_EQ(font.cutToWidth(c.text, c.maxWidth), c.kept) << c.maxWidth;
    }
}

TEST_F(FontTest, CharactersOutside32To126MeasureAsSpaces) {
    const std::string outside = std::string("a") + '\x01' + '\x7f' + '\x80' + '\xff' + '\n' + "b";
    EXPECT_EQ(font.measure(outside), font.measure("a     b"));
    for (char c : {'\x00', '\x1f', '\x7f', '\xc3'}) {
        EXPECT_EQ(BitmapFont::glyphIndex(c), 0);
    }
    EXPECT_EQ(BitmapFont::glyphIndex('~'), 94);
}

TEST_F(FontTest, OnlySlotZeroIsPopulatedAndBadSlotsSelectIt) {
    EXPECT_EQ(font.glyphHeight(), 10);
    font.selectSlot(2);
    EXPECT_FALSE(font.populated());
    EXPECT_EQ(font.measure("abc"), 0);
    EXPECT_EQ(font.selectSlot(7), 2);
    EXPECT_EQ(font.slot(), 0);
    font.selectSlot(-1);
    EXPECT_EQ(font.slot(), 0);
    EXPECT_FALSE(font.setSlot(4, &skin.fontStrip(), skin.fontAdvances()));
}

TEST_F(FontTest, GlyphRowsAreQuarterPixelShiftsOfEachOther) {
    // Row k holds the glyph moved right by k quarter pixels: its ink's centre
    // of mass moves right row by row, by about 3/4 pixel in all.
    const SkinBitmap& strip = skin.fontStrip();
    for (char c : {'H', 'o', 'W'}) {
        double centres[4];
        for (int phase = 0; phase < 4; ++phase) {
            const Rect cell = font.glyphCell(c, phase);
            double ink = 0, moment = 0;
            for (int y = cell.top; y < cell.bottom; ++y) {
                for (int x = cell.left; x < cell.right; ++x) {
                    const double v = 255 - strip.pixelAt(x, y)[0];
                    ink += v;
                    moment += v * x;
                }
            }
            ASSERT_GT(ink, 0) << c;
            centres[phase] = moment / ink;
        }
        // The ink is lifted by a gamma curve, so the measured shift is a
        // little less than linear.
        for (int phase = 1; phase < 4; ++phase) {
            EXPECT_GT(centres[phase], centres[phase - 1] + 0.1) << c << " row " << phase;
        }
        EXPECT_NEAR(centres[3] - centres[0], 0.75, 0.2) << c;
    }
}

class TextTest : public SurfaceTest {
  protected:
    void SetUp() override {
        SurfaceTest::SetUp();
        ASSERT_TRUE(surface.create(120, 24));
        fillPicture(surface.backBuffer(), {0, 0, 0});
        surface.setPen(rgb(255, 255, 255));
    }
    // Left-most and right-most lit columns; -1 when nothing is lit.
    std::pair<int, int> inkColumns() const {
        int first = -1, last = -1;
        for (int x = 0; x < surface.width(); ++x) {
            for (int y = 0; y < surface.height(); ++y) {
                if (pixel(surface.backBuffer(), x, y)[0] > 0) {
                    first = first < 0 ? x : first;
                    last = x;
                }
            }
        }
        return {first, last};
    }
    std::vector<Rgb> snapshot() const {
        std::vector<Rgb> pixels;
        for (int y = 0; y < surface.height(); ++y) {
            for (int x = 0; x < surface.width(); ++x) {
                pixels.push_back(pixel(surface.backBuffer(), x, y));
            }
        }
        return pixels;
    }
};

TEST_F(TextTest, TransparentGlyphsBlendThePenByInk) {
    const Rect covered = surface.drawText(10, 5, "|", text_flag::kTransparent, 2, 0);
    EXPECT_EQ(covered, (Rect{10, 5, 20, 15}));
    const Rect cell = surface.font().glyphCell('|', 0);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            const int g = skin.fontStrip().pixelAt(cell.left + x, cell.top + y)[0];
            EXPECT_EQ(pixel(surface.backBuffer(), 10 + x, 5 + y)[0], 255 * (255 - g) / 256);
        }
    }
}

TEST_F(TextTest, OpaqueGlyphsPaintThePaper) {
    surface.setPaper(rgb(0, 0, 200));
    surface.drawText(10, 5, " ", 0, 2, 0);
    EXPECT_EQ(pixel(surface.backBuffer(), 12, 8), (Rgb{0, 0, 199}));
    EXPECT_EQ(pixel(surface.backBuffer(), 9, 8), (Rgb{0, 0, 0}));
}

TEST_F(TextTest, OutOfRangeCharactersDrawAsSpaces) {
    surface.setPaper(rgb(0, 0, 200));
    surface.drawText(3, 5, "a b", 0, 2, 0);
    const std::vector<Rgb> spaced = snapshot();
    fillPicture(surface.backBuffer(), {0, 0, 0});
    surface.drawText(3, 5, std::string("a") + '\x05' + "b", 0, 2, 0);
    EXPECT_EQ(snapshot(), spaced);
    fillPicture(surface.backBuffer(), {0, 0, 0});
    surface.drawText(3, 5, std::string("a") + '\xe9' + "b", 0, 2, 0);
    EXPECT_EQ(snapshot(), spaced);
}

TEST_F(TextTest, CentredAndRightAlignedTextMoveByTheWidth) {
    const int width = surface.font().measure("HHHH");  // quarter pixels
    const auto left = [&](int flags) {
        fillPicture(surface.backBuffer(), {0, 0, 0});
        surface.drawText(60, 5, "HHHH", flags | text_flag::kTransparent, 2, 0);
        return inkColumns().first;
    };
    const int plain = left(0);
    EXPECT_EQ(plain - left(text_flag::kCentre), width / 8);
    EXPECT_EQ(plain - left(text_flag::kRight), width / 4);
}

TEST_F(TextTest, MaximumWidthCutsWhatIsDrawn) {
    const Rect whole = surface.drawText(0, 0, "%%%%%%", text_flag::kTransparent, 2, 0);
    fillPicture(surface.backBuffer(), {0, 0, 0});
    const Rect cut = surface.drawText(0, 0, "%%%%%%", text_flag::kTransparent, 2, 20);
    EXPECT_LT(cut.right, whole.right);
    EXPECT_LE(inkColumns().second, 20);
}

TEST_F(TextTest, EmptyTextDrawsNothing) {
    EXPECT_TRUE(surface.drawText(5, 5, "", 0, 2, 0).empty());
    EXPECT_EQ(inkColumns().first, -1);
}

TEST_F(TextTest, ShadowPassGoesFirstAtItsOffset) {
    surface.setShadow(rgb(0, 200, 0));
    surface.drawText(10, 5, "H", text_flag::kTransparent | text_flag::kShadowBelow, 2, 0);
    const Rect cell = surface.font().glyphCell('H', 0);
    const auto ink = [&](int x, int y) {  // glyph byte, paper outside the cell
        return x < 0 || y < 0 ? 255 : skin.fontStrip().pixelAt(cell.left + x, cell.top + y)[0];
    };
    // Each pixel: the shadow glyph one pixel down-right over black, then the
    // white glyph over that.
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            const int shadowInk = ink(x - 1, y - 1);
            const int green = 200 * (255 - shadowInk) / 256;
            const int g = ink(x, y);
            const Rgb expected{255 * (255 - g) / 256, (255 * (255 - g) + green * g) / 256,
                               255 * (255 - g) / 256};
            EXPECT_EQ(pixel(surface.backBuffer(), 10 + x, 5 + y), expected) << x << ", " << y;
        }
    }
}

TEST_F(TextTest, CaretStandsBeforeTheCharacterAtItsIndex) {
    const Rect covered = surface.drawTextWithCaret(10, 5, "  ", 1, text_flag::kTransparent, 2);
    // Two spaces draw no ink; the caret is one column at 10 + (9 + 2) / 4.
    EXPECT_EQ(inkColumns(), (std::pair<int, int>{12, 12}));
    EXPECT_EQ(pixel(surface.backBuffer(), 12, 5), (Rgb{255, 255, 255}));
    EXPECT_EQ(pixel(surface.backBuffer(), 12, 14), (Rgb{255, 255, 255}));
    EXPECT_EQ(pixel(surface.backBuffer(), 12, 15), (Rgb{0, 0, 0}));
    EXPECT_EQ(covered.top, 5);
}

TEST_F(TextTest, BackgroundFlagFillsABoxBehindTheText) {
    const Rect covered =
        surface.drawText(4, 4, "  ", text_flag::kBackground | text_flag::kTransparent, 2, 0);
    // Two spaces: 23 quarter pixels, 5 pixels wide; 11 rows high.
    EXPECT_NE(pixel(surface.backBuffer(), 4, 14), (Rgb{0, 0, 0}));
    EXPECT_EQ(pixel(surface.backBuffer(), 4, 15), (Rgb{0, 0, 0}));
    EXPECT_NE(pixel(surface.backBuffer(), 8, 4), (Rgb{0, 0, 0}));
    EXPECT_EQ(pixel(surface.backBuffer(), 9, 4), (Rgb{0, 0, 0}));
    EXPECT_EQ(covered.left, 4);
}

}  // namespace
}  // namespace orlo::test
