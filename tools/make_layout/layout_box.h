// Box: a piece of the built-in layout as the generator composes it: one
// widget with the space it takes (its picture plus the label drawn below it),
// a row or column of boxes, or a module frame around a box. Placing a box at a
// point appends the LayoutRecords of its widgets. A box also knows how far the
// names of its widgets reach beyond its sides (a widget clears a box wider
// than itself before it draws its name), so that neighbours and frames can
// keep clear of them; and rows and columns of frames can be stretched to tile
// an area.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "editor/layout_record.h"

namespace orlo::layout_gen {

struct Binding {
    int type = 0;  // ValueSpace, or a widget-specific space (50..54, 1000)
    int index = 0;
    int tag = 0;
};

// Where placed records go and what they share: page, dialog and the dialog's
// top-left corner (dialog members record their offset from it).
struct Sheet {
    int page = 0;
    int dialog = 0;
    int originX = 0;
    int originY = 0;
    std::vector<LayoutRecord>* records = nullptr;
};

// Pixels between neighbouring boxes of a row or column.
inline constexpr int kGap = 1;
// A label drawn below a widget is one glyph line of the skin's font.
inline constexpr int kLabelHeight = 10;
// A module frame's title strip and left edge, which its content keeps clear of.
inline constexpr int kFrameTitle = 21;
inline constexpr int kFrameEdge = 8;

// Where a frame puts its content: right after its left edge, or far enough
// in that what its widgets draw for their names (the box they clear and the
// text) stays inside the frame, off its left edge and short of its right side,
// where the next frame's edge begins.
enum class FrameMargin { Edge, ClearNames };

class Box {
  public:
    // A widget of `code` at its skin size; the label is the record's label.
    static Box widget(const std::string& code, Binding binding, const std::string& label);
    static Box row(std::vector<Box> boxes, int gap = kGap);
    static Box column(std::vector<Box> boxes, int gap = kGap);
    // A row whose neighbours keep apart as far as their names need: the box a
    // widget clears before it draws its name reaches neither a neighbour's
    // picture nor its name, and no name runs into a neighbour's picture.
    static Box nameRow(std::vector<Box> boxes);
    // Rows whose cells line up in columns, each column as wide as its widest
    // cell and apart from the next as far as the names of any row need.
    static Box grid(const std::vector<std::vector<Box>>& rows);
    // A labelled module frame ("RECT") around `content`.
    static Box frame(const std::string& title, Box content, FrameMargin margin = FrameMargin::Edge);

    int width() const { return width_; }
    int height() const { return height_; }

    // The box grown to `width` x `height` (never shrunk): a frame grows and
    // centres its content in the larger space; a row shares the extra width
    // out among its children that hold frames and makes each as tall as
    // itself, or spreads its widgets apart; a column likewise; a widget keeps
    // its size.
    Box stretched(int width, int height) const;

    void place(int x, int y, const Sheet& sheet) const;

  private:
    enum class Kind { Widget, Row, Column, Frame };
    // What a box draws, from its top-left corner: the widgets' pictures, the
    // boxes they clear for their names and the names' texts.
    struct Shapes {
        std::vector<Rect> pictures, cleared, texts;
        void add(const Shapes& other, int dx, int dy);
        int left() const;   // the least left of the names' boxes and texts
        int right() const;  // the greatest right
    };
    static Box stack(Kind kind, std::vector<Box> boxes, std::vector<int> gaps);
    static int nameGap(const Box& left, const Box& right);
    bool canGrow() const;  // holds a frame
    void collectShapes();  // row and column: from the children where they lie

    Kind kind_ = Kind::Widget;
    LayoutRecord record_;  // widget and frame: code, size, binding, layer, label
    std::vector<Box> children_;
    std::vector<int> gaps_;  // row and column: before each child but the first
    int width_ = 0;
    int height_ = 0;
    Shapes shapes_;
    // Frame: where its content starts, from its top-left corner.
    int contentX_ = 0;
    int contentY_ = 0;
};

// The picture size of a fixed-size widget kind; {0, 0} for kinds sized by
// their record (frames, dialogs, the background).
struct WidgetSize {
    int width;
    int height;
};
WidgetSize widgetSize(const std::string& code);

// The layer a widget kind is drawn on in the built-in layout.
int layerOf(const std::string& code);

// One record, placed at (x, y) with its kind's size unless `size` is given.
LayoutRecord makeRecord(const std::string& code, int x, int y, Binding binding,
                        const std::string& label, const Sheet& sheet, WidgetSize size = {0, 0});

}  // namespace orlo::layout_gen
