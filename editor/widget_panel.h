// WidgetPanel: all widgets of an open editor in drawing order (by effective
// layer, then insertion). It decides what is visible (the current page, the
// open dialog), who receives the mouse and keys, which rectangles are redrawn,
// runs fades and the widgets' idle ticks, opens dialogs and popup menus and
// dispatches menu choices. Everything runs on the editor's thread; changes
// made elsewhere reach it through the editor, which calls refresh() here in
// its idle.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "editor/dialog_handler.h"
#include "editor/layout_record.h"
#include "editor/rect.h"
#include "editor/widget.h"
#include "params/module_bits.h"

namespace orlo {

class DrawingSurface;
class EditorModel;
class ParameterTable;
class PopupMenu;
class PresentTarget;
class Skin;
class WidgetFactory;

// Dialog ids of the built-in layout.
namespace dialog_id {
inline constexpr int kProperties = 1;
inline constexpr int kModulation = 2;
inline constexpr int kSystemPreferences = 3;
inline constexpr int kSaveProgram = 4;
inline constexpr int kModulationMatrix = 5;
}  // namespace dialog_id

// Menu ids the panel itself opens or dispatches.
namespace panel_menu {
inline constexpr int kDesign = 1;
inline constexpr int kParameter = 2;
inline constexpr int kColours = 3;
inline constexpr int kLearnOnly = 4;
}  // namespace panel_menu

class WidgetPanel {
  public:
    struct Services {
        DrawingSurface& surface;
        const Skin& skin;
        ParameterTable& parameters;
        EditorModel& model;
        PresentTarget& present;
        const WidgetFactory& factory;
    };

    explicit WidgetPanel(const Services& services);
    ~WidgetPanel();
    WidgetPanel(const WidgetPanel&) = delete;
    WidgetPanel& operator=(const WidgetPanel&) = delete;

    DrawingSurface& surface() { return services_.surface; }
    const Skin& skin() const { return services_.skin; }
    ParameterTable& parameters() { return services_.parameters; }
    EditorModel& model() { return services_.model; }

    // ---- Building ----
    // Replaces every widget by the widgets of `records`; records whose code no
    // kind answers to are skipped. Answers the number of widgets made.
    int build(const std::vector<LayoutRecord>& records);
    // The records of every widget in list order (what a layout writer saves).
    std::vector<LayoutRecord> records() const;
    // Inserts a widget made by the caller, as the layout reader does: in front
    // of the first widget of a higher effective layer.
    Widget& insert(std::unique_ptr<Widget> widget);
    // Adds a widget at run time (design menu): into the open dialog, placed
    // relative to it, or onto the current page.
    Widget& addToView(std::unique_ptr<Widget> widget);
    void deleteAll();
    // Deletes one widget (design mode); nothing for a widget not in the panel.
    void remove(Widget* widget);

    int widgetCount() const { return static_cast<int>(widgets_.size()); }
    Widget& widgetAt(int position) { return *widgets_[static_cast<std::size_t>(position)]; }
    const Widget& widgetAt(int position) const {
        return *widgets_[static_cast<std::size_t>(position)];
    }

    // ---- Queries ----
    bool isVisible(const Widget& widget) const;
    // Topmost visible widget at (x, y) whose binding is not inactive.
    Widget* widgetAt(int x, int y);
    Widget* findBound(int type, int index);
    Widget* findDialog(int dialogId);
    bool isInactive(const Widget& widget);
    bool isModulationDestination(const Widget& widget);

    // ---- Refreshes (from the editor's idle) ----
    // Marks the widgets bound to (type, index) dirty when part is -1 or the
    // current part.
    void refresh(int part, int type, int index);
    // Marks dirty every widget whose parameter's module bits meet `mask`.
    void refreshGroup(int part, ModuleMask mask);
    void setShown(int part, int type, int index, bool shown);
    // The first widget tagged `tag` gets binding (type, index) and `shown`.
    void rebindDialogWidget(int tag, int type, int index, bool shown);
    int currentPart() const { return currentPart_; }
    void setCurrentPart(int part) { currentPart_ = part; }

    // ---- Pages and dialogs ----
    int page() const { return page_; }
    void selectPage(int page);
    void showPage(int page);
    int openDialogId() const { return openDialog_; }
    DialogHandler* openDialogHandler() { return openHandler_; }
    // Opens the dialog the handler drives at (x, y); answers false (nothing
    // changes) when the layout has no such dialog.
    bool openDialog(int x, int y, DialogHandler& handler);
    bool openDialog(int x, int y, int dialogId);
    void closeDialog();
    void toggleDialog(int dialogId, int x, int y);
    // Moves a dialog and its members to (x, y), kept inside the window.
    void moveDialog(Widget& dialog, int x, int y);
    DialogHandler& modulationHandler() { return *modulationHandler_; }
    DialogHandler& preferencesHandler() { return *preferencesHandler_; }

    // ---- Drawing ----
    void redrawAll();
    void redrawRegion(const Rect& rect);
    // A widget's own redraw (see Widget::redraw).
    void redrawWidget(Widget& widget);
    void requestFullRedraw() { fullRedrawPending_ = true; }
    bool fullRedrawPending() const { return fullRedrawPending_; }

    // ---- Input ----
    void mouseDown(int flags, int x, int y);
    void mouseUp(int flags, int x, int y);
    void mouseMove(int flags, int x, int y);
    void rightClick(int flags, int x, int y);
    // Opens the design menu (widget kinds, design mode) at (x, y).
    void openDesignMenu(int x, int y);
    void wheel(int flags, int x, int y, int steps);
    bool key(int virtualKey, int character, int keyData);
    // The 50 ms idle step.
    void idle();

    // ---- Popup menus ----
    // Opens menu `menuId` at (x, y) for `owner` (the widget that receives the
    // choice); answers false for an empty or unknown menu.
    bool openMenu(int menuId, int x, int y, Widget* owner);
    bool menuOpen() const;
    int openMenuId() const { return menuId_; }

    // ---- Design mode ----
    bool designMode() const { return designMode_; }
    void setDesignMode(bool on);
    Point lastRightClick() const { return rightClick_; }

    Widget* captured() { return captured_; }
    Widget* contextWidget() { return context_; }

  private:
    void closeDialogQuietly();
    void dispatchMenuRow(int row);
    void dispatchMenuValue(int menuId, int value);
    void createFromDesignMenu(int value);
    void openPropertiesDialog();
    void deselectAll();
    void startDesignDrag(int x, int y);
    void designDrag(int x, int y);
    void drawFaded(Widget& widget);
    int positionOf(const Widget* widget) const;

    Services services_;
    std::vector<std::unique_ptr<Widget>> widgets_;
    std::unique_ptr<DialogHandler> modulationHandler_;
    std::unique_ptr<DialogHandler> preferencesHandler_;
    std::unique_ptr<PopupMenu> menu_;
    int menuId_ = 0;
    Widget* menuOwner_ = nullptr;
    Widget* captured_ = nullptr;
    Widget* context_ = nullptr;
    DialogHandler* openHandler_ = nullptr;
    Point rightClick_;
    int currentPart_ = 0;
    int page_ = 0;
    int openDialog_ = -1;
    bool designMode_ = false;
    bool buttonDown_ = false;
    bool fullRedrawPending_ = false;
};

}  // namespace orlo
