/*
 * Nested traps form a stack through innermost_ and outer_, each installing handle and keeping the
 * handler it replaced. Traps must be destroyed innermost first.
 */
#include "platform/x11/x_error_trap.h"

namespace orlo::platform {

XErrorTrap* XErrorTrap::innermost_ = nullptr;

XErrorTrap::XErrorTrap(Display* display)
    : display_(display), outer_(innermost_), previous_(XSetErrorHandler(&XErrorTrap::handle)) {
    innermost_ = this;
}

XErrorTrap::~XErrorTrap() {
    // Syncing before restoring lets errors of requests still in flight reach this trap.
    XSync(display_, False);
    XSetErrorHandler(previous_);
    innermost_ = outer_;
}

bool XErrorTrap::failed() {
    XSync(display_, False);
    return failed_;
}

int XErrorTrap::handle(Display* display, XErrorEvent* error) {
    XErrorTrap* outermost = innermost_;
    for (XErrorTrap* trap = innermost_; trap != nullptr; trap = trap->outer_) {
        if (trap->display_ == display) {
            trap->failed_ = true;
            return 0;
        }
        outermost = trap;
    }
    // Forwards to the handler that was there before any trap, since an inner trap's previous_ is
    // handle itself.
    return outermost != nullptr && outermost->previous_ != nullptr
               ? outermost->previous_(display, error)
               : 0;
}

}  // namespace orlo::platform
