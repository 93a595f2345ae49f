// Colour effects: channel mapping per mode.
#include "editor/colour_effects.h"

#include <algorithm>
#include <array>

namespace orlo {
namespace {

// Listed in menu order; the mode numbers select kSources' rows and do not follow this order.
constexpr std::array<ColourEffect, 17> kEffects{{
    {"RGB (standard)", 0},
    {"RBG", 2},
    {"GBR", 3},
    {"GRB", 1},
    {"BGR", 4},
    {"BRG", 5},
    {"Black&White", 6},
    {"Red&White", 7},
    {"Green&White", 8},
    {"Blue&White", 9},
    {"invers RGB", 100},
    {"invers RBG", 102},
    {"invers GBR", 103},
    {"invers GRB", 101},
    {"invers BGR", 104},
    {"invers BRG", 105},
    {"invers Black&White", 106},
}};

// M is index 3 of the channel array built in applyColourEffect.
enum Channel { R, G, B, M };

// Output red, green and blue of modes 0..9, naming the source channel.
constexpr Channel kSources[10][3] = {
    {R, G, B},  // 0
    {G, R, B},  // 1
    {R, B, G},  // 2
    {B, R, G},  // 3
    {B, G, R},  // 4
    {G, B, R},  // 5
    {M, M, M},  // 6
    {R, M, M},  // 7
    {M, G, M},  // 8
    {M, M, B},  // 9
};

}  // namespace

std::span<const ColourEffect> colourEffects() {
    return kEffects;
}

std::optional<int> colourEffectForLabel(std::string_view label) {
    // Labels must match exactly; the first equal label wins.
    for (const ColourEffect& effect : kEffects) {
        if (effect.label == label) {
            return effect.mode;
        }
    }
    return std::nullopt;
}

bool isColourEffect(int mode) {
    return (mode >= 0 && mode <= 9) || (mode >= 100 && mode <= 106);
}

void applyColourEffect(int mode, const std::uint8_t* in, std::uint8_t* out) {
    if (!isColourEffect(mode)) {
        mode = 0;
    }
    // Modes 100..106 reuse the rows of modes 0..6 and invert the result.
    const bool inverse = mode >= 100;
    const int base = inverse ? mode - 100 : mode;
    // Input bytes are blue, green, red, so they are rearranged here to red, green, blue, max.
    // Example: bytes {10, 20, 30} give R 30, G 20, B 10, M 30.
    const std::uint8_t channels[4] = {in[2], in[1], in[0], std::max({in[0], in[1], in[2]})};
    const Channel* source = kSources[base];
    for (int c = 0; c < 3; ++c) {
        const std::uint8_t v = channels[source[c]];
        // c counts red, green, blue, written back to bytes 2, 1, 0. Example: mode 1 on that pixel
        // gives red 20, green 30, blue 10; mode 101 gives 235, 225, 245.
        out[2 - c] = inverse ? static_cast<std::uint8_t>(255 - v) : v;
    }
}

void convertColours(int mode, const SkinBitmap& source, SkinBitmap& target, Rect rect) {
    // Unlike applyColourEffect, an unknown mode here leaves the target untouched.
    if (source.bitsPerPixel() != 24 || target.bitsPerPixel() != 24 || !isColourEffect(mode)) {
        return;
    }
    rect = intersect(rect, {0, 0, source.width(), source.height()});
    rect = intersect(rect, {0, 0, target.width(), target.height()});
    for (int y = rect.top; y < rect.bottom; ++y) {
        const std::uint8_t* in = source.pixelAt(rect.left, y);
        std::uint8_t* out = target.pixelAt(rect.left, y);
        // A row without pixels stops the whole conversion.
        if (in == nullptr || out == nullptr) {
            return;
        }
        for (int x = rect.left; x < rect.right; ++x, in += 3, out += 3) {
            applyColourEffect(mode, in, out);
        }
    }
}

}  // namespace orlo
