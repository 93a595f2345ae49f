// EditorWindow: the editor's X11 child window inside the host's window. It
// opens its own connection to the X server, shows the editor's picture at the
// chosen scale, and turns the window's events (mouse buttons, motion, wheel,
// keys while it has the focus, exposure) into WindowListener calls. While a
// mouse button is held the pointer is grabbed, so drags keep reporting when
// they leave the window. A click gives the window the keyboard focus.
// Destroying it destroys the window and closes the connection; a window the
// host already destroyed (with its parent) is tolerated at every step.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/x11/image_view.h"
#include "platform/x11/scaler.h"
#include "platform/x11/window_listener.h"

namespace orlo::platform {

class EditorWindow {
  public:
    struct Options {
        int surfaceWidth = 0;  // the picture's size
        int surfaceHeight = 0;
        float scale = 1.0f;  // 1, 1.5 or 2
        bool allowSharedMemory = true;
    };

    // [ui thread] Connects to the X server of $DISPLAY and creates a visible
    // child window of the scaled size at (0, 0) of `parent` (an X window id).
    // Answers null, leaving nothing open, when no server can be reached, the
    // parent does not exist or the window cannot be made.
    static std::unique_ptr<EditorWindow> open(std::uintptr_t parent, const Options& options,
                                              WindowListener& listener);
    ~EditorWindow();
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    // [ui thread] Shows picture area `area`. A picture of another size than
    // the window's surface is not shown.
    void present(const BgrImageView& picture, const PixelRect& area);
    // [ui thread] Handles every event that is waiting, calling the listener.
    void processEvents();

    std::uintptr_t windowId() const;
    int width() const { return scaler_.windowWidth(); }
    int height() const { return scaler_.windowHeight(); }
    bool usesSharedMemory() const;
    // False once the server has destroyed the window (its parent went away).
    bool exists() const;

  private:
    struct Native;

    EditorWindow(std::unique_ptr<Native> native, const Scaler& scaler, WindowListener& listener);

    std::unique_ptr<Native> native_;
    Scaler scaler_;
    WindowListener& listener_;
};

}  // namespace orlo::platform
