/*
 * Opens its own X connection, creates a fixed-size black window on the default screen, asks the
 * window manager for close requests as messages and waits until the window is mapped. The owner
 * polls closeRequested(), which drains this window's queued events each time.
 */
#include "tools/editor_host/top_level_window.h"

#include <X11/Xutil.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace orlo::editorhost {

TopLevelWindow::TopLevelWindow(int width, int height, const std::string& title, long eventMask) {
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) throw std::runtime_error("cannot open the X display");
    const int screen = DefaultScreen(display_);
    window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), 0, 0,
                                  static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                  BlackPixel(display_, screen), BlackPixel(display_, screen));
    XStoreName(display_, window_, title.c_str());
    XSizeHints hints{};
    // Equal minimum and maximum sizes ask the window manager not to resize the window.
    hints.flags = PMinSize | PMaxSize;
    hints.min_width = hints.max_width = width;
    hints.min_height = hints.max_height = height;
    XSetWMNormalHints(display_, window_, &hints);
    deleteWindow_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    // With WM_DELETE_WINDOW the close button sends a ClientMessage that isCloseRequest()
    // recognises instead of ending the connection.
    XSetWMProtocols(display_, window_, &deleteWindow_, 1);
    XSelectInput(display_, window_, StructureNotifyMask | eventMask);
    XMapWindow(display_, window_);
    // Returns after 5 seconds even if MapNotify never came, without reporting it.
    waitForMap();
}

TopLevelWindow::~TopLevelWindow() {
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
}

void TopLevelWindow::waitForMap() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    XEvent event;
    while (std::chrono::steady_clock::now() < deadline) {
        if (XCheckTypedWindowEvent(display_, window_, MapNotify, &event)) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool TopLevelWindow::isCloseRequest(const XEvent& event) const {
    return event.type == ClientMessage && event.xclient.window == window_ &&
           static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow_;
}

bool TopLevelWindow::closeRequested() {
    bool requested = false;
    XEvent event;
    // ClientMessage has no event mask, so it is taken by type below; other client messages are
    // discarded with it.
    while (XCheckWindowEvent(display_, window_, StructureNotifyMask, &event)) {
        // Nothing to do on map, resize or move; only the queue is kept short.
    }
    while (XCheckTypedWindowEvent(display_, window_, ClientMessage, &event)) {
        if (isCloseRequest(event)) requested = true;
    }
    return requested;
}

}  // namespace orlo::editorhost
