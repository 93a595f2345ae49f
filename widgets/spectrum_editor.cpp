/*
 * Turns pointer positions into partials and levels, writes them as 0..1 values into the program
 * parameters of the active spectrum, and fills the skipped partials during a drag by straight-line
 * interpolation. Each stroke step, release and menu change ends with commit() and a redraw. draw()
 * traces both spectra as polylines and caches the levels it drew in drawn_, which tick() compares
 * against the current parameters to catch changes made elsewhere.
 */
#include "widgets/spectrum_editor.h"

#include <algorithm>
#include <cmath>

#include "editor/drawing_surface.h"
#include "editor/skin.h"
#include "editor/skin_ids.h"
#include "params/menu_id.h"
#include "params/parameter_table.h"

namespace orlo {
namespace {

constexpr int kProgram = 0;  // value space of the spectra
constexpr ColourRef kActiveLine = rgb(40, 40, 20);
constexpr ColourRef kOtherLine = rgb(160, 160, 160);
constexpr int kPointSpacing = 4;  // pixels between drawn partials

// Non-finite input maps to 0. The clamp uses kPartials - 1, which is also 127, the top level, so
// it serves both partialAt and levelAt.
int clampLevel(float value) {
    if (!std::isfinite(value)) return 0;
    return std::clamp(static_cast<int>(value), 0, SpectrumEditor::kPartials - 1);
}

bool isEven(int partial) {
    return partial % 2 == 0;
}

}  // namespace

SpectrumEditor::SpectrumEditor() {
    rect_ = {0, 0, 521, 134};
    layer_ = 2;
    layoutChanged();
}

void SpectrumEditor::layoutChanged() {
    inner_ = {rect_.left + kInset, rect_.top + kInset, rect_.right - kInset, rect_.bottom - kInset};
}

int SpectrumEditor::activeBase() const {
    return kFirstSpectrum + kPartials * parameters().activeSpectrum();
}

int SpectrumEditor::partialAt(int x) const {
    return clampLevel(static_cast<float>(x - inner_.left) * partialsPerPixel_);
}

// Level falls as y grows: y = inner_.top + 27 gives 127 - 27 = 100.
int SpectrumEditor::levelAt(int y) const {
    return clampLevel(127.0f - static_cast<float>(y - inner_.top) * levelsPerPixel_);
}

void SpectrumEditor::setPartial(int partial, float level, int flags) {
    // Converts 0..127 to 0..1. If both Shift and Ctrl are held, Shift wins and the even partial is
    // set to 1.
    float value = level / 127.0f;
    if (isEven(partial) && (flags & mouse_flag::kShift)) {
        value = 1.0f;
    } else if (isEven(partial) && (flags & mouse_flag::kControl)) {
        value = 0.0f;
    }
    setValue(kProgram, activeBase() + partial, value);
}

void SpectrumEditor::commit() {
    const int last = activeBase() + kPartials - 1;
    setValue(kProgram, last, getValue(kProgram, last));
}

void SpectrumEditor::mouseDown(int flags, int x, int y) {
    const int partial = partialAt(x);
    const int level = levelAt(y);
    setPartial(partial, static_cast<float>(level), flags);
    previousPartial_ = partial;
    previousLevel_ = level;
}

void SpectrumEditor::mouseDrag(int flags, int x, int y) {
    const int partial = partialAt(x);
    const int level = levelAt(y);
    if (partial == previousPartial_) {
        setPartial(partial, static_cast<float>(level), flags);
    } else {
        // Every partial from here back towards the previous one (which the
        // last step set already), the level on the straight line between.
        const int direction = partial < previousPartial_ ? 1 : -1;
        const float span = static_cast<float>(previousPartial_ - partial);
        for (int k = partial; k != previousPartial_; k += direction) {
            const float t = static_cast<float>(k - partial) / span;
            setPartial(k,
                       static_cast<float>(level) + t * static_cast<float>(previousLevel_ - level),
                       flags);
        }
    }
    previousPartial_ = partial;
    previousLevel_ = level;
    commit();
    redraw();
}

void SpectrumEditor::mouseUp(int, int, int) {
    commit();
    redraw();
}

int SpectrumEditor::contextMenu(int x, int y) {
    rightClick_ = {x, y};
    return MenuId::SpectrumEditor;
}

void SpectrumEditor::menuChoice(int value) {
    const int base = activeBase();
    switch (value) {
        // Copy changes no parameter, so it returns before commit and redraw.
        case kCopy:
            for (int k = 0; k < kPartials; ++k) {
                clipboard_[static_cast<std::size_t>(k)] = getValue(kProgram, base + k);
            }
            return;
        case kPaste:
            for (int k = 0; k < kPartials; ++k) {
                setValue(kProgram, base + k, clipboard_[static_cast<std::size_t>(k)]);
            }
            break;
        case kMakePeaks:
        case kMakeNotches:
            // Only the even partials 0, 2, ..., 126 are written; odd ones keep their values.
            for (int k = 0; k < kPartials; k += 2) {
                setValue(kProgram, base + k, value == kMakePeaks ? 1.0f : 0.0f);
            }
            break;
        default:
            return;
    }
    commit();
    redraw();
}

int SpectrumEditor::shownLevel(int id) const {
    const float level = getValue(kProgram, id);
    if (!std::isfinite(level)) return 0;
    // The 0.1 offset keeps a stored 100/127 that multiplies back to 99.99… drawn as 100, not 99.
    return std::clamp(static_cast<int>(level * 127.0f + 0.1f), 0, 127);
}

void SpectrumEditor::tick() {
    bool changed = parameters().activeSpectrum() != drawnActive_;
    // Stops at the first differing level among the 256 cached ones.
    for (int k = 0; k < 2 * kPartials && !changed; ++k) {
        changed = shownLevel(kFirstSpectrum + k) != drawn_[static_cast<std::size_t>(k)];
    }
    if (changed) redraw();
}

Rect SpectrumEditor::draw(DrawingSurface& surface) {
    surface.blit(BlitMode::Copy, rect_, skin().picture(skin_id::kSpectrumEditor), 0, 0, 1.0f);
    const int active = parameters().activeSpectrum();
    drawnActive_ = active;
    for (int spectrum = 0; spectrum < 2; ++spectrum) {
        const int base = kFirstSpectrum + kPartials * spectrum;
        const ColourRef pen = surface.setPen(spectrum == active ? kActiveLine : kOtherLine);
        for (int k = 0; k < kPartials; ++k) {
            const int level127 = shownLevel(base + k);
            // Index is spectrum * 128 + k, so the first 128 entries hold spectrum 0 and the next
            // 128 hold spectrum 1.
            drawn_[static_cast<std::size_t>(base - kFirstSpectrum + k)] = level127;
            const float x = static_cast<float>(inner_.left + kPointSpacing * k);
            const float y = static_cast<float>(inner_.top + (127 - level127));
            if (k == 0) {
                surface.moveTo(x, y);
            } else {
                surface.lineTo(x, y);
            }
        }
        // Restores the pen that setPen returned, so the surface keeps its previous pen after
        // drawing.
        surface.setPen(pen);
    }
    return rect_;
}

}  // namespace orlo
