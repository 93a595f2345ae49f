// Knob, slider and wheel pictures: 8-bit grey shading with an 8-bit mask, so
// that the editor tints them with its pen colour (white, or blue-grey for
// controls of switched-off modules). A knob is a dark disc with a thin track
// ring, a bright value arc over its 270 degrees of travel and a white pointer.
#include <cmath>

#include "editor/skin_ids.h"
#include "tools/skin/canvas.h"
#include "tools/skin/picture_set.h"
#include "tools/skin/shapes.h"

namespace orlo::skin {
namespace {

// Angles as the editor measures them: clockwise from straight down; value 0
// lies at 45 degrees (lower left), the maximum at 315 degrees.
double travelAngle(double fraction) {
    return M_PI / 4 + fraction * 3 * M_PI / 2;
}
// The same direction in Cairo's angle (clockwise from the positive x axis).
double cairoAngle(double editorAngle) {
    return editorAngle + M_PI / 2;
}

struct KnobShape {
    int side;       // frame width and height
    double cx, cy;  // centre
    double track;   // radius of the track ring
    double ring;    // width of the track ring
    double disc;    // radius of the body
    double pointerInner, pointerOuter;
};

constexpr KnobShape kBigKnob{42, 21, 23, 16, 2.6, 12, 4.5, 11.5};
constexpr KnobShape kSmallKnob{32, 16, 17, 12.2, 2.2, 8.6, 3.0, 8.2};

void paintKnob(cairo_t* cr, const KnobShape& k, double fraction) {
    const double start = cairoAngle(travelAngle(0));
    const double end = cairoAngle(travelAngle(1));
    const double value = cairoAngle(travelAngle(fraction));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Track ring over the whole travel, then the lit arc up to the value.
    cairo_set_line_width(cr, k.ring);
    cairo_arc(cr, k.cx, k.cy, k.track, start, end);
    cairo_set_source_rgba(cr, 0.34, 0.34, 0.34, 1);
    cairo_stroke(cr);
    if (fraction > 0) {
        cairo_arc(cr, k.cx, k.cy, k.track, start, value);
        cairo_set_source_rgba(cr, 0.92, 0.92, 0.92, 1);
        cairo_stroke(cr);
    }
    // Soft shadow below the body.
    cairo_pattern_t* shadow =
        cairo_pattern_create_radial(k.cx, k.cy + 1.5, k.disc - 1, k.cx, k.cy + 1.5, k.disc + 2.5);
    cairo_pattern_add_color_stop_rgba(shadow, 0, 0, 0, 0, 0.55);
    cairo_pattern_add_color_stop_rgba(shadow, 1, 0, 0, 0, 0);
    cairo_arc(cr, k.cx, k.cy + 1.5, k.disc + 2.5, 0, 2 * M_PI);
    cairo_set_source(cr, shadow);
    cairo_fill(cr);
    cairo_pattern_destroy(shadow);
    // Body: lit from above, with a fine rim.
    cairo_pattern_t* body = cairo_pattern_create_linear(0, k.cy - k.disc, 0, k.cy + k.disc);
    cairo_pattern_add_color_stop_rgb(body, 0, 0.36, 0.36, 0.36);
    cairo_pattern_add_color_stop_rgb(body, 1, 0.16, 0.16, 0.16);
    cairo_arc(cr, k.cx, k.cy, k.disc, 0, 2 * M_PI);
    cairo_set_source(cr, body);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgba(cr, 0.5, 0.5, 0.5, 1);
    cairo_stroke(cr);
    cairo_arc(cr, k.cx, k.cy, k.disc - 2.5, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0.23, 0.23, 0.23, 1);
    cairo_fill(cr);
    // Pointer.
    const double a = travelAngle(fraction);
    const double dx = -std::sin(a);
    const double dy = std::cos(a);
    cairo_set_line_width(cr, k.side > 32 ? 2.2 : 1.8);
    cairo_move_to(cr, k.cx + dx * k.pointerInner, k.cy + dy * k.pointerInner);
    cairo_line_to(cr, k.cx + dx * k.pointerOuter, k.cy + dy * k.pointerOuter);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_stroke(cr);
}

void addKnobStrip(PictureSet& set, const KnobShape& k, int shadingId, int maskId) {
    constexpr int kFrames = 128;
    SkinBitmap shading = greyPicture(k.side * kFrames, k.side);
    SkinBitmap mask = greyPicture(k.side * kFrames, k.side);
    for (int f = 0; f < kFrames; ++f) {
        Canvas canvas(k.side, k.side);
        paintKnob(canvas.cr(), k, f / 127.0);
        pasteFrame(shading, canvas.shading(), f * k.side);
        pasteFrame(mask, canvas.mask8(), f * k.side);
    }
    set.add(shadingId, std::move(shading));
    set.add(maskId, std::move(mask));
}

// Slider track: a recessed slot from y 8 to 137 with scale ticks at tenths.
void addSliderTrack(PictureSet& set) {
    Canvas canvas(42, 144);
    cairo_t* cr = canvas.cr();
    for (int i = 0; i <= 10; ++i) {
        const int y = 135 - (i * 127) / 10;
        const double level = (i % 5 == 0) ? 0.75 : 0.45;
        cairo_set_source_rgba(cr, level, level, level, 1);
        cairo_rectangle(cr, 8, y, i % 5 == 0 ? 7 : 5, 1);
        cairo_rectangle(cr, i % 5 == 0 ? 27 : 29, y, i % 5 == 0 ? 7 : 5, 1);
        cairo_fill(cr);
    }
    roundedRect(cr, 18.5, 6.5, 5, 131, 2.5);
    cairo_set_source_rgba(cr, 0.05, 0.05, 0.05, 1);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgba(cr, 0.42, 0.42, 0.42, 1);
    cairo_stroke(cr);
    set.add(skin_id::kSliderTrackShading, canvas.shading());
    set.add(skin_id::kSliderTrackMask, canvas.mask8());
}

// Slider handle: a cap 30 pixels wide with a bright index line on row 11.
void addSliderHandle(PictureSet& set) {
    Canvas canvas(42, 22);
    cairo_t* cr = canvas.cr();
    roundedRect(cr, 6, 4.5, 30, 15, 3);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
    cairo_fill(cr);
    cairo_pattern_t* body = cairo_pattern_create_linear(0, 3, 0, 18);
    cairo_pattern_add_color_stop_rgb(body, 0, 0.42, 0.42, 0.42);
    cairo_pattern_add_color_stop_rgb(body, 1, 0.2, 0.2, 0.2);
    roundedRect(cr, 6.5, 3.5, 29, 14, 3);
    cairo_set_source(cr, body);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgba(cr, 0.6, 0.6, 0.6, 1);
    cairo_stroke(cr);
    cairo_rectangle(cr, 9, 10, 24, 2);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
    set.add(skin_id::kSliderHandleShading, canvas.shading());
    set.add(skin_id::kSliderHandleMask, canvas.mask8());
}

// Modulation wheel: 64 frames of a ribbed cylinder seen through a slot; the
// ribs roll and a bright band marks the position (bottom = 0, top = 63).
void paintWheel(cairo_t* cr, int frame) {
    cairo_set_source_rgb(cr, 0.07, 0.07, 0.07);
    cairo_paint(cr);
    const double travel = 62.0 * frame / 63.0;
    for (int y = 3; y < 77; ++y) {
        // Cylinder shading: brightest at the middle of the slot's height.
        const double t = (y - 40.0) / 37.0;
        const double light = 0.18 + 0.3 * (1 - t * t);
        const double phase = std::fmod(y + travel + 600.0, 6.0);
        const double rib = phase < 1.0 ? 0.55 : 1.0;
        cairo_set_source_rgb(cr, light * rib, light * rib, light * rib);
        cairo_rectangle(cr, 3, y, 12, 1);
        cairo_fill(cr);
    }
    const double markY = 71 - travel;
    cairo_rectangle(cr, 3, markY - 1, 12, 3);
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
    cairo_fill(cr);
    pixelFrame(cr, 2, 2, 14, 76, hex(0x4a4a4a));
    pixelFrame(cr, 0, 0, 18, 80, hex(0x202020));
}

void addWheelStrip(PictureSet& set) {
    SkinBitmap strip = greyPicture(18 * 64, 80);
    for (int f = 0; f < 64; ++f) {
        Canvas canvas(18, 80);
        paintWheel(canvas.cr(), f);
        pasteFrame(strip, canvas.shading(), f * 18);
    }
    set.add(skin_id::kWheelStrip, std::move(strip));
}

}  // namespace

void addValueControlPictures(PictureSet& set) {
    addKnobStrip(set, kBigKnob, skin_id::kKnobShading, skin_id::kKnobMask);
    addKnobStrip(set, kSmallKnob, skin_id::kSmallKnobShading, skin_id::kSmallKnobMask);
    addSliderTrack(set);
    addSliderHandle(set);
    addWheelStrip(set);
}

}  // namespace orlo::skin
