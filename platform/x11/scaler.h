// Scaler: shows the editor's picture in a window 1, 1.5 or 2 times its size.
// Each window pixel is the area average of the picture pixels it covers, so
// whole multiples stay sharp (2x doubles every pixel) and 1.5x blends only
// the pixels that fall across a window pixel's edge. Mouse positions map back
// by the same factor. Output pixels are 0x00RRGGBB words.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/x11/image_view.h"

namespace orlo::platform {

class Scaler {
  public:
    // scale: 1, 1.5 or 2; other values are taken as the nearest of these.
    Scaler(int surfaceWidth, int surfaceHeight, float scale);

    int surfaceWidth() const { return surfaceWidth_; }
    int surfaceHeight() const { return surfaceHeight_; }
    int windowWidth() const { return scaled(surfaceWidth_); }
    int windowHeight() const { return scaled(surfaceHeight_); }
    float scale() const { return static_cast<float>(halves_) / 2.0f; }

    // The window pixels that show any part of `surface` (both clipped).
    PixelRect windowRect(const PixelRect& surface) const;
    // The picture pixels that any of the window pixels `window` shows.
    PixelRect surfaceRect(const PixelRect& window) const;
    // A window position as a picture position. Positions outside the window
    // (the pointer is grabbed while a button is held) map outside the picture.
    int toSurface(int windowCoordinate) const;

    // Writes window pixels `window` (clipped to the window) into `out`, whose
    // rows are `outStride` words long and whose first word is window pixel
    // (0, 0). The picture must be the surface's size.
    void render(const BgrImageView& picture, const PixelRect& window, std::uint32_t* out,
                int outStride) const;

  private:
    // One window pixel along an axis: picture pixels `first` and `second`,
    // `weight` / 256 of it from the second.
    struct Tap {
        int first;
        int second;
        int weight;
    };

    int scaled(int size) const { return size * halves_ / 2; }
    std::vector<Tap> buildTaps(int surfaceSize) const;

    int surfaceWidth_;
    int surfaceHeight_;
    int halves_;  // scale x 2
    std::vector<Tap> columns_;
    std::vector<Tap> rows_;
};

}  // namespace orlo::platform
