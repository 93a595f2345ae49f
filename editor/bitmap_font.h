// BitmapFont: a proportional font drawn from a glyph strip. The strip holds
// the 95 glyphs of characters 32..126 side by side in cells 10 pixels wide,
// in four rows, row k pre-shifted by k quarter pixels, dark ink on white
// paper (0 = full ink). Positions and widths are counted in quarter pixels.
// Any other character is measured and drawn as a space.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "editor/rect.h"
#include "editor/skin_bitmap.h"

namespace orlo {

class BitmapFont {
  public:
    static constexpr int kSlots = 4;
    static constexpr int kFirstChar = 32;
    static constexpr int kLastChar = 126;
    static constexpr int kGlyphCount = kLastChar - kFirstChar + 1;
    static constexpr int kCellWidth = 10;
    static constexpr int kDefaultSpacing = 2;
    // Texts are cut from at most this many characters.
    static constexpr int kMaxCutLength = 63;

    // Puts a strip and its 95 advance widths (quarter pixels) into a slot; an
    // out-of-range slot or a short advance table is refused.
    bool setSlot(int slot, const SkinBitmap* strip, std::span<const std::uint8_t> advances);

    // Selects a slot (out of range selects 0); answers the previous one.
    int selectSlot(int slot);
    int slot() const { return slot_; }
    // Extra spacing added to every advance, in quarter pixels; answers the
    // previous value.
    int setSpacing(int quarterPixels);
    int spacing() const { return spacing_; }

    // Whether the selected slot holds a strip.
    bool populated() const;
    // Glyph height in pixels: the strip's height / 4 (0 for an empty slot).
    int glyphHeight() const;
    const SkinBitmap* strip() const { return slots_[slot_].strip; }

    // Index 0..94 of a character's glyph; other characters map to the space.
    static int glyphIndex(char c);
    // Advance of one character without spacing, quarter pixels.
    int advance(char c) const;
    // Width of a text: sum of (advance + spacing) + n x spacing / 4, quarter
    // pixels; 0 for an empty slot.
    int measure(std::string_view text) const;
    // The longest beginning of `text` (at most 63 characters) whose width
    // fits in `maxWidth` pixels; `maxWidth` 0 or below cuts nothing.
    std::string_view cutToWidth(std::string_view text, int maxWidth) const;
    // The strip rectangle of a glyph at quarter-pixel phase 0..3.
    Rect glyphCell(char c, int phase) const;

  private:
    struct Slot {
        const SkinBitmap* strip = nullptr;
        std::array<std::uint8_t, kGlyphCount> advances{};
    };
    std::array<Slot, kSlots> slots_{};
    int slot_ = 0;
    int spacing_ = kDefaultSpacing;
};

}  // namespace orlo
