// Song view ("SOSQ", 929 x 268): the song as a grid of 16 parts by 16 of its
// 256 positions, each filled cell a tile named after its pattern; the ruler
// above it with the loop start, the song end and the play position; the
// pattern selector (bank, row and column buttons); each part's sequencer mode,
// program, mute and solo beside the grid; and the transport (stop, start,
// loop, swing, tempo and song position). Patterns move by carrying tiles: a
// press on a filled cell or on a column button picks a pattern up, the release
// over a cell puts it there. A right click on a filled cell opens the
// transposition menu for that entry.
//
// Everything but the scroll position and the carried tile is read from the
// sequencer's values at each draw (types 13..41, part settings and programs);
// a draw only reads, so a redraw never moves the song cursor. The view ticks:
// the ruler when the play position moved, the transport display every tick,
// and everything when the store changed the song by itself.
#pragma once

#include "editor/widget.h"

namespace orlo {

class SongView final : public Widget {
  public:
    static constexpr int kWidth = 929;
    static constexpr int kHeight = 268;
    static constexpr int kColumns = 16;  // visible song columns
    static constexpr int kRows = 16;     // one per part
    static constexpr int kPositions = 256;
    static constexpr int kLastScroll = kPositions - kColumns;
    static constexpr int kScrollStep = 8;
    // Grid geometry, offsets from the widget's top-left corner.
    static constexpr int kGridX = 333;
    static constexpr int kGridY = 45;
    static constexpr int kColumnWidth = 31;
    static constexpr int kRowHeight = 13;
    static constexpr int kRulerY = 32;

    SongView();

    std::string_view typeCode() const override { return "SOSQ"; }
    void mouseDown(int flags, int x, int y) override;
    void mouseDrag(int flags, int x, int y) override;
    void mouseUp(int flags, int x, int y) override;
    int clickMenu(int x, int y) override;
    Point clickMenuPosition() const override { return menuAt_; }
    int contextMenu(int x, int y) override;
    Point contextMenuPosition() const override { return menuAt_; }
    // The view has no parameter menu: a right click elsewhere opens nothing.
    int parameterMenu(int, int) override { return 0; }
    void menuChoice(int value) override;
    void tick() override;
    Rect draw(DrawingSurface& surface) override;

    // First visible song column (0..240, steps of 8).
    int scroll() const { return scroll_; }
    // The pattern carried by the pointer, -1 for none.
    int carriedPattern() const { return carried_; }

  private:
    enum class Stroke { None, Tile, LoopStart, SongEnd, Swing };
    enum class Button { None, ScrollLeft, ScrollRight, Stop, Start };
    enum class Menu { None, Mode, Program, Transposition };

    // The grid cell (column 0..15, row 0..15) under a widget offset; false
    // outside the grid.
    static bool cellAt(int ox, int oy, int& column, int& row);
    // The part row of the lists and switches under a y offset, -1 outside.
    static int listRow(int oy);
    int songCode(int column, int row) const { return row * kPositions + scroll_ + column; }
    int entryPattern(int code) const;
    int selectedPattern() const;

    bool pressSelector(int ox, int oy, int x, int y);
    bool pressTransport(int ox, int oy);
    bool pressSwitches(int ox, int oy);
    void pressGrid(int flags, int column, int row, int x, int y);
    void pressRuler(int column);
    void dragRuler(int ox);
    void carry(int pattern, int x, int y);
    Rect tileRect() const;
    void selectionChanged();
    // Redraws one area given in widget offsets (and what lies over it).
    void redrawArea(const Rect& local);

    void drawColumnNumbers(DrawingSurface& surface) const;
    void drawGrid(DrawingSurface& surface);
    void drawRuler(DrawingSurface& surface);
    void drawSelector(DrawingSurface& surface) const;
    void drawLists(DrawingSurface& surface) const;
    void drawButtons(DrawingSurface& surface) const;
    void drawTransport(DrawingSurface& surface) const;
    void drawTile(DrawingSurface& surface, const Rect& at, int pattern, int variant,
                  bool transposed, bool repeated) const;
    Rect local(const Rect& r) const {
        return {rect_.left + r.left, rect_.top + r.top, rect_.left + r.right, rect_.top + r.bottom};
    }

    int scroll_ = 0;
    Stroke stroke_ = Stroke::None;
    Button pressed_ = Button::None;
    int lastColumn_ = -1;  // ruler column under the pointer during a marker drag
    int carried_ = -1;
    Point tileAt_;  // top-left of the carried tile
    float swingAtPress_ = 0.0f;
    int pressY_ = 0;
    Menu menu_ = Menu::None;
    int menuRow_ = 0;
    Point menuAt_;
    int drawnPlay_ = -1;
    int drawnChanges_ = 0;
};

}  // namespace orlo
