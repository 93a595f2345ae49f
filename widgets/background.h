// Background ("BKGD"): the window's panel behind everything, on every page:
// the patterned background, the top bar, the left strip, the page tabs of the
// current page and the page's bottom pictures. A press on another page's tab
// shows that page.
#pragma once

#include "editor/widget.h"

namespace orlo {

class Background final : public Widget {
  public:
    Background();

    std::string_view typeCode() const override { return "BKGD"; }
    void attach() override;
    void mouseDown(int flags, int x, int y) override;
    Rect draw(DrawingSurface& surface) override;

    // The tab of page 0..3 (x 977..997), or -1 when (x, y) is on none.
    static int tabAt(int x, int y);
};

}  // namespace orlo
