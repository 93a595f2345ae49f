// The skin: every picture the widgets use exists with its size, depth and
// frame layout; the derived colour-keyed and masked pictures; the accessors'
// clamping.
#include "editor/skin.h"

#include <gtest/gtest.h>

#include "editor/surface_fixture.h"

namespace orlo::test {
namespace {

struct PictureCase {
    const char* role;
    int id;
    int width;
    int height;
    int bits;
    int frames;  // side by side, each width / frames wide
};

// Frame widths follow from width / frames: the font strip gives 950 / 95 = 10-pixel cells, the
// knob strips 5376 / 128 = 42 and 4096 / 128 = 32, square with their heights, and the level meter
// 338 / 26 = 13.
const PictureCase kPictures[] = {
    {"font strip", 672, 950, 40, 24, 95},
    {"sub-menu arrow", 973, 10, 10, 24, 1},
    {"check mark", 972, 10, 10, 24, 1},
    {"dialog close box", 975, 17, 15, 24, 1},
    {"top bar", 713, 1000, 58, 32, 1},
    {"left strip", 662, 45, 720, 32, 1},
    {"page tabs 0", 708, 45, 720, 32, 1},
    {"page tabs 1", 709, 45, 720, 32, 1},
    {"page tabs 2", 710, 45, 720, 32, 1},
    {"page tabs 3", 711, 45, 720, 32, 1},
    {"bottom bar", 663, 1000, 34, 32, 1},
    {"keyboard page", 714, 671, 441, 32, 1},
    {"keyboard page bottom", 1114, 1000, 224, 32, 1},
    {"frame title", 651, 823, 20, 32, 1},
    {"frame edge", 652, 7, 557, 32, 1},
    {"frame corner", 653, 18, 20, 32, 1},
    {"knob shading", 1543, 5376, 42, 8, 128},
    {"knob mask", 1542, 5376, 42, 8, 128},
    {"small knob shading", 1649, 4096, 32, 8, 128},
    {"small knob mask", 1648, 4096, 32, 8, 128},
    {"slider track", 1563, 42, 144, 8, 1},
    {"slider track mask", 1559, 42, 144, 8, 1},
    {"slider handle", 1564, 42, 22, 8, 1},
    {"slider handle mask", 1560, 42, 22, 8, 1},
    {"spin field", 677, 43, 12, 24, 1},
    {"spin field lit", 679, 43, 12, 24, 1},
    {"modulation wheel", 1568, 1152, 80, 8, 64},
    {"modulation knob box", 675, 43, 12, 24, 1},
    {"modulation knob box lit", 676, 43, 12, 24, 1},
    {"button", 634, 28, 21, 32, 1},
    {"button on", 633, 28, 21, 32, 1},
    {"punch button", 1696, 21, 78, 24, 1},
    {"punch button on", 1697, 21, 78, 24, 1},
    {"panic button", 1616, 18, 24, 24, 1},
    {"panic button pressed", 1617, 18, 24, 24, 1},
    {"dialog save", 1628, 47, 19, 24, 1},
    {"dialog save pressed", 1629, 47, 19, 24, 1},
    {"dialog cancel", 1630, 47, 19, 24, 1},
    {"dialog cancel pressed", 1631, 47, 19, 24, 1},
    {"part button 0", 980, 25, 18, 24, 1},
    {"part button 1", 981, 25, 18, 24, 1},
    {"part button 2", 982, 25, 18, 24, 1},
    {"part button 3", 983, 25, 18, 24, 1},
    {"8D button", 697, 21, 16, 24, 1},
    {"8D button on", 698, 21, 16, 24, 1},
    {"wave button", 1036, 11, 11, 24, 1},
    {"wave button on", 1031, 11, 11, 24, 1},
    {"selector", 673, 60, 11, 24, 1},
    {"selector lit", 674, 60, 11, 24, 1},
    {"big selector", 984, 92, 14, 24, 1},
    {"big selector lit", 985, 92, 14, 24, 1},
    {"on/off button", 1652, 28, 21, 24, 1},
    {"on/off button on", 1651, 28, 21, 24, 1},
    {"control button", 1654, 28, 21, 24, 1},
    {"control button on", 1653, 28, 21, 24, 1},
    {"edit button", 1692, 43, 18, 24, 1},
    {"edit button on", 1693, 43, 18, 24, 1},
    {"question mark", 1624, 16, 18, 24, 1},
    {"question mark pressed", 1625, 16, 18, 24, 1},
    {"recorder stop", 1618, 20, 20, 24, 1},
    {"recorder stop pressed", 1619, 20, 20, 24, 1},
    {"recorder pause", 1620, 15, 20, 24, 1},
    {"recorder pause pressed", 1621, 15, 20, 24, 1},
    {"recorder record", 1622, 22, 20, 24, 1},
    {"recorder record pressed", 1623, 22, 20, 24, 1},
    {"open project", 1610, 26, 18, 24, 1},
    {"open project pressed", 1611, 26, 18, 24, 1},
    {"save project", 1614, 20, 20, 24, 1},
    {"save project pressed", 1615, 20, 20, 24, 1},
    {"info field", 1606, 48, 14, 24, 1},
    {"big info field", 1626, 92, 14, 24, 1},
    {"big info field lit", 1627, 92, 14, 24, 1},
    {"level meter", 1569, 338, 104, 24, 26},
    {"black key up", 1099, 11, 75, 24, 1},
    {"black key down", 1098, 11, 75, 24, 1},
    {"envelope editor", 632, 188, 62, 24, 1},
    {"spectrum editor", 707, 521, 134, 24, 1},
    {"song view", 1026, 929, 268, 24, 1},
    {"step view", 1025, 929, 383, 24, 1},
    {"lane view", 1023, 836, 66, 24, 1},
};

// Only divisibility is checked for frames; a strip whose width left a remainder would cut its last
// frame short.
TEST(SkinTest, EveryPictureHasItsSizeDepthAndFrames) {
    const Skin skin;
    for (const PictureCase& c : kPictures) {
        // picture takes a resource id, and an unknown id yields an empty picture, as a later test
        // shows.
        const SkinBitmap& picture = skin.picture(c.id);
        EXPECT_EQ(picture.width(), c.width) << c.role;
        EXPECT_EQ(picture.height(), c.height) << c.role;
        EXPECT_EQ(picture.bitsPerPixel(), c.bits) << c.role;
        EXPECT_EQ(picture.width() % c.frames, 0) << c.role;
    }
}

TEST(SkinTest, KeyboardKeysComeInThreeStatesPerWhiteNoteName) {
    const Skin skin;
    // Ids 1077 to 1097 are 21 pictures: seven note names in three states.
    for (int id = 1077; id <= 1097; ++id) {
        const SkinBitmap& key = skin.picture(id);
        EXPECT_TRUE(key.width() == 20 || key.width() == 21) << id;
        EXPECT_EQ(key.height(), 118) << id;
        EXPECT_EQ(key.bitsPerPixel(), 24) << id;
    }
    // The three cases fit 1077 + 3 × name + state, with name clamped to 0..6 and state to 0..2, so
    // (1, 2) gives 1077 + 5.
    EXPECT_EQ(&skin.whiteKey(1, 2), &skin.picture(1077 + 5));
    // (9, 5) clamps to (6, 2), giving 1077 + 18 + 2 = 1097.
    EXPECT_EQ(&skin.whiteKey(9, 5), &skin.picture(1097));  // clamped
    // Negatives clamp to 0.
    EXPECT_EQ(&skin.whiteKey(-1, -1), &skin.picture(1077));
}

TEST(SkinTest, FramesOfAStripDifferFromEachOther) {
    // Each knob frame shows another pointer position.
    const Skin skin;
    const SkinBitmap& strip = skin.picture(skin_id::kKnobShading);
    // Frames 1, 22, 43, 64, 85, 106 and 127 are each compared with frame 0; frame f starts at x =
    // 42 × f.
    for (int frame = 1; frame < 128; frame += 21) {
        int differing = 0;
        for (int y = 0; y < 42; ++y) {
            for (int x = 0; x < 42; ++x) {
                // The shading is 8-bit, so the single byte at each pointer is the whole pixel.
                differing += *strip.pixelAt(x, y) != *strip.pixelAt(42 * frame + x, y) ? 1 : 0;
            }
        }
        // More than 20 of the 1764 pixels must differ, so a strip repeating one frame fails.
        EXPECT_GT(differing, 20) << frame;
    }
}

TEST(SkinTest, DerivedPicturesAreBuiltWhenTheSkinLoads) {
    const Skin skin;
    // loaded is static and is true once a Skin has been built.
    EXPECT_TRUE(Skin::loaded());
    for (int i = 0; i < skin_id::kPatternTileCount; ++i) {
        EXPECT_EQ(skin.patternTile(i).bitsPerPixel(), 32) << i;
        EXPECT_EQ(skin.patternTile(i).width(), 30) << i;
        EXPECT_EQ(skin.patternTile(i).height(), 11) << i;
    }
    for (int phase = 0; phase < skin_id::kMarkerPhases; ++phase) {
        EXPECT_EQ(skin.marker(phase).bitsPerPixel(), 32) << phase;
        EXPECT_EQ(skin.marker(phase).width(), skin_id::kMarkerSize) << phase;
    }
    // Tile indices wrap, so 13 lands on tile 1.
    EXPECT_EQ(&skin.patternTile(13), &skin.patternTile(1));
    // Marker phases wrap too, so -1 is phase 15.
    EXPECT_EQ(&skin.marker(-1), &skin.marker(15));
    // A later skin hands out the same pictures.
    const Skin again;
    // Equal addresses show that the second Skin shares the first one's pictures.
    EXPECT_EQ(&again.picture(skin_id::kTopBar), &skin.picture(skin_id::kTopBar));
}

TEST(SkinTest, AccessorsClampOrWrapTheirIndex) {
    const Skin skin;
    // pageTabs clamps to the four tab pictures 708 to 711, and partButton clamps to 980 to 983.
    EXPECT_EQ(&skin.pageTabs(-3), &skin.picture(708));
    EXPECT_EQ(&skin.pageTabs(12), &skin.picture(711));
    EXPECT_EQ(&skin.partButton(7), &skin.picture(983));
    // pair picks its second id when the flag is set.
    EXPECT_EQ(&skin.pair(634, 633, true), &skin.picture(633));
    // Id 1 names no picture, so the lookup returns an empty one rather than failing.
    EXPECT_TRUE(skin.picture(1).empty());
}

// The distance from the key is the sum of channel differences from white: 5 + 5 + 1 = 11 is keyed
// and 5 + 5 + 2 = 12 is not, so the tolerance lies between them.
TEST(SkinTest, ColourKeyMakesNearWhiteTransparent) {
    SkinBitmap picture;
    picture.create(4, 1, 24);
    setPixel(picture, 0, 0, {255, 255, 255});
    setPixel(picture, 1, 0, {250, 250, 254});  // difference 11
    setPixel(picture, 2, 0, {250, 250, 253});  // difference 12
    setPixel(picture, 3, 0, {0, 0, 0});
    const SkinBitmap keyed = colourKeyed(picture, Skin::kKeyColour, Skin::kKeyTolerance);
    ASSERT_EQ(keyed.bitsPerPixel(), 32);
    // The fourth byte counts transparency: 255 is see-through and 0 is fully drawn.
    EXPECT_EQ(keyed.pixelAt(0, 0)[3], 255);
    EXPECT_EQ(keyed.pixelAt(1, 0)[3], 255);
    EXPECT_EQ(keyed.pixelAt(2, 0)[3], 0);
    // Black is far from the key and stays drawn.
    EXPECT_EQ(keyed.pixelAt(3, 0)[3], 0);
    // Pixels outside the key keep their colour.
    EXPECT_EQ(pixel(keyed, 2, 0), (Rgb{250, 250, 253}));
    // The real tiles: corners are see-through, the middle is drawn.
    const Skin skin;
    // Tile corners match the key, and the middle does not.
    EXPECT_EQ(skin.patternTile(0).pixelAt(0, 0)[3], 255);
    EXPECT_EQ(skin.patternTile(0).pixelAt(15, 5)[3], 0);
}

TEST(SkinTest, MaskBlueByteBecomesTransparency) {
    SkinBitmap colour, mask;
    colour.create(2, 1, 24);
    mask.create(2, 1, 24);
    setPixel(colour, 0, 0, {10, 20, 30});
    // Only the mask's blue byte counts: red 1 and green 2 are ignored, and blue 77 becomes the
    // transparency.
    setPixel(mask, 0, 0, {1, 2, 77});
    setPixel(mask, 1, 0, {0, 0, 255});
    const SkinBitmap combined = masked(colour, mask);
    ASSERT_EQ(combined.bitsPerPixel(), 32);
    // The colour's own bytes pass through unchanged.
    EXPECT_EQ(pixel(combined, 0, 0), (Rgb{10, 20, 30}));
    EXPECT_EQ(combined.pixelAt(0, 0)[3], 77);
    EXPECT_EQ(combined.pixelAt(1, 0)[3], 255);
    SkinBitmap other;
    other.create(3, 1, 24);
    // A colour and a mask of different sizes give an empty picture.
    EXPECT_TRUE(masked(colour, other).empty());
}

TEST(SkinTest, MarkerPhasesAreShiftedByQuarterPixels) {
    const Skin skin;
    // Centre of the drawn part, with each pixel weighted by 255 minus its transparency byte.
    const auto centre = [&](int phase) {
        const SkinBitmap& m = skin.marker(phase);
        double weight = 0, sumX = 0, sumY = 0;
        for (int y = 0; y < m.height(); ++y) {
            for (int x = 0; x < m.width(); ++x) {
                const double w = 255 - m.pixelAt(x, y)[3];
                weight += w;
                sumX += w * x;
                sumY += w * y;
            }
        }
        return std::pair<double, double>{sumX / weight, sumY / weight};
    };
    const auto [x0, y0] = centre(0);
    const auto [x3, y3] = centre(3);
    const auto [x12, y12] = centre(12);
    // Phase 3 moves the marker 3 quarter pixels right and phase 12 moves it 3 quarter pixels down,
    // which fits phase = 4 × vertical quarters + horizontal quarters; the other axis must stay
    // put.
    EXPECT_NEAR(x3 - x0, 0.75, 0.1);
    EXPECT_NEAR(y3 - y0, 0.0, 0.05);
    EXPECT_NEAR(y12 - y0, 0.75, 0.1);
    EXPECT_NEAR(x12 - x0, 0.0, 0.05);
}

}  // namespace
}  // namespace orlo::test
