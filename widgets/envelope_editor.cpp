/*
 * Shows and edits four consecutive parameters, attack, decay, sustain and release from the bound
 * index on, inside a rectangle inset by kInset. Its width holds kWidth + 3 units, and a time stage
 * is one unit at 127 steps. A press picks a stage with stageAt, and both press and drag hand the
 * pointer to setGrabbed, which writes only that stage as steps / 127. draw records the steps it
 * painted, so tick can redraw once any stage differs.
 */
#include "widgets/envelope_editor.h"

#include <algorithm>
#include <cmath>

#include "editor/drawing_surface.h"
#include "editor/skin.h"
#include "editor/skin_ids.h"

namespace orlo {
namespace {

constexpr ColourRef kCurve = rgb(255, 100, 0);
constexpr double kWidth = EnvelopeEditor::kSustainWidth;
// Truncation that forgives the rounding error of a value that is whole in
// exact arithmetic (a click on a drawn corner gives back that corner's value).
constexpr double kWholeSlack = 1e-6;

// Non-finite input gives 0, and results clamp, so dragging past either end pins the stage at 0 or
// 127.
int stageValue(double value) {
    if (!std::isfinite(value)) return 0;
    return std::clamp(static_cast<int>(std::floor(value + kWholeSlack)), 0, 127);
}

// The 0.1 added before truncating lets a value stored as steps / 127 read back as the same steps
// despite float rounding, so 64 / 127 gives 64 and not 63.
int stepsOf(float value) {
    if (!std::isfinite(value)) return 0;
    return std::clamp(static_cast<int>(value * 127.0f + 0.1f), 0, 127);
}

}  // namespace

EnvelopeEditor::EnvelopeEditor() {
    rect_ = {0, 0, 188, 62};
    layer_ = 2;
    layoutChanged();
}

void EnvelopeEditor::layoutChanged() {
    inner_ = {rect_.left + kInset, rect_.top + kInset, rect_.right - kInset, rect_.bottom - kInset};
}

void EnvelopeEditor::readStages() {
    for (int stage = 0; stage < 4; ++stage) {
        stages_[static_cast<std::size_t>(stage)] = stepsOf(getValue(type_, index_ + stage));
    }
}

double EnvelopeEditor::unitsAt(int x) const {
    if (inner_.width() <= 0) return 0.0;
    // With an inner width of 180, a pointer 90 pixels in gives about 3.1 × 0.5 = 1.55 units.
    return (kWidth + 3.0) * (x - inner_.left) / inner_.width();
}

double EnvelopeEditor::fractionAt(int y) const {
    if (inner_.height() <= 0) return 0.0;
    return static_cast<double>(y - inner_.top) / inner_.height();
}

EnvelopeEditor::Stage EnvelopeEditor::stageAt(int x, int) {
    // Reads current values so the boundaries follow changes made elsewhere; y is ignored. Checks
    // run from the right: past kWidth + 2 units is release, past one unit beyond the attack end is
    // sustain, past attack + kWidth / 2 is decay. Attack at 64 steps ends near 0.504 units, so
    // 1.55 units is sustain.
    readStages();
    const double fx = unitsAt(x);
    const double attack = stages_[kAttack] / 127.0;
    if (fx > kWidth + 2.0) return kRelease;
    if (fx > attack + 1.0) return kSustain;
    if (fx > attack + kWidth / 2.0) return kDecay;
    return kAttack;
}

void EnvelopeEditor::mouseDown(int, int x, int y) {
    grabbed_ = stageAt(x, y);
    pressUnits_ = unitsAt(x);
    pressFraction_ = fractionAt(y);
    // The press alone already sets the chosen stage to the pointer position.
    setGrabbed(x, y);
}

void EnvelopeEditor::mouseDrag(int, int x, int y) {
    // Refreshes attack so a decay drag measures from its current end.
    readStages();
    setGrabbed(x, y);
}

void EnvelopeEditor::setGrabbed(int x, int y) {
    const double fx = unitsAt(x);
    const double fy = fractionAt(y);
    double value = 0.0;
    switch (grabbed_) {
        case kAttack:
            value = fx * 127.0;
            break;
        case kDecay:
            value = (fx - stages_[kAttack] / 127.0) * 127.0;
            break;
        case kSustain:
            // Sustain is a level: the inner top is 127 and the bottom 0; a fraction of 0.25 gives
            // 95.25, stored as 95.
            value = (1.0 - fy) * 127.0;
            break;
        case kRelease:
            // Release counts from 2 + kWidth units; about 2.6 units gives 0.5 × 127 = 63.5, stored
            // as 63.
            value = (fx - (2.0 + kWidth)) * 127.0;
            break;
    }
    const int steps = stageValue(value);
    stages_[static_cast<std::size_t>(grabbed_)] = steps;
    setValue(type_, index_ + grabbed_, static_cast<float>(steps) / 127.0f);
    redraw();
}

void EnvelopeEditor::tick() {
    for (int stage = 0; stage < 4; ++stage) {
        // Stops at the first stage that differs from what was painted, since one redraw covers all
        // four.
        if (stepsOf(getValue(type_, index_ + stage)) != drawn_[static_cast<std::size_t>(stage)]) {
            redraw();
            return;
        }
    }
}

Rect EnvelopeEditor::draw(DrawingSurface& surface) {
    readStages();
    // Recorded here so tick compares against exactly the steps painted below.
    drawn_ = stages_;
    surface.blit(BlitMode::Copy, rect_, skin().picture(skin_id::kEnvelopeEditor), 0, 0, 1.0f);
    const double left = inner_.left;
    const double top = inner_.top;
    const double height = inner_.height();
    // Pixels per envelope unit; an inner width of 180 gives about 58.
    const double unit = inner_.width() / (kWidth + 3.0);
    const double a = stages_[kAttack] / 127.0;
    const double d = stages_[kDecay] / 127.0;
    const double s = stages_[kSustain] / 127.0;
    const double r = stages_[kRelease] / 127.0;
    const double peakX = left + unit * a;
    const double sustainY = top + height * (1.0 - s);
    // Corners in order: bottom-left start, attack peak at the top, decay end at sustain height,
    // end of the sustain stretch, release end at the bottom, then the bottom-right corner.
    const double points[6][2] = {
        {left, top + height},
        {peakX, top},
        {peakX + unit * d, sustainY},
        {left + unit * (kWidth / 2.0 + 2.0), sustainY},
        {left + unit * (r + 2.0 + kWidth), top + height},
        {left + inner_.width(), top + height},
    };
    const ColourRef pen = surface.setPen(kCurve);
    // Each corner is truncated to whole pixels before its segment is drawn.
    surface.moveTo(std::trunc(points[0][0]), std::trunc(points[0][1]));
    for (int i = 1; i < 6; ++i) {
        surface.lineTo(static_cast<float>(std::trunc(points[i][0])),
                       static_cast<float>(std::trunc(points[i][1])));
    }
    surface.setPen(pen);
    return rect_;
}

}  // namespace orlo
