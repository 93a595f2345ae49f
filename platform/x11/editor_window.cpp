/*
 * Hosts the editor inside a parent X window over a connection of its own. open() checks the
 * arguments, finds a 24-bit true-colour visual, and creates and maps the child window and its
 * image presenter. It hands them to EditorWindow through Native, whose destructor undoes whatever
 * was already made, so each early null return leaves nothing open. present() renders a picture
 * area into the presenter and sends it, and processEvents() drains the connection, routing this
 * window's events through Native::handle to the listener. Presses and releases share heldButtons,
 * which decides when the pointer is grabbed and let go, while exposures gather in exposedArea
 * until the queue is empty.
 */
#include "platform/x11/editor_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/x11/image_presenter.h"
#include "platform/x11/key_translation.h"
#include "platform/x11/x_display.h"
#include "platform/x11/x_error_trap.h"

namespace orlo::platform {
namespace {

// StructureNotifyMask brings DestroyNotify, the only way exists learns that the server destroyed
// the window along with its parent.
constexpr long kEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            KeyPressMask | StructureNotifyMask;
// The pointer events the grab keeps delivering while a button is held, even outside the window.
constexpr unsigned kGrabMask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
// X reports wheel steps as presses of buttons 4 (up) and 5 (down).
constexpr unsigned kWheelUp = 4;
constexpr unsigned kWheelDown = 5;

// Mod1 is taken as Alt; other modifiers and buttons 4 and up are dropped.
unsigned flagsOf(unsigned state) {
    unsigned flags = 0;
    if (state & Button1Mask) flags |= kLeftButtonFlag;
    if (state & Button2Mask) flags |= kMiddleButtonFlag;
    if (state & Button3Mask) flags |= kRightButtonFlag;
    if (state & ShiftMask) flags |= kShiftFlag;
    if (state & ControlMask) flags |= kControlFlag;
    if (state & Mod1Mask) flags |= kAltFlag;
    return flags;
}

// Only the three main buttons have a MouseButton; any other number gives NoButton, which both
// press and release handling ignore.
MouseButton buttonOf(unsigned button) {
    switch (button) {
        case Button1:
            return MouseButton::Left;
        case Button2:
            return MouseButton::Middle;
        case Button3:
            return MouseButton::Right;
        default:
            return MouseButton::NoButton;
    }
}

unsigned flagOf(MouseButton button) {
    switch (button) {
        case MouseButton::Left:
            return kLeftButtonFlag;
        case MouseButton::Middle:
            return kMiddleButtonFlag;
        case MouseButton::Right:
            return kRightButtonFlag;
        default:
            return 0;
    }
}

}  // namespace

// Everything the window holds on the X server.
struct EditorWindow::Native {
    std::unique_ptr<XDisplay> display;
    Window window = 0;
    Colormap colormap = 0;  // ours to free when it is not the screen's default
    GC gc = nullptr;
    std::unique_ptr<ImagePresenter> presenter;
    // Cleared on DestroyNotify; from then on nothing is presented, exposures are not reported and
    // the window is not destroyed again.
    bool exists = true;
    unsigned heldButtons = 0;  // InputFlags of the buttons held down
    PixelRect exposedArea;     // window pixels to present again

    Display* get() const { return display->get(); }
    ~Native();

    void handle(const XEvent& event, const Scaler& scaler, WindowListener& listener);
    MouseEvent mouseEvent(int x, int y, int rootX, int rootY, unsigned flags,
                          const Scaler& scaler) const;
    void buttonPressed(const XButtonEvent& event, const Scaler& scaler, WindowListener& listener);
    void buttonReleased(const XButtonEvent& event, const Scaler& scaler, WindowListener& listener);
    void keyPressed(XKeyEvent event, WindowListener& listener);
};

// Frees in reverse order of creation under one error trap; the trap's scope closes before
// display.reset() because it was made on that connection.
EditorWindow::Native::~Native() {
    if (!display) return;
    {
        XErrorTrap trap(get());
        // Buttons still held mean this window still holds the pointer grab.
        if (heldButtons != 0) XUngrabPointer(get(), CurrentTime);
        // The presenter keeps the raw Display pointer, so it goes while the connection is still
        // open.
        presenter.reset();
        if (gc != nullptr) XFreeGC(get(), gc);
        // After DestroyNotify the id names no window any more, so it is skipped.
        if (window != 0 && exists) XDestroyWindow(get(), window);
        if (colormap != 0) XFreeColormap(get(), colormap);
    }
    display.reset();
}

std::unique_ptr<EditorWindow> EditorWindow::open(std::uintptr_t parent, const Options& options,
                                                 WindowListener& listener) {
    // A zero parent or a non-positive surface size is refused before anything is opened.
    if (parent == 0 || options.surfaceWidth <= 0 || options.surfaceHeight <= 0) return nullptr;
    auto native = std::make_unique<Native>();
    // From here on each null return drops native, and ~Native frees whatever exists so far; with
    // no display it does nothing.
    native->display = XDisplay::open();
    if (!native->display) return nullptr;
    Display* display = native->get();
    const int screen = DefaultScreen(display);
    XVisualInfo visual{};
    // Only a 24-bit TrueColor visual is accepted; without one no window is made.
    if (!XMatchVisualInfo(display, screen, 24, TrueColor, &visual)) return nullptr;

    const Scaler scaler(options.surfaceWidth, options.surfaceHeight, options.scale);
    {
        XErrorTrap trap(display);
        XSetWindowAttributes attributes{};
        // A window whose visual is not the screen's default needs a colormap made for that visual;
        // the default one is borrowed and never freed, since native->colormap stays 0.
        if (visual.visual == DefaultVisual(display, screen)) {
            attributes.colormap = DefaultColormap(display, screen);
        } else {
            native->colormap =
                XCreateColormap(display, RootWindow(display, screen), visual.visual, AllocNone);
            attributes.colormap = native->colormap;
        }
        // CWBorderPixel passes the zeroed border_pixel, so the border is not copied from the
        // parent, which a window of another visual cannot take.
        attributes.event_mask = kEventMask;
        native->window = XCreateWindow(
            display, static_cast<Window>(parent), 0, 0, static_cast<unsigned>(scaler.windowWidth()),
            static_cast<unsigned>(scaler.windowHeight()), 0, visual.depth, InputOutput,
            visual.visual, CWColormap | CWBorderPixel | CWEventMask, &attributes);
        if (trap.failed()) {
            // The parent does not exist: no window was made.
            native->window = 0;
            return nullptr;
        }
        native->gc = XCreateGC(display, native->window, 0, nullptr);
        XStoreName(display, native->window, "ORLO");
        XMapWindow(display, native->window);
        // GC creation, naming and mapping are checked together; a failure here leaves window set,
        // so ~Native destroys it.
        if (trap.failed()) return nullptr;
    }
    native->presenter =
        ImagePresenter::create(*native->display, visual.visual, visual.depth, scaler.windowWidth(),
                               scaler.windowHeight(), options.allowSharedMemory);
    if (!native->presenter) return nullptr;
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<EditorWindow>(new EditorWindow(std::move(native), scaler, listener));
}

EditorWindow::EditorWindow(std::unique_ptr<Native> native, const Scaler& scaler,
                           WindowListener& listener)
    : native_(std::move(native)), scaler_(scaler), listener_(listener) {}

EditorWindow::~EditorWindow() = default;

std::uintptr_t EditorWindow::windowId() const {
    return native_->window;
}

bool EditorWindow::usesSharedMemory() const {
    return native_->presenter->usesSharedMemory();
}

bool EditorWindow::exists() const {
    return native_->exists;
}

void EditorWindow::present(const BgrImageView& picture, const PixelRect& area) {
    // A gone window, a null picture or one whose size differs from the scaler's surface is skipped
    // without a word.
    if (!native_->exists || picture.pixels == nullptr || picture.width != scaler_.surfaceWidth() ||
        picture.height != scaler_.surfaceHeight()) {
        return;
    }
    const PixelRect window = scaler_.windowRect(area);
    if (window.empty()) return;
    ImagePresenter& presenter = *native_->presenter;
    // The window rectangle is rendered into the presenter's buffer, rows stride words apart, and
    // the same rectangle is then sent.
    scaler_.render(picture, window, presenter.pixels(), presenter.stride());
    XErrorTrap trap(native_->get());
    presenter.send(native_->window, native_->gc, window);
}

void EditorWindow::processEvents() {
    Display* display = native_->get();
    {
        XErrorTrap trap(display);
        // The loop ends once no event is queued; events for any other window on this connection
        // are dropped.
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.xany.window == native_->window) native_->handle(event, scaler_, listener_);
        }
    }
    // Exposures are reported once, after the queue is drained, as one surface rectangle;
    // exposedArea is cleared before the listener is called.
    const PixelRect exposed = native_->exposedArea;
    native_->exposedArea = {};
    if (!exposed.empty() && native_->exists) listener_.exposed(scaler_.surfaceRect(exposed));
}

void EditorWindow::Native::handle(const XEvent& event, const Scaler& scaler,
                                  WindowListener& listener) {
    switch (event.type) {
        case Expose: {
            const XExposeEvent& e = event.xexpose;
            // Two exposures (0,0,10,10) and (20,5,30,15), as left, top, right, bottom, gather as
            // (0,0,30,15).
            exposedArea = exposedArea.united({e.x, e.y, e.x + e.width, e.y + e.height});
            break;
        }
        case ButtonPress:
            buttonPressed(event.xbutton, scaler, listener);
            break;
        case ButtonRelease:
            buttonReleased(event.xbutton, scaler, listener);
            break;
        case MotionNotify: {
            const XMotionEvent& e = event.xmotion;
            listener.mouseMove(mouseEvent(e.x, e.y, e.x_root, e.y_root, flagsOf(e.state), scaler));
            break;
        }
        case KeyPress:
            keyPressed(event.xkey, listener);
            break;
        case DestroyNotify:
            exists = false;
            // A grab ends with its window, so ~Native owes no ungrab.
            heldButtons = 0;
            break;
        default:
            break;
    }
}

MouseEvent EditorWindow::Native::mouseEvent(int x, int y, int rootX, int rootY, unsigned flags,
                                            const Scaler& scaler) const {
    MouseEvent mouse;
    // Window pixels become surface coordinates through the scaler, while the root-window position
    // stays in screen pixels.
    mouse.x = scaler.toSurface(x);
    mouse.y = scaler.toSurface(y);
    mouse.screenX = rootX;
    mouse.screenY = rootY;
    mouse.flags = flags;
    return mouse;
}

void EditorWindow::Native::buttonPressed(const XButtonEvent& event, const Scaler& scaler,
                                         WindowListener& listener) {
    MouseEvent mouse =
        mouseEvent(event.x, event.y, event.x_root, event.y_root, flagsOf(event.state), scaler);
    // Wheel steps give +1 for up and -1 for down, and they neither take the focus nor grab.
    if (event.button == kWheelUp || event.button == kWheelDown) {
        listener.wheel(mouse, event.button == kWheelUp ? 1 : -1);
        return;
    }
    mouse.button = buttonOf(event.button);
    if (mouse.button == MouseButton::NoButton) return;
    // Every real click gives the window the keyboard focus, stamped with the click's time.
    XSetInputFocus(get(), window, RevertToParent, event.time);
    // Only the first held button grabs: pressing Left while Right is held leaves the grab alone
    // and makes heldButtons Left|Right.
    if (heldButtons == 0) {
        XGrabPointer(get(), window, False, kGrabMask, GrabModeAsync, GrabModeAsync, None, None,
                     event.time);
    }
    heldButtons |= flagOf(mouse.button);
    // event.state is the state just before the press, so the pressed button's own flag is added
    // here.
    mouse.flags |= flagOf(mouse.button);
    listener.mouseDown(mouse);
}

void EditorWindow::Native::buttonReleased(const XButtonEvent& event, const Scaler& scaler,
                                          WindowListener& listener) {
    MouseEvent mouse =
        mouseEvent(event.x, event.y, event.x_root, event.y_root, flagsOf(event.state), scaler);
    mouse.button = buttonOf(event.button);
    if (mouse.button == MouseButton::NoButton) return;  // the wheel reports presses only
    heldButtons &= ~flagOf(mouse.button);
    // The state before a release still holds the button, so its flag is removed to match
    // heldButtons.
    mouse.flags &= ~flagOf(mouse.button);
    // The grab ends only when the last held button is released.
    if (heldButtons == 0) XUngrabPointer(get(), event.time);
    listener.mouseUp(mouse);
}

void EditorWindow::Native::keyPressed(XKeyEvent event, WindowListener& listener) {
    char text[8] = {};
    KeySym keySym = NoSymbol;
    // XLookupString takes a non-const event, hence the by-value parameter; it answers the number
    // of bytes written into text.
    const int length = XLookupString(&event, text, sizeof text, &keySym, nullptr);
    KeyEvent key;
    key.keySym = static_cast<std::uint32_t>(keySym);
    key.virtualKey = virtualKeyFor(key.keySym);
    // Only a single produced byte becomes the character; none or several give 0.
    key.character = length == 1 ? static_cast<unsigned char>(text[0]) : 0;
    key.flags = flagsOf(event.state);
    listener.keyPressed(key);
}

}  // namespace orlo::platform
