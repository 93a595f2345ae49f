// The scaler's area filter and its mapping between window and picture.
#include "platform/x11/scaler.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/x11/test_picture.h"

namespace orlo::platform {
namespace {

// Pixel (x, y) has red x, green y, blue x + y.
std::uint32_t rampAt(int x, int y) {
    return static_cast<std::uint32_t>(x) << 16 | static_cast<std::uint32_t>(y) << 8 |
           static_cast<std::uint32_t>(x + y);
}

test::TestPicture ramp(int width, int height) {
    return test::TestPicture(width, height, rampAt);
}

std::vector<std::uint32_t> renderAll(const Scaler& scaler, const BgrImageView& picture) {
    std::vector<std::uint32_t> out(
        static_cast<std::size_t>(scaler.windowWidth()) * scaler.windowHeight(), 0xDEADBEEF);
    scaler.render(picture, {0, 0, scaler.windowWidth(), scaler.windowHeight()}, out.data(),
                  scaler.windowWidth());
    return out;
}

TEST(Scaler, WholeFactorsCopyOrRepeatEveryPixel) {
    const auto picture = ramp(40, 30);
    for (const int factor : {1, 2}) {
        const Scaler scaler(40, 30, static_cast<float>(factor));
        ASSERT_EQ(scaler.windowWidth(), 40 * factor);
        ASSERT_EQ(scaler.windowHeight(), 30 * factor);
        const auto out = renderAll(scaler, picture.view());
        for (int y = 0; y < scaler.windowHeight(); ++y) {
            for (int x = 0; x < scaler.windowWidth(); ++x) {
                ASSERT_EQ(out[static_cast<std::size_t>(y * scaler.windowWidth() + x)],
                          rampAt(x / factor, y / factor))
                    << factor << " at " << x << "," << y;
            }
        }
    }
}

TEST(Scaler, OneAndAHalfBlendsOnlyTheWindowPixelsAcrossAnEdge) {
    // Picture pixels 0, 1, 2 ... cover window pixels [0, 1.5), [1.5, 3) ...: every
    // third window pixel (1, 4, 7 ...) lies half on each of two picture pixels.
    const auto picture = ramp(40, 30);
    const Scaler scaler(40, 30, 1.5f);
    ASSERT_EQ(scaler.windowWidth(), 60);
    ASSERT_EQ(scaler.windowHeight(), 45);
    const auto out = renderAll(scaler, picture.view());
    const auto pixel = [&](int x, int y) { return out[static_cast<std::size_t>(y * 60 + x)]; };
    EXPECT_EQ(pixel(0, 0), rampAt(0, 0));
    EXPECT_EQ(pixel(2, 0), rampAt(1, 0));
    EXPECT_EQ(pixel(3, 0), rampAt(2, 0));
    EXPECT_EQ(pixel(5, 3), rampAt(3, 2));
    // Half of x = 0 and x = 1: red 0.5 rounds to 1 (128 / 256 rounded up).
    EXPECT_EQ(pixel(1, 0), rampAt(0, 0) + (1u << 16) + 1u);
    // Half of rows 2 and 3 at a pure column: green 2.5 -> 3.
    EXPECT_EQ(pixel(3, 4) >> 8 & 0xFF, 3u);
    // Every output word stays a colour; nothing outside the window is written.
    for (std::uint32_t word : out) EXPECT_EQ(word >> 24, 0u);
}

TEST(Scaler, RenderWritesOnlyTheAskedArea) {
    const auto picture = ramp(20, 20);
    const Scaler scaler(20, 20, 1.5f);
    std::vector<std::uint32_t> out(30 * 30, 0xDEADBEEF);
    scaler.render(picture.view(), {5, 6, 9, 8}, out.data(), 30);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            const bool inside = x >= 5 && x < 9 && y >= 6 && y < 8;
            EXPECT_EQ(out[static_cast<std::size_t>(y * 30 + x)] == 0xDEADBEEF, !inside)
                << x << "," << y;
        }
    }
}

TEST(Scaler, RectanglesAndPositionsMapBothWays) {
    struct Case {
        float scale;
        PixelRect surface;
        PixelRect window;
    };
    const Case cases[] = {
        {1.0f, {3, 4, 10, 20}, {3, 4, 10, 20}},
        {2.0f, {3, 4, 10, 20}, {6, 8, 20, 40}},
        // Window pixel 4 shows picture pixels 2 and 3, so picture pixel 3 starts there.
        {1.5f, {3, 3, 5, 4}, {4, 4, 8, 6}},
        // Clipped to the picture.
        {1.5f, {-5, -5, 200, 200}, {0, 0, 150, 150}},
    };
    for (const Case& c : cases) {
        const Scaler scaler(100, 100, c.scale);
        EXPECT_EQ(scaler.windowRect(c.surface), c.window) << c.scale;
    }
    const Scaler scaler(100, 100, 1.5f);
    // A window area maps to every picture pixel it shows part of.
    EXPECT_EQ(scaler.surfaceRect({4, 4, 5, 5}), (PixelRect{2, 2, 4, 4}));
    EXPECT_EQ(scaler.surfaceRect({0, 0, 150, 150}), (PixelRect{0, 0, 100, 100}));
    for (int x : {0, 1, 2, 3, 149}) EXPECT_EQ(scaler.toSurface(x), x * 2 / 3) << x;
    EXPECT_EQ(scaler.toSurface(-1), -1);  // left of the window while the pointer is grabbed
    EXPECT_EQ(scaler.toSurface(-3), -2);
    EXPECT_EQ(Scaler(100, 100, 1.2f).scale(), 1.0f);  // the nearest supported factor
}

}  // namespace
}  // namespace orlo::platform
