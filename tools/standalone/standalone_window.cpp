/*
 * Draws the transport bar below the plug-in's editor in one X11 window and turns the user's input
 * into HostTransport calls. processEvents drains the pending X events through handle, which sends
 * clicks to click and keys to key. Both act on the shared transport and set dirty_. processEvents
 * then redraws whenever the transport's play request, tempo or whole beat differs from what was
 * last drawn, so changes made elsewhere, such as the position advancing, also appear. One fixed
 * pixel table, kFields, serves both hit-testing and drawing.
 */
#include "tools/standalone/standalone_window.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace orlo::standalone {
namespace {

// The bar's fields, left to right, in pixels from the window's left edge.
struct Field {
    // left is inclusive and right exclusive, as actionAt tests them.
    int left;
    int right;
    StandaloneWindow::BarAction action;
};
// drawBar labels fields by index (0, 1, 2 and 4), so this order must stay as it is.
constexpr Field kFields[] = {
    {4, 84, StandaloneWindow::BarAction::PlayStop},
    {90, 114, StandaloneWindow::BarAction::ReturnToStart},
    {124, 144, StandaloneWindow::BarAction::TempoDown},
    {146, 236, StandaloneWindow::BarAction::Nothing},  // the tempo (wheel)
    {238, 258, StandaloneWindow::BarAction::TempoUp},
};
// These repeat the tempo field's bounds in kFields and must stay equal to them.
constexpr int kTempoLeft = 146;
constexpr int kTempoRight = 236;
constexpr int kPositionLeft = 272;

// 0xRRGGBB values, turned into pixels by colour().
constexpr unsigned kBarColour = 0x202428;
constexpr unsigned kFieldColour = 0x3a4048;
constexpr unsigned kPlayingColour = 0x2f7d3a;
constexpr unsigned kTextColour = 0xe8e8e8;
constexpr unsigned kHintColour = 0x9aa0a8;

}  // namespace

// The window is kBarHeight taller than the editor, and the bar starts at row editorHeight, below
// the editor.
StandaloneWindow::StandaloneWindow(int editorWidth, int editorHeight, HostTransport& transport)
    : window_(editorWidth, editorHeight + kBarHeight, "ORLO",
              ExposureMask | ButtonPressMask | KeyPressMask),
      transport_(transport),
      width_(editorWidth),
      barTop_(editorHeight) {
    // The graphics context must exist before the first drawBar.
    gc_ = XCreateGC(window_.display(), window_.id(), 0, nullptr);
    drawBar();
}

StandaloneWindow::~StandaloneWindow() {
    XFreeGC(window_.display(), gc_);
}

// x = 100 gives ReturnToStart, and x = 87 falls in the gap between two fields and gives Nothing.
StandaloneWindow::BarAction StandaloneWindow::actionAt(int x) {
    for (const Field& field : kFields) {
        if (x >= field.left && x < field.right) return field.action;
    }
    return BarAction::Nothing;
}

bool StandaloneWindow::processEvents() {
    Display* display = window_.display();
    // Takes only the events already queued and never blocks, so the caller's sleep sets the pace.
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        handle(event);
    }
    // floor maps 3.9 to beat 3 and -0.5 to -1. drawBar shows a negative beat as the start.
    const long beat = static_cast<long>(std::floor(transport_.position()));
    if (transport_.playRequested() != shownPlaying_ || transport_.tempo() != shownTempo_ ||
        beat != shownBeat_) {
        dirty_ = true;
    }
    if (dirty_) drawBar();
    return !closed_;
}

void StandaloneWindow::handle(const XEvent& event) {
    if (window_.isCloseRequest(event)) {
        closed_ = true;
        return;
    }
    // XLookupKeysym takes a non-const event, hence the copy.
    XEvent copy = event;
    switch (event.type) {
        case Expose:
            dirty_ = true;
            break;
        case ButtonPress:
            click(event.xbutton.x, event.xbutton.y, event.xbutton.button);
            break;
        case KeyPress:
            key(copy.xkey);
            break;
        default:
            break;
    }
}

void StandaloneWindow::click(int x, int y, unsigned button) {
    // Clicks above barTop_ fall in the editor's area and are ignored here.
    if (y < barTop_) return;
    // The bar takes the keys from now on (a click into the editor takes them back).
    XSetInputFocus(window_.display(), window_.id(), RevertToParent, CurrentTime);
    // The wheel (Button4 up, Button5 down) changes the tempo by exactly 1 without rounding, so
    // 120.5 becomes 121.5. It then returns before setting dirty_, but processEvents still redraws
    // when it sees that the tempo changed.
    const bool onTempo = x >= kTempoLeft && x < kTempoRight;
    if (button == Button4 && onTempo) transport_.setTempo(transport_.tempo() + 1.0);
    if (button == Button5 && onTempo) transport_.setTempo(transport_.tempo() - 1.0);
    if (button != Button1) return;
    switch (actionAt(x)) {
        case BarAction::PlayStop:
            transport_.togglePlaying();
            break;
        case BarAction::ReturnToStart:
            transport_.returnToStart();
            break;
        case BarAction::TempoDown:
            // Rounds first, so a fractional tempo lands on a whole BPM: 120.5 rounds to 121 and
            // drops to 120.
            transport_.setTempo(std::round(transport_.tempo()) - 1.0);
            break;
        case BarAction::TempoUp:
            transport_.setTempo(std::round(transport_.tempo()) + 1.0);
            break;
        case BarAction::Nothing:
            break;
    }
    dirty_ = true;
}

void StandaloneWindow::key(XKeyEvent& event) {
    // Index 0 is the unshifted keysym, which is why "=" is accepted beside "+".
    switch (XLookupKeysym(&event, 0)) {
        case XK_space:
            transport_.togglePlaying();
            break;
        case XK_Home:
            transport_.returnToStart();
            break;
        case XK_plus:
        case XK_equal:
        case XK_KP_Add:
        case XK_Up:
            transport_.setTempo(std::round(transport_.tempo()) + 1.0);
            break;
        case XK_minus:
        case XK_KP_Subtract:
        case XK_Down:
            transport_.setTempo(std::round(transport_.tempo()) - 1.0);
            break;
        default:
            // An unlisted key does not mark the bar dirty.
            return;
    }
    dirty_ = true;
}

unsigned long StandaloneWindow::colour(unsigned rgb) {
    Display* display = window_.display();
    XColor wanted{};
    // Each 8-bit channel is scaled by 257 into X's 16-bit range, so 0xFF gives 65535 and 0x80
    // gives 32896.
    wanted.red = static_cast<unsigned short>(((rgb >> 16) & 0xFF) * 257);
    wanted.green = static_cast<unsigned short>(((rgb >> 8) & 0xFF) * 257);
    wanted.blue = static_cast<unsigned short>((rgb & 0xFF) * 257);
    wanted.flags = DoRed | DoGreen | DoBlue;
    const Colormap map = DefaultColormap(display, DefaultScreen(display));
    // If the colormap cannot allocate the colour, white is used instead.
    if (!XAllocColor(display, map, &wanted)) return WhitePixel(display, DefaultScreen(display));
    return wanted.pixel;
}

void StandaloneWindow::drawBar() {
    Display* display = window_.display();
    const Window window = window_.id();
    // Records what is shown, so processEvents can tell when the transport has changed.
    shownPlaying_ = transport_.playRequested();
    shownTempo_ = transport_.tempo();
    const double position = transport_.position();
    shownBeat_ = static_cast<long>(std::floor(position));
    dirty_ = false;

    XSetForeground(display, gc_, colour(kBarColour));
    XFillRectangle(display, window, gc_, 0, barTop_, static_cast<unsigned>(width_), kBarHeight);
    // Fields are inset 4 pixels from the top and bottom of the bar.
    const int top = barTop_ + 4;
    const unsigned height = kBarHeight - 8;
    for (const Field& field : kFields) {
        const bool lit = field.action == BarAction::PlayStop && shownPlaying_;
        XSetForeground(display, gc_, colour(lit ? kPlayingColour : kFieldColour));
        XFillRectangle(display, window, gc_, field.left, top,
                       static_cast<unsigned>(field.right - field.left), height);
    }
    const int baseline = barTop_ + kBarHeight / 2 + 5;
    auto text = [&](int x, const std::string& line, unsigned rgb) {
        XSetForeground(display, gc_, colour(rgb));
        XDrawString(display, window, gc_, x, baseline, line.c_str(), static_cast<int>(line.size()));
    };
    text(kFields[0].left + 12, shownPlaying_ ? "Stop" : "Play", kTextColour);
    text(kFields[1].left + 4, "|<", kTextColour);
    text(kFields[2].left + 7, "-", kTextColour);
    char tempo[32];
    std::snprintf(tempo, sizeof tempo, "%.0f BPM", shownTempo_);
    text(kTempoLeft + 14, tempo, kTextColour);
    text(kFields[4].left + 7, "+", kTextColour);
    char where[48];
    // A negative beat is shown as bar 1, beat 1. With four beats per bar, beat 9 shows as bar 3,
    // beat 2.
    const long beat = shownBeat_ < 0 ? 0 : shownBeat_;
    std::snprintf(where, sizeof where, "bar %ld  beat %ld", beat / HostTransport::kBeatsPerBar + 1,
                  beat % HostTransport::kBeatsPerBar + 1);
    text(kPositionLeft, where, kTextColour);
    text(kPositionLeft + 150, "space: play/stop   Home: start   + -: tempo", kHintColour);
    // Flushes the drawing now, since nothing else forces the request buffer out.
    XFlush(display);
}

}  // namespace orlo::standalone
