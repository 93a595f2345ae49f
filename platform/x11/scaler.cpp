/*
 * Maps the editor's picture onto a window at 1x, 1.5x or 2x and back, with halves_ (2, 3 or 4) as
 * the ratio. The constructor precomputes one Tap per window column and row. render blends at most
 * two picture columns and two picture rows per window pixel from those taps. The rectangle and
 * position conversions use the same ratio.
 */
#include "platform/x11/scaler.h"

#include <algorithm>
#include <cmath>

namespace orlo::platform {
namespace {

std::uint32_t packRgb(const std::uint8_t* bgr) {
    return static_cast<std::uint32_t>(bgr[2]) << 16 | static_cast<std::uint32_t>(bgr[1]) << 8 |
           bgr[0];
}

// a x (256 - w) + b x w per channel, w in 0..256, result / 256 rounded.
std::uint32_t mixChannels(std::uint32_t a, std::uint32_t b, int w) {
    // A weight of 0 answers a unchanged, and every tap at 1x and 2x has weight 0.
    if (w == 0) return a;
    std::uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const auto ca = static_cast<int>((a >> shift) & 0xFF);
        const auto cb = static_cast<int>((b >> shift) & 0xFF);
        // The blend is per channel, e.g. ca 10, cb 20, w 64 gives (1920 + 1280 + 128) >> 8 = 13.
        result |= static_cast<std::uint32_t>((ca * (256 - w) + cb * w + 128) >> 8) << shift;
    }
    return result;
}

int floorDivide(int value, int divisor) {
    // Rounds towards minus infinity, e.g. -3 / 2 gives -2 where plain division gives -1, so
    // positions left of or above the window stay negative.
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

}  // namespace

// buildTaps reads halves_, so halves_ must stay declared before columns_ and rows_.
Scaler::Scaler(int surfaceWidth, int surfaceHeight, float scale)
    : surfaceWidth_(surfaceWidth),
      surfaceHeight_(surfaceHeight),
      halves_(std::clamp(static_cast<int>(std::lround(scale * 2.0f)), 2, 4)),
      columns_(buildTaps(surfaceWidth)),
      rows_(buildTaps(surfaceHeight)) {}

// Window pixel d covers picture span [2d / h, 2(d + 1) / h) with h = halves;
// as h >= 2 the span is at most one picture pixel long, so it touches one or
// two pixels. Worked in units of 1 / h picture pixels, all exact.
std::vector<Scaler::Tap> Scaler::buildTaps(int surfaceSize) const {
    std::vector<Tap> taps(static_cast<std::size_t>(scaled(surfaceSize)));
    for (int d = 0; d < static_cast<int>(taps.size()); ++d) {
        const int start = 2 * d;    // span start, in 1/h pixels
        const int end = start + 2;  // span end
        const int first = start / halves_;
        const int edge = (first + 1) * halves_;  // where the next picture pixel starts
        // At 1.5x, d 1 spans units 2..4 with edge 3, so 1 unit lies in pixel 1 and the weight is 1
        // * 256 / 2 = 128, an even blend. At 1x and 2x intoSecond is always 0.
        const int intoSecond = std::max(0, end - edge);
        // Clamped so the last column or row never reads past the picture's edge.
        const int second = std::min(first + 1, surfaceSize - 1);
        taps[static_cast<std::size_t>(d)] = {first, intoSecond > 0 ? second : first,
                                             intoSecond * 256 / 2};
    }
    return taps;
}

PixelRect Scaler::windowRect(const PixelRect& surface) const {
    const PixelRect clipped = surface.intersected({0, 0, surfaceWidth_, surfaceHeight_});
    if (clipped.empty()) return {};
    // Rounds outwards so every window pixel touching the rectangle is kept.
    return {clipped.left * halves_ / 2, clipped.top * halves_ / 2,
            (clipped.right * halves_ + 1) / 2, (clipped.bottom * halves_ + 1) / 2};
}

PixelRect Scaler::surfaceRect(const PixelRect& window) const {
    const PixelRect clipped = window.intersected({0, 0, windowWidth(), windowHeight()});
    if (clipped.empty()) return {};
    // Also rounds outwards: at 1.5x, window 1..3 gives picture 0..2.
    return {clipped.left * 2 / halves_, clipped.top * 2 / halves_,
            (clipped.right * 2 + halves_ - 1) / halves_,
            (clipped.bottom * 2 + halves_ - 1) / halves_};
}

int Scaler::toSurface(int windowCoordinate) const {
    return floorDivide(windowCoordinate * 2, halves_);
}

void Scaler::render(const BgrImageView& picture, const PixelRect& window, std::uint32_t* out,
                    int outStride) const {
    const PixelRect area = window.intersected({0, 0, windowWidth(), windowHeight()});
    for (int y = area.top; y < area.bottom; ++y) {
        const Tap& row = rows_[static_cast<std::size_t>(y)];
        const std::uint8_t* upper = picture.pixel(0, row.first);
        const std::uint8_t* lower = picture.pixel(0, row.second);
        // Rows start at window pixel (0, 0), so out is indexed by window coordinates, not from the
        // area's corner.
        std::uint32_t* target = out + static_cast<std::ptrdiff_t>(y) * outStride;
        for (int x = area.left; x < area.right; ++x) {
            const Tap& column = columns_[static_cast<std::size_t>(x)];
            const std::uint32_t top =
                mixChannels(packRgb(upper + column.first * 3), packRgb(upper + column.second * 3),
                            column.weight);
            // An unblended row needs no second picture row.
            if (row.weight == 0) {
                target[x] = top;
                continue;
            }
            const std::uint32_t bottom =
                mixChannels(packRgb(lower + column.first * 3), packRgb(lower + column.second * 3),
                            column.weight);
            target[x] = mixChannels(top, bottom, row.weight);
        }
    }
}

}  // namespace orlo::platform
