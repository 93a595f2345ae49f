#include "tools/make_layout/layout_box.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "params/param_definitions.h"

namespace orlo::layout_gen {
namespace {

enum class Label { None, Below, BelowWhenNamed };

struct KindInfo {
    WidgetSize size;
    Label label;
};

const std::map<std::string, KindInfo>& kinds() {
    static const std::map<std::string, KindInfo> table = {
        {"KNOB", {{42, 42}, Label::Below}},          {"SLDR", {{42, 144}, Label::Below}},
        {"SPIN", {{43, 12}, Label::Below}},          {"MWHL", {{18, 80}, Label::None}},
        {"BTTN", {{28, 21}, Label::BelowWhenNamed}}, {"BTN4", {{21, 78}, Label::None}},
        {"BTN0", {{18, 24}, Label::None}},           {"SBTN", {{47, 19}, Label::None}},
        {"CBTN", {{47, 19}, Label::None}},           {"SGBT", {{18, 18}, Label::None}},
        {"PBTN", {{25, 18}, Label::None}},           {"MBTN", {{21, 16}, Label::None}},
        {"WBTN", {{11, 11}, Label::Below}},          {"SLCT", {{60, 11}, Label::None}},
        {"SLC2", {{43, 12}, Label::BelowWhenNamed}}, {"SLC3", {{92, 14}, Label::BelowWhenNamed}},
        {"EDIT", {{43, 12}, Label::Below}},          {"EDTB", {{92, 14}, Label::Below}},
        {"IFLD", {{48, 14}, Label::None}},           {"ADSR", {{188, 62}, Label::None}},
        {"WEDT", {{521, 134}, Label::None}},         {"LMTR", {{13, 104}, Label::None}},
        {"KEYB", {{747, 120}, Label::None}},         {"SOSQ", {{929, 268}, Label::None}},
        {"STSQ", {{929, 383}, Label::None}},         {"SCTR", {{836, 66}, Label::None}},
        {"BTN6", {{20, 20}, Label::None}},           {"BTN7", {{15, 20}, Label::None}},
        {"BTN8", {{22, 20}, Label::None}},           {"BIFL", {{92, 14}, Label::None}},
    };
    return table;
}

// Whether the parameter table names the bound value (the label some kinds
// draw below themselves).
bool hasName(Binding b) {
    if (b.type != 0 && b.type != 1 && b.type != 2 && b.type != 9) return false;
    const ParamDef* def =
        ParamDefinitions::instance().find(static_cast<ValueSpace>(b.type), b.index);
    return def != nullptr && def->name != nullptr && def->name[0] != '\0';
}

}  // namespace

WidgetSize widgetSize(const std::string& code) {
    const auto it = kinds().find(code);
    return it == kinds().end() ? WidgetSize{0, 0} : it->second.size;
}

int layerOf(const std::string& code) {
    if (code == "BKGD" || code == "DLOG") return 0;
    if (code == "RECT" || code == "SOSQ" || code == "STSQ" || code == "KEYB") return 1;
    return 2;
}

LayoutRecord makeRecord(const std::string& code, int x, int y, Binding binding,
                        const std::string& label, const Sheet& sheet, WidgetSize size) {
    if (size.width == 0) size = widgetSize(code);
    LayoutRecord r;
    r.code = code;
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
    const bool labelled =
        info.label == Label::Below || (info.label == Label::BelowWhenNamed && hasName(binding));
    box.width_ = info.size.width;
    box.height_ = info.size.height + (labelled ? kLabelHeight : 0);
    return box;
}

Box Box::row(std::vector<Box> boxes, int gap) {
    return stack(Kind::Row, std::move(boxes), gap);
}

Box Box::column(std::vector<Box> boxes, int gap) {
    return stack(Kind::Column, std::move(boxes), gap);
}

Box Box::stack(Kind kind, std::vector<Box> boxes, int gap) {
    Box box;
    box.kind_ = kind;
    box.gap_ = gap;
    const bool across = kind == Kind::Row;
    int& along = across ? box.width_ : box.height_;
    int& beside = across ? box.height_ : box.width_;
    for (Box& b : boxes) {
        along += (across ? b.width_ : b.height_) + (box.children_.empty() ? 0 : gap);
        beside = std::max(beside, across ? b.height_ : b.width_);
        box.children_.push_back(std::move(b));
    }
    return box;
}

Box Box::frame(const std::string& title, Box content) {
    Box box;
    box.kind_ = Kind::Frame;
    box.record_.code = "RECT";
    box.record_.label = title;
    box.width_ = kFrameEdge + content.width_ + 1;
    box.height_ = kFrameTitle + content.height_ + 1;
    box.children_.push_back(std::move(content));
    return box;
}

void Box::place(int x, int y, const Sheet& sheet) const {
    const Binding binding{record_.type, record_.index, record_.tag};
    switch (kind_) {
        case Kind::Widget:
            sheet.records->push_back(makeRecord(record_.code, x, y, binding, record_.label, sheet));
            break;
        case Kind::Frame:
            sheet.records->push_back(makeRecord("RECT", x, y, binding, record_.label, sheet,
                                                WidgetSize{width_, height_}));
            children_.front().place(x + kFrameEdge, y + kFrameTitle, sheet);
            break;
        case Kind::Row:
        case Kind::Column:
            for (const Box& b : children_) {
                b.place(x, y, sheet);
                (kind_ == Kind::Row ? x : y) += (kind_ == Kind::Row ? b.width_ : b.height_) + gap_;
            }
            break;
    }
}

}  // namespace orlo::layout_gen
