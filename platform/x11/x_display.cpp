/*
 * Opens the connection named by the DISPLAY environment variable and asks once whether MIT-SHM is
 * offered. Destroying the object closes the connection.
 */
#include "platform/x11/x_display.h"

#include <X11/extensions/XShm.h>

namespace orlo::platform {

std::unique_ptr<XDisplay> XDisplay::open() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return nullptr;
    return std::unique_ptr<XDisplay>(new XDisplay(display));
}

XDisplay::XDisplay(Display* display)
    : display_(display), sharedMemory_(XShmQueryExtension(display) == True) {}

XDisplay::~XDisplay() {
    XCloseDisplay(display_);
}

}  // namespace orlo::platform
