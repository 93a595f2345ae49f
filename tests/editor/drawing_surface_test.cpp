// The drawing surface's pixel arithmetic: blit modes, the 32-bit blend, the
// pen-tinted sprites, fills, lines, arcs and sectors, and clipping at every
// edge of the clip rectangle and of the pictures.
#include <gtest/gtest.h>

#include <cmath>

#include "editor/surface_fixture.h"

namespace orlo::test {
namespace {

constexpr Rgb kSource{255, 128, 60};
constexpr ColourRef kPen = rgb(255, 0, 128);
constexpr ColourRef kPaper = rgb(10, 20, 30);

// An 8-bit source keeps only c[0]. 24- and 32-bit pixels are stored blue, green, red, and 32-bit
// ones carry the transparency as the fourth byte.
SkinBitmap onePixelSource(int bits, Rgb c, int transparency = 0) {
    SkinBitmap source;
    source.create(1, 1, bits);
    std::uint8_t* p = source.pixelAt(0, 0);
    if (bits == 8) {
        p[0] = static_cast<std::uint8_t>(c[0]);
        return source;
    }
    p[0] = static_cast<std::uint8_t>(c[2]);
    p[1] = static_cast<std::uint8_t>(c[1]);
    p[2] = static_cast<std::uint8_t>(c[0]);
    if (bits == 32) {
        p[3] = static_cast<std::uint8_t>(transparency);
    }
    return source;
}

struct BlitCase {
    BlitMode mode;
    Rgb expected;
};

// Destination (red 50, green 100, blue 200), source (255, 128, 60), pen
// (255, 0, 128), paper (10, 20, 30), alpha 0.5.
const BlitCase kBlitCases[] = {
    {BlitMode::Copy, {255, 128, 60}},
    {BlitMode::And, {50, 0, 8}},
    {BlitMode::Or, {255, 228, 252}},
    {BlitMode::Xor, {205, 228, 244}},
    {BlitMode::TransparentText, {49, 50, 144}},
    {BlitMode::OpaqueText, {9, 10, 104}},
    {BlitMode::Fade, {152, 114, 130}},
    {BlitMode::TintedFade, {152, 75, 191}},
};

TEST_F(SurfaceTest, EachBlitModeFollowsItsArithmetic) {
    const SkinBitmap source = onePixelSource(24, kSource);
    surface.setPen(kPen);
    surface.setPaper(kPaper);
    for (const BlitCase& c : kBlitCases) {
        // The destination is reset before each mode because every mode but Copy reads it. For
        // example, And gives green 100 & 128 = 0, Or gives blue 200 | 60 = 252, and Fade at 0.5
        // truncates (255 + 50) / 2 to 152.
        setPixel(surface.backBuffer(), 3, 4, kGround);
        surface.blit(c.mode, {3, 4, 4, 5}, source, 0, 0, 0.5f);
        EXPECT_EQ(pixel(surface.backBuffer(), 3, 4), c.expected) << static_cast<int>(c.mode);
    }
}

TEST_F(SurfaceTest, EightBitSourceCopiesAsGreyTimesPen) {
    surface.setPen(kPen);
    // A grey level is scaled by the pen over 256: 128 x 255 / 256 = 127 for red and 128 x 128 /
    // 256 = 64 for blue.
    surface.blit(BlitMode::Copy, {0, 0, 1, 1}, onePixelSource(8, {128, 0, 0}), 0, 0, 0);
    EXPECT_EQ(pixel(surface.backBuffer(), 0, 0), (Rgb{127, 0, 64}));
}

TEST_F(SurfaceTest, BlitIntoAnotherPictureLeavesTheBackBuffer) {
    SkinBitmap other;
    other.create(4, 4, 24);
    // The optional last argument redirects the blit, so the other picture gets the pixel and the
    // back buffer shows no change.
    surface.blit(BlitMode::Copy, {1, 1, 2, 2}, onePixelSource(24, kSource), 0, 0, 0, &other);
    EXPECT_EQ(pixel(other, 1, 1), kSource);
    EXPECT_EQ(changedPixels(), 0);
}

struct BlendCase {
    int transparency;
    float globalAlpha;
    Rgb expected;
};

// Transparency 255 and global alpha 1 both mean unseen. At transparency 200 and alpha 0.5, the
// pixel's own weight of about 55 / 255 decides, giving red 50 + 205 x 0.216 = 94.
const BlendCase kBlendCases[] = {
    {0, 0.5f, {152, 114, 130}},   // half of an opaque pixel
    {200, 0.5f, {94, 106, 169}},  // its own transparency is the weaker one
    {0, 1.0f, {50, 100, 200}},    // alpha 1 leaves the destination
    {0, 0.0f, {254, 127, 60}},    // alpha 0: as the picture says
    {255, 0.0f, {50, 100, 200}},  // a see-through pixel
};

TEST_F(SurfaceTest, ThirtyTwoBitBlendWeighsTransparencyAndGlobalAlpha) {
    for (const BlendCase& c : kBlendCases) {
        setPixel(surface.backBuffer(), 2, 2, kGround);
        surface.blend32({2, 2, 3, 3}, onePixelSource(32, kSource, c.transparency), 0, 0,
                        c.globalAlpha);
        EXPECT_EQ(pixel(surface.backBuffer(), 2, 2), c.expected)
            << c.transparency << " at " << c.globalAlpha;
    }
}

// Transparencies 0, 5, ... 255 are each drawn white over black, and red must never pass 128.
TEST_F(SurfaceTest, HalfGlobalAlphaIsNeverMoreThanHalfOpaque) {
    for (int t = 0; t < 256; t += 5) {
        setPixel(surface.backBuffer(), 0, 0, {0, 0, 0});
        surface.blend32({0, 0, 1, 1}, onePixelSource(32, {255, 255, 255}, t), 0, 0, 0.5f);
        const Rgb out = pixel(surface.backBuffer(), 0, 0);
        EXPECT_LE(out[0], 128) << t;
    }
}

TEST_F(SurfaceTest, TintWeighsPenShadingAgainstTheMask) {
    SkinBitmap shading, mask;
    shading.create(3, 1, 8);
    mask.create(3, 1, 8);
    const int masks[3] = {0, 127, 255};
    for (int x = 0; x < 3; ++x) {
        *shading.pixelAt(x, 0) = 200;
        *mask.pixelAt(x, 0) = static_cast<std::uint8_t>(masks[x]);
    }
    surface.setPen(rgb(255, 255, 255));
    // Over three pixels of shading 200 under a white pen, mask 0 draws the shading as (198, 198,
    // 199), mask 255 leaves kGround, and mask 127 lands halfway, (198 + 50) / 2 = 124 for red.
    surface.tint8({5, 5, 8, 6}, shading, mask, 0, 0);
    EXPECT_EQ(pixel(surface.backBuffer(), 5, 5), (Rgb{198, 198, 199}));
    EXPECT_EQ(pixel(surface.backBuffer(), 6, 5), (Rgb{124, 149, 199}));
    EXPECT_EQ(pixel(surface.backBuffer(), 7, 5), kGround);
}

TEST_F(SurfaceTest, FillBlendsThePenByCoverage) {
    surface.setPen(rgb(255, 255, 255));
    // Coverage 0.5 moves both pixels of the 2 x 1 rectangle about halfway from kGround toward
    // white.
    surface.fillRect({0, 0, 2, 1}, 0.5f);
    EXPECT_EQ(pixel(surface.backBuffer(), 1, 0), (Rgb{151, 176, 226}));
    EXPECT_EQ(changedPixels(), 2);
}

TEST_F(SurfaceTest, FrameDrawsOnlyTheOutline) {
    surface.setPen(rgb(255, 255, 255));
    // Right and bottom are exclusive. The 5 x 4 outline is two rows of 5 plus 2 side pixels in
    // each of the 2 inner rows, 14 in all, with (6, 5) its corner.
    surface.frameRect({2, 2, 7, 6});
    EXPECT_EQ(changedPixels(), 2 * 5 + 2 * 2);
    EXPECT_EQ(pixel(surface.backBuffer(), 4, 4), kGround);
    EXPECT_EQ(pixel(surface.backBuffer(), 6, 5), (Rgb{255, 255, 255}));
}

struct ClipCase {
    const char* name;
    Rect dest;  // a 6 x 6 white square
    Rect clip;
    int visible;
};

// Overhanging a picture edge or a clip edge by 3 keeps 3 lines of 6, and a clip corner keeps 3 x
// 3.
const ClipCase kClipCases[] = {
    {"left picture edge", {-3, 5, 3, 11}, DrawingSurface::kNoClip, 3 * 6},
    {"right picture edge", {13, 5, 19, 11}, DrawingSurface::kNoClip, 3 * 6},
    {"top picture edge", {5, -3, 11, 3}, DrawingSurface::kNoClip, 6 * 3},
    {"bottom picture edge", {5, 13, 11, 19}, DrawingSurface::kNoClip, 6 * 3},
    {"all outside", {20, 20, 26, 26}, DrawingSurface::kNoClip, 0},
    {"left clip edge", {1, 5, 7, 11}, {4, 0, 16, 16}, 3 * 6},
    {"right clip edge", {9, 5, 15, 11}, {0, 0, 12, 16}, 3 * 6},
    {"top clip edge", {5, 1, 11, 7}, {0, 4, 16, 16}, 6 * 3},
    {"bottom clip edge", {5, 9, 11, 15}, {0, 0, 16, 12}, 6 * 3},
    {"clip corner", {1, 1, 7, 7}, {4, 4, 12, 12}, 3 * 3},
};

TEST_F(SurfaceTest, BlitsAreClippedPixelByPixel) {
    SkinBitmap white;
    white.create(6, 6, 24);
    fillPicture(white, {255, 255, 255});
    for (const ClipCase& c : kClipCases) {
        fillPicture(surface.backBuffer(), kGround);
        surface.setClip(c.clip);
        surface.blit(BlitMode::Copy, c.dest, white, 0, 0, 0);
        EXPECT_EQ(changedPixels(), c.visible) << c.name;
    }
}

TEST_F(SurfaceTest, BlitsTakeOnlyWhatTheSourceHolds) {
    SkinBitmap white;
    white.create(6, 6, 24);
    fillPicture(white, {255, 255, 255});
    // Starting at (4, 4) in a 6 x 6 source leaves 2 x 2 pixels, so only 4 change despite the 6 x 6
    // destination.
    surface.blit(BlitMode::Copy, {0, 0, 6, 6}, white, 4, 4, 0);
    EXPECT_EQ(changedPixels(), 2 * 2);
    EXPECT_EQ(pixel(surface.backBuffer(), 1, 1), (Rgb{255, 255, 255}));
}

TEST_F(SurfaceTest, MissingPicturesDrawNothing) {
    const SkinBitmap empty;
    // A never-created SkinBitmap leaves the back buffer untouched for all three calls.
    surface.blit(BlitMode::Copy, {0, 0, 8, 8}, empty, 0, 0, 0);
    surface.blend32({0, 0, 8, 8}, empty, 0, 0, 0);
    surface.tint8({0, 0, 8, 8}, empty, empty, 0, 0);
    EXPECT_EQ(changedPixels(), 0);
}

TEST_F(SurfaceTest, PointsAndFillsRespectTheClip) {
    // Only the 4 x 4 clip, 16 pixels, takes the fill. The plots fall outside the clip and outside
    // the picture.
    surface.setClip({4, 4, 8, 8});
    surface.setPen(rgb(255, 255, 255));
    surface.fillRect({0, 0, 16, 16}, 1.0f);
    surface.plot(2, 2, 1.0f);
    surface.plot(-1, 20, 1.0f);
    EXPECT_EQ(changedPixels(), 16);
}

// White on black lets lit() count every pixel with red above 0, faint anti-aliased ones included.
class LineTest : public SurfaceTest {
  protected:
    void SetUp() override {
        SurfaceTest::SetUp();
        fillPicture(surface.backBuffer(), {0, 0, 0});
        surface.setPen(rgb(255, 255, 255));
    }
    int lit() const {
        int count = 0;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                count += pixel(surface.backBuffer(), x, y)[0] > 0 ? 1 : 0;
            }
        }
        return count;
    }
};

TEST_F(LineTest, StepsShareOnePixelOfInkBetweenTwoPixels) {
    surface.moveTo(2, 2.25f);
    // For a shallow line with fractional ends, each column from 2 to 12 splits one pixel's worth
    // of ink across neighbouring rows, summing to 255 within 3, and nothing is drawn past x 12.
    surface.lineTo(12, 4.75f);
    for (int x = 2; x <= 12; ++x) {
        int column = 0;
        for (int y = 0; y < kSide; ++y) {
            column += pixel(surface.backBuffer(), x, y)[0];
        }
        EXPECT_NEAR(column, 255, 3) << "column " << x;
    }
    EXPECT_EQ(pixel(surface.backBuffer(), 13, 5)[0], 0);
}

TEST_F(LineTest, AxisLineLightsOnePixelPerStep) {
    surface.moveTo(2, 5);
    // Both ends are drawn, so rows 5 to 10 light 6 pixels.
    surface.lineTo(2, 10);
    EXPECT_EQ(lit(), 6);
}

TEST_F(LineTest, ZeroLengthLineDrawsItsPoint) {
    surface.moveTo(7, 7);
    surface.lineTo(7, 7);
    EXPECT_EQ(lit(), 1);
    EXPECT_EQ(pixel(surface.backBuffer(), 7, 7), (Rgb{255, 255, 255}));
}

TEST_F(LineTest, ArcAnglesRunClockwiseFromStraightDown) {
    const float quarter = 1.5707963f;
    // The third argument is the angle step. Angle 0 lands at (8, 13) below the centre, a quarter
    // turn at (3, 8), and a quarter step gives just these two points.
    surface.arc(0, quarter, quarter, 8, 8, 5);
    EXPECT_EQ(pixel(surface.backBuffer(), 8, 13), (Rgb{255, 255, 255}));  // straight down
    EXPECT_GE(pixel(surface.backBuffer(), 3, 8)[0], 254);                 // then to the left
    EXPECT_EQ(lit(), 2);
}

TEST_F(LineTest, SubPixelPointSpreadsBilinearly) {
    // x 4.5 lies midway between pixels 4 and 5, so each gets 255 / 2, truncated to 127.
    surface.plotSubPixel(4.5f, 6.0f);
    EXPECT_EQ(pixel(surface.backBuffer(), 4, 6)[0], 127);
    EXPECT_EQ(pixel(surface.backBuffer(), 5, 6)[0], 127);
    EXPECT_EQ(lit(), 2);
}

TEST_F(LineTest, PieFillsTheSectorBetweenItsAngles) {
    // From straight down clockwise to straight up: the left half.
    surface.pie(0.0f, 3.1415926f, 0.1f, 8, 8, 5, 1.0f);
    // (5, 8) lies in the left half, (11, 8) in the right half, and (1, 8) is 7 from the centre,
    // past radius 5.
    EXPECT_GT(pixel(surface.backBuffer(), 5, 8)[0], 200);
    EXPECT_EQ(pixel(surface.backBuffer(), 11, 8)[0], 0);
    EXPECT_EQ(pixel(surface.backBuffer(), 1, 8)[0], 0);  // beyond the radius
}

TEST_F(LineTest, ArcWithoutAPositiveStepDrawsNothing) {
    // Steps of 0 and -0.1 must both light nothing.
    surface.arc(0, 1, 0, 8, 8, 5);
    surface.arc(0, 1, -0.1f, 8, 8, 5);
    EXPECT_EQ(lit(), 0);
}

}  // namespace
}  // namespace orlo::test
