// Button: the editor's picture buttons, one kind per type code. A kind
// decides what a press and a release do through the binding (toggle between
// 0 and 127, a momentary 1, a command 0, the panic command, the dialog save
// and cancel buttons) and how it is drawn (a picture pair blended over the
// panel with the parameter's name below, opaque, or nothing at all).
#pragma once

#include <string_view>

#include "editor/widget.h"

namespace orlo {

class Button final : public Widget {
  public:
    enum class Action {
        Toggle,            // press: value 0 <-> 127, sets value / 127
        ToggleHeld,        // as Toggle, but shows "on" only while held
        Momentary,         // press: sets 1 and shows pressed until release
        Panic,             // press: releases every sounding note (type 50, index 3)
        Command,           // press: sets 0; shows pressed while held
        CommandOnRelease,  // press shows "on", release sets 0
        DialogSave,        // release on the button: sets 1 and closes the dialog
        DialogCancel,      // release on the button: closes the dialog
    };
    enum class Look { Blended, Opaque, None };

    struct Kind {
        std::string_view code;
        int width;
        int height;
        int normalPicture;
        int onPicture;
        Action action;
        Look look;
    };

    // The kind for a type code, nullptr for codes that are no button of this class.
    static const Kind* kindOf(std::string_view code);

    explicit Button(const Kind& kind);

    std::string_view typeCode() const override { return kind_.code; }
    void mouseDown(int flags, int x, int y) override;
    void mouseUp(int flags, int x, int y) override;
    Rect draw(DrawingSurface& surface) override;

    bool pressed() const { return pressed_; }
    // Whether the "on" picture is shown now.
    bool showsOn() const;

  private:
    bool inside(int x, int y) const;

    const Kind& kind_;
    bool pressed_ = false;
};

}  // namespace orlo
