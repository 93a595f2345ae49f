/*
 * Paints the editor's full-window backdrop in a fixed back-to-front order and turns presses on the
 * right-hand page tabs into page changes. The tabs' hit boxes are fixed coordinates. The pictures
 * are placed from the rectangle, which attach takes from the drawing surface's size.
 */
#include "widgets/background.h"

#include "editor/drawing_surface.h"
#include "editor/skin.h"
#include "editor/widget_panel.h"

namespace orlo {
namespace {

constexpr int kTabLeft = 977;
constexpr int kTabRight = 997;
constexpr int kTabTop = 38;
constexpr int kTabPitch = 83;
constexpr int kTabHeight = 78;
constexpr int kPageCount = 4;
constexpr int kKeyboardPageX = 164;
constexpr int kKeyboardPageY = 55;

void blendAt(DrawingSurface& surface, const SkinBitmap& picture, int x, int y) {
    surface.blend32({x, y, x + picture.width(), y + picture.height()}, picture, 0, 0, 0.0f);
}

}  // namespace

Background::Background() {
    // A default size until attach replaces it with the surface's.
    rect_ = {0, 0, 1000, 720};
}

void Background::attach() {
    Widget::attach();
    page_ = -1;
    dialog_ = 0;
    rect_ = {0, 0, surface().width(), surface().height()};
}

int Background::tabAt(int x, int y) {
    if (x < kTabLeft || x > kTabRight) return -1;
    // Tabs are 78 pixels tall and start every 83 pixels from 38, with both edges inclusive. For
    // example, y 121 lies in page 1 (121..199), while y 118 falls between pages 0 and 1 and gives
    // -1.
    for (int page = 0; page < kPageCount; ++page) {
        const int top = kTabTop + page * kTabPitch;
        if (y >= top && y <= top + kTabHeight) return page;
    }
    return -1;
}

void Background::mouseDown(int, int x, int y) {
    const int page = tabAt(x, y);
    // A press on the tab of the page already shown does nothing.
    if (page >= 0 && page != panel().page()) panel().showPage(page);
}

Rect Background::draw(DrawingSurface& surface) {
    const int width = rect_.width();
    const int height = rect_.height();
    // The whole client area: the window's edge pictures are partly
    // transparent, so an inset fill would keep the previous page at the rim.
    surface.drawBackground({0, 0, width, height});
    const SkinBitmap& topBar = skin().picture(skin_id::kTopBar);
    blendAt(surface, topBar, 0, 0);

    const int page = panel().page();
    const SkinBitmap& bottom =
        skin().picture(page == 0 ? skin_id::kKeyboardBottom : skin_id::kBottomBar);
    const int bottomTop = height - bottom.height();
    const SkinBitmap& strip = skin().picture(skin_id::kLeftStrip);
    // The left strip and the tabs fill only the band between the top bar and the bottom picture,
    // and read their pictures from the top bar's height down.
    surface.blend32({0, topBar.height(), strip.width(), bottomTop}, strip, 0, topBar.height(),
                    0.0f);
    const SkinBitmap& tabs = skin().pageTabs(page);
    surface.blend32({width - tabs.width(), topBar.height(), width, bottomTop}, tabs, 0,
                    topBar.height(), 0.0f);
    // Only page 0 gets the keyboard picture, and it is blended before the bottom picture so the
    // bottom picture lies over it.
    if (page == 0)
        blendAt(surface, skin().picture(skin_id::kKeyboardPage), kKeyboardPageX, kKeyboardPageY);
    blendAt(surface, bottom, 0, bottomTop);
    return rect_;
}

}  // namespace orlo
