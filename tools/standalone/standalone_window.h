// StandaloneWindow: the standalone program's top-level window. The plug-in's
// editor sits at its top; below it a small transport bar shows play/stop,
// the tempo and the position, and takes clicks (play/stop, tempo down and up,
// back to the start; the wheel over the tempo changes it) and, once clicked,
// keys: space plays or stops, Home returns to the start, + and - (or the up
// and down arrows) change the tempo.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

#include "tools/editor_host/top_level_window.h"
#include "tools/standalone/host_transport.h"

namespace orlo::standalone {

class StandaloneWindow {
  public:
    static constexpr int kBarHeight = 28;

    // [ui thread] Shows the window for an editor of the given size. Throws
    // std::runtime_error when there is no X display.
    StandaloneWindow(int editorWidth, int editorHeight, HostTransport& transport);
    ~StandaloneWindow();
    StandaloneWindow(const StandaloneWindow&) = delete;
    StandaloneWindow& operator=(const StandaloneWindow&) = delete;

    // The window to give the editor as its parent.
    std::uintptr_t editorParent() const { return window_.id(); }

    // [ui thread] Handles the waiting events and shows what the transport
    // does now. Answers false once the user has closed the window.
    bool processEvents();

    // What a click at (x, y) of the bar does.
    enum class BarAction { Nothing, PlayStop, TempoDown, TempoUp, ReturnToStart };
    static BarAction actionAt(int x);

  private:
    void handle(const XEvent& event);
    void click(int x, int y, unsigned button);
    void key(XKeyEvent& event);
    void drawBar();
    unsigned long colour(unsigned rgb);

    editorhost::TopLevelWindow window_;
    HostTransport& transport_;
    int width_;
    int barTop_;
    GC gc_ = nullptr;
    bool closed_ = false;
    bool dirty_ = true;
    // What the bar shows, to redraw only on a change.
    bool shownPlaying_ = false;
    double shownTempo_ = 0.0;
    long shownBeat_ = -1;
};

}  // namespace orlo::standalone
