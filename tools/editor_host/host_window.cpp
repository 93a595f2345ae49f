/*
 * Wraps a TopLevelWindow on its own X connection and checks for the XTEST extension at
 * construction. Input methods translate window coordinates to the root window, send fake events
 * through XTEST and sync so the server has handled them before the caller idles the editor.
 * capture() reads a window with XGetImage and converts each pixel to 8-bit red, green and blue
 * through the image's channel masks, which colourCount() then counts.
 */
#include "tools/editor_host/host_window.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <bit>
#include <stdexcept>
#include <unordered_set>

namespace orlo::editorhost {
namespace {

// The 8-bit value of the channel that `mask` selects in `pixel`.
std::uint8_t channel(unsigned long pixel, unsigned long mask) {
    // The channel is shifted down to bit 0, then wider channels keep their top 8 bits and narrower
    // ones are scaled up: a 5-bit value 31 gives 255, 16 gives 131, and a 10-bit value 1023 gives
    // 255.
    if (mask == 0) return 0;
    const int bits = std::popcount(mask);
    const unsigned long value = (pixel & mask) >> std::countr_zero(mask);
    return static_cast<std::uint8_t>(bits >= 8 ? value >> (bits - 8)
                                               : value * 255 / ((1ul << bits) - 1));
}

}  // namespace

std::size_t RgbImage::colourCount() const {
    std::unordered_set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
        // Each pixel packs into one 24-bit key; an empty picture counts 0 colours.
        colours.insert(static_cast<std::uint32_t>(rgb[i]) << 16 |
                       static_cast<std::uint32_t>(rgb[i + 1]) << 8 | rgb[i + 2]);
    }
    return colours.size();
}

HostWindow::HostWindow(int width, int height, const std::string& title)
    : window_(width, height, title), display_(window_.display()) {
    int event = 0, error = 0, major = 0, minor = 0;
    // Checked here so a display without the extension fails before any editor opens, not at the
    // first input.
    if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) {
        throw std::runtime_error("the X display has no XTEST extension");
    }
}

std::vector<Window> HostWindow::children() const {
    Window root = 0, parent = 0;
    Window* list = nullptr;
    unsigned count = 0;
    std::vector<Window> result;
    // A failed query gives an empty list; the array Xlib allocates is freed after copying.
    if (XQueryTree(display_, window_.id(), &root, &parent, &list, &count)) {
        result.assign(list, list + count);
        if (list != nullptr) XFree(list);
    }
    return result;
}

std::pair<int, int> HostWindow::sizeOf(Window window) const {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display_, window, &attributes)) return {0, 0};
    return {attributes.width, attributes.height};
}

RgbImage HostWindow::capture(Window window) const {
    const auto [width, height] = sizeOf(window);
    // A window that no longer exists has width 0 from sizeOf, so XGetImage is skipped and the call
    // throws.
    XImage* image = width > 0 ? XGetImage(display_, window, 0, 0, static_cast<unsigned>(width),
                                          static_cast<unsigned>(height), AllPlanes, ZPixmap)
                              : nullptr;
    if (image == nullptr) throw std::runtime_error("cannot read the editor window");
    RgbImage picture{width, height, {}};
    picture.rgb.reserve(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            picture.rgb.push_back(channel(pixel, image->red_mask));
            picture.rgb.push_back(channel(pixel, image->green_mask));
            picture.rgb.push_back(channel(pixel, image->blue_mask));
        }
    }
    XDestroyImage(image);
    return picture;
}

void HostWindow::movePointer(int x, int y) {
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display_, window_.id(), DefaultRootWindow(display_), x, y, &rootX, &rootY,
                          &child);
    // Screen -1 means the current screen, so the coordinates must be the root-relative ones just
    // computed.
    XTestFakeMotionEvent(display_, -1, rootX, rootY, CurrentTime);
    XSync(display_, False);
}

void HostWindow::pressButton(int button, bool down) {
    XTestFakeButtonEvent(display_, static_cast<unsigned>(button), down ? True : False, CurrentTime);
    XSync(display_, False);
}

void HostWindow::tapKey(const std::string& name) {
    const KeySym symbol = XStringToKeysym(name.c_str());
    // Unknown names and keysyms with no key on this keyboard both end as code 0 and throw.
    const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display_, symbol);
    if (code == 0) throw std::runtime_error("no key named '" + name + "'");
    // A symbol on the key's shifted level needs Shift held.
    const bool shifted = XkbKeycodeToKeysym(display_, code, 0, 0) != symbol &&
                         XkbKeycodeToKeysym(display_, code, 0, 1) == symbol;
    // For "A", on a key giving "a" at level 0 and "A" at level 1, Shift is pressed before the key
    // and released after it.
    const KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
    if (shifted) XTestFakeKeyEvent(display_, shift, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    if (shifted) XTestFakeKeyEvent(display_, shift, False, CurrentTime);
    // One sync after all the events sends them to the server in order.
    XSync(display_, False);
}

}  // namespace orlo::editorhost
