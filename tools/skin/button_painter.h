// The shared face of every button: a rounded box (radius 3) that is dark and
// raised when off and filled with the accent when on, plus the ground colour
// under opaque pictures.
#pragma once

#include <cairo.h>

#include "tools/skin/palette.h"

namespace orlo::skin {

// What opaque control pictures are drawn over: the average tone of the
// editor's patterned panel.
inline constexpr Colour kPanelGround = hex(0x37475e);
// What the popup menu's body looks like under its arrow and check mark.
inline constexpr Colour kMenuGround = hex(0x565b70);

enum class Face { Off, On, Pressed };

// Paints the box (x, y, w, h) in whole pixels.
void paintButtonFace(cairo_t* cr, int x, int y, int w, int h, Face face, Colour accent);
// Colour for a glyph or icon on a face.
Colour iconColour(Face face);
// Mixes a and b; t = 0 gives a.
Colour mix(Colour a, Colour b, double t);

}  // namespace orlo::skin
