// XErrorTrap: catches the X protocol errors of one connection while it lives.
// Xlib's default error handler ends the process, and a host may destroy the
// window our editor sits in at any time, so every request the editor window
// makes runs inside a trap: an error then marks the trap instead of killing
// the host. Errors of other connections go on to the handler that was there.
#pragma once

#include <X11/Xlib.h>

namespace orlo::platform {

class XErrorTrap {
  public:
    // [ui thread] Traps may nest; the innermost trap of a connection gets its errors.
    explicit XErrorTrap(Display* display);
    // Waits for the server to answer every request made so far, then puts
    // the previous handler back.
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // Waits for the server to answer every request made so far and tells
    // whether any of them failed since the trap was set.
    bool failed();

  private:
    static int handle(Display* display, XErrorEvent* error);

    static XErrorTrap* innermost_;

    Display* display_;
    XErrorTrap* outer_;
    XErrorHandler previous_;
    bool failed_ = false;
};

}  // namespace orlo::platform
