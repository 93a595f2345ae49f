// DrawingSurface: every operation is a loop over 24-bit rows with the
// integer arithmetic of its mode.
#include "editor/drawing_surface.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "editor/background_patterns.h"
#include "editor/colour_effects.h"
#include "editor/skin.h"
#include "host/settings_store.h"

namespace orlo {
namespace {

constexpr float kTwoPi = 6.28318530718f;

// The part of `dest` that is inside the clip, the target and (shifted to the
// source position) the source. Answers the clipped rectangle and the source
// position of its top-left pixel.
struct Region {
    Rect rect;
    // Source column and row of rect's top-left pixel; they move right or down from the caller's
    // position when clipping trims the left or top edge.
    int sourceX;
    int sourceY;
};

Region clipRegion(const Rect& dest, int sourceX, int sourceY, const SkinBitmap& source,
                  const SkinBitmap& target, const Rect& clip) {
    Rect r = intersect(dest, clip);
    r = intersect(r, {0, 0, target.width(), target.height()});
    // offsetX, offsetY is where source pixel (0, 0) lands. Example: dest.left 50 and sourceX 10
    // give offset 40; a clip starting at column 60 yields rect.left 60 and source column 20.
    const int offsetX = dest.left - sourceX;
    const int offsetY = dest.top - sourceY;
    r = intersect(r, {offsetX, offsetY, offsetX + source.width(), offsetY + source.height()});
    return {r, r.left - offsetX, r.top - offsetY};
}

// Calls op(destinationPixel, sourcePixel) for every pixel of the region.
template <typename Op>
void forEachPixel(const Region& region, const SkinBitmap& source, SkinBitmap& target, Op op) {
    if (region.rect.empty()) {
        return;
    }
    // The destination always advances 3 bytes, so a 24-bit target is assumed, while the source
    // steps by its own pixel size.
    const int sourceStep = source.bytesPerPixel();
    for (int y = region.rect.top; y < region.rect.bottom; ++y) {
        std::uint8_t* d = target.pixelAt(region.rect.left, y);
        const std::uint8_t* s =
            source.pixelAt(region.sourceX, region.sourceY + (y - region.rect.top));
        // A row without pixels ends the whole operation, not only that row.
        if (d == nullptr || s == nullptr) {
            return;
        }
        for (int x = region.rect.left; x < region.rect.right; ++x, d += 3, s += sourceStep) {
            op(d, s);
        }
    }
}

struct Channels {
    int c[3];  // blue, green, red
};
Channels channelsOf(ColourRef colour) {
    return {{blueOf(colour), greenOf(colour), redOf(colour)}};
}

int alphaTimes256(float alpha) {
    // Alpha 1.0 gives 256, so a blend weighted by it takes the source fully; other alphas clamp to
    // 0..256.
    return std::clamp(static_cast<int>(alpha * 256.0f), 0, 256);
}

void blitInto(BlitMode mode, const Rect& dest, const SkinBitmap& source, int sourceX, int sourceY,
              float alpha, SkinBitmap& target, const Rect& clip, ColourRef pen, ColourRef paper) {
    // Only writable 24-bit targets with 8-bit or 24-bit sources are drawn; anything else is
    // skipped without notice.
    if (target.bitsPerPixel() != 24 || !target.writable() ||
        (source.bitsPerPixel() != 24 && source.bitsPerPixel() != 8)) {
        return;
    }
    const Region region = clipRegion(dest, sourceX, sourceY, source, target, clip);
    const bool grey = source.bitsPerPixel() == 8;
    const Channels p = channelsOf(pen);
    const Channels q = channelsOf(paper);
    const int a = alphaTimes256(alpha);
    forEachPixel(region, source, target, [&](std::uint8_t* d, const std::uint8_t* s) {
        for (int c = 0; c < 3; ++c) {
            // An 8-bit source uses its one byte for all three channels.
            const int sv = grey ? s[0] : s[c];
            const int dv = d[c];
            int out = dv;
            switch (mode) {
                case BlitMode::Copy:
                    // An 8-bit source is tinted with the pen: 255 against a pen channel of 200
                    // gives 199.
                    out = grey ? sv * p.c[c] / 256 : sv;
                    break;
                case BlitMode::And:
                    out = dv & sv;
                    break;
                case BlitMode::Or:
                    out = dv | sv;
                    break;
                case BlitMode::Xor:
                    out = dv ^ sv;
                    break;
                case BlitMode::TransparentText:
                    // The strip byte is paper whiteness: 0 lays full pen, 255 keeps the
                    // destination (times 255 / 256).
                    out = (p.c[c] * (255 - sv) + dv * sv) / 256;
                    break;
                case BlitMode::OpaqueText:
                    out = (p.c[c] * (255 - sv) + q.c[c] * sv) / 256;
                    break;
                case BlitMode::Fade:
                    out = (a * sv + (256 - a) * dv) / 256;
                    break;
                case BlitMode::TintedFade:
                    // The source byte acts as coverage: that share of the destination, scaled by
                    // a, is replaced by the pen. Example: a 256 and sv 255 give (dv + 255 x pen) /
                    // 256.
                    out = (dv * (256 - a * sv / 256) + a * sv * p.c[c] / 256) / 256;
                    break;
            }
            d[c] = static_cast<std::uint8_t>(out);
        }
    });
}

// Floor division and remainder for quarter-pixel positions left of 0.
int floorDiv4(int v) {
    // Example: -5 gives -2, so -5 - 4 x (-2) = 3 stays in 0..3 as glyphCell's phase needs.
    return v >= 0 ? v / 4 : -((-v + 3) / 4);
}

}  // namespace

// Stored settings outside the known effects or patterns fall back to 0.
DrawingSurface::DrawingSurface(const Skin& skin)
    : colourEffect_(isColourEffect(settingsStore().colourEffect) ? settingsStore().colourEffect
                                                                 : 0),
      background_(settingsStore().background >= 0 &&
                          settingsStore().background < kBackgroundPatterns
                      ? settingsStore().background
                      : 0) {
    // Font slot 0 keeps the address of the skin's strip, which every text draw reads.
    font_.setSlot(0, &skin.fontStrip(), skin.fontAdvances());
}

bool DrawingSurface::create(int width, int height) {
    // Both buffers get the same size; if either fails both are cleared so no half-made pair
    // remains.
    if (!back_.create(width, height, 24) || !second_.create(width, height, 24)) {
        back_.clear();
        second_.clear();
        return false;
    }
    return true;
}

bool DrawingSurface::createOffScreen(int width, int height) {
    // Without the second buffer, composeForPresent applies neither fade nor colour effect.
    second_.clear();
    return back_.create(width, height, 24);
}

ColourRef DrawingSurface::setPaper(ColourRef c) {
    // Each setter answers the old colour so callers can restore it.
    return std::exchange(paper_, c);
}
ColourRef DrawingSurface::setPen(ColourRef c) {
    return std::exchange(pen_, c);
}
ColourRef DrawingSurface::setShadow(ColourRef c) {
    return std::exchange(shadow_, c);
}

bool DrawingSurface::setColourEffect(int mode) {
    if (!isColourEffect(mode)) {
        return false;
    }
    colourEffect_ = mode;
    // Also written to the settings store, which the constructor reads, so later surfaces start
    // with it.
    settingsStore().colourEffect = mode;
    return true;
}

bool DrawingSurface::setBackground(int pattern) {
    if (pattern < 0 || pattern >= kBackgroundPatterns) {
        return false;
    }
    background_ = pattern;
    settingsStore().background = pattern;
    return true;
}

void DrawingSurface::fillRect(const Rect& rect, float coverage) {
    // Coverage becomes 0..255. Example: 0.4 gives 102, so each channel is d x 153 / 256 + pen x
    // 102 / 256; even 1.0 leaves pen x 255 / 256.
    const int c = static_cast<int>(std::clamp(coverage, 0.0f, 1.0f) * 255.0f);
    const Channels p = channelsOf(pen_);
    const Rect r = intersect(intersect(rect, clip_), {0, 0, width(), height()});
    for (int y = r.top; y < r.bottom; ++y) {
        std::uint8_t* d = back_.pixelAt(r.left, y);
        for (int x = r.left; x < r.right; ++x, d += 3) {
            for (int k = 0; k < 3; ++k) {
                d[k] = static_cast<std::uint8_t>(d[k] * (255 - c) / 256 + p.c[k] * c / 256);
            }
        }
    }
}

void DrawingSurface::frameRect(const Rect& rect) {
    // Top and bottom rows first, then the side columns without their end pixels so no corner is
    // plotted twice.
    if (rect.empty()) {
        return;
    }
    for (int x = rect.left; x < rect.right; ++x) {
        plot(x, rect.top, 1.0f);
        plot(x, rect.bottom - 1, 1.0f);
    }
    for (int y = rect.top + 1; y < rect.bottom - 1; ++y) {
        plot(rect.left, y, 1.0f);
        plot(rect.right - 1, y, 1.0f);
    }
}

void DrawingSurface::moveTo(float x, float y) {
    penX_ = x;
    penY_ = y;
}

void DrawingSurface::lineTo(float x, float y) {
    float dx = x - penX_;
    const float dy = y - penY_;
    // A zero-length line gets a tiny x extent so the slope division stays finite and one point is
    // plotted.
    if (dx == 0.0f && dy == 0.0f) {
        dx = 0.001f;
    }
    // Step along the longer axis; each step covers the two pixels that the
    // line passes between, weighted by its fractional position.
    const bool alongX = std::fabs(dx) >= std::fabs(dy);
    const float from = alongX ? penX_ : penY_;
    const float to = alongX ? x : y;
    const float slope = alongX ? dy / dx : dx / dy;
    const float crossStart = alongX ? penY_ : penX_;
    const int first = static_cast<int>(std::floor(from));
    const int last = static_cast<int>(std::floor(to));
    const int step = last >= first ? 1 : -1;
    for (int i = first;; i += step) {
        // Example from (0.5, 0) to (4.5, 2): slope 0.5; at i = 2 cross is 0.75, so pixel (2, 0)
        // gets 0.25 and (2, 1) gets 0.75.
        const float cross = crossStart + (static_cast<float>(i) - from) * slope;
        const int j = static_cast<int>(std::floor(cross));
        const float f = cross - static_cast<float>(j);
        if (alongX) {
            plot(i, j, 1.0f - f);
            plot(i, j + 1, f);
        } else {
            plot(j, i, 1.0f - f);
            plot(j + 1, i, f);
        }
        // Breaking after plotting includes the end column whichever way step runs.
        if (i == last) {
            break;
        }
    }
    moveTo(x, y);
}

void DrawingSurface::plot(int x, int y, float coverage) {
    // Points outside the clip, or for which the bitmap gives no pixel, are skipped.
    if (!clip_.contains(x, y)) {
        return;
    }
    std::uint8_t* d = back_.pixelAt(x, y);
    if (d == nullptr) {
        return;
    }
    const float c = std::clamp(coverage, 0.0f, 1.0f);
    const Channels p = channelsOf(pen_);
    for (int k = 0; k < 3; ++k) {
        // Float mix: coverage 1 sets the pen colour exactly, unlike fillRect's integer blend.
        d[k] = static_cast<std::uint8_t>(static_cast<float>(p.c[k]) * c +
                                         static_cast<float>(d[k]) * (1.0f - c));
    }
}

void DrawingSurface::plotSubPixel(float x, float y) {
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int ix = static_cast<int>(fx);
    const int iy = static_cast<int>(fy);
    const float wx = x - fx;
    const float wy = y - fy;
    // The point's weight is split bilinearly. Example (2.25, 3.5): pixels (2, 3) and (2, 4) get
    // 0.375 each, (3, 3) and (3, 4) get 0.125 each.
    plot(ix, iy, (1.0f - wx) * (1.0f - wy));
    plot(ix + 1, iy, wx * (1.0f - wy));
    plot(ix, iy + 1, (1.0f - wx) * wy);
    plot(ix + 1, iy + 1, wx * wy);
}

void DrawingSurface::arc(float start, float end, float step, float cx, float cy, float radius) {
    // Negated comparisons also refuse NaN steps and ends.
    if (!(step > 0.0f) || !(end >= start)) {
        return;
    }
    // The small bias keeps float rounding from losing the last step. Example: 0 to 1 by 0.25 gives
    // steps 4, five points including both ends.
    const int steps = static_cast<int>((end - start) / step + 1e-4f);
    for (int i = 0; i <= steps; ++i) {
        const float a = start + static_cast<float>(i) * step;
        // Angle 0 is the point (cx, cy + radius) and angle pi/2 is (cx - radius, cy); pie measures
        // sectors the same way.
        plotSubPixel(cx - radius * std::sin(a), cy + radius * std::cos(a));
    }
}

void DrawingSurface::pie(float start, float end, float step, float cx, float cy, float radius,
                         float alpha) {
    if (!(step > 0.0f) || !(end > start) || !(radius > 0.0f)) {
        return;
    }
    // The scratch square covers the diameter with a margin of at least one pixel on each side.
    const int side = static_cast<int>(2.0f * radius) + 3;
    const int left = static_cast<int>(std::floor(cx - radius - 1.0f));
    const int top = static_cast<int>(std::floor(cy - radius - 1.0f));
    SkinBitmap scratch;
    if (!scratch.create(side, side, 24)) {
        return;
    }
    const float span = end - start;
    // Coverage of each scratch pixel by the sector, from 4 x 4 samples.
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            int inside = 0;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    const float px = static_cast<float>(left + x) + (sx + 0.5f) / 4.0f - cx;
                    const float py = static_cast<float>(top + y) + (sy + 0.5f) / 4.0f - cy;
                    if (px * px + py * py > radius * radius) {
                        continue;
                    }
                    // The sample's angle as arc measures it, taken relative to start and reduced
                    // to 0..2 pi; a span of 2 pi or more takes the whole disc.
                    float a = std::atan2(-px, py) - start;
                    a -= kTwoPi * std::floor(a / kTwoPi);
                    inside += (span >= kTwoPi || a <= span) ? 1 : 0;
                }
            }
            std::uint8_t* p = scratch.pixelAt(x, y);
            // Sixteen samples map to 0..255; 8 inside gives 127.
            p[0] = p[1] = p[2] = static_cast<std::uint8_t>(inside * 255 / 16);
        }
    }
    // The coverage square tints the back buffer toward the pen, scaled by alpha, within the
    // surface clip.
    blit(BlitMode::TintedFade, {left, top, left + side, top + side}, scratch, 0, 0, alpha);
}

Rect DrawingSurface::drawTextPass(int xQuarter, int y, std::string_view text, int spacing,
                                  bool transparent, ColourRef ink) {
    // Assumes a populated font, which drawText checks first. The pen is swapped to ink because the
    // text modes read the pen.
    const SkinBitmap* strip = font_.strip();
    const int h = font_.glyphHeight();
    const ColourRef previousPen = setPen(ink);
    Rect covered;
    int position = xQuarter;
    for (char c : text) {
        const int px = floorDiv4(position);
        // Example: position 43 gives pixel 10 and phase 3, the strip row shifted by three quarter
        // pixels.
        const Rect cell = font_.glyphCell(c, position - 4 * px);
        const Rect dest{px, y, px + BitmapFont::kCellWidth, y + h};
        blit(transparent ? BlitMode::TransparentText : BlitMode::OpaqueText, dest, *strip,
             cell.left, cell.top, 0.0f);
        covered = unite(covered, dest);
        position += font_.advance(c) + spacing;
    }
    setPen(previousPen);
    return covered;
}

Rect DrawingSurface::drawText(int x, int y, std::string_view text, int flags, int spacing,
                              int maxWidth) {
    if (!font_.populated()) {
        return {};
    }
    // The given spacing applies to cutting, measuring and drawing; the font's previous spacing is
    // restored at the end.
    const int previousSpacing = font_.setSpacing(spacing);
    text = font_.cutToWidth(text, maxWidth);
    const int width = font_.measure(text);
    Rect covered;
    if (width > 0) {
        if ((flags & text_flag::kCentre) != 0) {
            // width is in quarter pixels, so / 8 is half of it in pixels. Example: width 200 (50
            // pixels) moves a centred text 25 pixels left.
            x -= width / 8;
        } else if ((flags & text_flag::kRight) != 0) {
            x -= width / 4;
        }
        if ((flags & text_flag::kBackground) != 0) {
            // The box is one pixel taller than the glyphs and is painted first, so the text lies
            // on it.
            covered = {x, y, x + width / 4, y + font_.glyphHeight() + 1};
            drawBackground(covered);
        }
        const bool transparent = (flags & text_flag::kTransparent) != 0;
        if ((flags & (text_flag::kShadowBelow | text_flag::kShadowAbove)) != 0) {
            // The shadow pass comes first, one pixel down-right or up-left, always transparent and
            // in the shadow colour; with both flags set it goes below.
            const int offset = (flags & text_flag::kShadowBelow) != 0 ? 1 : -1;
            covered = unite(
                covered, drawTextPass(4 * (x + offset), y + offset, text, spacing, true, shadow_));
        }
        // Without kTransparent the main pass lays paper behind each glyph cell.
        covered = unite(covered, drawTextPass(4 * x, y, text, spacing, transparent, pen_));
    }
    font_.setSpacing(previousSpacing);
    return covered;
}

Rect DrawingSurface::drawTextWithCaret(int x, int y, std::string_view text, int caretIndex,
                                       int flags, int spacing) {
    // maxWidth 0 draws the text uncut, so the measurement below sees the same characters.
    const Rect covered = drawText(x, y, text, flags, spacing, 0);
    if (!font_.populated()) {
        return covered;
    }
    // The caret stands at the left edge of the glyph at caretIndex, after
    // the glyphs so that opaque paper does not cover it.
    const int previousSpacing = font_.setSpacing(spacing);
    // caretIndex is clamped to 0..size; the size itself puts the caret after the last glyph.
    const std::size_t before = std::min<std::size_t>(std::max(caretIndex, 0), text.size());
    const int width = font_.measure(text);
    // The same alignment shift as drawText, so the caret lines up with the drawn glyphs.
    int left = x;
    if ((flags & text_flag::kCentre) != 0) {
        left -= width / 8;
    } else if ((flags & text_flag::kRight) != 0) {
        left -= width / 4;
    }
    int position = 4 * left;
    for (std::size_t i = 0; i < before; ++i) {
        position += font_.advance(text[i]) + spacing;
    }
    font_.setSpacing(previousSpacing);
    const int caretX = floorDiv4(position);
    for (int row = y; row < y + font_.glyphHeight(); ++row) {
        plot(caretX, row, 1.0f);
    }
    return unite(covered, {caretX, y, caretX + 1, y + font_.glyphHeight()});
}

void DrawingSurface::blit(BlitMode mode, const Rect& dest, const SkinBitmap& source, int sourceX,
                          int sourceY, float alpha, SkinBitmap* target) {
    // A null target draws into the back buffer; the surface's clip, pen and paper apply either
    // way.
    blitInto(mode, dest, source, sourceX, sourceY, alpha, target != nullptr ? *target : back_,
             clip_, pen_, paper_);
}

void DrawingSurface::blend32(const Rect& dest, const SkinBitmap& source, int sourceX, int sourceY,
                             float globalAlpha, SkinBitmap* target) {
    SkinBitmap& to = target != nullptr ? *target : back_;
    if (source.bitsPerPixel() != 32 || to.bitsPerPixel() != 24 || !to.writable()) {
        return;
    }
    const int g = static_cast<int>(globalAlpha * 256.0f);
    const Region region = clipRegion(dest, sourceX, sourceY, source, to, clip_);
    forEachPixel(region, source, to, [g](std::uint8_t* d, const std::uint8_t* s) {
        // m is the destination's weight: the source's fourth byte plus one, raised to at least g
        // and capped at 256. Example: fourth byte 127 with globalAlpha 0 gives 128, an even mix;
        // 255 keeps the destination.
        const int m = std::min(256, std::max(s[3] + 1, g));
        for (int c = 0; c < 3; ++c) {
            d[c] = static_cast<std::uint8_t>((s[c] * (256 - m) + m * d[c]) / 256);
        }
    });
}

void DrawingSurface::tint8(const Rect& dest, const SkinBitmap& source, const SkinBitmap& mask,
                           int sourceX, int sourceY) {
    // The mask is read at the source's coordinates, so both must be 8-bit and the same size.
    if (source.bitsPerPixel() != 8 || mask.bitsPerPixel() != 8 || mask.width() != source.width() ||
        mask.height() != source.height()) {
        return;
    }
    const Region region = clipRegion(dest, sourceX, sourceY, source, back_, clip_);
    if (region.rect.empty()) {
        return;
    }
    const Channels p = channelsOf(pen_);
    for (int y = region.rect.top; y < region.rect.bottom; ++y) {
        const int sy = region.sourceY + (y - region.rect.top);
        std::uint8_t* d = back_.pixelAt(region.rect.left, y);
        const std::uint8_t* s = source.pixelAt(region.sourceX, sy);
        const std::uint8_t* k = mask.pixelAt(region.sourceX, sy);
        for (int x = region.rect.left; x < region.rect.right; ++x, d += 3, ++s, ++k) {
            // Mask 255 keeps the destination; mask 0 lays almost all of the pen-tinted source.
            // Example: source 255, pen 200, mask 127 give weight 128, half of 199 and half of the
            // destination.
            const int weight = *k + 1;
            for (int c = 0; c < 3; ++c) {
                d[c] = static_cast<std::uint8_t>(
                    (*s * p.c[c] / 256 * (256 - weight) + weight * d[c]) / 256);
            }
        }
    }
}

void DrawingSurface::drawBackground(const Rect& rect, SkinBitmap* target, bool flat) {
    SkinBitmap& to = target != nullptr ? *target : back_;
    if (!to.writable()) {
        return;
    }
    // Only the clip is applied here; fillBackground cuts the rest to the bitmap, and patterns run
    // on the target's own coordinates.
    fillBackground(to, intersect(rect, clip_), background_, flat);
}

DrawingSurface::PresentSource DrawingSurface::composeForPresent(const Rect& rect, float fade) {
    // Clipped to the surface only; the drawing clip does not apply to presenting.
    const Rect r = intersect(rect, {0, 0, width(), height()});
    const bool hasSecond = !second_.empty();
    if (fade > 0.0f && hasSecond) {
        // The second buffer is mixed over the back buffer with weight fade before any effect.
        blitInto(BlitMode::Fade, r, second_, r.left, r.top, fade, back_, kNoClip, pen_, paper_);
    }
    if (colourEffect_ != 0 && hasSecond) {
        // The effect overwrites the second buffer, which is then the one to present; effect 0 or
        // no second buffer presents the back buffer as it is.
        convertColours(colourEffect_, back_, second_, r);
        return {second_, r};
    }
    return {back_, r};
}

}  // namespace orlo
