// Skin: the editor's pictures, loaded once per process from the resources
// embedded in the library and used in place. The first Skin constructed loads
// every picture and builds the derived ones (the colour-keyed pattern tiles
// and the masked 8D markers, both 32-bit); later ones hand out the same
// pictures. A picture whose resource is missing stays empty, and drawing it
// draws nothing. Runs on the editor's (user-interface) thread.
#pragma once

#include <cstdint>
#include <span>

#include "editor/skin_bitmap.h"
#include "editor/skin_ids.h"

namespace orlo {

class Skin {
  public:
    // Key colour of the colour-keyed pictures and how close (summed absolute
    // channel difference) a pixel must be to it to turn transparent.
    static constexpr std::uint32_t kKeyColour = 0xFFFFFF;
    static constexpr int kKeyTolerance = 11;

    Skin();

    // Any picture by resource id; an empty picture for an unknown id.
    const SkinBitmap& picture(int id) const;
    // A picture pair: the normal one, or the on (pressed, highlighted) one.
    const SkinBitmap& pair(int normalId, int activeId, bool on) const {
        return picture(on ? activeId : normalId);
    }

    const SkinBitmap& fontStrip() const { return picture(skin_id::kFontStrip); }
    // The font's 95 advance widths in quarter pixels (empty when missing).
    std::span<const std::uint8_t> fontAdvances() const;
    const SkinBitmap& subMenuArrow() const { return picture(skin_id::kSubMenuArrow); }
    const SkinBitmap& checkMark() const { return picture(skin_id::kCheckMark); }

    // Page-tab strip of a page; the page is clamped into 0..3.
    const SkinBitmap& pageTabs(int page) const;
    // Part button by its two state bits (only bits 0 and 1 count).
    const SkinBitmap& partButton(int bits) const;
    // White key of a note name 0..6 (C D E F G A B, clamped) in state 0 up,
    // 1 down, 2 down beside a held left neighbour (clamped).
    const SkinBitmap& whiteKey(int name, int state) const;
    // Pattern tile 0..11 (reduced modulo 12), colour-keyed to 32-bit.
    const SkinBitmap& patternTile(int index) const;
    // 8D marker for quarter-pixel phase (x mod 4) + 4 (y mod 4), reduced
    // modulo 16; 32-bit from the colour picture and its mask.
    const SkinBitmap& marker(int phase) const;

    // Process-wide "loaded" flag.
    static bool loaded();
};

// The derived pictures, exposed for their tests.
// A 24-bit picture to 32-bit: transparency 255 where the pixel lies within
// the tolerance of the key colour, 0 elsewhere. Anything else gives an empty
// picture.
SkinBitmap colourKeyed(const SkinBitmap& picture, std::uint32_t key, int tolerance);
// A 24-bit colour picture and a 24-bit mask of the same size to 32-bit; the
// transparency is the mask's first (blue) byte. Unequal sizes give an empty
// picture.
SkinBitmap masked(const SkinBitmap& colour, const SkinBitmap& mask);

}  // namespace orlo
