// Background patterns: the editor's panels are filled pixel by pixel from an
// intensity e and a base colour, channel = (channel x e) / 256 kept to its low
// 8 bits (bright patterns wrap around on purpose). x and y are surface
// coordinates, so a pattern runs on seamlessly across widgets. Flat panels
// (dialogs) use e = 256 on a blue-grey base.
#pragma once

#include "editor/rect.h"
#include "editor/skin_bitmap.h"

namespace orlo {

inline constexpr int kBackgroundPatterns = 10;
inline constexpr ColourRef kPatternBase = rgb(61, 79, 105);
inline constexpr ColourRef kFlatPanelBase = rgb(60, 60, 80);
// Pattern 4 turns its panel to this flat colour.
inline constexpr ColourRef kDarkPanelBase = rgb(60, 60, 70);

// Intensity e of pattern 0..9 at surface pixel (x, y).
int patternIntensity(int pattern, int x, int y);

// Fills `rect` of the 24-bit `target` (already clipped by the caller) with
// pattern `pattern`, or flat when `flat` is set.
void fillBackground(SkinBitmap& target, Rect rect, int pattern, bool flat);

}  // namespace orlo
