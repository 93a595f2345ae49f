// Painting helpers shared by the skin's picture painters: rounded boxes,
// gradients, pixel-aligned lines and labels set in DejaVu Sans.
#pragma once

#include <cairo.h>

#include <string>

#include "tools/skin/palette.h"

namespace orlo::skin {

void setColour(cairo_t* cr, Colour c, double alpha = 1.0);
// Adds a rounded-rectangle path.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
// Fills a rounded rectangle with a vertical gradient from `top` to `bottom`.
void fillGradientBox(cairo_t* cr, double x, double y, double w, double h, double radius, Colour top,
                     Colour bottom, double alpha = 1.0);
// A crisp one-pixel horizontal or vertical line through pixel centres,
// from (x0, y0) to (x1, y1) inclusive, in whole pixel coordinates.
void pixelLine(cairo_t* cr, int x0, int y0, int x1, int y1, Colour c, double alpha = 1.0);
// A one-pixel outline around the box (x, y, w, h) in whole pixels.
void pixelFrame(cairo_t* cr, int x, int y, int w, int h, Colour c, double alpha = 1.0);

enum class Align { Left, Centre, Right };
enum class Weight { Regular, Condensed, Bold };

// The faces labels are set in; load once before painting.
bool loadTypefaces(const std::string& regularFontPath);
// Sets `text` with its baseline at y; x is the left edge, centre or right
// edge by `align`. Answers the text's advance width.
double drawLabel(cairo_t* cr, const std::string& text, double x, double y, double size,
                 Colour colour, Align align = Align::Left, Weight weight = Weight::Regular,
                 double alpha = 1.0);

}  // namespace orlo::skin
