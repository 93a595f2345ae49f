// PictureSet helpers.
#include "tools/skin/picture_set.h"

#include <cstring>

namespace orlo::skin {

// Copies row by row, stopping at the shorter picture's height; each row is frame width × bytes per
// pixel. A row where either pixelAt gives null is skipped.
void pasteFrame(SkinBitmap& strip, const SkinBitmap& frame, int x) {
    for (int y = 0; y < frame.height() && y < strip.height(); ++y) {
        std::uint8_t* to = strip.pixelAt(x, y);
        const std::uint8_t* from = frame.pixelAt(0, y);
        if (to != nullptr && from != nullptr) {
            std::memcpy(to, from, static_cast<std::size_t>(frame.width()) * frame.bytesPerPixel());
        }
    }
}

}  // namespace orlo::skin
