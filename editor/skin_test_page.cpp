// The skin test page, drawn with the surface operations the widgets use.
#include "editor/skin_test_page.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "editor/background_patterns.h"
#include "editor/drawing_surface.h"
#include "editor/skin.h"

namespace orlo {
namespace {

// Half-turn constant used by every angle below; knob angles are measured from straight down and
// grow clockwise on screen.
constexpr float kPi = 3.14159265f;
constexpr ColourRef kWhite = rgb(255, 255, 255);
constexpr ColourRef kYellow = rgb(255, 255, 0);
constexpr ColourRef kLabelGrey = rgb(184, 190, 201);
constexpr ColourRef kInactive = rgb(161, 179, 205);
constexpr ColourRef kDark = rgb(20, 23, 28);
// Default label style: no background behind the glyphs and a shadow row beneath them.
constexpr int kShadowedLabel = text_flag::kTransparent | text_flag::kShadowBelow;

// Holds the target surface and the skin for one drawing of the page; each frame method sets its
// own pen, paper and flags before drawing, so the methods do not depend on one another's drawing
// state.
class TestPage {
  public:
    TestPage(DrawingSurface& surface, const Skin& skin) : s_(surface), skin_(skin) {}

    // Order matters: the background covers the whole surface first, and every frame then blends
    // over it.
    void draw() {
        windowBackground();
        oscillatorFrame();
        filterFrame();
        envelopeFrame();
        spectrumFrame();
        buttonFrame();
        meterFrame();
        fontFrame();
        patternFrame();
        keyboardFrame();
    }

  private:
    // drawText draws with the current pen, so the pen is set on every call; the last argument is a
    // width limit, which fontFrame shows with 0 and with 120.
    void text(int x, int y, const std::string& t, ColourRef colour, int flags = kShadowedLabel) {
        s_.setPen(colour);
        s_.drawText(x, y, t, flags, 2, 0);
    }

    // The window background as the background widget draws it (page 1).
    void windowBackground() {
        // The left strip starts at source row 58, so its rows stay lined up with the window's rows
        // between the top bar and the bottom bar; the tabs are drawn as page 1 is selected.
        s_.drawBackground({0, 0, s_.width(), s_.height()});
        s_.blend32({0, 0, 1000, 58}, skin_.picture(skin_id::kTopBar), 0, 0, 0);
        s_.blend32({0, 58, 45, 686}, skin_.picture(skin_id::kLeftStrip), 0, 58, 0);
        s_.blend32({955, 0, 1000, 720}, skin_.pageTabs(1), 0, 0, 0);
        s_.blend32({0, 686, 1000, 720}, skin_.picture(skin_id::kBottomBar), 0, 0, 0);
        // The panic button in its off state, copied as is.
        blitPicture(skin_.pair(skin_id::kPanicButton, skin_id::kPanicButtonOn, false), 977, 8);
        text(500, 30, "SKIN TEST PAGE", kValue(), text_flag::kTransparent);
        text(500, 42, "knobs, buttons, fields, font and backgrounds", kLabelGrey,
             text_flag::kTransparent);
        text(60, 700, "ORLO editor skin, drawn at build time", kLabelGrey, kShadowedLabel);
    }
    static ColourRef kValue() { return rgb(238, 241, 245); }

    // A module frame: title strip and corner blended at 0.6, white title.
    void frame(const Rect& r, const std::string& title) {
        const SkinBitmap& strip = skin_.picture(skin_id::kFrameTitle);
        const SkinBitmap& corner = skin_.picture(skin_id::kFrameCorner);
        // A frame narrower than strip plus corner skips the strip's left columns so its right end
        // meets the frame's right edge: for OSCILLATOR 1 (width 418) 823 + 18 - 418 = 423, and the
        // 400 destination columns take source 423..822.
        const int sourceX = std::max(0, strip.width() + corner.width() - r.width());
        // Strip and corner start one row below the frame top; the 20-row strip ends at r.top + 21,
        // where the darkened body begins.
        s_.blend32({r.left + corner.width(), r.top + 1, r.right, r.top + strip.height() + 1}, strip,
                   sourceX, 0, 0.6f);
        s_.blend32({r.left, r.top + 1, r.left + corner.width(), r.top + 1 + corner.height()},
                   corner, 0, 0, 0.6f);
        s_.setPen(rgb(0, 0, 0));
        // The body below the title is filled with the black pen at 0.18 so controls stand out from
        // the window background.
        s_.fillRect({r.left, r.top + 21, r.right, r.bottom}, 0.18f);
        text(r.left + 10, r.top + 6, title, kWhite);
    }

    // Copies the whole picture with its top-left corner at (x, y).
    void blitPicture(const SkinBitmap& picture, int x, int y) {
        s_.blit(BlitMode::Copy, {x, y, x + picture.width(), y + picture.height()}, picture, 0, 0,
                0);
    }

    // The big or small knob: sprite frame, label, default arc, 8D sector.
    struct Knob {
        int x, y;
        int value;  // 0..127
        const char* label;
        int defaultValue = -1;
        int eightD = 0;
        bool active = true;
    };

    void knob(const Knob& k, bool big) {
        const int side = big ? 42 : 32;
        // The strip holds 128 frames side by side, so frame f starts at side * f: for the big knob
        // 42 * 127 = 5334, whose frame ends at the strip's width of 5376.
        const int f = std::clamp(k.value, 0, 127);
        s_.setPen(k.active ? kWhite : kInactive);
        // The 8-bit shading and mask are tinted with the pen, so the same frames give white active
        // and blue-grey inactive knobs.
        s_.tint8({k.x, k.y, k.x + side, k.y + side},
                 skin_.picture(big ? skin_id::kKnobShading : skin_id::kSmallKnobShading),
                 skin_.picture(big ? skin_id::kKnobMask : skin_id::kSmallKnobMask), side * f, 0);
        text(k.x + side / 2, k.y + side, k.label, k.active ? kLabelGrey : kInactive,
             kShadowedLabel | text_flag::kCentre);
        const float cx = static_cast<float>(k.x + side / 2);
        // Pivot of the arc and of the sector; it sits a little below the frame's middle (23 of 42,
        // 17 of 32).
        const float cy = static_cast<float>(k.y + (big ? 23 : 17));
        // Only big knobs show the default arc, and only when the value has moved off its default.
        if (k.defaultValue >= 0 && k.defaultValue != k.value && big) {
            // Both ends snap to whole steps of pi/20: value v maps to trunc(v * 30 / 127 +
            // offset). Detune (value 32, default 64) gives d = trunc(15.12 + 5.9) = 21 and v =
            // trunc(7.56 + 5.9) = 13; Reso (value 40 above default 0) uses 5.8 and gives 15
            // against 5.
            const float step = kPi / 20;
            const float d = std::trunc(k.defaultValue * 30.0f / 127 + 5.9f) * step;
            const float v =
                std::trunc(k.value * 30.0f / 127 + (k.value > k.defaultValue ? 5.8f : 5.9f)) * step;
            s_.setPen(kYellow);
            // min and max give the arc from the smaller to the larger angle whichever side of the
            // default the value lies on; radius 18.
            s_.arc(std::min(d, v), std::max(d, v), step, cx, cy, 18);
        }
        if (k.eightD != 0) {
            // Maps 0..127 onto the knob's sweep: 0 gives pi/4, 127 gives 7pi/4.
            const auto angle = [](int v) { return v * (3 * kPi / 2) / 127 + kPi / 4; };
            const int m = k.eightD;
            // The sector spans value ± |amount|, clamped to the sweep. Level (96, 20) runs from
            // angle(76) ≈ 3.61 to angle(116) ≈ 5.09, both inside the 0.79..5.50 range.
            const float a0 = std::max(kPi / 4, angle(k.value - std::abs(m)));
            const float a1 = std::min(7 * kPi / 4, angle(k.value + std::abs(m)));
            const float radius = big ? 14.0f : 12.0f;
            // Green for a positive amount, magenta for a negative one.
            s_.setPen(m > 0 ? rgb(0, 255, 0) : rgb(255, 0, 255));
            s_.pie(a0, a1, kPi / 40, cx, cy, radius, 0.4f);
            // A point at angle a is (cx - r sin a, cy + r cos a): a = pi/4 lies lower left, pi
            // straight up, so the two edge lines close the sector.
            for (float a : {a0, a1}) {
                s_.moveTo(cx, cy);
                s_.lineTo(cx - radius * std::sin(a), cy + radius * std::cos(a));
            }
        }
    }

    void oscillatorFrame() {
        frame({52, 66, 470, 236}, "OSCILLATOR 1");
        // Values 0, 32, 64, 96 and 127 show both ends and the middle of the frame strip; the last
        // knob of each row is inactive.
        const Knob knobs[] = {{70, 96, 0, "Wave"},     {130, 96, 32, "Detune", 64},
                              {190, 96, 64, "Pitch"},  {250, 96, 96, "Level", 100, 20},
                              {310, 96, 127, "Phase"}, {370, 96, 90, "Off", -1, 0, false}};
        for (const Knob& k : knobs) {
            knob(k, true);
        }
        const Knob small[] = {{74, 166, 10, "Sub"},   {134, 166, 45, "Noise"},
                              {194, 166, 80, "Ring"}, {254, 166, 110, "Pink", -1, -12},
                              {314, 166, 127, "FM"},  {374, 166, 60, "Off", -1, 0, false}};
        for (const Knob& k : small) {
            knob(k, false);
        }
    }

    void slider(int x, int y, int value, const char* label) {
        s_.setPen(kWhite);
        s_.tint8({x, y, x + 42, y + 144}, skin_.picture(skin_id::kSliderTrackShading),
                 skin_.picture(skin_id::kSliderTrackMask), 0, 0);
        // A higher value lifts the handle: value 0 puts its top at y + 126, value 100 at y + 26.
        const int handleY = y + 126 - value;
        s_.tint8({x, handleY, x + 42, handleY + 22}, skin_.picture(skin_id::kSliderHandleShading),
                 skin_.picture(skin_id::kSliderHandleMask), 0, 0);
        text(x + 21, y + 146, label, kLabelGrey, kShadowedLabel | text_flag::kCentre);
    }

    void filterFrame() {
        frame({480, 66, 948, 236}, "FILTER 1");
        const Knob knobs[] = {{496, 96, 100, "Cutoff", 127, 0},
                              {556, 96, 40, "Reso", 0},
                              {616, 96, 70, "Env", 64, -18}};
        for (const Knob& k : knobs) {
            knob(k, true);
        }
        slider(676, 84, 30, "Drive");
        slider(726, 84, 100, "Key");
        s_.setPen(kWhite);
        const SkinBitmap& wheel = skin_.picture(skin_id::kWheelStrip);
        // The wheel strip holds 64 frames 18 pixels wide; frames 32 and 50 start at source x 576
        // and 900.
        s_.blit(BlitMode::Copy, {800, 104, 818, 184}, wheel, 18 * 32, 0, 0);
        s_.blit(BlitMode::Copy, {830, 104, 848, 184}, wheel, 18 * 50, 0, 0);
        text(809, 188, "Pitch", kLabelGrey, kShadowedLabel | text_flag::kCentre);
        text(839, 188, "Mod", kLabelGrey, kShadowedLabel | text_flag::kCentre);
        spinField(870, 104, "440.0 Hz", false);
        spinField(870, 134, "-12 st", true);
    }

    void spinField(int x, int y, const std::string& value, bool lit) {
        blitPicture(skin_.pair(skin_id::kSpinField, skin_id::kSpinFieldLit, lit), x, y);
        s_.setPen(rgb(0, 0, 0));
        // Centred on the 43-wide field (x + 21) and cut to its width.
        s_.drawText(x + 21, y + 2, value, text_flag::kTransparent | text_flag::kCentre, 2, 43);
    }

    void envelopeFrame() {
        frame({52, 244, 330, 388}, "ENVELOPE 1");
        const SkinBitmap& editor = skin_.picture(skin_id::kEnvelopeEditor);
        blitPicture(editor, 62, 272);
        // The envelope editor's polyline for A 30, D 50, S 80, R 60.
        const float g = 0.1f;
        const float left = 66, top = 276, w = 180, h = 54, u = w / (g + 3);
        const float a = 30, d = 50, sus = 80, r = 60;
        const float points[][2] = {{left, top + h},
                                   {left + u * a / 127, top},
                                   {left + u * a / 127 + u * d / 127, top + h * (1 - sus / 127)},
                                   {left + u * (g / 2 + 2), top + h * (1 - sus / 127)},
                                   {left + u * (r / 127 + 2 + g), top + h},
                                   {left + w, top + h}};
        s_.setPen(rgb(255, 100, 0));
        // The first lineTo repeats the start point; every point is truncated to whole pixels
        // before drawing.
        s_.moveTo(std::trunc(points[0][0]), std::trunc(points[0][1]));
        for (const auto& p : points) {
            s_.lineTo(std::trunc(p[0]), std::trunc(p[1]));
        }
        // The same A, D, S, R values as the polyline above.
        const Knob adsr[] = {{70, 346, 30, "Attack"},
                             {130, 346, 50, "Decay"},
                             {190, 346, 80, "Sustain"},
                             {250, 346, 60, "Release"}};
        for (const Knob& k : adsr) {
            knob(k, false);
        }
    }

    void spectrumFrame() {
        frame({338, 244, 948, 418}, "SPECTRUM OSCILLATOR");
        const SkinBitmap& editor = skin_.picture(skin_id::kSpectrumEditor);
        const int left = 352, top = 272;
        blitPicture(editor, left, top);
        // Spectrum B in grey, then the active spectrum A dark over it.
        for (int spectrum = 1; spectrum >= 0; --spectrum) {
            s_.setPen(spectrum == 0 ? rgb(40, 40, 20) : rgb(160, 160, 160));
            for (int k = 0; k < 128; ++k) {
                // A falls as 1 / (1 + 0.15k); B wavers around 0.3. Points are 4 pixels apart, so
                // 128 points span 508 of the editor's 521 columns.
                const float level = spectrum == 0
                                        ? 1.0f / (1.0f + k * 0.15f)
                                        : 0.3f + 0.2f * std::sin(k * 0.15f) * std::exp(-k * 0.01f);
                const float x = static_cast<float>(left + 4 + 4 * k);
                // Level 1 lands on top + 4 and level 0 on top + 131; k == 0 starts a new polyline
                // for each spectrum.
                const float y = static_cast<float>(top + 4 + (127 - static_cast<int>(level * 127)));
                if (k == 0) {
                    s_.moveTo(x, y);
                } else {
                    s_.lineTo(x, y);
                }
            }
        }
        for (int i = 0; i < 2; ++i) {
            blitPicture(skin_.pair(skin_id::kWaveButton, skin_id::kWaveButtonOn, i == 0),
                        880 + 24 * i, 300);
            text(885 + 24 * i, 313, i == 0 ? "A" : "B", kLabelGrey,
                 kShadowedLabel | text_flag::kCentre);
        }
    }

    void selector(int id, int litId, int x, int y, const std::string& value, bool lit, int w) {
        blitPicture(skin_.pair(id, litId, lit), x, y);
        s_.setPen(kDark);
        // Text centred at (w - 8) / 2 and cut to w - 10: for the 60-wide selector centre 26 and
        // limit 50.
        s_.drawText(x + (w - 8) / 2, y + 1, value, text_flag::kTransparent | text_flag::kCentre, 2,
                    w - 10);
    }

    void buttonFrame() {
        frame({52, 396, 330, 560}, "BUTTONS AND SELECTORS");
        for (int i = 0; i < 2; ++i) {
            const int x = 66 + 40 * i;
            // The plain buttons are 32-bit and blended; the other buttons are copied.
            s_.blend32({x, 426, x + 28, 447},
                       skin_.pair(skin_id::kButton, skin_id::kButtonOn, i == 1), 0, 0, 0);
            text(x + 14, 441, i == 0 ? "Off" : "On", kLabelGrey,
                 kShadowedLabel | text_flag::kCentre);
        }
        blitPicture(skin_.pair(skin_id::kOnOffButton, skin_id::kOnOffButtonOn, true), 146, 426);
        blitPicture(skin_.pair(skin_id::kEditButton, skin_id::kEditButtonOn, false), 182, 428);
        blitPicture(skin_.pair(skin_id::kPunchButton, skin_id::kPunchButtonOn, true), 300, 426);
        for (int i = 0; i < 8; ++i) {
            const int x = 66 + 25 * i;
            blitPicture(skin_.pair(skin_id::kEightDButton, skin_id::kEightDButtonOn, i == 2), x,
                        456);
            const char names[8][3] = {"1X", "1Y", "2X", "2Y", "3X", "3Y", "4X", "4Y"};
            s_.setPen(kDark);
            s_.drawText(x + 10, 459, names[i], text_flag::kTransparent | text_flag::kCentre, 2, 0);
        }
        for (int part = 0; part < 8; ++part) {
            const int x = 66 + 28 * part;
            // partButton takes the two state bits 0..3; parts 1, 4 and 6 show states 1, 2 and 3,
            // the rest state 0.
            blitPicture(skin_.partButton(part == 0 ? 1 : (part == 3 ? 2 : (part == 5 ? 3 : 0))), x,
                        480);
            s_.setPen(kDark);
            s_.drawText(x + 12, 484, std::to_string(part + 1),
                        text_flag::kTransparent | text_flag::kCentre, 2, 0);
        }
        selector(skin_id::kSelector, skin_id::kSelectorLit, 66, 506, "Saw", false, 60);
        selector(skin_id::kSelector, skin_id::kSelectorLit, 132, 506, "Lowpass 24", true, 60);
        selector(skin_id::kSmallSelector, skin_id::kSmallSelectorLit, 198, 506, "LFO 1", false, 43);
        selector(skin_id::kBigSelector, skin_id::kBigSelectorLit, 66, 526, "Velocity", false, 92);
        selector(skin_id::kBigSelector, skin_id::kBigSelectorLit, 164, 526, "Mod wheel", true, 92);
        blitPicture(skin_.picture(skin_id::kInfoField), 262, 506);
        s_.setPen(rgb(0, 0, 0));
        // Right-aligned at x + 46, two pixels inside the 48-wide field.
        s_.drawText(262 + 46, 510, "12 voices", text_flag::kTransparent | text_flag::kRight, 2, 0);
    }

    void meterFrame() {
        frame({338, 426, 520, 560}, "LEVELS");
        // Frame indices 0..25 include both the first and the last of the 26 meter frames.
        const int levels[] = {0, 6, 12, 18, 22, 25};
        const SkinBitmap& strip = skin_.picture(skin_id::kLevelMeter);
        for (int i = 0; i < 6; ++i) {
            const int x = 352 + 26 * i;
            s_.blit(BlitMode::Copy, {x, 450, x + 13, 554}, strip, 13 * levels[i], 0, 0);
        }
    }

    void fontFrame() {
        frame({528, 426, 948, 560}, "FONT");
        text(540, 452, "The quick brown fox jumps over the lazy dog 0123456789", kWhite);
        text(540, 466, "Cutoff 12.5 kHz  Resonance 64%  Attack 35 ms", kYellow);
        text(540, 480, "Labels in grey: !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~", kLabelGrey);
        // Flags 0 leave out the transparent flag, so the paper colour is drawn behind this line;
        // the paper is set back to black afterwards.
        s_.setPaper(rgb(40, 44, 52));
        text(540, 494, " Opaque text on a dark paper ", kValue(), 0);
        s_.setPaper(rgb(0, 0, 0));
        s_.setPen(kWhite);
        s_.drawTextWithCaret(540, 510, "Edit field with caret", 10, text_flag::kTransparent, 2);
        // The same sentence is drawn twice: once with limit 0 and once below cut to 120 pixels, to
        // compare.
        text(540, 526, "Cut to 120 pixels: this sentence does not fit", kLabelGrey, kShadowedLabel);
        s_.setPen(kYellow);
        s_.drawText(540, 540, "Cut to 120 pixels: this sentence does not fit", kShadowedLabel, 2,
                    120);
    }

    // The ten background patterns side by side.
    void patternFrame() {
        frame({52, 568, 520, 682}, "BACKGROUNDS");
        // The patterns are painted straight into the back buffer by fillBackground, not through
        // the surface's drawing calls.
        for (int p = 0; p < kBackgroundPatterns; ++p) {
            const int x = 62 + 45 * p;
            fillBackground(s_.backBuffer(), {x, 594, x + 40, 660}, p, false);
            text(x + 20, 664, "Type " + std::to_string(p + 1), kLabelGrey,
                 kShadowedLabel | text_flag::kCentre);
        }
    }

    // Two octaves of keys, a few of them held.
    void keyboardFrame() {
        frame({528, 568, 948, 682}, "KEYBOARD");
        // Key offsets within one octave of 149 pixels; white keys are 20 or 21 pixels wide.
        constexpr int kWhiteX[7] = {0, 21, 42, 63, 84, 106, 127};
        constexpr int kBlackX[5] = {12, 38, 75, 99, 124};
        const bool heldWhite[14] = {true,  false, true,  true,  false, false, false,
                                    false, false, false, false, true,  false, false};
        const bool heldBlack[10] = {false, false, true,  false, false,
                                    false, true,  false, false, false};
        const int left = 540, top = 592;
        s_.setPen(rgb(0, 0, 0));
        // Black backing two pixels larger than the two octaves (2 x 149) on each side.
        s_.fillRect({left - 2, top - 2, left + 2 * 149 + 2, top + 86}, 0.6f);
        for (int i = 0; i < 14; ++i) {
            const int name = i % 7;
            const bool leftHeld = i > 0 && heldWhite[i - 1];
            // State 2 is a held key whose left neighbour is also held: index 3 (F) with index 2
            // (E) held gets state 2, index 0 gets state 1.
            const int state = heldWhite[i] ? (leftHeld ? 2 : 1) : 0;
            const SkinBitmap& key = skin_.whiteKey(name, state);
            const int x = left + 149 * (i / 7) + kWhiteX[name];
            // Source row 34 skips the top of each key picture; white keys show 84 rows, black keys
            // 41, all cut at the same line.
            s_.blit(BlitMode::Copy, {x, top, x + key.width(), top + 84}, key, 0, 34, 0);
        }
        for (int i = 0; i < 10; ++i) {
            const SkinBitmap& key =
                skin_.picture(heldBlack[i] ? skin_id::kBlackKeyDown : skin_id::kBlackKeyUp);
            const int x = left + 149 * (i / 5) + kBlackX[i % 5];
            s_.blit(BlitMode::Copy, {x, top, x + 11, top + 41}, key, 0, 34, 0);
        }
        text(850, 600, "Held keys", kLabelGrey);
        text(850, 614, "turn blue", kLabelGrey);
    }

    DrawingSurface& s_;
    const Skin& skin_;
};

}  // namespace

// The clip is reset first so a clip left by earlier drawing cannot cut parts of the page.
void drawSkinTestPage(DrawingSurface& surface, const Skin& skin) {
    surface.resetClip();
    TestPage(surface, skin).draw();
}

}  // namespace orlo
