// PopupMenu: the editor's cascading popup menu, drawn into the DrawingSurface
// like everything else. One object is one open level; a row that opens a
// sub-menu opens a child level beside it, to any depth the menus have. The
// root level takes the pointer, wheel and keys for the whole tree and answers
// the row number of the chosen item (a row number rather than the item's
// value, so that an item whose value is 0 can be chosen; valueOfRow maps it).
// Each level keeps a copy of the screen pixels it covers and puts them back
// before every redraw and when it closes, so shadows never pile up and a
// closed menu leaves the screen as it found it. A menu taller than the window
// shows as many rows as fit between two scroll strips. Sizes in pixels.
// Runs on the editor's (user-interface) thread.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "editor/menu_source.h"
#include "editor/present_target.h"
#include "editor/rect.h"
#include "editor/skin.h"
#include "editor/skin_bitmap.h"

namespace orlo {

class DrawingSurface;

class PopupMenu {
  public:
    static constexpr int kItemHeight = 16;  // font height 10 + 6
    static constexpr int kSeparatorHeight = 6;
    static constexpr int kMarginY = 6;      // above the first row and below the last, together
    static constexpr int kRowsTop = 3;      // first row's top below the menu's top
    static constexpr int kMarginX = 16;     // label inset at the left and the right
    static constexpr int kLabelTop = 3;     // label top below its row's top
    static constexpr int kRowInset = 2;     // rows span x 2 .. width - 2
    static constexpr int kActiveInset = 4;  // the pointer hits items at x 4 .. width - 4
    static constexpr int kMinLabelWidth = 20;
    static constexpr int kShadowOffset = 4;
    static constexpr int kSubMenuOffset = 5;  // gap between a row and the sub-menu it opens
    static constexpr int kGlyphSize = 10;     // check mark and sub-menu arrow
    static constexpr int kScrollStripHeight = 12;
    static constexpr int kWheelRows = 3;  // rows scrolled per wheel step
    static constexpr int kMaxDepth = 16;  // levels open at most; stops a menu opening itself

    // `target` is told about every area the menu drew or restored.
    explicit PopupMenu(PresentTarget& target, const MenuSource& menus = tableMenus());
    // Leaves the screen as it is: the surface may be gone already.
    ~PopupMenu();
    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;

    // Opens `menuId` with its top-left at (x, y), moved so that it stays in
    // the surface. `exclusion` is the parent row a sub-menu opens beside
    // (empty for none): when the menu would reach the right edge it opens to
    // the left of that row instead. A menu open on this object closes first.
    // Position 1 is highlighted, and when it opens a sub-menu, that opens too.
    // Answers false and opens nothing for a menu without rows or a surface
    // without pixels.
    bool open(DrawingSurface& surface, int x, int y, int menuId, const Rect& exclusion = {});
    bool isOpen() const { return open_; }
    // Closes the child levels first, then puts back the covered pixels.
    void close();

    // The pointer moved: the innermost level under it handles it. Pointing at
    // an item or sub-menu row highlights it (and opens its sub-menu); resting
    // on a scroll strip scrolls.
    void pointerMoved(int x, int y);
    // A press outside every level (shadows included) closes the whole menu.
    void buttonPressed(int x, int y);
    // A release on an item row closes the menu and answers its row number;
    // anywhere else (separator, sub-menu row, outside) answers -1 and the
    // menu stays open.
    int buttonReleased(int x, int y);
    // Virtual key (Enter, Escape, Left, Right, Up, Down, Page Up, Page Down,
    // Home, End) for the innermost level. Enter on an item closes the menu and
    // answers its row number; every other key answers -1.
    int key(int virtualKey);
    // Wheel steps over the level under the pointer: positive scrolls towards
    // the first rows, negative towards the last. Answers whether it scrolled.
    bool wheel(int x, int y, int steps);
    // From the editor's idle: while the pointer rests on a scroll strip, one
    // more row scrolls into view.
    void tick();

    // The value of the item a returned row number names; -1 for no row.
    int valueOfRow(int rowNumber) const { return menus_.valueOfRow(rowNumber); }

    // ---- What is open and where ----
    int menuId() const { return menuId_; }
    // The menu body, and the body with its shadow (within the surface).
    const Rect& bodyRect() const { return body_; }
    const Rect& fullRect() const { return full_; }
    // 1-based position of the highlighted row; 0 for none.
    int highlighted() const { return highlighted_; }
    const PopupMenu* child() const { return child_.get(); }
    // The open level furthest down the cascade (this one without a child).
    const PopupMenu& innermost() const;
    // Surface rectangle of the row at a 1-based position; empty when the row
    // does not exist or is scrolled out of view.
    Rect rowRect(int position) const;
    // Whether the rows do not all fit and the scroll strips show.
    bool scrolls() const { return strip_ > 0; }
    // 1-based position of the first row in view.
    int firstShown() const { return first_ + 1; }

  private:
    PopupMenu(PresentTarget& target, const MenuSource& menus, int depth);

    PopupMenu& innermostLevel();
    PopupMenu* parentOf(const PopupMenu& level);
    // Level chain from this (the root) to the innermost.
    std::vector<PopupMenu*> levels();

    void layOut(const Rect& exclusion, int x, int y);
    int labelWidth() const;
    int viewHeight() const;
    int lastFirst() const;
    bool shown(int index) const;
    Rect rowRectAt(int index) const;
    int itemAt(int x, int y) const;   // index of a shown item or sub-menu row under the point
    int stripAt(int x, int y) const;  // -1 top strip, +1 bottom strip, 0 none
    int selectableFrom(int index, int direction) const;
    int rowsPerPage() const;

    void pointAt(int x, int y);
    void highlight(int index);
    bool scrollBy(int rows);
    void scrollIntoView(int index);
    void openChild();
    void closeChild();

    void saveBackground();
    void restoreBackground();
    void draw();
    void drawRow(int index);
    void drawStrips();

    PresentTarget& target_;
    const MenuSource& menus_;
    Skin skin_;
    const int depth_;
    DrawingSurface* surface_ = nullptr;
    std::unique_ptr<PopupMenu> child_;
    bool open_ = false;
    int menuId_ = 0;
    std::span<const MenuRow> rows_;
    std::vector<int> rowOffsets_;  // each row's top below the first row's top
    int contentHeight_ = 0;
    int x_ = 0;
    int y_ = 0;
    int width_ = 0;
    int height_ = 0;
    Rect body_;
    Rect full_;
    int highlighted_ = 0;
    int first_ = 0;       // index of the first row in view
    int strip_ = 0;       // scroll strip height; 0 when every row fits
    int hoverStrip_ = 0;  // strip the pointer rests on: -1 top, +1 bottom, 0 none
    SkinBitmap saved_;    // the pixels under full_
};

}  // namespace orlo
