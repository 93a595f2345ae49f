/*
 * Pairs a small knob for the bound parameter with a selector box below it. When the binding is a
 * matrix amount, program parameter 36..55, the box shows and edits the matching source, 65..84.
 * keysOnKnob_ routes keys: attach and a press on the widget send them to the knob, and a click in
 * the box sends them to the source. Keys aimed at the box step through the source's value menu.
 * clickMenu returns that menu number, and menuChoice stores a chosen value into the source.
 */
#include "widgets/modulation_knob.h"

#include <algorithm>
#include <cmath>

#include "editor/drawing_surface.h"
#include "editor/skin.h"
#include "editor/widget_panel.h"
#include "params/menu_table.h"
#include "params/parameter_table.h"
#include "platform/x11/key_translation.h"
#include "widgets/menu_step_key.h"

namespace orlo {
namespace {

constexpr int kKnobTop = 7;
constexpr int kBoxGap = 10;
constexpr int kStripSide = 32;
// Matrix slots 1..20: amounts are program parameters 36..55, sources 65..84.
constexpr int kFirstAmount = 36;
constexpr int kFirstSource = 65;
constexpr int kSlotCount = 20;

bool inside(const Rect& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

}  // namespace

ModulationKnob::ModulationKnob() {
    // The height stacks the top margin, knob, gap and box.
    rect_ = {0, 0, kBoxWidth, kKnobTop + kKnobSide + kBoxGap + kBoxHeight};
    layer_ = 2;
    layoutChanged();
}

int ModulationKnob::partnerOf(int type, int index) {
    // Only type 0 amounts have a partner; index 40 gives source 69.
    if (type != 0 || index < kFirstAmount || index >= kFirstAmount + kSlotCount) return kNoPartner;
    return kFirstSource + index - kFirstAmount;
}

void ModulationKnob::layoutChanged() {
    const int centre = rect_.left + rect_.width() / 2;
    // Knob and box are both centred horizontally and are recomputed whenever the layout moves the
    // widget.
    knob_ = {centre - kKnobSide / 2, rect_.top + kKnobTop, centre + kKnobSide / 2,
             rect_.top + kKnobTop + kKnobSide};
    box_ = {centre - kBoxWidth / 2, knob_.bottom + kBoxGap, centre - kBoxWidth / 2 + kBoxWidth,
            knob_.bottom + kBoxGap + kBoxHeight};
}

void ModulationKnob::attach() {
    ValueController::attach();
    steps_ = kDragRange;
    const float fraction = parameters().defaultValue(static_cast<ValueSpace>(type_), index_);
    // The default rounds the parameter's default fraction, so 0.5 gives 64; a non-finite default
    // gives 0.
    default_ = std::isfinite(fraction)
                   ? std::clamp(static_cast<int>(fraction * 127.0f + 0.5f), 0, kDragRange)
                   : 0;
    value_ = default_;
    keysOnKnob_ = true;
}

int ModulationKnob::partnerValue() const {
    const int partner = partnerOf(type_, index_);
    if (partner == kNoPartner) return 0;
    const float v = getValue(0, partner);
    // Rounds the stored fraction to 0..127; a non-finite read gives 0.
    return std::isfinite(v) ? std::clamp(static_cast<int>(v * 127.0f + 0.5f), 0, 127) : 0;
}

void ModulationKnob::mouseDown(int flags, int x, int y) {
    keysOnKnob_ = true;
    ValueController::mouseDown(flags, x, y);
}

bool ModulationKnob::keyDown(int virtualKey, int character, int keyData) {
    const int partner = partnerOf(type_, index_);
    // While the box holds the keys, only step keys are taken and others return false; the next
    // value comes from stepping the source's menu from its current value.
    if (!keysOnKnob_ && partner != kNoPartner) {
        const StepKey key = stepKeyOf(virtualKey);
        if (key == StepKey::Other) return false;
        const int menu = parameters().valueMenu(ValueSpace::Program, partner);
        const int next = MenuTable::instance().step(menu, partnerValue(), key);
        setValue(0, partner, static_cast<float>(next) / 127.0f);
        redraw();
        return true;
    }
    return ValueController::keyDown(virtualKey, character, keyData);
}

int ModulationKnob::clickMenu(int x, int y) {
    // A click outside the box leaves the key target as it is; a click inside moves keys to the box
    // even if no menu follows.
    if (!inside(box_, x, y)) return 0;
    keysOnKnob_ = false;
    const int partner = partnerOf(type_, index_);
    if (partner == kNoPartner) return 0;
    const int menu = parameters().valueMenu(ValueSpace::Program, partner);
    return MenuTable::instance().hasMenu(menu) ? menu : 0;
}

void ModulationKnob::menuChoice(int value) {
    const int partner = partnerOf(type_, index_);
    if (partner == kNoPartner) return;
    // Menu values are clamped to 0..127 and stored as value / 127.
    setValue(0, partner, static_cast<float>(std::clamp(value, 0, 127)) / 127.0f);
    redraw();
}

Rect ModulationKnob::draw(DrawingSurface& surface) {
    const int value = readSteps();
    if (value < 0) return rect_;
    if (!inDialog()) surface.drawBackground(rect_);
    const ColourRef pen = surface.setPen(rgb(255, 255, 255));
    // Centres the 32-pixel strip frame on the knob area by half the size difference.
    const int offset = (kStripSide - kKnobSide) / 2;
    surface.tint8({knob_.left - offset, knob_.top - offset, knob_.left - offset + kStripSide,
                   knob_.top - offset + kStripSide},
                  skin().picture(skin_id::kSmallKnobShading),
                  skin().picture(skin_id::kSmallKnobMask), kStripSide * value, 0);
    surface.setPen(pen);
    surface.blit(
        BlitMode::Copy, box_,
        skin().pair(skin_id::kSmallSelector, skin_id::kSmallSelectorLit, selected_ && !keysOnKnob_),
        0, 0, 1.0f);
    const int partner = partnerOf(type_, index_);
    if (partner != kNoPartner) {
        const ColourRef dark = surface.setPen(rgb(0, 0, 0));
        // The source's text is centred in black, 2 pixels below the box top.
        surface.drawText(box_.left + box_.width() / 2, box_.top + 2, getText(0, partner).view(),
                         text_flag::kCentre | text_flag::kTransparent, 2, box_.width());
        surface.setPen(dark);
    }
    return rect_;
}

}  // namespace orlo
