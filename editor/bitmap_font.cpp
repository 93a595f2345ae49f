// BitmapFont: slots, measuring and cutting.
#include "editor/bitmap_font.h"

#include <algorithm>

namespace orlo {

bool BitmapFont::setSlot(int slot, const SkinBitmap* strip,
                         std::span<const std::uint8_t> advances) {
    // A table shorter than 95 entries is refused; only the first 95 entries of a longer one are
    // copied. The slot keeps the strip's address, not a copy.
    if (slot < 0 || slot >= kSlots || advances.size() < kGlyphCount) {
        return false;
    }
    slots_[slot].strip = strip;
    std::copy_n(advances.begin(), kGlyphCount, slots_[slot].advances.begin());
    return true;
}

int BitmapFont::selectSlot(int slot) {
    const int previous = slot_;
    slot_ = (slot >= 0 && slot < kSlots) ? slot : 0;
    return previous;
}

int BitmapFont::setSpacing(int quarterPixels) {
    const int previous = spacing_;
    spacing_ = quarterPixels;
    return previous;
}

bool BitmapFont::populated() const {
    const SkinBitmap* s = strip();
    return s != nullptr && !s->empty();
}

int BitmapFont::glyphHeight() const {
    // The strip's four rows are the four quarter-pixel phases.
    return populated() ? strip()->height() / 4 : 0;
}

int BitmapFont::glyphIndex(char c) {
    // Casting through unsigned char keeps bytes above 127 from going negative; they map to the
    // space like any other code outside 32..126.
    const int code = static_cast<unsigned char>(c);
    return (code >= kFirstChar && code <= kLastChar) ? code - kFirstChar : 0;
}

int BitmapFont::advance(char c) const {
    return slots_[slot_].advances[glyphIndex(c)];
}

int BitmapFont::measure(std::string_view text) const {
    if (!populated()) {
        return 0;
    }
    int width = 0;
    for (char c : text) {
        width += advance(c) + spacing_;
    }
    // Example: advances 20 and 24 with spacing 2 give 22 + 26 + 2 x 2 / 4 = 49 quarter pixels.
    return width + static_cast<int>(text.size()) * spacing_ / 4;
}

std::string_view BitmapFont::cutToWidth(std::string_view text, int maxWidth) const {
    if (maxWidth <= 0) {
        return text;
    }
    text = text.substr(0, std::min<std::size_t>(text.size(), kMaxCutLength));
    // maxWidth is in pixels and measure answers quarter pixels, hence the x 4; one character is
    // dropped per round until the rest fits.
    while (!text.empty() && measure(text) > maxWidth * 4) {
        text.remove_suffix(1);
    }
    return text;
}

Rect BitmapFont::glyphCell(char c, int phase) const {
    const int h = glyphHeight();
    const int x = glyphIndex(c) * kCellWidth;
    const int y = (phase & 3) * h;
    return {x, y, x + kCellWidth, y + h};
}

}  // namespace orlo
