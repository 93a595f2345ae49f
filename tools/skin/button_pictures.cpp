// Button pictures: each kind's normal and on (or pressed) picture, sizes as
// the widgets draw them. Icons are drawn as shapes, labels in DejaVu Sans.
#include <cmath>
#include <functional>
#include <string>

#include "editor/skin_ids.h"
#include "tools/skin/button_painter.h"
#include "tools/skin/canvas.h"
#include "tools/skin/picture_set.h"
#include "tools/skin/shapes.h"

namespace orlo::skin {
namespace {

using Icon = std::function<void(cairo_t*, int w, int h, Face face)>;

// Describes one button kind. addPair draws it twice, once with Face::Off and once with activeFace,
// into pictures of width by height.
struct ButtonLook {
    int normalId;
    int activeId;
    int width;
    int height;
    Face activeFace;  // On for toggles, Pressed for momentary buttons
    Colour accent;
    Icon icon;
    bool transparent = false;  // 32-bit picture over the panel
    int faceHeight = 0;        // rows the face takes (0: the whole height)
};

// Centres the text horizontally and puts its baseline 0.36 of the font size below the middle. For
// the 43 by 18 EDIT key, the icon height is 17 and y is 8.5 + 3.24 = 11.74. A pressed face moves
// the text one pixel right and down.
Icon label(const std::string& text, double size, Weight weight = Weight::Condensed) {
    return [text, size, weight](cairo_t* cr, int w, int h, Face face) {
        const double shift = face == Face::Pressed ? 1 : 0;
        drawLabel(cr, text, w / 2.0 + shift, h / 2.0 + size * 0.36 + shift, size, iconColour(face),
                  Align::Centre, weight);
    };
}

// A small status lamp in the face's upper right corner.
Icon lamp(Colour accent) {
    // The lamp is placed from the right edge, so it stays in the corner at any width; on a
    // 28-pixel face its centre is at x 21.5, y 6. When on, it is near-white; otherwise it is the
    // accent mixed 60% towards black.
    return [accent](cairo_t* cr, int w, int, Face face) {
        cairo_arc(cr, w - 6.5, 6.0, 2.2, 0, 2 * M_PI);
        if (face == Face::On) {
            setColour(cr, hex(0xffffff), 0.95);
        } else {
            setColour(cr, mix(accent, hex(0x000000), 0.6));
        }
        cairo_fill(cr);
    };
}

Icon powerIcon() {
    return [](cairo_t* cr, int w, int h, Face face) {
        const double cx = w / 2.0, cy = h / 2.0;
        setColour(cr, iconColour(face));
        cairo_set_line_width(cr, 1.6);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // The ring leaves a gap of 0.7 radians on each side of the top. The line from cy - 6 to cy
        // - 1 passes through that gap.
        cairo_arc(cr, cx, cy, 4.5, -M_PI / 2 + 0.7, 3 * M_PI / 2 - 0.7);
        cairo_stroke(cr);
        cairo_move_to(cr, cx, cy - 6);
        cairo_line_to(cr, cx, cy - 1);
        cairo_stroke(cr);
    };
}

// The path callback only builds a path around the centre it is given. This wrapper sets the colour
// and line width, moves the centre one pixel for a pressed face, then fills or strokes.
Icon shapeIcon(std::function<void(cairo_t*, double cx, double cy)> path, bool fill = true) {
    return [path, fill](cairo_t* cr, int w, int h, Face face) {
        const double shift = face == Face::Pressed ? 1 : 0;
        setColour(cr, iconColour(face));
        cairo_set_line_width(cr, 1.4);
        path(cr, w / 2.0 + shift, h / 2.0 + shift);
        if (fill) {
            cairo_fill(cr);
        } else {
            cairo_stroke(cr);
        }
    };
}

// Outlines a folder 14 pixels wide and 8.5 tall around the centre, with a tab on the upper left.
void folderPath(cairo_t* cr, double cx, double cy) {
    cairo_move_to(cr, cx - 7, cy - 4);
    cairo_line_to(cr, cx - 2, cy - 4);
    cairo_line_to(cr, cx - 0.5, cy - 2.5);
    cairo_line_to(cr, cx + 7, cy - 2.5);
    cairo_line_to(cr, cx + 7, cy + 4.5);
    cairo_line_to(cr, cx - 7, cy + 4.5);
    cairo_close_path(cr);
}

void diskPath(cairo_t* cr, double cx, double cy) {
    cairo_rectangle(cr, cx - 5.5, cy - 5.5, 11, 11);
    // With the even-odd rule set below, these two inner rectangles become holes in the filled
    // square. Their negative width makes no difference under that rule.
    cairo_rectangle(cr, cx + 3, cy - 3.5, -6, 3);  // label slot (cut out)
    cairo_rectangle(cr, cx + 3, cy + 1.5, -6, 3);
    // The rule stays set on the context afterwards, which only affects this picture because
    // pictureOf makes a new canvas for each one.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
}

Icon redLamp(double radius) {
    return [radius](cairo_t* cr, int w, int h, Face face) {
        const double shift = face == Face::Pressed ? 1 : 0;
        cairo_arc(cr, w / 2.0 + shift, h / 2.0 + shift, radius, 0, 2 * M_PI);
        // This icon does not use iconColour or the accent. It has its own fixed colour for the
        // pressed face and another for every other face.
        setColour(cr, face == Face::Pressed ? hex(0xff5a5a) : hex(0xd8424c));
        cairo_fill(cr);
    };
}

void paintButton(cairo_t* cr, const ButtonLook& look, Face face) {
    // The icon's height is faceHeight - 1, the body without its shadow row. For the 28 by 21 plain
    // toggle with faceHeight 14, the face covers rows 0 to 13 and rows 14 to 20 stay empty.
    const int faceHeight = look.faceHeight > 0 ? look.faceHeight : look.height;
    paintButtonFace(cr, 0, 0, look.width, faceHeight, face, look.accent);
    if (look.icon) {
        look.icon(cr, look.width, faceHeight - 1, face);
    }
}

SkinBitmap pictureOf(const ButtonLook& look, Face face) {
    Canvas canvas(look.width, look.height);
    // An opaque picture is painted over kPanelGround and flattened against the same colour, so its
    // corners and shadow blend into that tone. A transparent picture keeps its alpha instead.
    if (!look.transparent) {
        setColour(canvas.cr(), kPanelGround);
        cairo_paint(canvas.cr());
    }
    paintButton(canvas.cr(), look, face);
    return look.transparent ? canvas.transparent() : canvas.opaque(kPanelGround);
}

void addPair(PictureSet& set, const ButtonLook& look) {
    set.add(look.normalId, pictureOf(look, Face::Off));
    // normalId always gets the off face. activeId gets On for toggles and Pressed for momentary
    // buttons.
    set.add(look.activeId, pictureOf(look, look.activeFace));
}

// The punch button opens the modulation matrix: a tall key with "MATRIX"
// written upwards.
Icon verticalLabel(const std::string& text) {
    return [text](cairo_t* cr, int w, int h, Face face) {
        cairo_save(cr);
        // After the quarter turn, the text runs bottom to top and its glyphs rise towards the
        // key's left edge. Moving the origin 3.5 pixels right of centre offsets them; label() also
        // treats drawLabel's y as the baseline.
        cairo_translate(cr, w / 2.0 + 3.5, h / 2.0);
        cairo_rotate(cr, -M_PI / 2);
        drawLabel(cr, text, 0, 0, 9, iconColour(face), Align::Centre, Weight::Condensed);
        cairo_restore(cr);
    };
}

// A light key for buttons whose widget prints a dark text on them; lit, it
// fills with the accent.
Canvas lightKey(int width, int height, bool lit, Colour accent) {
    Canvas canvas(width, height);
    cairo_t* cr = canvas.cr();
    setColour(cr, kPanelGround);
    cairo_paint(cr);
    // Keys taller than 16 rows leave their bottom row as panel and shorten the fill by one more
    // row. Keys of 16 rows or fewer use the full height for the outline. The 25 by 18 part key
    // takes the first form and the 21 by 16 8D key the second.
    roundedRect(cr, 0, 0, width, height - (height > 16 ? 1 : 0), 3);
    setColour(cr, hex(0x0d0f13));
    cairo_fill(cr);
    fillGradientBox(cr, 1, 1, width - 2, height - (height > 16 ? 3 : 2), 2,
                    lit ? mix(accent, hex(0xffffff), 0.4) : palette::kField,
                    lit ? accent : palette::kFieldLow);
    return canvas;
}

// Part buttons: value bit 0 lights the face, bit 1 shows an amber bar along
// the bottom (the part is playing). The widget prints the part number.
SkinBitmap partButton(int bits) {
    // bits runs from 0 to 3: 0 is off with no bar, 1 is lit, 2 has only the bar and 3 is lit with
    // the bar. The bar spans x 4 to 21 on rows 13 and 14, inside the key's fill.
    Canvas canvas = lightKey(25, 18, (bits & 1) != 0, palette::kOscillator);
    if ((bits & 2) != 0) {
        cairo_rectangle(canvas.cr(), 4, 13, 17, 2);
        setColour(canvas.cr(), palette::kFilter);
        cairo_fill(canvas.cr());
    }
    return canvas.opaque(kPanelGround);
}

// The 8D source buttons carry a dark "1X" ... "4Y" printed by the widget.
SkinBitmap eightDButton(bool on) {
    return lightKey(21, 16, on, palette::kModulation).opaque(kPanelGround);
}

// Spectrum A/B buttons: a small round lamp.
SkinBitmap waveButton(bool on) {
    // Draws a dark disc of radius 5 around pixel centre 5.5, a coloured disc of radius 3.8 inside
    // it, and, when on, a small white highlight up and to the left of centre.
    Canvas canvas(11, 11);
    cairo_t* cr = canvas.cr();
    setColour(cr, kPanelGround);
    cairo_paint(cr);
    cairo_arc(cr, 5.5, 5.5, 5, 0, 2 * M_PI);
    setColour(cr, hex(0x0d0f13));
    cairo_fill(cr);
    cairo_arc(cr, 5.5, 5.5, 3.8, 0, 2 * M_PI);
    setColour(cr, on ? palette::kOscillator : palette::kRaised);
    cairo_fill(cr);
    if (on) {
        cairo_arc(cr, 4.6, 4.4, 1.3, 0, 2 * M_PI);
        setColour(cr, hex(0xffffff), 0.7);
        cairo_fill(cr);
    }
    return canvas.opaque(kPanelGround);
}

// Dialog close box: the dialog prints a white "X" at (+4, +3) inside it.
SkinBitmap closeBox() {
    Canvas canvas(17, 15);
    cairo_t* cr = canvas.cr();
    // The close box is painted over its own ground colour rather than kPanelGround and flattened
    // against that same colour, so the rounded corners of the gradient blend into it.
    setColour(cr, hex(0x3c3c50));
    cairo_paint(cr);
    fillGradientBox(cr, 0, 0, 17, 15, 3, hex(0xd85a66), hex(0xa8323e));
    return canvas.opaque(hex(0x3c3c50));
}

SkinBitmap menuGlyph(bool check) {
    Canvas canvas(10, 10);
    cairo_t* cr = canvas.cr();
    // Drawn over kMenuGround and flattened against it. A check draws a stroked tick; otherwise the
    // glyph is a filled triangle pointing right.
    setColour(cr, kMenuGround);
    cairo_paint(cr);
    setColour(cr, palette::kValue);
    if (check) {
        cairo_set_line_width(cr, 1.6);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, 1.5, 5.5);
        cairo_line_to(cr, 4, 8);
        cairo_line_to(cr, 8.5, 2);
        cairo_stroke(cr);
    } else {
        cairo_move_to(cr, 3, 1.5);
        cairo_line_to(cr, 7.5, 5);
        cairo_line_to(cr, 3, 8.5);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    return canvas.opaque(kMenuGround);
}

}  // namespace

// Adds every button picture to `set` under its skin id. Each entry in looks yields two pictures
// through addPair. The part buttons take four consecutive ids, and the other kinds add one picture
// per id.
void addButtonPictures(PictureSet& set) {
    using namespace skin_id;
    using palette::kEffect;
    using palette::kMaster;
    using palette::kModulation;
    using palette::kOscillator;
    const auto square = [](cairo_t* cr, double cx, double cy) {
        cairo_rectangle(cr, cx - 4, cy - 4, 8, 8);
    };
    // Two bars 2.5 wide and 9 tall, with a 2-pixel gap between them at the centre.
    const auto pause = [](cairo_t* cr, double cx, double cy) {
        cairo_rectangle(cr, cx - 3.5, cy - 4.5, 2.5, 9);
        cairo_rectangle(cr, cx + 1, cy - 4.5, 2.5, 9);
    };
    // The fields are normalId, activeId, width, height, activeFace, accent and icon, then the
    // optional transparent and faceHeight. Entries that leave out those two are opaque and use
    // their whole height for the face.
    const ButtonLook looks[] = {
        // The plain toggle leaves its lower rows clear for the name under it.
        {kButton, kButtonOn, 28, 21, Face::On, kOscillator, lamp(kOscillator), true, 14},
        {kPunchButton, kPunchButtonOn, 21, 78, Face::On, kModulation, verticalLabel("MATRIX")},
        {kPanicButton, kPanicButtonOn, 18, 24, Face::Pressed, kEffect,
         label("!", 13, Weight::Bold)},
        {kSaveButton, kSaveButtonOn, 47, 19, Face::Pressed, kOscillator, label("Save", 9)},
        {kCancelButton, kCancelButtonOn, 47, 19, Face::Pressed, kOscillator, label("Cancel", 9)},
        {kOnOffButton, kOnOffButtonOn, 28, 21, Face::On, kOscillator, powerIcon()},
        {kControlButton, kControlButtonOn, 28, 21, Face::On, kMaster, lamp(kMaster)},
        {kEditButton, kEditButtonOn, 43, 18, Face::On, kMaster, label("EDIT", 9)},
        {kQuestionButton, kQuestionButtonOn, 16, 18, Face::Pressed, kMaster,
         label("?", 11, Weight::Bold)},
        {kRecorderStop, kRecorderStopOn, 20, 20, Face::Pressed, kMaster, shapeIcon(square)},
        {kRecorderPause, kRecorderPauseOn, 15, 20, Face::Pressed, kMaster, shapeIcon(pause)},
        {kRecorderRecord, kRecorderRecordOn, 22, 20, Face::Pressed, kEffect, redLamp(4.5)},
        {kOpenProject, kOpenProjectOn, 26, 18, Face::Pressed, kMaster, shapeIcon(folderPath)},
        {kSaveProject, kSaveProjectOn, 20, 20, Face::Pressed, kMaster, shapeIcon(diskPath)},
    };
    for (const ButtonLook& look : looks) {
        addPair(set, look);
    }
    // kPartButton + bits holds the picture for that bit pattern, so values 0 to 3 map directly
    // onto ids.
    for (int bits = 0; bits < 4; ++bits) {
        set.add(kPartButton + bits, partButton(bits));
    }
    set.add(kEightDButton, eightDButton(false));
    set.add(kEightDButtonOn, eightDButton(true));
    set.add(kWaveButton, waveButton(false));
    set.add(kWaveButtonOn, waveButton(true));
    set.add(kDialogClose, closeBox());
    set.add(kCheckMark, menuGlyph(true));
    set.add(kSubMenuArrow, menuGlyph(false));
}

}  // namespace orlo::skin
