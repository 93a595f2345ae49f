/*
 * Defines the table of button kinds and how a button reacts to the mouse and paints itself. A
 * Button holds a reference to one table row, and every press, release and drawing choice switches
 * on that row's action and look. Presses mark the button pressed and change the bound value
 * through setValue. Releases clear that flag, and the dialog kinds act only when the pointer is
 * still over the button. Drawing picks the on or normal picture from showsOn.
 */
#include "widgets/button.h"

#include <array>
#include <cmath>
#include <string>

#include "editor/drawing_surface.h"
#include "editor/skin.h"
#include "editor/widget_panel.h"
#include "params/parameter_table.h"
#include "widgets/parameter_name.h"

namespace orlo {
namespace {

using A = Button::Action;
using L = Button::Look;
namespace id = skin_id;

constexpr int kEditorCommands = 50;
constexpr int kPanicCommand = 3;
// The name of a "BTTN" starts this far above the button's bottom edge.
constexpr int kNameRise = 6;

// PICB and ABTN have no pictures of their own in the skin: they use the
// plain button's pair.
constexpr std::array<Button::Kind, 18> kKinds{{
    {"BTTN", 28, 21, id::kButton, id::kButtonOn, A::Toggle, L::Blended},
    {"BTN1", 28, 21, id::kOnOffButton, id::kOnOffButtonOn, A::Toggle, L::Opaque},
    {"BTN2", 28, 21, id::kControlButton, id::kControlButtonOn, A::ToggleHeld, L::Opaque},
    {"BTN3", 43, 18, id::kEditButton, id::kEditButtonOn, A::Toggle, L::Opaque},
    {"BTN4", 21, 78, id::kPunchButton, id::kPunchButtonOn, A::Toggle, L::Opaque},
    {"BTN0", 18, 24, id::kPanicButton, id::kPanicButtonOn, A::Panic, L::Opaque},
    {"BTN5", 16, 18, id::kQuestionButton, id::kQuestionButtonOn, A::Momentary, L::Opaque},
    {"BTN6", 20, 20, id::kRecorderStop, id::kRecorderStopOn, A::Momentary, L::Opaque},
    {"BTN7", 15, 20, id::kRecorderPause, id::kRecorderPauseOn, A::Momentary, L::Opaque},
    {"BTN8", 22, 20, id::kRecorderRecord, id::kRecorderRecordOn, A::Momentary, L::Opaque},
    {"SBTN", 47, 19, id::kSaveButton, id::kSaveButtonOn, A::DialogSave, L::Opaque},
    {"CBTN", 47, 19, id::kCancelButton, id::kCancelButtonOn, A::DialogCancel, L::Opaque},
    {"SGBT", 18, 18, 0, 0, A::Command, L::None},
    {"OPBT", 26, 18, id::kOpenProject, id::kOpenProjectOn, A::Command, L::Opaque},
    {"SPBT", 20, 20, id::kSaveProject, id::kSaveProjectOn, A::Command, L::Opaque},
    {"MOBN", 28, 21, id::kButton, id::kButtonOn, A::CommandOnRelease, L::Blended},
    {"PICB", 28, 21, id::kButton, id::kButtonOn, A::Toggle, L::Blended},
    {"ABTN", 28, 21, id::kButton, id::kButtonOn, A::Toggle, L::Blended},
}};

}  // namespace

// A linear search in which an empty code never matches and the first row with an equal code wins.
const Button::Kind* Button::kindOf(std::string_view code) {
    for (const Kind& kind : kKinds) {
        if (!kind.code.empty() && kind.code == code) return &kind;
    }
    return nullptr;
}

// Only a reference to the kind is kept, so the kind must outlive the button; rows from kindOf live
// in a static table.
Button::Button(const Kind& kind) : kind_(kind) {
    rect_ = {0, 0, kind.width, kind.height};
    layer_ = 2;
}

// Right and bottom edges are exclusive, so a 28 x 21 button at the origin covers x 0..27 and y
// 0..20.
bool Button::inside(int x, int y) const {
    return x >= rect_.left && x < rect_.right && y >= rect_.top && y < rect_.bottom;
}

bool Button::showsOn() const {
    switch (kind_.action) {
        case Action::Toggle:
            return getValue() >= 0.5f;
        case Action::ToggleHeld:
            return pressed_ && getValue() >= 0.5f;
        default:
            return pressed_;
    }
}

void Button::mouseDown(int, int, int) {
    pressed_ = true;
    switch (kind_.action) {
        case Action::Toggle:
        case Action::ToggleHeld: {
            const float now = getValue();
            // A current value of 0.7 gives value_ 0 and sets 0. A value below 0.5, or a non-finite
            // one, gives 127 and sets 1.
            value_ = std::isfinite(now) && now >= 0.5f ? 0 : 127;
            setValue(static_cast<float>(value_) / 127.0f);
            break;
        }
        case Action::Momentary:
            setValue(1.0f);
            break;
        case Action::Panic:
            setValue(kEditorCommands, kPanicCommand, 1.0f);
            break;
        case Action::Command:
            setValue(0.0f);
            break;
        default:
            break;
    }
    redraw();
}

void Button::mouseUp(int, int x, int y) {
    // A release with no press recorded on this button is ignored.
    if (!pressed_) return;
    pressed_ = false;
    // The pressed look is cleared for every kind before the kind's release action runs.
    redraw();
    const bool onButton = inside(x, y);
    switch (kind_.action) {
        case Action::CommandOnRelease:
            setValue(0.0f);
            break;
        case Action::DialogSave:
            // When released off the button, Save neither sets its value nor closes the dialog.
            if (!onButton) return;
            setValue(1.0f);
            panel().closeDialog();
            break;
        case Action::DialogCancel:
            if (onButton) panel().closeDialog();
            break;
        default:
            break;
    }
}

Rect Button::draw(DrawingSurface& surface) {
    // Kinds with no look draw nothing and report an empty changed area.
    if (kind_.look == Look::None) return {};
    const SkinBitmap& picture = skin().pair(kind_.normalPicture, kind_.onPicture, showsOn());
    const Rect face{rect_.left, rect_.top, rect_.left + kind_.width, rect_.top + kind_.height};
    if (kind_.look == Look::Opaque) {
        surface.blit(BlitMode::Copy, face, picture, 0, 0, 1.0f);
        return face;
    }
    const char* name = parameters().name(static_cast<ValueSpace>(type_), index_);
    const bool named = isShownName(name);
    Rect area = rect_;
    // A named blended button claims one text line below its rectangle for the name, and an unnamed
    // one claims 2 extra pixels. Outside a dialog that whole area is repainted with the background
    // first.
    area.bottom += named ? surface.font().glyphHeight() : 2;
    if (!inDialog()) surface.drawBackground(area);
    if (named) {
        const ColourRef pen =
            surface.setPen(selected_ ? widget_colour::kHighlight : widget_colour::kPageLabel);
        // The name is centred on the button, 6 pixels above the rectangle's bottom edge, and the
        // picture is blended after it.
        surface.drawText(rect_.left + rect_.width() / 2, rect_.bottom - kNameRise, name,
                         text_flag::kCentre | text_flag::kTransparent | text_flag::kShadowBelow, 2,
                         0);
        surface.setPen(pen);
    }
    surface.blend32(face, picture, 0, 0, 0.0f);
    return area;
}

}  // namespace orlo
