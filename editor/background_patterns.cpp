// Background patterns: the ten intensity formulas, integer arithmetic with
// arithmetic shifts for the divisions by powers of two.
#include "editor/background_patterns.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace orlo {

int patternIntensity(int pattern, int x, int y) {
    // Products are taken in 64 bits: on the editor's 1000 x 720 surface they
    // fit 32 bits, and larger surfaces must not overflow.
    const std::int64_t x64 = x, y64 = y;
    const int d = (std::abs(y - 100) + std::abs(x - 100)) >> 4;
    switch (pattern) {
        case 0:
            // The divisor is at least 3 on the surface (x, y >= 0).
            return ((((x + y) % std::max(1, (x + y + 50) >> 4)) * 5 + 255 - d) >> 2) + 150;
        case 1:
            return ((x - 100) * (x - 100) + (y - 100) * (y - 100)) % 100 + 255 - d;
        case 2:
            return 350 - (y % 4) * 40 - d;
        case 3:
            return 300 - ((x + y) % 8) * 10 - d;
        case 4:
            return 255;
        case 5:
            return (y % 4) * 40 + 200 - d;
        case 6:
            return (y % 8) * 10 + 220 - d;
        case 7:
            return 250 - static_cast<int>((((x64 - y64 * y64 * y64) >> 8) % 25) >> 1);
        case 8:
            return std::max(0, 300 - static_cast<int>(((x64 * x64 - y64 * y64) >> 10) % 60));
        case 9:
            return std::max(
                0, 250 - static_cast<int>(((x64 * y64 - (y64 - 650) * y64 * (x64 - 800)) >> 18) %
                                          500));
        default:
            return 256;
    }
}

void fillBackground(SkinBitmap& target, Rect rect, int pattern, bool flat) {
    if (target.bitsPerPixel() != 24) {
        return;
    }
    rect = intersect(rect, {0, 0, target.width(), target.height()});
    ColourRef base = flat ? kFlatPanelBase : kPatternBase;
    if (!flat && pattern == 4) {
        base = kDarkPanelBase;
    }
    const int channels[3] = {blueOf(base), greenOf(base), redOf(base)};
    for (int y = rect.top; y < rect.bottom; ++y) {
        std::uint8_t* p = target.pixelAt(rect.left, y);
        if (p == nullptr) {
            return;
        }
        for (int x = rect.left; x < rect.right; ++x, p += 3) {
            const int e = flat ? 256 : patternIntensity(pattern, x, y);
            for (int c = 0; c < 3; ++c) {
                p[c] = static_cast<std::uint8_t>((channels[c] * e) >> 8);
            }
        }
    }
}

}  // namespace orlo
