// Background patterns: the ten intensity formulas at sample points (values
// worked out from the formulas separately), the 8-bit wrap of bright pixels,
// the flat panel, and pattern 4's dark panel.
#include "editor/background_patterns.h"

#include <gtest/gtest.h>

#include "editor/surface_fixture.h"
#include "host/settings_store.h"

namespace orlo::test {
namespace {

struct PatternCase {
    int pattern;
    int x, y;
    int intensity;
    Rgb colour;  // base (61, 79, 105) x intensity / 256
};

// Colours truncate: pattern 0 at (0, 0) has intensity 210, so red 61 x 210 / 256 = 50.04 gives 50
// and green 79 x 210 / 256 = 64.8 gives 64. Pattern 4's row holds the dark panel colour rather
// than the scaled base.
const PatternCase kPatterns[] = {
    {0, 0, 0, 210, {50, 64, 86}},        {0, 37, 511, 244, {58, 75, 100}},
    {0, 999, 719, 275, {65, 84, 112}},   {1, 0, 0, 243, {57, 74, 99}},
    {1, 37, 511, 316, {75, 97, 129}},    {1, 123, 456, 297, {70, 91, 121}},
    {2, 0, 0, 338, {80, 104, 138}},      {2, 999, 719, 136, {32, 41, 55}},
    {3, 0, 0, 288, {68, 88, 118}},       {3, 450, 3, 223, {53, 68, 91}},
    {4, 37, 511, 255, {59, 59, 69}},     {5, 37, 511, 291, {69, 89, 119}},
    {5, 123, 456, 177, {42, 54, 72}},    {6, 0, 0, 208, {49, 64, 85}},
    {6, 37, 511, 261, {62, 80, 107}},    {7, 37, 511, 261, {62, 80, 107}},
    {7, 123, 456, 256, {61, 79, 105}},   {8, 0, 0, 300, {71, 92, 123}},
    {8, 999, 719, 251, {59, 77, 102}},   {9, 37, 511, 457, {108, 141, 187}},
    {9, 123, 456, 479, {114, 147, 196}},
};

TEST(BackgroundPatternTest, IntensityAndColourAtSamplePoints) {
    for (const PatternCase& c : kPatterns) {
        EXPECT_EQ(patternIntensity(c.pattern, c.x, c.y), c.intensity)
            << "pattern " << c.pattern << " at " << c.x << ", " << c.y;
        // Each case gets a fresh 1000 x 720 picture holding every sample point, and only the
        // one-pixel rectangle at the sample is filled and compared.
        SkinBitmap picture;
        picture.create(1000, 720, 24);
        fillBackground(picture, {c.x, c.y, c.x + 1, c.y + 1}, c.pattern, false);
        EXPECT_EQ(pixel(picture, c.x, c.y), c.colour) << "pattern " << c.pattern;
    }
}

TEST(BackgroundPatternTest, BrightPixelsKeepTheLowEightBits) {
    // Pattern 9 reaches intensity 626 at (1599, 805): blue 105 x 626 / 256 =
    // 256, stored as 0.
    SkinBitmap picture;
    picture.create(1600, 806, 24);
    EXPECT_EQ(patternIntensity(9, 1599, 805), 626);
    fillBackground(picture, {1599, 805, 1600, 806}, 9, false);
    // Red 61 x 626 / 256 = 149 and green 79 x 626 / 256 = 193 still fit in a byte; only blue
    // overflows.
    EXPECT_EQ(pixel(picture, 1599, 805), (Rgb{149, 193, 0}));
}

TEST(BackgroundPatternTest, FlatPanelIsTheBaseColour) {
    SkinBitmap picture;
    picture.create(8, 8, 24);
    // With the last argument true the panel is flat, so pattern 3's formula leaves no trace and
    // every pixel is (60, 60, 80).
    fillBackground(picture, {0, 0, 8, 8}, 3, true);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(pixel(picture, x, y), (Rgb{60, 60, 80}));
        }
    }
}

TEST(BackgroundPatternTest, PatternFourIsOneFlatDarkColour) {
    SkinBitmap picture;
    picture.create(40, 30, 24);
    // All 1200 pixels must hold the same colour; ASSERT stops at the first mismatch instead of
    // reporting every pixel.
    fillBackground(picture, {0, 0, 40, 30}, 4, false);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            ASSERT_EQ(pixel(picture, x, y), (Rgb{59, 59, 69})) << x << ", " << y;
        }
    }
}

// setBackground writes its choice into the settings store, so the fixture saves the stored
// background before each test and restores it afterwards, keeping one test's choice out of the
// next surface built.
class SurfaceBackgroundTest : public SurfaceTest {
  protected:
    void SetUp() override {
        SurfaceTest::SetUp();
        saved = settingsStore().background;
    }
    void TearDown() override { settingsStore().background = saved; }
    int saved = 0;
};

TEST_F(SurfaceBackgroundTest, SurfaceDrawsItsPatternInsideTheClip) {
    ASSERT_TRUE(surface.setBackground(2));
    // The clip is narrower than the drawn square: only columns 0-3 change, 4 x 16 = 64 pixels, and
    // they match fillBackground for pattern 2 at the same coordinates.
    surface.setClip({0, 0, 4, 16});
    surface.drawBackground({0, 0, 16, 16});
    EXPECT_EQ(changedPixels(), 4 * 16);
    SkinBitmap expected;
    expected.create(kSide, kSide, 24);
    fillBackground(expected, {0, 0, 4, 16}, 2, false);
    EXPECT_EQ(pixel(surface.backBuffer(), 3, 7), pixel(expected, 3, 7));
}

TEST_F(SurfaceBackgroundTest, ChoiceIsWrittenBackAndOutOfRangeRefused) {
    // Choices run from 0 to 9. An accepted one reaches the store and seeds any surface built
    // later, while 10 and -1 are refused and leave 9 in place.
    EXPECT_TRUE(surface.setBackground(9));
    EXPECT_EQ(settingsStore().background, 9);
    EXPECT_FALSE(surface.setBackground(10));
    EXPECT_FALSE(surface.setBackground(-1));
    EXPECT_EQ(surface.background(), 9);
    EXPECT_EQ(DrawingSurface(skin).background(), 9);
}

}  // namespace
}  // namespace orlo::test
