// Colour effects: the editor's whole-window colour schemes, applied to the
// finished picture when it is presented. Each effect maps a pixel's red,
// green and blue to new channels: a reordering (modes 1..5), a bleach that
// keeps one channel and sets the others to the brightest one M (6..9), or the
// inverse (255 - value) of modes 0..6 (100..106).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "editor/rect.h"
#include "editor/skin_bitmap.h"

namespace orlo {

struct ColourEffect {
    std::string_view label;  // the colours menu's entry
    int mode;
};

// The seventeen effects in the order of the colours menus ("Colors (normal)"
// then "Colors (invers)"). The menus' own values run 0..16 in this order while
// the effect numbers do not follow it ("RBG" is mode 2, "GRB" mode 1), so a
// choice is mapped by its label.
std::span<const ColourEffect> colourEffects();

// The mode of a colours-menu label; nothing for an unknown label.
std::optional<int> colourEffectForLabel(std::string_view label);

bool isColourEffect(int mode);

// One pixel through effect `mode` (an unknown mode copies it): blue, green,
// red bytes in and out.
void applyColourEffect(int mode, const std::uint8_t* in, std::uint8_t* out);

// Converts `rect` (clipped to both pictures) of a 24-bit `source` into
// `target` with effect `mode`.
void convertColours(int mode, const SkinBitmap& source, SkinBitmap& target, Rect rect);

}  // namespace orlo
