// BgrImageView and PixelRect: how the editor hands its picture to the window.
// The picture is a 24-bit bottom-up image in memory: rows of blue, green, red
// bytes, the last row first, each row `stride` bytes long.
#pragma once

#include <algorithm>
#include <cstdint>

namespace orlo::platform {

// A rectangle in pixels, right and bottom exclusive.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }

    PixelRect intersected(const PixelRect& other) const {
        return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                std::min(bottom, other.bottom)};
    }
    // The smallest rectangle holding both; an empty one adds nothing.
    PixelRect united(const PixelRect& other) const {
        if (empty()) return other;
        if (other.empty()) return *this;
        return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
                std::max(bottom, other.bottom)};
    }
    bool operator==(const PixelRect&) const = default;
};

struct BgrImageView {
    const std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;  // bytes per row, at least width x 3

    PixelRect bounds() const { return {0, 0, width, height}; }
    // First byte (blue) of pixel (x, y), y counted from the top.
    const std::uint8_t* pixel(int x, int y) const {
        return pixels + static_cast<std::ptrdiff_t>(height - 1 - y) * stride + x * 3;
    }
};

}  // namespace orlo::platform
