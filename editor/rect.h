// Rect and ColourRef: the editor's pixel rectangle (right and bottom edges
// exclusive, y counted from the top) and its packed colour value (red in the
// low byte, then green, then blue, as the skin and settings store them).
#pragma once

#include <algorithm>
#include <cstdint>

namespace orlo {

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const Rect&) const = default;
};

inline Rect intersect(const Rect& a, const Rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// The smallest rectangle holding both; an empty rectangle adds nothing.
inline Rect unite(const Rect& a, const Rect& b) {
    if (a.empty()) {
        return b;
    }
    if (b.empty()) {
        return a;
    }
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

using ColourRef = std::uint32_t;

constexpr ColourRef rgb(int red, int green, int blue) {
    return static_cast<ColourRef>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int redOf(ColourRef c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int greenOf(ColourRef c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int blueOf(ColourRef c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

}  // namespace orlo
