// HostWindow: the top-level window orlo-editor-host gives the plug-in as the
// parent of its editor, on the host's own X connection. It also plays the
// user: pointer, buttons, wheel and keys go to the X server through the XTEST
// extension, so they reach the editor exactly as real input would, and it
// reads back what the editor window shows.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/editor_host/top_level_window.h"

namespace orlo::editorhost {

// A picture read back from a window: rows of red, green, blue bytes, top first.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    // How many different colours it holds (1 for a blank picture).
    std::size_t colourCount() const;
};

class HostWindow {
  public:
    // Connects to $DISPLAY and shows a top-level window of the given size
    // titled `title`. Throws std::runtime_error when there is no display or it
    // lacks the XTEST extension.
    HostWindow(int width, int height, const std::string& title);

    Window id() const { return window_.id(); }
    Display* display() const { return window_.display(); }

    // The windows the plug-in made inside ours.
    std::vector<Window> children() const;
    // Width and height of a window; {0, 0} when it does not exist.
    std::pair<int, int> sizeOf(Window window) const;
    // What `window` shows now. Throws std::runtime_error when it cannot be read.
    RgbImage capture(Window window) const;

    // Input at (x, y) in our window's pixels (the editor sits at its origin).
    void movePointer(int x, int y);
    void pressButton(int button, bool down);
    // Throws std::runtime_error for a name that is no key of this keyboard.
    void tapKey(const std::string& name);

    // Whether the user asked to close the window since the last call.
    bool closeRequested() { return window_.closeRequested(); }

  private:
    TopLevelWindow window_;
    Display* display_ = nullptr;
};

}  // namespace orlo::editorhost
