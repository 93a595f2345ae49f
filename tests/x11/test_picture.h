// TestPicture: a 24-bit bottom-up BGR picture (the editor's own layout) filled
// from a colour function, for the scaler and window tests.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/x11/image_view.h"

namespace orlo::test {

struct TestPicture {
    int width;
    int height;
    int stride;
    std::vector<std::uint8_t> bytes;

    // colour(x, y): 0x00RRGGBB of pixel (x, y), y counted from the top.
    TestPicture(int w, int h, const std::function<std::uint32_t(int, int)>& colour)
        : width(w),
          height(h),
          stride((w * 3 + 3) & ~3),
          bytes(static_cast<std::size_t>(stride) * h) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const std::uint32_t rgb = colour(x, y);
                std::uint8_t* p = &bytes[static_cast<std::size_t>(h - 1 - y) * stride + x * 3];
                p[0] = static_cast<std::uint8_t>(rgb);
                p[1] = static_cast<std::uint8_t>(rgb >> 8);
                p[2] = static_cast<std::uint8_t>(rgb >> 16);
            }
        }
    }
    platform::BgrImageView view() const { return {bytes.data(), width, height, stride}; }
};

}  // namespace orlo::test
