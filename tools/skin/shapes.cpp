// Painting helpers on Cairo; labels through Cairo's FreeType font faces.
#include "tools/skin/shapes.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

namespace orlo::skin {
namespace {

// FreeType library shared by every face. It is created on the first loadTypefaces call and reused
// by later calls.
FT_Library library = nullptr;
// The slots are indexed by static_cast<int>(Weight): 0 Regular, 1 Condensed, 2 Bold. After
// loadTypefaces, a slot whose file failed to load holds the regular face instead.
cairo_font_face_t* faces[3] = {nullptr, nullptr, nullptr};

// Opens face index 0 of the file and wraps it in a Cairo font face. A FreeType error yields
// nullptr.
cairo_font_face_t* loadFace(const std::string& path) {
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
        return nullptr;
    }
    return cairo_ft_font_face_create_for_ft_face(face, 0);
}

// Replaces the last occurrence of `from`, e.g. "/fonts/Sans.ttf" with ("Sans.ttf",
// "Sans-Bold.ttf") gives "/fonts/Sans-Bold.ttf". Without a match the path comes back unchanged, so
// the regular file is opened again.
std::string sibling(const std::string& path, const std::string& from, const std::string& to) {
    const std::size_t at = path.rfind(from);
    if (at == std::string::npos) {
        return path;
    }
    return path.substr(0, at) + to + path.substr(at + from.size());
}

}  // namespace

void setColour(cairo_t* cr, Colour c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
    // The radius is clamped to half the shorter side so opposite arcs never cross, e.g. w 30, h
    // 15, radius 10 gives r 7.5.
    const double r = std::min(radius, std::min(w, h) / 2);
    // A new sub-path keeps the first arc from being joined by a line to the current point.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void fillGradientBox(cairo_t* cr, double x, double y, double w, double h, double radius, Colour top,
                     Colour bottom, double alpha) {
    // The gradient runs in user space from y to y + h, so it follows the box's position. Only its
    // vertical extent matters.
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgba(gradient, 0, top.r, top.g, top.b, alpha);
    cairo_pattern_add_color_stop_rgba(gradient, 1, bottom.r, bottom.g, bottom.b, alpha);
    roundedRect(cr, x, y, w, h, radius);
    cairo_set_source(cr, gradient);
    cairo_fill(cr);
    cairo_pattern_destroy(gradient);
}

void pixelLine(cairo_t* cr, int x0, int y0, int x1, int y1, Colour c, double alpha) {
    setColour(cr, c, alpha);
    cairo_set_line_width(cr, 1);
    // Equal y values choose the horizontal form; any other pair is drawn as a vertical-style line.
    if (y0 == y1) {
        // The half-pixel offset centres the 1-wide stroke on row y0 so it covers exactly one row.
        // x1 + 1 reaches the far edge of pixel x1, so (0, 55)-(999, 55) covers columns 0..999.
        cairo_move_to(cr, x0, y0 + 0.5);
        cairo_line_to(cr, x1 + 1, y1 + 0.5);
    } else {
        cairo_move_to(cr, x0 + 0.5, y0);
        cairo_line_to(cr, x1 + 0.5, y1 + 1);
    }
    cairo_stroke(cr);
}

void pixelFrame(cairo_t* cr, int x, int y, int w, int h, Colour c, double alpha) {
    setColour(cr, c, alpha);
    cairo_set_line_width(cr, 1);
    // The path runs through pixel centres, so x 0, w 18 strokes at 0.5 and 17.5 and covers columns
    // 0..17.
    cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1);
    cairo_stroke(cr);
}

bool loadTypefaces(const std::string& regularFontPath) {
    // Thanks to short-circuiting, FreeType is initialised only while no library exists yet.
    if (library == nullptr && FT_Init_FreeType(&library) != 0) {
        return false;
    }
    faces[0] = loadFace(regularFontPath);
    faces[1] = loadFace(sibling(regularFontPath, "Sans.ttf", "SansCondensed.ttf"));
    faces[2] = loadFace(sibling(regularFontPath, "Sans.ttf", "Sans-Bold.ttf"));
    // The reference binding lets the fallback write into the array itself.
    for (cairo_font_face_t*& face : faces) {
        if (face == nullptr) {
            face = faces[0];
        }
    }
    // Success rests only on the regular face. If it failed, all three slots are null.
    return faces[0] != nullptr;
}

double drawLabel(cairo_t* cr, const std::string& text, double x, double y, double size,
                 Colour colour, Align align, Weight weight, double alpha) {
    // Save and restore keep the font, size, options, source and current point from leaking to the
    // caller.
    cairo_save(cr);
    // Requires a successful loadTypefaces, or the face set here is null.
    cairo_set_font_face(cr, faces[static_cast<int>(weight)]);
    cairo_set_font_size(cr, size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    double left = x;
    if (align == Align::Centre) {
        // For example, an advance of 40 centred at x 100 starts at 80.
        left = x - extents.x_advance / 2;
    } else if (align == Align::Right) {
        left = x - extents.x_advance;
    }
    setColour(cr, colour, alpha);
    // Only the start x is rounded to a whole pixel; the baseline y is used as given.
    cairo_move_to(cr, std::round(left), y);
    cairo_show_text(cr, text.c_str());
    cairo_restore(cr);
    return extents.x_advance;
}

}  // namespace orlo::skin
