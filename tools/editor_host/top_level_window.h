// TopLevelWindow: a fixed-size top-level X11 window on a connection of its
// own, for a host to parent a plug-in's editor in. It asks the window manager
// to tell it when the user closes the window instead of killing the
// connection, and is shown (mapped) before the constructor returns.
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace orlo::editorhost {

class TopLevelWindow {
  public:
    // Connects to $DISPLAY and shows a window of the given size titled
    // `title`, reporting the events of `eventMask` (the structure events are
    // always reported). Throws std::runtime_error when there is no display.
    TopLevelWindow(int width, int height, const std::string& title, long eventMask = 0);
    ~TopLevelWindow();
    TopLevelWindow(const TopLevelWindow&) = delete;
    TopLevelWindow& operator=(const TopLevelWindow&) = delete;

    Window id() const { return window_; }
    Display* display() const { return display_; }

    // Whether `event` is the window manager's request to close this window.
    bool isCloseRequest(const XEvent& event) const;
    // Takes this window's structure events and close requests from the queue;
    // answers whether the user asked to close the window since the last call.
    bool closeRequested();

  private:
    void waitForMap();

    Display* display_ = nullptr;
    Window window_ = 0;
    Atom deleteWindow_ = 0;
};

}  // namespace orlo::editorhost
