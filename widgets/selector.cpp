/*
 * Sizes and names a selector by its kind. It draws the binding's value text over a lit or unlit
 * picture and, except for Rect, the parameter's name below. Keys and the popup both use the
 * parameter table's value list: keyDown steps through it with MenuTable::step, clickMenu returns
 * its number for the popup, and menuChoice writes the chosen entry back. Values cross to the
 * binding as number / 127.
 */
#include "widgets/selector.h"

#include <algorithm>
#include <cmath>

#include "editor/drawing_surface.h"
#include "editor/skin.h"
#include "params/menu_table.h"
#include "params/parameter_table.h"
#include "platform/x11/key_translation.h"
#include "widgets/menu_step_key.h"
#include "widgets/parameter_name.h"

namespace orlo {
namespace {

constexpr int kLabelOverhang = 10;

bool isPageKey(int virtualKey) {
    // The five keys from F1 up; keyDown answers false for them and true for every other key.
    return virtualKey >= platform::kVkF1 && virtualKey <= platform::kVkF1 + 4;
}

}  // namespace

Selector::Selector(Kind kind) : kind_(kind) {
    switch (kind) {
        case Kind::Rect:
            rect_ = {0, 0, 60, 11};
            break;
        case Kind::Std:
            rect_ = {0, 0, 43, 12};
            break;
        case Kind::Big:
            rect_ = {0, 0, 92, 14};
            break;
    }
    layer_ = 2;
}

std::string_view Selector::typeCode() const {
    switch (kind_) {
        case Kind::Rect:
            return "SLCT";
        case Kind::Std:
            return "SLC2";
        case Kind::Big:
            // Big falls through to the common return, which also covers any other kind value.
            break;
    }
    return "SLC3";
}

void Selector::attach() {
    const float fraction = parameters().defaultValue(static_cast<ValueSpace>(type_), index_);
    // The parameter's default fraction seeds value_ with the same conversion as readValue; a
    // non-finite default gives 0.
    value_ = std::isfinite(fraction)
                 ? std::clamp(static_cast<int>(fraction * 127.0f + 0.1f), 0, 127)
                 : 0;
}

int Selector::readValue() const {
    const float v = getValue();
    return std::isfinite(v) ? std::clamp(static_cast<int>(v * 127.0f + 0.1f), 0, 127) : 0;
}

int Selector::valueMenu() const {
    const int menu = parameters().valueMenu(static_cast<ValueSpace>(type_), index_);
    // A number the menu table does not know becomes 0. keyDown then treats the binding as having
    // no list, and clickMenu returns 0.
    return MenuTable::instance().hasMenu(menu) ? menu : 0;
}

bool Selector::keyDown(int virtualKey, int, int) {
    if (isPageKey(virtualKey)) return false;
    const StepKey key = stepKeyOf(virtualKey);
    const int menu = valueMenu();
    // Other keys, or a binding without a list, change nothing but are still reported as taken.
    if (key != StepKey::Other && menu != 0) {
        // Stepping starts from a fresh read, not value_, so changes made elsewhere are respected.
        value_ = MenuTable::instance().step(menu, readValue(), key);
        setValue(static_cast<float>(value_) / 127.0f);
        redraw();
    }
    return true;
}

int Selector::clickMenu(int, int) {
    if (kind_ == Kind::Big) value_ = readValue();
    return valueMenu();
}

void Selector::menuChoice(int value) {
    // Choices outside 0..127 are pinned to the ends before being written.
    value_ = std::clamp(value, 0, 127);
    setValue(static_cast<float>(value_) / 127.0f);
    redraw();
}

Rect Selector::draw(DrawingSurface& surface) {
    // A hidden Std selector draws nothing and reports an empty rect, unless its fade countdown is
    // still 0 or above.
    if (kind_ == Kind::Std && !shown() && fadeCountdown() < 0) return {};
    const SkinBitmap& picture =
        kind_ == Kind::Rect ? skin().pair(skin_id::kSelector, skin_id::kSelectorLit, selected_)
        : kind_ == Kind::Std
            ? skin().pair(skin_id::kSmallSelector, skin_id::kSmallSelectorLit, selected_)
            : skin().pair(skin_id::kBigSelector, skin_id::kBigSelectorLit, selected_);
    surface.blit(BlitMode::Copy, rect_, picture, 0, 0, 1.0f);
    const ValueText text = getText();
    if (kind_ == Kind::Big) {
        const ColourRef pen = surface.setPen(rgb(0, 0, 0));
        surface.drawText(rect_.left + 3, rect_.top + 4, text.view(), text_flag::kTransparent, 2,
                         rect_.width() - 3);
        surface.setPen(pen);
    } else {
        drawDarkLabel(surface, rect_.top + 2, text.view());
    }
    Rect drawn = rect_;
    const char* name = parameters().name(static_cast<ValueSpace>(type_), index_);
    // Rect never shows the name; the others show it only when isShownName accepts it. The label
    // reaches 10 pixels past each side, so for SLC2 it is 43 + 20 = 63 wide, and the returned rect
    // grows to cover it.
    if (kind_ != Kind::Rect && isShownName(name)) {
        const int x = rect_.left - kLabelOverhang;
        const int width = rect_.width() + 2 * kLabelOverhang;
        drawValueLabel(surface, x, rect_.bottom, width, name);
        drawn = unite(
            drawn, Rect{x, rect_.bottom, x + width, rect_.bottom + surface.font().glyphHeight()});
    }
    return drawn;
}

}  // namespace orlo
