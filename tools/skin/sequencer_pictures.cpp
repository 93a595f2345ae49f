// Sequencer page backgrounds: the song view, the step view and the
// controller-lane view. Every area the views draw into or react to sits where
// the views expect it (offsets from the picture's top-left corner); the views
// print the changing texts themselves.
#include <string>

#include "editor/skin_ids.h"
#include "tools/skin/button_painter.h"
#include "tools/skin/canvas.h"
#include "tools/skin/picture_set.h"
#include "tools/skin/shapes.h"

namespace orlo::skin {
namespace {

// Inclusive pixel box, as the views give their click areas.
struct Box {
    // Inclusive edges, so {333, 45, 828, 252} is 496 × 208 pixels.
    int x0, y0, x1, y1;
    int w() const { return x1 - x0 + 1; }
    int h() const { return y1 - y0 + 1; }
};

void fillBox(cairo_t* cr, Box b, Colour c, double alpha = 1.0) {
    cairo_rectangle(cr, b.x0, b.y0, b.w(), b.h());
    setColour(cr, c, alpha);
    cairo_fill(cr);
}

void key(cairo_t* cr, Box b, const std::string& text, Colour accent = palette::kMaster) {
    paintButtonFace(cr, b.x0, b.y0, b.w(), b.h() + 1, Face::Off, accent);
    if (!text.empty()) {
        drawLabel(cr, text, b.x0 + b.w() / 2.0, b.y0 + b.h() / 2.0 + 3.2, 8.5, palette::kLabel,
                  Align::Centre, Weight::Condensed);
    }
}

void heading(cairo_t* cr, const std::string& text, double x, double y, Align align = Align::Left) {
    drawLabel(cr, text, x, y, 8.5, palette::kLabel, align, Weight::Condensed);
}

// A horizontal triangle's tip sits 2 pixels toward the sign of direction: 1 runs from cx − 2 to a
// tip at cx + 2. Vertical arrows use d = direction / 2, so 2 puts the tip at cy + 2, pointing
// down.
void arrow(cairo_t* cr, Box b, int direction) {  // -1 left, 1 right, -2 up, 2 down
    key(cr, b, "");
    const double cx = b.x0 + b.w() / 2.0, cy = b.y0 + b.h() / 2.0;
    if (direction == -1 || direction == 1) {
        cairo_move_to(cr, cx - 2 * direction, cy - 3);
        cairo_line_to(cr, cx + 2 * direction, cy);
        cairo_line_to(cr, cx - 2 * direction, cy + 3);
    } else {
        const int d = direction / 2;
        cairo_move_to(cr, cx - 3, cy - 2 * d);
        cairo_line_to(cr, cx, cy + 2 * d);
        cairo_line_to(cr, cx + 3, cy - 2 * d);
    }
    cairo_close_path(cr);
    setColour(cr, palette::kValue);
    cairo_fill(cr);
}

// Paints the whole canvas, so it must come before anything else is drawn.
void panelGround(cairo_t* cr) {
    setColour(cr, palette::kPanel);
    cairo_paint(cr);
}

// Song view, 929 x 268.
void songGrid(cairo_t* cr) {
    // Sixteen rows of 13 pixels fill y 45..252 exactly (45 + 13 × 16 = 253). Every odd row gets a
    // faint white wash.
    fillBox(cr, {333, 45, 828, 252}, palette::kGrid);
    for (int row = 0; row < 16; ++row) {
        if (row % 2 == 1) {
            fillBox(cr, {333, 45 + 13 * row, 828, 45 + 13 * row + 12}, hex(0xffffff), 0.025);
        }
    }
    for (int c = 0; c <= 16; ++c) {
        // Columns are 31 apart. The closing line at 333 + 31 × 16 = 829 is pulled in to 828, the
        // grid's last column. Every fourth line is stronger.
        const int x = 333 + 31 * c - (c == 16 ? 1 : 0);
        pixelLine(cr, x, 45, x, 252, c % 4 == 0 ? palette::kGridBeat : palette::kGridLine);
    }
    // The ruler band sits just above the grid, with a short tick at each column's left edge.
    fillBox(cr, {333, 32, 828, 44}, palette::kWell);  // ruler
    for (int c = 0; c < 16; ++c) {
        pixelLine(cr, 333 + 31 * c, 40, 333 + 31 * c, 44, palette::kSeparator);
    }
    // Width 498 and height 223 are the ruler-and-grid area (496 × 222) plus two, so the frame lies
    // one pixel outside it.
    pixelFrame(cr, 332, 31, 498, 223, hex(0x0d0f13));
}

// Each of the 16 rows lines up with a grid row. The row number is right-aligned at x 209, in the
// gap between the mode list (ending at 194) and the program list (starting at 212). Mute and solo
// squares are 10 × 10 inside each row.
void songLists(cairo_t* cr) {
    for (int row = 0; row < 16; ++row) {
        const int y = 45 + 13 * row;
        const Colour stripe = row % 2 == 0 ? palette::kWell : hex(0x1a1e25);
        fillBox(cr, {117, y, 194, y + 12}, stripe);
        fillBox(cr, {212, y, 305, y + 12}, stripe);
        drawLabel(cr, std::to_string(row + 1), 209, y + 10, 8, palette::kLabel, Align::Right,
                  Weight::Condensed);
        fillBox(cr, {308, y + 1, 317, y + 10}, hex(0x3a2b30));  // mute
        fillBox(cr, {321, y + 1, 330, y + 10}, hex(0x2b3a3b));  // solo
    }
    heading(cr, "MODE", 117, 41);
    heading(cr, "PROGRAM", 212, 41);
    heading(cr, "M", 312.5, 41, Align::Centre);
    heading(cr, "S", 325.5, 41, Align::Centre);
}

void patternSelector(cairo_t* cr) {
    heading(cr, "BANK", 29, 29);
    for (int k = 0; k < 4; ++k) {
        // Keys are 16 wide and 17 apart, leaving one-pixel gaps.
        key(cr, {29 + 17 * k, 33, 29 + 17 * k + 15, 48}, std::to_string(k + 1), palette::kFilter);
    }
    heading(cr, "ROW", 29, 61);
    for (int f = 0; f < 2; ++f) {
        for (int e = 0; e < 4; ++e) {
            const std::string letter(1, static_cast<char>('A' + e + 4 * f));
            key(cr, {29 + 17 * e, 65 + 16 * f, 29 + 17 * e + 15, 65 + 16 * f + 14}, letter);
        }
    }
    heading(cr, "COLUMN", 28, 118);
    for (int h = 0; h < 8; ++h) {
        for (int f = 0; f < 2; ++f) {
            // Two numbered keys per line, numbered f + 2h + 1. For example, h = 3 and f = 1 gives
            // key 8, so the keys count 1..16 left to right, then down.
            key(cr, {28 + 35 * f, 122 + 16 * h, 28 + 35 * f + 30, 122 + 16 * h + 11},
                std::to_string(f + 2 * h + 1));
        }
    }
}

// The loop box is 11 × 11. The swing, tempo and position values sit on empty wells. The stop and
// play keys are 26 × 25, marked with a light square and a teal triangle.
void transport(cairo_t* cr) {
    heading(cr, "LOOP", 858, 90);
    fillBox(cr, {844, 81, 854, 91}, palette::kWell);
    pixelFrame(cr, 844, 81, 11, 11, palette::kSeparator);
    heading(cr, "SWING", 840, 112);
    fillBox(cr, {840, 116, 899, 130}, palette::kWell);
    heading(cr, "TEMPO", 840, 140);
    fillBox(cr, {840, 143, 899, 157}, palette::kWell);
    heading(cr, "POSITION", 840, 172);
    fillBox(cr, {840, 175, 915, 189}, palette::kWell);
    key(cr, {841, 214, 866, 238}, "");
    fillBox(cr, {849, 221, 858, 230}, palette::kValue);  // stop square
    key(cr, {874, 214, 899, 238}, "");
    cairo_move_to(cr, 883, 220);
    cairo_line_to(cr, 892, 226);
    cairo_line_to(cr, 883, 232);
    cairo_close_path(cr);
    setColour(cr, palette::kOscillator);
    cairo_fill(cr);
}

// The order matters: ground first, then the grid and everything on it. The outer frame comes last
// so nothing covers its edge. The two arrows sit just left and right of the grid (x 333..828).
SkinBitmap songView() {
    Canvas canvas(929, 268);
    cairo_t* cr = canvas.cr();
    panelGround(cr);
    songGrid(cr);
    songLists(cr);
    patternSelector(cr);
    arrow(cr, {319, 19, 330, 30}, -1);
    arrow(cr, {831, 19, 840, 30}, 1);
    transport(cr);
    pixelFrame(cr, 0, 0, 929, 268, palette::kSeparator);
    return canvas.opaque(palette::kPanel);
}

// Step view, 929 x 383.
void pitchGrid(cairo_t* cr) {
    fillBox(cr, {79, 125, 910, 304}, palette::kGrid);
    for (int g = 0; g < 36; ++g) {
        // Row g = 0 covers y 300..304 and g = 35 covers y 125..129, exactly spanning the box.
        // Notes 1, 3, 6, 8 and 10 of each twelve get the dark shading and a dark key on the strip
        // at x 62..76.
        const int y = 300 - 5 * g;  // row g counted from the bottom
        const int note = g % 12;
        const bool black = note == 1 || note == 3 || note == 6 || note == 8 || note == 10;
        if (black) {
            fillBox(cr, {79, y, 910, y + 4}, hex(0x000000), 0.22);
        }
        fillBox(cr, {62, y, 76, y + 4}, black ? hex(0x1b1e23) : hex(0xd3d9e1));
        if (note == 0) {
            // C rows draw a beat line along their bottom pixel row and a "C" label.
            pixelLine(cr, 79, y + 4, 910, y + 4, palette::kGridBeat);
            drawLabel(cr, "C", 58, y + 5, 7.5, palette::kLabel, Align::Right, Weight::Condensed);
        }
    }
    for (int step = 0; step <= 64; ++step) {
        // 64 steps of 13 pixels. The closing line at 79 + 13 × 64 = 911 is pulled in to 910. Lines
        // run y 100..367, through the ruler, pitch grid and step rows. Every 16th step uses the
        // separator colour; steps that are multiples of 4 are fully opaque and the rest are drawn
        // at 0.7.
        const int x = 79 + 13 * step - (step == 64 ? 1 : 0);
        const Colour c = step % 16 == 0  ? palette::kSeparator
                         : step % 4 == 0 ? palette::kGridBeat
                                         : palette::kGridLine;
        pixelLine(cr, x, 100, x, 367, c, step % 4 == 0 ? 1.0 : 0.7);
    }
}

void stepRows(cairo_t* cr) {
    fillBox(cr, {79, 100, 910, 109}, palette::kWell);  // step ruler
    for (int step = 0; step < 64; step += 4) {
        // Labels read 1, 5, 9 and so on, two pixels right of their step's line.
        drawLabel(cr, std::to_string(step + 1), 81 + 13 * step, 119, 7.5, palette::kLabel,
                  Align::Left, Weight::Condensed);
    }
    struct Row {
        const char* name;
        int y0, y1;
        Colour tint;
    };
    const Row rows[] = {{"KEY", 306, 317, palette::kModulation},
                        {"MUTE", 320, 329, palette::kEffect},
                        {"SKIP", 332, 341, palette::kFilter},
                        {"LENGTH", 344, 367, palette::kMaster}};
    for (const Row& row : rows) {
        // Each row is the well colour tinted 6 % toward its accent. Its name is right-aligned at x
        // 74 with its baseline 4 below the row's middle; KEY's middle is 311.5, so its baseline is
        // 315.5.
        fillBox(cr, {79, row.y0, 910, row.y1}, mix(palette::kWell, row.tint, 0.06));
        drawLabel(cr, row.name, 74, row.y0 + (row.y1 - row.y0) / 2.0 + 4, 8, palette::kLabel,
                  Align::Right, Weight::Condensed);
    }
}

SkinBitmap stepView() {
    Canvas canvas(929, 383);
    cairo_t* cr = canvas.cr();
    panelGround(cr);
    // The step rows go first, so pitchGrid's step lines cross over the ruler and the rows.
    stepRows(cr);
    pitchGrid(cr);
    // 834 × 182 is the pitch grid (832 × 180) plus a pixel on each side.
    pixelFrame(cr, 78, 124, 834, 182, hex(0x0d0f13));
    // The up and down arrows line up with the pitch grid's top and bottom rows (y 125 and 304).
    arrow(cr, {25, 125, 35, 135}, -2);
    arrow(cr, {25, 294, 35, 304}, 2);
    heading(cr, "LANE 1", 74, 34, Align::Left);
    heading(cr, "LANE 2", 74, 67, Align::Left);
    key(cr, {62, 27, 70, 35}, "");
    key(cr, {62, 60, 70, 68}, "");
    heading(cr, "PATTERN", 42, 96);
    fillBox(cr, {42, 100, 71, 110}, palette::kWell);
    pixelFrame(cr, 0, 0, 929, 383, palette::kSeparator);
    return canvas.opaque(palette::kPanel);
}

// Controller lanes, 836 x 66: bars 12 pixels wide every 13 from x 2.
SkinBitmap laneView() {
    Canvas canvas(836, 66);
    cairo_t* cr = canvas.cr();
    setColour(cr, hex(0x0d0f13));
    cairo_paint(cr);
    fillBox(cr, {2, 2, 833, 63}, palette::kGrid);
    // A line every 4 steps. The closing one at 2 + 13 × 64 = 834 is pulled in to 833, the area's
    // last column.
    for (int step = 0; step <= 64; step += 4) {
        const int x = 2 + 13 * step - (step == 64 ? 1 : 0);
        pixelLine(cr, x, 2, x, 63, step % 16 == 0 ? palette::kSeparator : palette::kGridBeat);
    }
    // Middle level line: the area spans y 2..63, whose midpoint is 32.5.
    pixelLine(cr, 2, 33, 833, 33, palette::kGridLine);
    return canvas.opaque(hex(0x0d0f13));
}

}  // namespace

void addSequencerPictures(PictureSet& set) {
    set.add(skin_id::kSongView, songView());
    set.add(skin_id::kStepView, stepView());
    set.add(skin_id::kLaneView, laneView());
}

}  // namespace orlo::skin
