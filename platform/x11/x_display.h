// XDisplay: the editor's own connection to the X server, named by $DISPLAY.
// Each open editor has one, so it never shares a connection (or its event
// queue) with the host; closing it closes the socket.
#pragma once

#include <X11/Xlib.h>

#include <memory>

namespace orlo::platform {

class XDisplay {
  public:
    // [ui thread] Answers null when no X server can be reached.
    static std::unique_ptr<XDisplay> open();
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    Display* get() const { return display_; }
    // Whether the server offers shared-memory images (MIT-SHM) to this client.
    bool hasSharedMemory() const { return sharedMemory_; }

  private:
    explicit XDisplay(Display* display);

    Display* display_;
    bool sharedMemory_;
};

}  // namespace orlo::platform
