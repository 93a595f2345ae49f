// Box: a piece of the built-in layout as the generator composes it: one
// widget with the space it takes (its picture plus the label drawn below it),
// a row or column of boxes, or a module frame around a box. Placing a box at a
// point appends the LayoutRecords of its widgets.
#pragma once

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

class Box {
  public:
    // A widget of `code` at its skin size; the label is the record's label.
    static Box widget(const std::string& code, Binding binding, const std::string& label);
    static Box row(std::vector<Box> boxes, int gap = kGap);
    static Box column(std::vector<Box> boxes, int gap = kGap);
    // A labelled module frame ("RECT") around `content`.
    static Box frame(const std::string& title, Box content);

    int width() const { return width_; }
    int height() const { return height_; }

    void place(int x, int y, const Sheet& sheet) const;

  private:
    enum class Kind { Widget, Row, Column, Frame };
    static Box stack(Kind kind, std::vector<Box> boxes, int gap);

    Kind kind_ = Kind::Widget;
    LayoutRecord record_;  // widget and frame: code, size, binding, layer, label
    std::vector<Box> children_;
    int gap_ = kGap;
    int width_ = 0;
    int height_ = 0;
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
