// Colour effects on presenting: every effect on a fixed test picture, the
// back buffer left unconverted, the menu labels mapped to their modes, and
// the setting written back to the settings store.
#include "editor/colour_effects.h"

#include <gtest/gtest.h>

#include "editor/surface_fixture.h"
#include "host/settings_store.h"

namespace orlo::test {
namespace {

// The test picture: two pixels, (red 10, green 100, blue 200) and
// (red 250, green 5, blue 60).
constexpr Rgb kFirst{10, 100, 200};
constexpr Rgb kSecond{250, 5, 60};

struct EffectCase {
    const char* label;
    int mode;
    Rgb first;
    Rgb second;
};

// Modes 0-5 permute the channels and 100-106 invert the permuted result, 255 - 10 = 245 for invers
// RGB's red. In Red&White the red channel stays and the other two take the pixel's largest
// channel, (10, 100, 200) becoming (10, 200, 200); Black&White sets all three to that channel.
const EffectCase kEffects[] = {
    {"RGB (standard)", 0, {10, 100, 200}, {250, 5, 60}},
    {"RBG", 2, {10, 200, 100}, {250, 60, 5}},
    {"GBR", 3, {200, 10, 100}, {60, 250, 5}},
    {"GRB", 1, {100, 10, 200}, {5, 250, 60}},
    {"BGR", 4, {200, 100, 10}, {60, 5, 250}},
    {"BRG", 5, {100, 200, 10}, {5, 60, 250}},
    {"Black&White", 6, {200, 200, 200}, {250, 250, 250}},
    {"Red&White", 7, {10, 200, 200}, {250, 250, 250}},
    {"Green&White", 8, {200, 100, 200}, {250, 5, 250}},
    {"Blue&White", 9, {200, 200, 200}, {250, 250, 60}},
    {"invers RGB", 100, {245, 155, 55}, {5, 250, 195}},
    {"invers RBG", 102, {245, 55, 155}, {5, 195, 250}},
    {"invers GBR", 103, {55, 245, 155}, {195, 5, 250}},
    {"invers GRB", 101, {155, 245, 55}, {250, 5, 195}},
    {"invers BGR", 104, {55, 155, 245}, {195, 250, 5}},
    {"invers BRG", 105, {155, 55, 245}, {250, 195, 5}},
    {"invers Black&White", 106, {55, 55, 55}, {5, 5, 5}},
};

// The two test pixels go to (1, 1) and (2, 1) of the back buffer. Because setColourEffect writes
// the settings store, the stored effect is saved and restored around each test.
class ColourEffectTest : public SurfaceTest {
  protected:
    void SetUp() override {
        SurfaceTest::SetUp();
        setPixel(surface.backBuffer(), 1, 1, kFirst);
        setPixel(surface.backBuffer(), 2, 1, kSecond);
        saved = settingsStore().colourEffect;
    }
    void TearDown() override { settingsStore().colourEffect = saved; }
    int saved = 0;
};

TEST_F(ColourEffectTest, EachEffectMapsTheChannelsOfTheTestPicture) {
    for (const EffectCase& c : kEffects) {
        ASSERT_TRUE(surface.setColourEffect(c.mode)) << c.label;
        // A fade of 0 isolates the colour effect; the result is read from whichever picture
        // composeForPresent names.
        const DrawingSurface::PresentSource shown = surface.composeForPresent({0, 0, 4, 4}, 0);
        EXPECT_EQ(pixel(shown.pixels, 1, 1), c.first) << c.label;
        EXPECT_EQ(pixel(shown.pixels, 2, 1), c.second) << c.label;
        // The back buffer keeps the unconverted picture.
        EXPECT_EQ(pixel(surface.backBuffer(), 1, 1), kFirst) << c.label;
    }
}

TEST_F(ColourEffectTest, StandardPresentsTheBackBufferItself) {
    surface.setColourEffect(0);
    // The standard mode makes no copy: the back buffer itself is handed out, and the requested
    // rectangle, overhanging every side, comes back clipped to the picture.
    const DrawingSurface::PresentSource shown = surface.composeForPresent({-5, -5, 40, 40}, 0);
    EXPECT_EQ(&shown.pixels, &surface.backBuffer());
    EXPECT_EQ(shown.rect, (Rect{0, 0, kSide, kSide}));
}

TEST_F(ColourEffectTest, OnlyThePresentedRectangleIsConverted) {
    surface.setColourEffect(106);
    // Only (1, 1) lies in the 2 x 2 rectangle, so the second buffer gets 255 - 200 = 55 there
    // while (2, 1) must stay zero.
    surface.composeForPresent({0, 0, 2, 2}, 0);
    EXPECT_EQ(pixel(surface.secondBuffer(), 1, 1), (Rgb{55, 55, 55}));
    EXPECT_EQ(pixel(surface.secondBuffer(), 2, 1), (Rgb{0, 0, 0}));
}

TEST_F(ColourEffectTest, MenuLabelsMapToTheirEffects) {
    for (const EffectCase& c : kEffects) {
        EXPECT_EQ(colourEffectForLabel(c.label), c.mode) << c.label;
    }
    // The seventeen table labels are the whole list. Matching is exact, so a bare "RGB" maps to no
    // mode.
    EXPECT_EQ(colourEffects().size(), 17u);
    EXPECT_FALSE(colourEffectForLabel("RGB").has_value());
}

TEST_F(ColourEffectTest, SettingAnEffectWritesTheSettingsStore) {
    EXPECT_TRUE(surface.setColourEffect(104));
    EXPECT_EQ(settingsStore().colourEffect, 104);
    // A surface constructed afterwards takes its starting effect from the store.
    DrawingSurface next(skin);
    EXPECT_EQ(next.colourEffect(), 104);
}

TEST_F(ColourEffectTest, UnknownEffectIsRefused) {
    surface.setColourEffect(3);
    // Each value lies outside 0-9 and 100-106, so the earlier choice 3 must survive in both the
    // surface and the store.
    for (int bad : {-1, 10, 99, 107, 1000}) {
        EXPECT_FALSE(surface.setColourEffect(bad)) << bad;
    }
    EXPECT_EQ(surface.colourEffect(), 3);
    EXPECT_EQ(settingsStore().colourEffect, 3);
}

TEST_F(ColourEffectTest, FadeBlendsTheSecondBufferInFirst) {
    surface.setColourEffect(0);
    fillPicture(surface.secondBuffer(), {0, 0, 0});
    // The fade is applied to the back buffer itself: against an all-black second buffer, 0.5
    // halves (10, 100, 200) to (5, 50, 100), while (2, 1), outside the rectangle, keeps kSecond.
    surface.composeForPresent({1, 1, 2, 2}, 0.5f);
    EXPECT_EQ(pixel(surface.backBuffer(), 1, 1), (Rgb{5, 50, 100}));
    EXPECT_EQ(pixel(surface.backBuffer(), 2, 1), kSecond);
}

}  // namespace
}  // namespace orlo::test
