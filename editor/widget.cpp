/*
 * Implements the base Widget's default hooks and the helpers its kinds share: copying layout
 * records, design-mode moves, the fade countdown and label drawing in the editor's colours. Value
 * reads and writes, and every use of the surface, skin, parameter table or model, go through the
 * panel pointer that place() sets, so these helpers need the widget placed first. Each widget owns
 * a PropertiesHandler that shows its binding, dialog, size and label as texts and writes edited
 * texts back into the widget.
 */
#include "editor/widget.h"

#include <algorithm>
#include <charconv>

#include "editor/drawing_surface.h"
#include "editor/editor_model.h"
#include "editor/widget_panel.h"
#include "params/parameter_table.h"

namespace orlo {
namespace {

// Skips leading spaces, then needs the rest to be one whole int: " 42" gives 42 and true, while
// "42x", "42 " or "" answer false, as does text out of int's range.
bool parseInt(const std::string& text, int& out) {
    const char* first = text.data();
    const char* last = first + text.size();
    while (first != last && *first == ' ') ++first;
    const auto [end, error] = std::from_chars(first, last, out);
    return error == std::errc() && end == last;
}

// The properties dialog's view of one widget: its binding, dialog and size as
// decimal texts, and its label.
class PropertiesHandler final : public DialogHandler {
  public:
    explicit PropertiesHandler(Widget& widget) : widget_(widget) {}

    int dialogNumber() const override { return dialog_id::kProperties; }

    // Width and Height come from the current rectangle; an unknown field leaves "n/a" in text and
    // answers false.
    bool getText(const std::string& field, std::string& text) override {
        const Rect& r = widget_.rect();
        if (field == "Typ") {
            text = std::to_string(widget_.type());
        } else if (field == "Index") {
            text = std::to_string(widget_.index());
        } else if (field == "Dialog ID") {
            text = std::to_string(widget_.dialog());
        } else if (field == "Width") {
            text = std::to_string(r.width());
        } else if (field == "Height") {
            text = std::to_string(r.height());
        } else if (field == "Label") {
            text = widget_.label();
        } else {
            text = "n/a";
            return false;
        }
        return true;
    }

    // The label is taken as given (setLabel cuts it), while the other fields need a whole integer;
    // on failure nothing changes and false is answered.
    bool setText(const std::string& field, const std::string& text) override {
        if (field == "Label") {
            widget_.setLabel(text);
            return true;
        }
        int number = 0;
        const bool known = field == "Typ" || field == "Index" || field == "Dialog ID" ||
                           field == "Width" || field == "Height";
        if (!known || !parseInt(text, number)) return false;
        Rect r = widget_.rect();
        if (field == "Typ") {
            // bind sets both halves, so the half not being edited is passed back unchanged.
            widget_.bind(number, widget_.index());
        } else if (field == "Index") {
            widget_.bind(widget_.type(), number);
        } else if (field == "Dialog ID") {
            widget_.setDialog(number);
        } else {
            // Sizes below 1 are refused; the size keeps the left or top edge and moves the
            // opposite one, e.g. left 100 and Width "40" give right 140.
            if (number < 1) return false;
            (field == "Width" ? r.right = r.left + number : r.bottom = r.top + number);
            widget_.setRect(r);
            widget_.layoutChanged();
        }
        return true;
    }

  private:
    Widget& widget_;
};

}  // namespace

// The handler keeps a reference to this widget and is owned by it, so it never outlives it.
Widget::Widget() : properties_(std::make_unique<PropertiesHandler>(*this)) {}

Widget::~Widget() = default;

void Widget::mouseDown(int, int, int) {}
void Widget::mouseUp(int, int, int) {}
void Widget::mouseDrag(int, int, int) {}

bool Widget::wheel(int, int, int, int) {
    return false;
}

bool Widget::keyDown(int, int, int) {
    return false;
}

void Widget::menuChoice(int) {}

// Only layout fields go into the record; the current value, text and selection are not kept.
LayoutRecord Widget::record() const {
    LayoutRecord r;
    r.code = std::string(typeCode());
    r.rect = rect_;
    r.x = position_.x;
    r.y = position_.y;
    r.type = type_;
    r.index = index_;
    r.tag = tag_;
    r.page = page_;
    r.dialog = dialog_;
    r.layer = layer_;
    r.label = label_;
    return r;
}

void Widget::readRecord(const LayoutRecord& record) {
    rect_ = record.rect;
    position_ = {record.x, record.y};
    type_ = record.type;
    index_ = record.index;
    tag_ = record.tag;
    page_ = record.page;
    dialog_ = record.dialog;
    layer_ = record.layer;
    // setLabel cuts an overlong label; layoutChanged runs last so inner geometry follows the new
    // rectangle and position.
    setLabel(record.label);
    layoutChanged();
}

bool Widget::containsPoint(int, int) const {
    return true;
}

// The rectangle and position move by the same offset: rect (10,20,60,40) moved to (30,25) shifts
// by 20 and 5 to (30,25,80,45), and the answer (10,20,80,45) covers both places for redrawing.
Rect Widget::designMove(int x, int y) {
    const Rect old = rect_;
    const int dx = x - rect_.left;
    const int dy = y - rect_.top;
    rect_ = {rect_.left + dx, rect_.top + dy, rect_.right + dx, rect_.bottom + dy};
    position_ = {position_.x + dx, position_.y + dy};
    layoutChanged();
    return unite(old, rect_);
}

Rect Widget::draw(DrawingSurface&) {
    return {};
}

int Widget::clickMenu(int, int) {
    return 0;
}

int Widget::contextMenu(int, int) {
    return 0;
}

int Widget::parameterMenu(int, int) {
    // The binding type is taken as the value space the table's menu is looked up in.
    return parameters().contextMenu(static_cast<ValueSpace>(type_), index_);
}

void Widget::setLabel(std::string_view label) {
    // Keeps at most kLabelLimit (31) characters.
    label_ = std::string(label.substr(0, kLabelLimit));
}

void Widget::setShown(bool shown) {
    // Setting the same state again returns early, so a running fade is not restarted.
    if (shown == shown_) return;
    shown_ = shown;
    fadeCountdown_ = kFadeSteps;
}

bool Widget::advanceFade() {
    // A countdown of -1 means no fade: from 10, ten calls answer true (9 down to 0), the eleventh
    // drops to -1 and answers false, and later calls change nothing.
    if (fadeCountdown_ < 0) return false;
    --fadeCountdown_;
    return fadeCountdown_ >= 0;
}

DrawingSurface& Widget::surface() const {
    return panel_->surface();
}

const Skin& Widget::skin() const {
    return panel_->skin();
}

ParameterTable& Widget::parameters() const {
    return panel_->parameters();
}

EditorModel& Widget::model() const {
    return panel_->model();
}

float Widget::getValue(int type, int index) const {
    return panel_->model().editorValue(type, index);
}

ValueText Widget::getText(int type, int index) const {
    return panel_->model().editorText(type, index);
}

void Widget::setValue(int type, int index, float value) {
    panel_->model().setEditorValue(type, index, value);
}

void Widget::redraw() {
    panel_->redrawWidget(*this);
}

void Widget::drawSelectionFrame(DrawingSurface& surface) const {
    // The previous pen is put back so the next drawer finds the surface as it was.
    const ColourRef pen = surface.setPen(widget_colour::kSelectionFrame);
    surface.frameRect(rect_);
    surface.setPen(pen);
}

bool Widget::isModulationDestination() const {
    return panel_->isModulationDestination(*this);
}

bool Widget::isInactive() const {
    return panel_->isInactive(*this);
}

void Widget::drawValueLabel(DrawingSurface& surface, int x, int y, int width,
                            std::string_view text) const {
    const int height = surface.font().glyphHeight();
    // The text is drawn transparent, so outside dialogs the box is filled first or the old text
    // would show through.
    if (!inDialog()) surface.drawBackground({x, y, x + width, y + height});
    ColourRef ink = inDialog() ? widget_colour::kDialogLabel : widget_colour::kPageLabel;
    if (selected_ || isModulationDestination()) ink = widget_colour::kHighlight;
    const ColourRef pen = surface.setPen(ink);
    // The text is centred on x + width / 2, e.g. x 100 and width 60 centre it at 130.
    surface.drawText(x + width / 2, y, text,
                     text_flag::kCentre | text_flag::kTransparent | text_flag::kShadowBelow, 2,
                     width);
    surface.setPen(pen);
}

void Widget::drawTwoTextLabel(DrawingSurface& surface, int x, int y, int width,
                              std::string_view first, std::string_view second) const {
    const int height = surface.font().glyphHeight();
    if (!inDialog()) surface.drawBackground({x, y, x + width, y + height});
    ColourRef ink = widget_colour::kPageLabel;
    std::string_view text = first;
    // Selection wins over modulation highlighting and alone switches to the second text; the ink
    // is grey-blue even inside dialogs.
    if (selected_) {
        ink = widget_colour::kHighlight;
        text = second;
    } else if (isModulationDestination()) {
        ink = widget_colour::kHighlight;
    }
    const ColourRef pen = surface.setPen(ink);
    surface.drawText(x + width / 2, y, text,
                     text_flag::kCentre | text_flag::kTransparent | text_flag::kShadowBelow, 2,
                     width);
    surface.setPen(pen);
}

void Widget::drawDarkLabel(DrawingSurface& surface, int y, std::string_view text) const {
    const ColourRef pen = surface.setPen(rgb(0, 0, 0));
    // The centre and clipping width come from the widget's own rectangle rather than passed-in
    // values.
    surface.drawText(rect_.left + rect_.width() / 2, y, text,
                     text_flag::kCentre | text_flag::kTransparent, 2, rect_.width());
    surface.setPen(pen);
}

void Widget::drawTitle(DrawingSurface& surface, int x, int y, std::string_view text) {
    const ColourRef pen = surface.setPen(widget_colour::kDialogLabel);
    surface.drawText(x, y, text, text_flag::kTransparent | text_flag::kShadowBelow, 2, 0);
    surface.setPen(pen);
}

}  // namespace orlo
