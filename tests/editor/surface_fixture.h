// A small drawing surface for the editor tests, with helpers to paint and read
// single pixels as (red, green, blue).
#pragma once

#include <gtest/gtest.h>

#include <array>

#include "editor/drawing_surface.h"
#include "editor/skin.h"

namespace orlo::test {

using Rgb = std::array<int, 3>;

inline void setPixel(SkinBitmap& picture, int x, int y, Rgb c) {
    std::uint8_t* p = picture.pixelAt(x, y);
    ASSERT_NE(p, nullptr);
    p[0] = static_cast<std::uint8_t>(c[2]);
    p[1] = static_cast<std::uint8_t>(c[1]);
    p[2] = static_cast<std::uint8_t>(c[0]);
}

inline Rgb pixel(const SkinBitmap& picture, int x, int y) {
    const std::uint32_t v = picture.rgbAt(x, y);
    return {static_cast<int>(v >> 16), static_cast<int>((v >> 8) & 0xFF),
            static_cast<int>(v & 0xFF)};
}

inline void fillPicture(SkinBitmap& picture, Rgb c) {
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            setPixel(picture, x, y, c);
        }
    }
}

class SurfaceTest : public ::testing::Test {
  protected:
    static constexpr int kSide = 16;
    static constexpr Rgb kGround{50, 100, 200};

    void SetUp() override {
        ASSERT_TRUE(surface.create(kSide, kSide));
        fillPicture(surface.backBuffer(), kGround);
    }

    // Pixels of the back buffer that differ from the ground.
    int changedPixels() const {
        int count = 0;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                count += pixel(surface.backBuffer(), x, y) != kGround ? 1 : 0;
            }
        }
        return count;
    }

    Skin skin;
    DrawingSurface surface{skin};
};

}  // namespace orlo::test
