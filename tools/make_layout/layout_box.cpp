/*
 * Lays out the built-in layout's widgets and turns them into LayoutRecords. Box::widget sizes one
 * widget from the kind table and records the box it clears and the text it draws for its
 * parameter-table name. row, column, nameRow, grid and frame nest those boxes and add up their
 * sizes and shapes; nameGap widens gaps until the neighbours' names stop clashing. A finished tree
 * can be grown by stretched and is then placed at a point. place walks the tree with the same
 * offset arithmetic as stack and collectShapes, and appends one record per widget and frame
 * through makeRecord.
 */
#include "tools/make_layout/layout_box.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "editor/bitmap_font.h"
#include "editor/skin_bitmap.h"
#include "editor/skin_ids.h"
#include "params/param_definitions.h"
#include "platform/resources.h"

namespace orlo::layout_gen {
namespace {

// None never adds a label row; Below always does; BelowWhenNamed does only when the bound value's
// table name passes isShown.
enum class Label { None, Below, BelowWhenNamed };

// size is the picture alone; the label row is added by Box::widget. reach defaults to 0, so kinds
// without it clear a box only as wide as their picture.
struct KindInfo {
    WidgetSize size;
    Label label;
    int reach = 0;  // of the box cleared for the name, beyond each side
};

// The box a widget clears for its name reaches this far beyond its sides.
constexpr int kNameReach = 10;
// The wave buttons clear only 2 pixels beyond each side, since their names are a single letter.
constexpr int kWaveButtonNameReach = 2;
// A frame's left edge strip, drawn over the first pixels of its width.
constexpr int kFrameEdgeStrip = 7;
// A button's name starts this far above its picture's bottom.
constexpr int kButtonNameRise = 6;

// Built once, on the first call. Codes missing here (RECT, DLOG, BKGD) make widgetSize return {0,
// 0} and make Box::widget throw.
const std::map<std::string, KindInfo>& kinds() {
    static const std::map<std::string, KindInfo> table = {
        {"KNOB", {{42, 42}, Label::Below, kNameReach}},
        {"SKNB", {{32, 32}, Label::Below, kNameReach}},
        {"SLDR", {{42, 144}, Label::Below, kNameReach}},
        {"SSLD", {{32, 144}, Label::Below, kNameReach}},
        {"SPIN", {{43, 12}, Label::Below, kNameReach}},
        {"MWHL", {{18, 80}, Label::None}},
        {"BTTN", {{28, 21}, Label::BelowWhenNamed}},
        {"BTN4", {{21, 78}, Label::None}},
        {"BTN0", {{18, 24}, Label::None}},
        {"SBTN", {{47, 19}, Label::None}},
        {"CBTN", {{47, 19}, Label::None}},
        {"SGBT", {{18, 18}, Label::None}},
        {"PBTN", {{25, 18}, Label::None}},
        {"MBTN", {{21, 16}, Label::None}},
        {"WBTN", {{11, 11}, Label::Below, kWaveButtonNameReach}},
        {"SLCT", {{60, 11}, Label::None}},
        {"SLC2", {{43, 12}, Label::BelowWhenNamed, kNameReach}},
        {"SLC3", {{92, 14}, Label::BelowWhenNamed, kNameReach}},
        {"EDIT", {{43, 12}, Label::Below}},
        {"EDTB", {{92, 14}, Label::Below}},
        {"IFLD", {{48, 14}, Label::None}},
        {"ADSR", {{188, 62}, Label::None}},
        {"WEDT", {{521, 134}, Label::None}},
        {"LMTR", {{13, 104}, Label::None}},
        {"KEYB", {{747, 120}, Label::None}},
        {"SOSQ", {{929, 268}, Label::None}},
        {"STSQ", {{929, 383}, Label::None}},
        {"SCTR", {{836, 66}, Label::None}},
        {"BTN6", {{20, 20}, Label::None}},
        {"BTN7", {{15, 20}, Label::None}},
        {"BTN8", {{22, 20}, Label::None}},
        {"BIFL", {{92, 14}, Label::None}},
    };
    return table;
}

// The name the parameter table gives the bound value ("" for other spaces).
std::string nameOf(Binding b) {
    // Only spaces 0, 1, 2 and 9 are looked up. A value missing from the table, or one without a
    // name, yields "undef", which isShown then rejects.
    if (b.type != 0 && b.type != 1 && b.type != 2 && b.type != 9) return "";
    const ParamDef* def =
        ParamDefinitions::instance().find(static_cast<ValueSpace>(b.type), b.index);
    return def != nullptr && def->name != nullptr ? def->name : "undef";
}

// Whether a widget shows that name (the table marks values without one).
bool isShown(const std::string& name) {
    // An empty name is not shown either, so a binding in another space never gets a BelowWhenNamed
    // label.
    return !name.empty() && name != "n/a" && name != "undef";
}

// The width in pixels of a name as the widgets draw it: the skin's font with
// 2 quarter pixels between glyphs, and the shadow one pixel to the right.
int nameWidth(const std::string& name) {
    // Loaded once, on the first measurement. If the font data is missing, the constructor throws
    // out of the static's initialisation, so a later call tries to load it again.
    static const struct Font {
        SkinBitmap strip;
        BitmapFont font;
        Font() {
            const ResourceDirectory& resources = embeddedResources();
            strip.useInPlace(resources.find(ResourceType::Bitmap, skin_id::kFontStrip));
            if (!font.setSlot(0, &strip, resources.find(ResourceType::Data, skin_id::kFontStrip))) {
                throw std::runtime_error("the skin's font is missing");
            }
            font.setSpacing(2);
        }
    } metrics;
    // Rounds the measured quarter pixels up to whole pixels and adds the shadow's pixel: a measure
    // of 130 gives (133 / 4) + 1 = 34.
    return (metrics.font.measure(name) + 3) / 4 + 1;
}

}  // namespace

WidgetSize widgetSize(const std::string& code) {
    const auto it = kinds().find(code);
    // An unknown code gets {0, 0}; makeRecord then finds no size either and writes an empty rect.
    return it == kinds().end() ? WidgetSize{0, 0} : it->second.size;
}

int layerOf(const std::string& code) {
    // Background and dialogs go on layer 0; frames, the two sequencers and the keyboard on layer
    // 1; every other kind on layer 2.
    if (code == "BKGD" || code == "DLOG") return 0;
    if (code == "RECT" || code == "SOSQ" || code == "STSQ" || code == "KEYB") return 1;
    return 2;
}

LayoutRecord makeRecord(const std::string& code, int x, int y, Binding binding,
                        const std::string& label, const Sheet& sheet, WidgetSize size) {
    // A width of 0 means "use the kind's size", even when a height was given.
    if (size.width == 0) size = widgetSize(code);
    LayoutRecord r;
    r.code = code;
    // rect is always in page coordinates. x and y get offsets only for dialog members and are
    // otherwise left as LayoutRecord initialises them.
    r.rect = Rect{x, y, x + size.width, y + size.height};
    if (sheet.dialog != 0) {
        r.x = x - sheet.originX;
        r.y = y - sheet.originY;
    }
    r.type = binding.type;
    r.index = binding.index;
    r.tag = binding.tag;
    r.page = sheet.page;
    r.dialog = sheet.dialog;
    r.layer = layerOf(code);
    r.label = label;
    return r;
}

// Throws for kinds without a fixed size. The box's height includes kLabelHeight whenever a label
// is drawn, but the record placed later gets only the picture's size.
Box Box::widget(const std::string& code, Binding binding, const std::string& label) {
    const auto it = kinds().find(code);
    if (it == kinds().end()) throw std::invalid_argument("no fixed size for " + code);
    Box box;
    box.kind_ = Kind::Widget;
    box.record_.code = code;
    box.record_.type = binding.type;
    box.record_.index = binding.index;
    box.record_.tag = binding.tag;
    box.record_.label = label;
    const KindInfo& info = it->second;
    const std::string name = nameOf(binding);
    const bool labelled =
        info.label == Label::Below || (info.label == Label::BelowWhenNamed && isShown(name));
    box.width_ = info.size.width;
    box.height_ = info.size.height + (labelled ? kLabelHeight : 0);
    box.shapes_.pictures.push_back({0, 0, info.size.width, info.size.height});
    if (labelled && code != "EDIT" && code != "EDTB") {  // those two name themselves above
        // The name is centred below the widget and cut to the cleared box
        // (a button's is never cut and rises into its picture). The wave
        // buttons are named after their spectra.
        const int width = nameWidth(code != "WBTN" ? name : binding.index == 0 ? "A" : "B");
        const int boxWidth = box.width_ + 2 * info.reach;
        // Example: a KNOB is 42 wide with reach 10, so its cleared box is 62. A 70-pixel name is
        // cut to 62 and starts at 21 - 31 = -10. A BTTN's 40-pixel name is never cut and starts at
        // 14 - 20 = -6.
        const int text = code == "BTTN" ? width : std::min(width, boxWidth);
        const int textLeft = box.width_ / 2 - text / 2;
        const int line = info.size.height;
        box.shapes_.cleared.push_back(
            {-info.reach, line, box.width_ + info.reach, line + kLabelHeight});
        box.shapes_.texts.push_back({textLeft, code == "BTTN" ? line - kButtonNameRise : line,
                                     textLeft + text, line + kLabelHeight});
    }
    return box;
}

Box Box::row(std::vector<Box> boxes, int gap) {
    std::vector<int> gaps(boxes.size(), gap);
    // The same gap goes before every child; stack ignores the first one.
    return stack(Kind::Row, std::move(boxes), std::move(gaps));
}

Box Box::column(std::vector<Box> boxes, int gap) {
    std::vector<int> gaps(boxes.size(), gap);
    return stack(Kind::Column, std::move(boxes), std::move(gaps));
}

Box Box::nameRow(std::vector<Box> boxes) {
    std::vector<int> gaps(boxes.size(), kGap);
    // gaps[0] stays kGap and is never used. Each later gap is the least that keeps that pair's
    // names clear, so gaps can differ along the row.
    for (std::size_t i = 1; i < boxes.size(); ++i) gaps[i] = nameGap(boxes[i - 1], boxes[i]);
    return stack(Kind::Row, std::move(boxes), std::move(gaps));
}

// Copies all three lists shifted by (dx, dy), as a child's shapes are seen from its parent's
// corner.
void Box::Shapes::add(const Shapes& other, int dx, int dy) {
    auto moved = [dx, dy](Rect r) {
        return Rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    };
    for (const Rect& r : other.pictures) pictures.push_back(moved(r));
    for (const Rect& r : other.cleared) cleared.push_back(moved(r));
    for (const Rect& r : other.texts) texts.push_back(moved(r));
}

// Starts from 0 and ignores pictures, so the result is never positive. A negative value is how far
// a name's box or text reaches left of the box.
int Box::Shapes::left() const {
    int least = 0;
    for (const auto* list : {&cleared, &texts}) {
        for (const Rect& r : *list) least = std::min(least, r.left);
    }
    return least;
}

// Starts from 0, so the result is never negative; subtract the box's width to get how far names
// reach past its right side.
int Box::Shapes::right() const {
    int most = 0;
    for (const auto* list : {&cleared, &texts}) {
        for (const Rect& r : *list) most = std::max(most, r.right);
    }
    return most;
}

Box Box::grid(const std::vector<std::vector<Box>>& rows) {
    std::size_t columns = 0;
    // Rows may have different lengths; the widest row fixes the column count, and a shorter row
    // fills only its first columns.
    for (const auto& cells : rows) columns = std::max(columns, cells.size());
    std::vector<int> widths(columns, 0);
    for (const auto& cells : rows) {
        for (std::size_t c = 0; c < cells.size(); ++c) {
            widths[c] = std::max(widths[c], cells[c].width_);
        }
    }
    // Each cell in a slot of its column's width and its row's height.
    std::vector<std::vector<Box>> slots;
    for (const auto& cells : rows) {
        int height = 0;
        for (const Box& cell : cells) height = std::max(height, cell.height_);
        std::vector<Box>& line = slots.emplace_back();
        for (std::size_t c = 0; c < cells.size(); ++c) {
            // Each cell is wrapped in a one-child row and then given its column's width and its
            // row's height. The shapes stay those of the cell, so nameGap still sees only what the
            // cell draws, and the cell stays at the slot's top-left.
            Box slot = stack(Kind::Row, {cells[c]}, {0});
            slot.width_ = widths[c];
            slot.height_ = height;
            line.push_back(std::move(slot));
        }
    }
    std::vector<int> gaps(columns, kGap);
    for (const auto& line : slots) {
        for (std::size_t c = 1; c < line.size(); ++c) {
            // A column's gap is the largest any row needs there, so columns keep lining up from
            // row to row.
            gaps[c] = std::max(gaps[c], nameGap(line[c - 1], line[c]));
        }
    }
    std::vector<Box> lines;
    for (auto& line : slots) {
        // A row takes only as many gaps as it has cells; the first one goes unused.
        std::vector<int> lineGaps(gaps.begin(), gaps.begin() + static_cast<long>(line.size()));
        lines.push_back(stack(Kind::Row, std::move(line), std::move(lineGaps)));
    }
    // Rows are stacked with the default one-pixel gap.
    return column(std::move(lines));
}

// Tries gaps from kGap upward and puts the right box at left width plus gap until none of the
// seven checked pairs intersect. Two cleared boxes may overlap, as may two pictures. The loop ends
// because every rect is finite.
int Box::nameGap(const Box& left, const Box& right) {
    auto meets = [](const std::vector<Rect>& a, const std::vector<Rect>& b, int dx) {
        for (const Rect& r : a) {
            for (const Rect& q : b) {
                if (!intersect(r, Rect{q.left + dx, q.top, q.right + dx, q.bottom}).empty()) {
                    return true;
                }
            }
        }
        return false;
    };
    const Shapes& a = left.shapes_;
    const Shapes& b = right.shapes_;
    for (int gap = kGap;; ++gap) {
        const int dx = left.width_ + gap;
        const bool clash = meets(a.cleared, b.pictures, dx) || meets(a.cleared, b.texts, dx) ||
                           meets(a.texts, b.pictures, dx) || meets(a.texts, b.texts, dx) ||
                           meets(a.pictures, b.cleared, dx) || meets(a.texts, b.cleared, dx) ||
                           meets(a.pictures, b.texts, dx);
        if (!clash) return gap;
    }
}

// gaps needs at least one entry per box, and gaps[0] is skipped. A row of two labelled KNOBs (42 x
// 52) with gap 1 is 85 wide and 52 tall.
Box Box::stack(Kind kind, std::vector<Box> boxes, std::vector<int> gaps) {
    Box box;
    box.kind_ = kind;
    const bool across = kind == Kind::Row;
    int& along = across ? box.width_ : box.height_;
    int& beside = across ? box.height_ : box.width_;
    std::vector<int> offsets;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (i > 0) along += gaps[i];
        offsets.push_back(along);
        along += across ? boxes[i].width_ : boxes[i].height_;
        beside = std::max(beside, across ? boxes[i].height_ : boxes[i].width_);
    }
    box.children_ = std::move(boxes);
    box.gaps_ = std::move(gaps);
    // Needs children_ and gaps_ set first, since it recomputes the children's offsets from them.
    box.collectShapes();
    return box;
}

Box Box::frame(const std::string& title, Box content, FrameMargin margin) {
    Box box;
    box.kind_ = Kind::Frame;
    box.record_.code = "RECT";
    box.record_.label = title;
    int left = 0, right = 0;
    if (margin == FrameMargin::ClearNames) {
        // The content moves right only as far as names reach past the pixel between the edge strip
        // and kFrameEdge: with left() at -10, left is 9 and the content starts at x 17.
        left = std::max(0, -content.shapes_.left() - (kFrameEdge - kFrameEdgeStrip));
        // With names reaching 10 pixels past the content's right side, right is 10 - 1 = 9.
        right = std::max(0, content.shapes_.right() - content.width_ - 1);
    }
    box.contentX_ = kFrameEdge + left;
    box.contentY_ = kFrameTitle;
    // Width is edge, margins, content and one more pixel; height is title, content and one more
    // pixel.
    box.width_ = kFrameEdge + left + content.width_ + right + 1;
    box.height_ = kFrameTitle + content.height_ + 1;
    // Beside other boxes a frame counts as one picture.
    box.shapes_.pictures.push_back({0, 0, box.width_, box.height_});
    // The content is the frame's only child, which place and stretched read through children_.
    box.children_.push_back(std::move(content));
    return box;
}

Box Box::stretched(int width, int height) const {
    Box box = *this;
    // Clamping first means a smaller request leaves that side unchanged.
    width = std::max(width, width_);
    height = std::max(height, height_);
    switch (kind_) {
        case Kind::Widget:
            return box;
        case Kind::Frame:
            // Only the content's offset moves, by half the extra: a frame grown from 100 to 121
            // pixels shifts its content 10 to the right, and the content itself is not stretched.
            box.contentX_ += (width - width_) / 2;
            box.contentY_ += (height - height_) / 2;
            break;
        case Kind::Row:
        case Kind::Column: {
            // The extra length goes in equal shares (the first ones taking the
            // odd pixels) to the children that can grow, or else to the gaps
            // between them, spreading the widgets apart.
            const bool across = kind_ == Kind::Row;
            const int count = static_cast<int>(children_.size());
            int extra = across ? width - width_ : height - height_;
            if (canGrow()) {
                for (int i = 0; i < count; ++i) {
                    // Each share is the remaining extra divided by the children still to serve: 7
                    // pixels over 3 children gives 2, 2 and 3. Every child also takes the full
                    // cross size.
                    const int share = extra / (count - i);
                    extra -= share;
                    const Box& c = children_[i];
                    box.children_[i] = across ? c.stretched(c.width_ + share, height)
                                              : c.stretched(width, c.height_ + share);
                }
            } else {
                // Only the count - 1 gaps between children take shares, so a single child leaves
                // the extra as empty space at the end.
                for (int i = 1; i < count; ++i) {
                    const int share = extra / (count - i);
                    extra -= share;
                    box.gaps_[i] += share;
                }
            }
            break;
        }
    }
    box.width_ = width;
    box.height_ = height;
    if (kind_ == Kind::Frame) {
        // A frame still counts as one picture, now at its new size; rows and columns rebuild their
        // shapes from the stretched children.
        box.shapes_.pictures = {{0, 0, width, height}};
    } else {
        box.collectShapes();
    }
    return box;
}

// Uses the same offsets as stack and place; the three must stay in step, or names will be checked
// where they are not drawn.
void Box::collectShapes() {
    shapes_ = {};
    int along = 0;
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (i > 0) along += gaps_[i];
        const bool across = kind_ == Kind::Row;
        shapes_.add(children_[i].shapes_, across ? along : 0, across ? 0 : along);
        along += across ? children_[i].width_ : children_[i].height_;
    }
}

bool Box::canGrow() const {
    // Recursive: a row or column can grow only if some descendant is a frame, and a widget has no
    // children, so it cannot.
    if (kind_ == Kind::Frame) return true;
    return std::any_of(children_.begin(), children_.end(),
                       [](const Box& b) { return b.canGrow(); });
}

void Box::place(int x, int y, const Sheet& sheet) const {
    const Binding binding{record_.type, record_.index, record_.tag};
    switch (kind_) {
        case Kind::Widget:
            // A widget's record gets its kind's size at the absolute point; the label row is only
            // space in the layout.
            sheet.records->push_back(makeRecord(record_.code, x, y, binding, record_.label, sheet));
            break;
        case Kind::Frame:
            sheet.records->push_back(makeRecord("RECT", x, y, binding, record_.label, sheet,
                                                WidgetSize{width_, height_}));
            // The frame's record is appended before its content's, at the size the box reached
            // after any stretching.
            children_.front().place(x + contentX_, y + contentY_, sheet);
            break;
        case Kind::Row:
        case Kind::Column:
            for (std::size_t i = 0; i < children_.size(); ++i) {
                const Box& b = children_[i];
                // x and y are copies, so stepping them across the children does not move the
                // caller's point.
                if (i > 0) (kind_ == Kind::Row ? x : y) += gaps_[i];
                b.place(x, y, sheet);
                (kind_ == Kind::Row ? x : y) += kind_ == Kind::Row ? b.width_ : b.height_;
            }
            break;
    }
}

}  // namespace orlo::layout_gen
