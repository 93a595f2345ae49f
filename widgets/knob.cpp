/*
 * Paints a rotary knob in layers: background unless inside a dialog, one frame of a strip tinted
 * from shading and mask pictures, then the default arc, animation and amount sector from a Dial
 * set per size, then the label. drawLabel chooses between three layouts. A small knob whose name
 * begins with a newline puts the name above it. A big knob with the parameterLabel setting puts
 * the name below and the value on its face. Every other knob gets a two-text label below.
 */
#include "widgets/knob.h"

#include <numbers>
#include <string>

#include "editor/drawing_surface.h"
#include "editor/skin.h"
#include "host/settings_store.h"
#include "params/parameter_table.h"

namespace orlo {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kBigSize = 42;
constexpr int kSmallSize = 32;
// The label box reaches this far beyond each side of the knob.
constexpr int kLabelOverhang = 10;
// A small knob's name that starts with a newline sits this far above it.
constexpr int kNameAbove = 8;
constexpr ColourRef kFaceText = rgb(80, 80, 80);
constexpr ColourRef kSmallArc = rgb(160, 160, 160);

}  // namespace

Knob::Knob(Size size) : size_(size) {
    const int side = size == Size::Big ? kBigSize : kSmallSize;
    rect_ = {0, 0, side, side};
    layer_ = 2;
}

Rect Knob::draw(DrawingSurface& surface) {
    const bool big = size_ == Size::Big;
    // A big knob skips drawing while hidden with a negative fade countdown, and while shown with a
    // countdown of kFadeSteps − 1 or more; the empty rectangle reports nothing painted.
    if (big && !shown() && fadeCountdown() < 0) return {};
    if (big && shown() && fadeCountdown() >= kFadeSteps - 1) return {};
    const int value = readSteps();
    // A negative step count leaves the knob unpainted, but its rectangle is still returned.
    if (value < 0) return rect_;
    amount_ = readAmount();

    if (!inDialog()) surface.drawBackground(rect_);
    const ColourRef pen =
        surface.setPen(big && isInactive() ? control_colour::kInactive : control_colour::kPen);
    const int side = big ? kBigSize : kSmallSize;
    const Rect face{rect_.left, rect_.top, rect_.left + side, rect_.top + side};
    if (big) {
        // The strip is read side × frame pixels across, so frame 64 of the big strip starts at x =
        // 2688.
        surface.tint8(face, skin().picture(skin_id::kKnobShading),
                      skin().picture(skin_id::kKnobMask), side * frameFor(value), 0);
    } else {
        surface.tint8(face, skin().picture(skin_id::kSmallKnobShading),
                      skin().picture(skin_id::kSmallKnobMask), side * frameFor(value), 0);
    }
    surface.setPen(pen);

    Dial dial;
    if (big) {
        // The big dial's centre sits 2 pixels below the knob's middle.
        dial = {static_cast<float>(rect_.left + rect_.width() / 2),
                static_cast<float>(rect_.top + rect_.height() / 2 + 2),
                18.0f,
                kPi / 20,
                30.0f,
                5.8f,
                5.9f,
                widget_colour::kHighlight,
                19.0f,
                14.0f,
                rgb(0, 255, 0),
                rgb(255, 0, 255)};
    } else {
        // The small dial's centre is fixed 16 pixels right and 17 down from the corner.
        dial = {static_cast<float>(rect_.left + 16),
                static_cast<float>(rect_.top + 17),
                14.0f,
                kPi / 15,
                22.5f,
                4.5f,
                4.5f,
                kSmallArc,
                14.0f,
                12.0f,
                control_colour::kDarkRed,
                control_colour::kDarkBlue};
    }
    drawDefaultArc(surface, dial, value);
    drawAnimation(surface, dial);
    drawAmountSector(surface, dial, value);
    // The reported area joins the knob with whatever area the label returns.
    return unite(rect_, drawLabel(surface, value));
}

Rect Knob::drawLabel(DrawingSurface& surface, int) {
    // The binding's type is used directly as the value space for the name lookup.
    const ValueSpace space = static_cast<ValueSpace>(type_);
    const std::string name = parameters().name(space, index_);
    const ValueText text = getText();
    const int height = surface.font().glyphHeight();
    const int x = rect_.left - kLabelOverhang;
    const int width = rect_.width() + 2 * kLabelOverhang;
    // The box is one glyph high plus kNameAbove and ends at the knob's top; the name, minus its
    // leading newline, is centred over the knob widened by 10 pixels each side.
    if (size_ == Size::Small && !name.empty() && name.front() == '\n') {
        const Rect box{x, rect_.top - kNameAbove - height, x + width, rect_.top};
        if (!inDialog()) surface.drawBackground(box);
        const ColourRef pen =
            surface.setPen(selected_ ? widget_colour::kHighlight : widget_colour::kPageLabel);
        surface.drawText(x + width / 2, box.top, std::string_view(name).substr(1),
                         text_flag::kCentre | text_flag::kTransparent | text_flag::kShadowBelow, 2,
                         width);
        surface.setPen(pen);
        return box;
    }
    // Only big knobs follow the parameterLabel setting; then the value is centred on the face, 3
    // pixels above the middle less half a glyph.
    const bool nameLabel = size_ == Size::Big && settingsStore().parameterLabel;
    if (nameLabel) {
        drawValueLabel(surface, x, rect_.bottom, width, name);
        const ColourRef pen = surface.setPen(selected_ ? widget_colour::kHighlight : kFaceText);
        surface.drawText(rect_.left + rect_.width() / 2,
                         rect_.top + rect_.height() / 2 - 3 - height / 2, text.view(),
                         text_flag::kCentre | text_flag::kTransparent, 2, rect_.width() - 4);
        surface.setPen(pen);
    } else {
        drawTwoTextLabel(surface, x, rect_.bottom, width, name, text.view());
    }
    // The label area below is one glyph high and 62 pixels wide for a 42-pixel knob.
    return {x, rect_.bottom, x + width, rect_.bottom + height};
}

}  // namespace orlo
