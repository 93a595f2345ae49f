// Widget: one visible element of the editor, a rectangle of the 1000 x 720
// canvas bound to one value of the synthesizer (binding type = value space,
// index, and a tag free for the kind). Every kind (knob, button, frame,
// dialog, ...) derives from it and overrides what it draws and how it reacts
// to the mouse, keys and the 50 ms idle tick. Widgets live in a WidgetPanel,
// which decides what is visible and who gets input; they read and write
// values only through the panel's editor model.
// Everything here runs on the editor's (user-interface) thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "editor/dialog_handler.h"
#include "editor/layout_record.h"
#include "editor/rect.h"
#include "params/value_text.h"

namespace orlo {

class DrawingSurface;
class EditorModel;
class ParameterTable;
class Skin;
class WidgetPanel;

struct Point {
    int x = 0;
    int y = 0;
};

// Key-state bits of mouse events, as the window reports them.
namespace mouse_flag {
inline constexpr int kLeft = 0x01;
inline constexpr int kShift = 0x04;
inline constexpr int kControl = 0x08;
}  // namespace mouse_flag

class Widget {
  public:
    static constexpr int kLabelLimit = 31;
    static constexpr int kDialogLayerOffset = 100;
    static constexpr int kFadeSteps = 10;

    Widget();
    virtual ~Widget();
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    // ---- Kind behaviour (base answers in brackets) ----
    virtual std::string_view typeCode() const = 0;
    bool isSelected() const { return selected_; }
    virtual void select() { selected_ = true; }
    virtual void deselect() { selected_ = false; }
    // After the panel handed over its surface, skin, table and model.
    // [current value 0]
    virtual void attach() { value_ = 0; }
    virtual void mouseDown(int flags, int x, int y);
    virtual void mouseUp(int flags, int x, int y);
    // The pointer moves while the left button is held on this widget.
    virtual void mouseDrag(int flags, int x, int y);
    // steps: +1 per wheel notch away from the user. Answers whether used.
    virtual bool wheel(int flags, int x, int y, int steps);
    // Answers whether the key was used. [false]
    virtual bool keyDown(int virtualKey, int character, int keyData);
    // A value chosen from a popup menu opened for this widget.
    virtual void menuChoice(int value);
    // The idle hook, when the widget neither fades nor waits to redraw.
    virtual void tick() {}
    // The widget's layout record; `readRecord` takes its fields and then
    // calls layoutChanged().
    virtual LayoutRecord record() const;
    virtual void readRecord(const LayoutRecord& record);
    // Refines the rectangle hit test. [true]
    virtual bool containsPoint(int x, int y) const;
    // Design-mode drag: moves the top-left corner to (x, y); answers the
    // union of the old and new rectangle.
    virtual Rect designMove(int x, int y);
    // Rectangle or position changed: recompute inner geometry.
    virtual void layoutChanged() {}
    // Draws into the surface's back buffer; answers the rectangle drawn.
    virtual Rect draw(DrawingSurface& surface);
    // Popup menu to open on a left click (0 none) and where.
    virtual int clickMenu(int x, int y);
    virtual Point clickMenuPosition() const { return {}; }
    // The widget's own right-click menu (0 none) and where.
    virtual int contextMenu(int x, int y);
    virtual Point contextMenuPosition() const { return {}; }
    // Whether the widget has a modulation dialog; prepares it. [false]
    virtual bool prepareModulation() { return false; }
    // Right-click menu the parameter table names for the binding.
    virtual int parameterMenu(int x, int y);
    // The index MIDI learn and forget use. [binding index]
    virtual int menuIndex() const { return index_; }

    // ---- Fields ----
    const Rect& rect() const { return rect_; }
    void setRect(const Rect& rect) { rect_ = rect; }
    Point position() const { return position_; }
    void setPosition(Point position) { position_ = position; }
    int type() const { return type_; }
    int index() const { return index_; }
    int tag() const { return tag_; }
    void bind(int type, int index) {
        type_ = type;
        index_ = index;
    }
    void setTag(int tag) { tag_ = tag; }
    int value() const { return value_; }
    void setCurrentValue(int value) { value_ = value; }
    const std::string& label() const { return label_; }
    void setLabel(std::string_view label);
    int page() const { return page_; }
    void setPage(int page) { page_ = page; }
    int dialog() const { return dialog_; }
    void setDialog(int dialog) { dialog_ = dialog; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }
    // Dialog contents always lie above page contents.
    int effectiveLayer() const { return dialog_ > 0 ? layer_ + kDialogLayerOffset : layer_; }
    bool shown() const { return shown_; }
    int fadeCountdown() const { return fadeCountdown_; }
    bool dirty() const { return dirty_; }
    void markDirty() { dirty_ = true; }
    DialogHandler& propertiesHandler() { return *properties_; }
    // The one-pixel green selection frame around the rectangle (design mode).
    void drawSelectionFrame(DrawingSurface& surface) const;

    // ---- Panel bookkeeping ----
    void place(WidgetPanel& panel) { panel_ = &panel; }
    bool attached() const { return panel_ != nullptr; }
    // Starts a fade when the shown state changes.
    void setShown(bool shown);
    // One fade step; answers whether the fade still runs.
    bool advanceFade();
    bool takeDirty() {
        const bool was = dirty_;
        dirty_ = false;
        return was;
    }
    Point dragOffset() const { return dragOffset_; }
    void setDragOffset(Point offset) { dragOffset_ = offset; }

  protected:
    WidgetPanel& panel() const { return *panel_; }
    DrawingSurface& surface() const;
    const Skin& skin() const;
    ParameterTable& parameters() const;
    EditorModel& model() const;

    // Value routing through the editor.
    float getValue(int type, int index) const;
    float getValue() const { return getValue(type_, index_); }
    ValueText getText(int type, int index) const;
    ValueText getText() const { return getText(type_, index_); }
    void setValue(int type, int index, float value);
    void setValue(float value) { setValue(type_, index_, value); }

    // Draws the widget now (when it is visible and shown) and has it shown.
    void redraw();
    // Whether the bound value is a modulation destination of the current part.
    bool isModulationDestination() const;
    // Whether the binding's module is switched off for the current part.
    bool isInactive() const;
    bool inDialog() const { return dialog_ > 0; }

    // Labels in the editor's style (font slot 0, spacing 2).
    // A box one glyph tall at (x, y), `width` wide: patterned background
    // outside dialogs, the text centred with a shadow; yellow when selected or
    // a modulation destination, else grey-blue on pages and white in dialogs.
    void drawValueLabel(DrawingSurface& surface, int x, int y, int width,
                        std::string_view text) const;
    // The same box; while selected `second` in yellow, else `first` (yellow
    // when a modulation destination, else grey-blue).
    void drawTwoTextLabel(DrawingSurface& surface, int x, int y, int width, std::string_view first,
                          std::string_view second) const;
    // Black text centred in the widget's width at y.
    void drawDarkLabel(DrawingSurface& surface, int y, std::string_view text) const;
    // White text with a shadow at (x, y).
    static void drawTitle(DrawingSurface& surface, int x, int y, std::string_view text);

    Rect rect_;
    Point position_;
    int type_ = 0;
    int index_ = 0;
    int tag_ = 0;
    int value_ = 0;
    std::string label_;
    std::string text_;
    bool selected_ = false;
    int page_ = 0;
    int dialog_ = 0;
    int layer_ = 0;

  private:
    WidgetPanel* panel_ = nullptr;
    std::unique_ptr<DialogHandler> properties_;
    bool shown_ = true;
    int fadeCountdown_ = -1;
    bool dirty_ = false;
    Point dragOffset_;
};

// Colours of the editor's labels.
namespace widget_colour {
inline constexpr ColourRef kHighlight = rgb(255, 255, 0);
inline constexpr ColourRef kPageLabel = rgb(176, 204, 224);
inline constexpr ColourRef kDialogLabel = rgb(255, 255, 255);
inline constexpr ColourRef kSelectionFrame = rgb(0, 255, 0);
}  // namespace widget_colour

}  // namespace orlo
