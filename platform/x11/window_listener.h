// WindowListener: what the editor window reports to its owner. Positions are
// picture positions (the window's scale taken out). Flags use the key-state
// bits the widgets expect with a mouse event.
#pragma once

#include <cstdint>

#include "platform/x11/image_view.h"

namespace orlo::platform {

// Key-state bits of mouse and key events.
enum InputFlags : unsigned {
    kLeftButtonFlag = 0x01,
    kRightButtonFlag = 0x02,
    kShiftFlag = 0x04,
    kControlFlag = 0x08,
    kMiddleButtonFlag = 0x10,
    kAltFlag = 0x100,
};

enum class MouseButton { NoButton, Left, Middle, Right };

struct MouseEvent {
    int x = 0;  // picture position; outside the picture while the pointer is grabbed
    int y = 0;
    int screenX = 0;  // root-window position, unscaled
    int screenY = 0;
    MouseButton button = MouseButton::NoButton;  // the button pressed or released
    unsigned flags = 0;                          // InputFlags held after the event
};

struct KeyEvent {
    int virtualKey = 0;        // Windows-style key code (see key_translation.h), 0 if none
    std::uint32_t keySym = 0;  // the X key symbol
    int character = 0;         // translated character (Latin-1), 0 if none
    unsigned flags = 0;        // InputFlags of the modifiers held
};

class WindowListener {
  public:
    virtual ~WindowListener() = default;

    // [ui thread] All calls come from EditorWindow::processEvents.
    virtual void mouseDown(const MouseEvent& event) = 0;
    virtual void mouseUp(const MouseEvent& event) = 0;
    virtual void mouseMove(const MouseEvent& event) = 0;
    // steps: +1 per wheel notch away from the user, -1 towards.
    virtual void wheel(const MouseEvent& event, int steps) = 0;
    // A key pressed while the window has the keyboard focus; releases are not
    // reported. Answers whether the key was used.
    virtual bool keyPressed(const KeyEvent& event) = 0;
    // The picture area the window lost and must be presented again.
    virtual void exposed(const PixelRect& area) = 0;
};

}  // namespace orlo::platform
