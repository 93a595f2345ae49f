// DrawingSurface: the editor's off-screen canvas. Widgets draw into its 24-bit
// back buffer through these operations only: blits in several modes, the
// 32-bit blend, pen-tinted sprites, fills, anti-aliased lines and arcs, text
// from the bitmap font, and the patterned panel background. Presenting applies
// the colour effect (and a fade) into the second buffer and hands the window
// layer the finished pixels of a rectangle. Every write is clipped pixel by
// pixel to the clip rectangle and the target picture. Colours are ColourRefs.
// Runs on the editor's (user-interface) thread.
#pragma once

#include <string_view>

#include "editor/bitmap_font.h"
#include "editor/rect.h"
#include "editor/skin_bitmap.h"

namespace orlo {

class Skin;

enum class BlitMode {
    Copy = 0,  // with an 8-bit source: grey level x pen
    And = 1,
    Or = 2,
    Xor = 3,
    TransparentText = 10,  // pen where the source is dark, destination where light
    OpaqueText = 11,       // pen where the source is dark, paper where light
    Fade = 20,             // alpha of the source over the destination
    TintedFade = 21,       // pen, weighted by source byte x alpha
};

// Text flags.
namespace text_flag {
inline constexpr int kCentre = 0x01;
inline constexpr int kRight = 0x02;
inline constexpr int kTransparent = 0x04;
inline constexpr int kShadowBelow = 0x08;  // shadow offset (+1, +1)
inline constexpr int kShadowAbove = 0x10;  // shadow offset (-1, -1)
inline constexpr int kBackground = 0x20;   // patterned box behind the text
}  // namespace text_flag

class DrawingSurface {
  public:
    static constexpr Rect kNoClip{0, 0, 10000, 10000};

    // What the window layer copies to the screen: `rect` of `pixels`
    // (24-bit, bottom-up), already clipped to the surface.
    struct PresentSource {
        const SkinBitmap& pixels;
        Rect rect;
    };

    // The font's slot 0 comes from the skin. The colour effect and background
    // start from the settings store.
    explicit DrawingSurface(const Skin& skin);

    // A surface for the editor window: a back buffer and a second buffer of
    // the given size. Answers false (and leaves no buffers) for a size below 1.
    bool create(int width, int height);
    // An off-screen scratch surface: one buffer, no colour effect output.
    bool createOffScreen(int width, int height);

    int width() const { return back_.width(); }
    int height() const { return back_.height(); }
    SkinBitmap& backBuffer() { return back_; }
    const SkinBitmap& backBuffer() const { return back_; }
    SkinBitmap& secondBuffer() { return second_; }

    // Each setter answers the previous colour.
    ColourRef setPaper(ColourRef c);
    ColourRef setPen(ColourRef c);
    ColourRef setShadow(ColourRef c);
    ColourRef paper() const { return paper_; }
    ColourRef pen() const { return pen_; }
    ColourRef shadow() const { return shadow_; }

    BitmapFont& font() { return font_; }
    const BitmapFont& font() const { return font_; }

    void setClip(const Rect& clip) { clip_ = clip; }
    void resetClip() { clip_ = kNoClip; }
    const Rect& clip() const { return clip_; }

    // Colour effect mode (0..9, 100..106) and background pattern (0..9).
    // Setting either writes it into the settings store too; a value outside
    // the ranges is refused (answer false) and nothing changes.
    int colourEffect() const { return colourEffect_; }
    bool setColourEffect(int mode);
    int background() const { return background_; }
    bool setBackground(int pattern);

    // ---- Primitives on the back buffer ----
    // pixel x (255 - c) / 256 + pen x c / 256 per channel, c = coverage x 255.
    void fillRect(const Rect& rect, float coverage);
    // One-pixel outline in the pen colour.
    void frameRect(const Rect& rect);
    void moveTo(float x, float y);
    // Anti-aliased line in the pen colour from the pen position; the pen moves.
    void lineTo(float x, float y);
    // pixel = pen x coverage + pixel x (1 - coverage), coverage limited to 0..1.
    void plot(int x, int y, float coverage);
    // One unit of pen colour spread bilinearly over the pixels around (x, y).
    void plotSubPixel(float x, float y);
    // Sub-pixel points from `start` to `end` radians every `step`, at
    // (cx - r sin a, cy + r cos a): angles run clockwise from straight down.
    void arc(float start, float end, float step, float cx, float cy, float radius);
    // A filled sector between the same angles, blended in the pen colour with
    // `alpha`. `step` is the angular step a caller would draw its edge with;
    // the sector's edge is computed exactly, so it only has to be positive.
    void pie(float start, float end, float step, float cx, float cy, float radius, float alpha);

    // Text in the selected font at (x, y) (top-left, before alignment) with
    // `spacing` quarter pixels between glyphs (callers pass 2). A positive
    // `maxWidth` cuts characters from the end until the text fits. Answers
    // the covered rectangle (empty when nothing was drawn).
    Rect drawText(int x, int y, std::string_view text, int flags, int spacing, int maxWidth);
    // The same with a caret line before character `caretIndex` (after the
    // last one when it is past the end).
    Rect drawTextWithCaret(int x, int y, std::string_view text, int caretIndex, int flags,
                           int spacing);

    // ---- Picture operations; `target` null means the back buffer ----
    void blit(BlitMode mode, const Rect& dest, const SkinBitmap& source, int sourceX, int sourceY,
              float alpha, SkinBitmap* target = nullptr);
    // 32-bit source: m = max(t + 1, globalAlpha x 256) for transparency t;
    // destination = (source x (256 - m) + m x destination) / 256.
    void blend32(const Rect& dest, const SkinBitmap& source, int sourceX, int sourceY,
                 float globalAlpha, SkinBitmap* target = nullptr);
    // 8-bit source s and 8-bit mask k' (k = k' + 1):
    // destination = (s x pen / 256 x (256 - k) + k x destination) / 256.
    void tint8(const Rect& dest, const SkinBitmap& source, const SkinBitmap& mask, int sourceX,
               int sourceY);
    // The panel background over `rect`: the selected pattern, or flat.
    void drawBackground(const Rect& rect, SkinBitmap* target = nullptr, bool flat = false);

    // ---- Presenting ----
    // With fade > 0 the second buffer is first blended into the back buffer
    // over `rect` with that alpha; then, with a colour effect, `rect` is
    // converted into the second buffer, which is returned, else the back
    // buffer is returned unchanged.
    PresentSource composeForPresent(const Rect& rect, float fade);
    PresentSource composeAll() { return composeForPresent({0, 0, width(), height()}, 0.0f); }

  private:
    Rect drawTextPass(int xQuarter, int y, std::string_view text, int spacing, bool transparent,
                      ColourRef ink);

    SkinBitmap back_;
    SkinBitmap second_;
    BitmapFont font_;
    ColourRef paper_ = rgb(0, 0, 0);
    ColourRef pen_ = rgb(255, 255, 255);
    ColourRef shadow_ = rgb(0, 0, 0);
    Rect clip_ = kNoClip;
    int colourEffect_ = 0;
    int background_ = 0;
    float penX_ = 0;
    float penY_ = 0;
};

}  // namespace orlo
