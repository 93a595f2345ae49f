// The window background's pieces (32-bit, blended over the patterned panel):
// top bar, left strip, the four page-tab strips, the two bottom bars, the 8D
// diamond of the performance page, and the module frame's title strip,
// corner and left edge.
#include <cmath>
#include <string>

#include "editor/skin_ids.h"
#include "tools/skin/button_painter.h"
#include "tools/skin/canvas.h"
#include "tools/skin/picture_set.h"
#include "tools/skin/shapes.h"

namespace orlo::skin {
namespace {

// Window size in pixels; every full-width or full-height piece is cut to it.
constexpr int kWidth = 1000;
constexpr int kHeight = 720;
// Includes a 2-row shadow, so the gradient covers rows 0..55, the separator lies on row 55 and the
// shadow on rows 56..57.
constexpr int kTopBarHeight = 58;
// Includes a 2-column shadow along one side.
constexpr int kStripWidth = 45;

struct Page {
    const char* name;
    Colour accent;
};
// The index here is the page number used for tab placement and for kPageTabs + page.
constexpr Page kPages[4] = {{"PERFORM", palette::kMaster},
                            {"SYNTH", palette::kOscillator},
                            {"SEQUENCER", palette::kFilter},
                            {"MULTI", palette::kEffect}};
// Page tab y ranges on the strip (the background widget's click areas).
constexpr int kTabTop[4] = {38, 121, 204, 287};
// With tab tops 83 apart, a height of 79 leaves a 4-pixel gap between tabs.
constexpr int kTabHeight = 79;

// Square-cornered vertical gradient from kPanel at the top to kBase at the bottom.
void barGradient(cairo_t* cr, double x, double y, double w, double h) {
    fillGradientBox(cr, x, y, w, h, 0, palette::kPanel, palette::kBase);
}

SkinBitmap topBar() {
    Canvas canvas(kWidth, kTopBarHeight);
    cairo_t* cr = canvas.cr();
    barGradient(cr, 0, 0, kWidth, kTopBarHeight - 2);
    pixelLine(cr, 0, kTopBarHeight - 3, kWidth - 1, kTopBarHeight - 3, palette::kSeparator);
    // A soft shadow falls on the panel below.
    cairo_rectangle(cr, 0, kTopBarHeight - 2, kWidth, 2);
    setColour(cr, hex(0x000000), 0.3);
    cairo_fill(cr);
    drawLabel(cr, "ORLO", 60, 36, 24, palette::kValue, Align::Left, Weight::Bold);
    drawLabel(cr, "16-PART MULTITIMBRAL SYNTHESIZER", 136, 36, 9, palette::kLabel, Align::Left,
              Weight::Condensed);
    // Accent dots: one per module family.
    const Colour accents[5] = {palette::kOscillator, palette::kFilter, palette::kModulation,
                               palette::kEffect, palette::kMaster};
    for (int i = 0; i < 5; ++i) {
        // Dot centres at x 63.5, 73.5 … 103.5 on row 45.5, i.e. at pixel centres, under the "ORLO"
        // title.
        cairo_arc(cr, 63.5 + 10 * i, 45.5, 2.5, 0, 2 * M_PI);
        setColour(cr, accents[i]);
        cairo_fill(cr);
    }
    return canvas.transparent();
}

SkinBitmap leftStrip() {
    Canvas canvas(kStripWidth, kHeight);
    cairo_t* cr = canvas.cr();
    // Horizontal gradient, kBase on the left to kPanel on the right.
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, kStripWidth, 0);
    cairo_pattern_add_color_stop_rgb(gradient, 0, palette::kBase.r, palette::kBase.g,
                                     palette::kBase.b);
    cairo_pattern_add_color_stop_rgb(gradient, 1, palette::kPanel.r, palette::kPanel.g,
                                     palette::kPanel.b);
    // Fills columns 0..42. The separator goes on column 42 and the shadow on columns 43..44.
    cairo_rectangle(cr, 0, 0, kStripWidth - 2, kHeight);
    cairo_set_source(cr, gradient);
    cairo_fill(cr);
    cairo_pattern_destroy(gradient);
    pixelLine(cr, kStripWidth - 3, 0, kStripWidth - 3, kHeight - 1, palette::kSeparator);
    cairo_rectangle(cr, kStripWidth - 2, 0, 2, kHeight);
    setColour(cr, hex(0x000000), 0.25);
    cairo_fill(cr);
    return canvas.transparent();
}

void pageTab(cairo_t* cr, int page, bool current) {
    // Tabs span columns 22..42.
    const int x = 22;
    const int y = kTabTop[page];
    paintButtonFace(cr, x, y, 21, kTabHeight, current ? Face::On : Face::Off, kPages[page].accent);
    cairo_save(cr);
    // After the translate and the -90° rotation, text runs bottom to top. Its baseline lies on
    // column 36.5, glyphs extend toward smaller x, and Centre alignment centres it on the tab's
    // mid-height.
    cairo_translate(cr, x + 14.5, y + kTabHeight / 2.0);
    cairo_rotate(cr, -M_PI / 2);
    drawLabel(cr, kPages[page].name, 0, 0, 9, current ? palette::kInk : palette::kLabel,
              Align::Centre, Weight::Condensed);
    cairo_restore(cr);
    // Unlit tabs get a 2-pixel accent bar inside their left edge; the current tab shows its accent
    // through Face::On instead.
    if (!current) {
        cairo_rectangle(cr, x + 3, y + 4, 2, kTabHeight - 9);
        setColour(cr, kPages[page].accent, 0.8);
        cairo_fill(cr);
    }
}

// The shadow sits on the left (columns 0..1) here and the separator on column 2. The first 56 rows
// repeat the top bar's gradient so the strip continues it.
SkinBitmap pageTabStrip(int currentPage) {
    Canvas canvas(kStripWidth, kHeight);
    cairo_t* cr = canvas.cr();
    cairo_rectangle(cr, 2, 0, kStripWidth - 2, kHeight);
    setColour(cr, palette::kBase);
    cairo_fill(cr);
    barGradient(cr, 2, 0, kStripWidth - 2, kTopBarHeight - 2);
    cairo_rectangle(cr, 0, 0, 2, kHeight);
    setColour(cr, hex(0x000000), 0.25);
    cairo_fill(cr);
    pixelLine(cr, 2, 0, 2, kHeight - 1, palette::kSeparator);
    for (int page = 0; page < 4; ++page) {
        pageTab(cr, page, page == currentPage);
    }
    return canvas.transparent();
}

// The shadow takes rows 0..1 and the gradient rows 2 onward, with the separator painted over
// gradient row 2.
SkinBitmap bottomBar(int height) {
    Canvas canvas(kWidth, height);
    cairo_t* cr = canvas.cr();
    cairo_rectangle(cr, 0, 0, kWidth, 2);
    setColour(cr, hex(0x000000), 0.3);
    cairo_fill(cr);
    barGradient(cr, 0, 2, kWidth, height - 2);
    pixelLine(cr, 0, 2, kWidth - 1, 2, palette::kSeparator);
    return canvas.transparent();
}

// A recessed well: a dark inset box with a light lower rim.
void well(cairo_t* cr, double x, double y, double w, double h) {
    // The well is a filled rounded box, then a dark outline inset half a pixel, then a faint white
    // line on row y + h just below the box, from x + 3 to x + w - 4.
    roundedRect(cr, x, y, w, h, 3);
    setColour(cr, palette::kWell);
    cairo_fill(cr);
    roundedRect(cr, x + 0.5, y + 0.5, w - 1, h - 1, 3);
    setColour(cr, hex(0x000000), 0.6);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    pixelLine(cr, static_cast<int>(x) + 3, static_cast<int>(y + h), static_cast<int>(x + w) - 4,
              static_cast<int>(y + h), hex(0xffffff), 0.08);
}

// The performance page's bottom: a panel with a well for the 747 x 120
// keyboard at (210, 82) and one for the two wheels at (70, 82).
SkinBitmap keyboardBottom() {
    Canvas canvas(kWidth, 224);
    cairo_t* cr = canvas.cr();
    cairo_rectangle(cr, 0, 0, kWidth, 2);
    setColour(cr, hex(0x000000), 0.3);
    cairo_fill(cr);
    barGradient(cr, 0, 2, kWidth, 222);
    pixelLine(cr, 0, 2, kWidth - 1, 2, palette::kSeparator);
    // Each well is 4 pixels larger on every side than its contents: the keyboard at (210, 82) 747
    // x 120 gets (206, 78) 755 x 128. The wheels at (70, 82) get (62, 78).
    well(cr, 206, 78, 755, 128);
    well(cr, 62, 78, 66, 128);
    // The baselines at row 73 sit just above the wheel well's top at 78.
    drawLabel(cr, "PITCH", 79, 73, 8, palette::kLabel, Align::Centre, Weight::Condensed);
    drawLabel(cr, "MOD", 111, 73, 8, palette::kLabel, Align::Centre, Weight::Condensed);
    return canvas.transparent();
}

// 8D diamond geometry: a turned pair (s, t) to a point in the 671 x 441
// picture, as the 8D pads place their marker.
struct DiamondPoint {
    double x, y;
};
DiamondPoint diamondPoint(double s, double t) {
    constexpr double kW = 671, kH = 441;
    // The factor 0.707106781 / 2.82856 turns (s, t) by 45°. (0, 0) gives the centre (335.5,
    // 220.5); (1, 1) gives about (671, 220.5), the right vertex; (-1, 1) gives about (335.5, 0),
    // the top vertex.
    return {kW / 2 + kW * (s + t) * 0.707106781 / 2.82856,
            kH / 2 - kH * (t - s) * 0.707106781 / 2.82856};
}

// Quadrant q's turned pair for pad values x, y in 0..1.
DiamondPoint padPoint(int q, double x, double y) {
    // Pad values scale to 0..0.792 and shift by 0.12, so each pad spans 0.12..0.912 from the axes,
    // leaving a gap around the centre.
    const double e = x * 0.792, c = y * 0.792;
    // With these signs q0 lands on the top side, q1 the right, q2 the bottom and q3 the left.
    // labelAt follows the same order.
    const double sign[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    return diamondPoint(sign[q][0] * (e + 0.12), sign[q][1] * (c + 0.12));
}

void padQuadrant(cairo_t* cr, int q, Colour accent) {
    // Pad corners in the order (0,0), (1,0), (1,1), (0,1) trace the quadrilateral without
    // crossing.
    const DiamondPoint corners[4] = {padPoint(q, 0, 0), padPoint(q, 1, 0), padPoint(q, 1, 1),
                                     padPoint(q, 0, 1)};
    cairo_move_to(cr, corners[0].x, corners[0].y);
    for (int i = 1; i < 4; ++i) {
        cairo_line_to(cr, corners[i].x, corners[i].y);
    }
    cairo_close_path(cr);
    setColour(cr, accent, 0.10);
    cairo_fill_preserve(cr);
    setColour(cr, accent, 0.55);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1);
    // Seven interior grid lines each way at eighths. The halfway line (i 4) is brighter at alpha
    // 0.3.
    for (int i = 1; i < 8; ++i) {
        const double v = i / 8.0;
        const double alpha = i % 4 == 0 ? 0.3 : 0.13;
        const DiamondPoint a = padPoint(q, v, 0), b = padPoint(q, v, 1);
        const DiamondPoint c = padPoint(q, 0, v), d = padPoint(q, 1, v);
        setColour(cr, accent, alpha);
        cairo_move_to(cr, a.x, a.y);
        cairo_line_to(cr, b.x, b.y);
        cairo_move_to(cr, c.x, c.y);
        cairo_line_to(cr, d.x, d.y);
        cairo_stroke(cr);
    }
}

SkinBitmap eightDDiamond() {
    Canvas canvas(671, 441);
    cairo_t* cr = canvas.cr();
    // Vertices are pulled in by about a pixel so the 1.5-wide stroke stays inside the 671 x 441
    // picture.
    const DiamondPoint outline[4] = {{335.5, 1}, {670, 220.5}, {335.5, 440}, {1, 220.5}};
    cairo_move_to(cr, outline[0].x, outline[0].y);
    for (int i = 1; i < 4; ++i) {
        cairo_line_to(cr, outline[i].x, outline[i].y);
    }
    cairo_close_path(cr);
    setColour(cr, palette::kBase, 0.55);
    cairo_fill_preserve(cr);
    setColour(cr, palette::kSeparator);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    const Colour accents[4] = {palette::kOscillator, palette::kFilter, palette::kModulation,
                               palette::kEffect};
    for (int q = 0; q < 4; ++q) {
        padQuadrant(cr, q, accents[q]);
    }
    // Pad names near each outer vertex, axis names along the pads' edges.
    const char* names[4] = {"8D-1", "8D-2", "8D-3", "8D-4"};
    const DiamondPoint labelAt[4] = {{335.5, 40}, {600, 224}, {335.5, 414}, {71, 224}};
    for (int q = 0; q < 4; ++q) {
        drawLabel(cr, names[q], labelAt[q].x, labelAt[q].y, 10, accents[q], Align::Centre,
                  Weight::Bold);
    }
    drawLabel(cr, "8D", 335.5, 225, 12, palette::kLabel, Align::Centre, Weight::Bold, 0.7);
    return canvas.transparent();
}

// Module frame: a dark title band (the frame blends it at 0.6, so it darkens
// the panel behind the white title), its rounded left corner, and the edge.
// The dark band with its separator along the bottom; `shape` adds the path.
template <typename Shape>
SkinBitmap titleBand(int width, int separatorLeft, int separatorWidth, Shape shape) {
    // 20 rows tall, with the separator on the last row, 19.
    Canvas canvas(width, 20);
    cairo_t* cr = canvas.cr();
    // The shape lambda only adds the path; this function fills it.
    shape(cr);
    setColour(cr, hex(0x0b0d11));
    cairo_fill(cr);
    cairo_rectangle(cr, separatorLeft, 19, separatorWidth, 1);
    setColour(cr, palette::kSeparator);
    cairo_fill(cr);
    return canvas.transparent();
}

SkinBitmap frameTitle() {
    return titleBand(823, 0, 820, [](cairo_t* cr) {
        // A square box to column 817 plus a 12-wide rounded box at 811 gives a square left end and
        // a rounded right end. The separator stops at 820, short of the curve.
        cairo_rectangle(cr, 0, 0, 823 - 6, 20);
        roundedRect(cr, 823 - 12, 0, 12, 20, 5);
    });
}

SkinBitmap frameCorner() {
    // The 30-wide rounded box is cut by the 18-wide canvas, so only its rounded left side shows.
    // The separator starts at column 3 to stay inside the curve.
    return titleBand(18, 3, 15, [](cairo_t* cr) { roundedRect(cr, 0, 0, 30, 20, 5); });
}

SkinBitmap frameEdge() {
    // The canvas is 7 wide, but only columns 0..1 are painted; the rest stays transparent.
    Canvas canvas(7, 557);
    cairo_t* cr = canvas.cr();
    cairo_rectangle(cr, 0, 0, 2, 557);
    setColour(cr, hex(0x0b0d11));
    cairo_fill(cr);
    return canvas.transparent();
}

}  // namespace

void addWindowPictures(PictureSet& set) {
    using namespace skin_id;
    set.add(kTopBar, topBar());
    set.add(kLeftStrip, leftStrip());
    for (int page = 0; page < 4; ++page) {
        // Page tab strips take consecutive ids from kPageTabs, one for each current page.
        set.add(kPageTabs + page, pageTabStrip(page));
    }
    set.add(kBottomBar, bottomBar(34));
    set.add(kKeyboardBottom, keyboardBottom());
    // The 8D diamond is stored under kKeyboardPage.
    set.add(kKeyboardPage, eightDDiamond());
    set.add(kFrameTitle, frameTitle());
    set.add(kFrameCorner, frameCorner());
    set.add(kFrameEdge, frameEdge());
}

}  // namespace orlo::skin
