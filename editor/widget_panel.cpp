/*
 * Owns the editor's widgets in one vector sorted by effective layer, so list order is drawing
 * order and a reverse walk finds the topmost widget. Input first goes to an open popup menu, then
 * to the captured or hit widget, and finally to the panel's own keys. Widgets report changes by
 * marking themselves dirty, and the idle step redraws them, runs fades or ticks them. Raw pointers
 * to widgets (captured, context, menu owner) and to the open dialog's handler are cleared in
 * deleteAll() and remove() before the widgets they point at are destroyed. Menu choices come back
 * through dispatchMenuRow(), which routes them by the id of the menu that was opened.
 */
#include "editor/widget_panel.h"

#include <algorithm>

#include "editor/colour_effects.h"
#include "editor/drawing_surface.h"
#include "editor/editor_model.h"
#include "editor/popup_menu.h"
#include "editor/present_target.h"
#include "editor/widget_codes.h"
#include "editor/widget_factory.h"
#include "params/menu_table.h"
#include "params/parameter_table.h"
#include "platform/x11/key_translation.h"

namespace orlo {
namespace {

using platform::kVkEscape;
using platform::kVkReturn;

// F1 to F4 are taken as a contiguous range, and subtracting kF1 gives pages 0 to 3.
constexpr int kF1 = 0x70;
constexpr int kF4 = 0x73;
constexpr int kF5 = 0x74;

// Modulation matrix position on the synthesis page.
constexpr Point kMatrixAt{245, 190};
// The colours menu opens only from the background's top-left corner.
constexpr int kColourCornerRight = 79;
constexpr int kColourCornerBottom = 39;
constexpr int kDialogShadow = 4;
constexpr int kDesignRedrawMargin = 10;

// Dialogs without text fields of their own.
class PlainDialogHandler final : public DialogHandler {
  public:
    // The id is fixed at construction. The constructor builds two of these, one for the modulation
    // dialog and one for the system preferences dialog.
    explicit PlainDialogHandler(int id) : id_(id) {}
    int dialogNumber() const override { return id_; }
    // Writes "n/a" into the text and answers false, because these dialogs have no text fields to
    // read.
    bool getText(const std::string&, std::string& text) override {
        text = "n/a";
        return false;
    }
    bool setText(const std::string&, const std::string&) override { return false; }

  private:
    int id_;
};

// Clears the lowest bit, so 7 becomes 6 and 8 stays 8. Positions and drag points are snapped to
// even pixels with it.
int roundDownEven(int v) {
    return v & ~1;
}

// Edit fields are selected by a click and keep the mouse capture after the button is released, so
// key() can route typing to them.
bool isEditField(const Widget& widget) {
    const std::string_view code = widget.typeCode();
    return code == "EDIT" || code == "EDTB";
}

bool isDialogWidget(const Widget& widget) {
    return widget.typeCode() == "DLOG";
}

}  // namespace

WidgetPanel::WidgetPanel(const Services& services)
    : services_(services),
      modulationHandler_(std::make_unique<PlainDialogHandler>(dialog_id::kModulation)),
      preferencesHandler_(std::make_unique<PlainDialogHandler>(dialog_id::kSystemPreferences)),
      menu_(std::make_unique<PopupMenu>(services.present)) {}

WidgetPanel::~WidgetPanel() {
    // Runs deleteAll() so that an open menu is closed and an open dialog's handler is told before
    // the widgets are destroyed.
    deleteAll();
}

// ---- Building ----

int WidgetPanel::build(const std::vector<LayoutRecord>& records) {
    // Clears the old widgets and every pointer into them before the new ones are made.
    deleteAll();
    int made = 0;
    for (const LayoutRecord& record : records) {
        std::unique_ptr<Widget> widget = services_.factory.create(record.code);
        if (!widget) continue;
        // The record is read before insert(), which places the widget by its effective layer and
        // then places and attaches it.
        widget->readRecord(record);
        insert(std::move(widget));
        ++made;
    }
    return made;
}

std::vector<LayoutRecord> WidgetPanel::records() const {
    std::vector<LayoutRecord> out;
    out.reserve(widgets_.size());
    for (const auto& widget : widgets_) {
        // Widgets the editor makes itself (the 8D pads) have no code and no record.
        if (isWidgetCode(widget->typeCode())) out.push_back(widget->record());
    }
    return out;
}

Widget& WidgetPanel::insert(std::unique_ptr<Widget> widget) {
    Widget& w = *widget;
    w.place(*this);
    w.attach();
    const int layer = w.effectiveLayer();
    // The new widget goes in front of the first widget with a strictly higher layer, so it follows
    // every widget of its own layer. For layers [1, 2, 2, 3], a new layer-2 widget lands at
    // position 3.
    const auto at = std::find_if(widgets_.begin(), widgets_.end(), [layer](const auto& other) {
        return other->effectiveLayer() > layer;
    });
    widgets_.insert(at, std::move(widget));
    return w;
}

Widget& WidgetPanel::addToView(std::unique_ptr<Widget> widget) {
    // Inside an open dialog the widget belongs to no page (page -1) and stores its offset from the
    // dialog's corner, which moveDialog() adds back whenever the dialog moves.
    if (Widget* dialog = openDialog_ >= 0 ? findDialog(openDialog_) : nullptr) {
        widget->setPage(-1);
        widget->setDialog(openDialog_);
        widget->setPosition(
            {widget->rect().left - dialog->rect().left, widget->rect().top - dialog->rect().top});
    } else {
        widget->setPage(page_);
        widget->setDialog(0);
    }
    return insert(std::move(widget));
}

void WidgetPanel::deleteAll() {
    if (menu_ && menu_->isOpen()) menu_->close();
    // The raw pointers are cleared before the vector destroys the widgets they could point at.
    captured_ = nullptr;
    context_ = nullptr;
    menuOwner_ = nullptr;
    if (openHandler_) openHandler_->dialogClosed();
    openHandler_ = nullptr;
    openDialog_ = -1;
    widgets_.clear();
}

void WidgetPanel::remove(Widget* widget) {
    const int at = positionOf(widget);
    // A widget not in the panel leaves everything unchanged.
    if (at < 0) return;
    if (captured_ == widget) captured_ = nullptr;
    if (context_ == widget) context_ = nullptr;
    if (menuOwner_ == widget) menuOwner_ = nullptr;
    widgets_.erase(widgets_.begin() + at);
}

int WidgetPanel::positionOf(const Widget* widget) const {
    for (std::size_t i = 0; i < widgets_.size(); ++i) {
        if (widgets_[i].get() == widget) return static_cast<int>(i);
    }
    return -1;
}

// ---- Queries ----

bool WidgetPanel::isVisible(const Widget& widget) const {
    // Three cases: a widget on the current page, a member of the open dialog, or a widget with
    // page -1 and dialog 0, which shows on every page.
    if (widget.page() == page_) return true;
    if (openDialog_ >= 0 && widget.dialog() == openDialog_) return true;
    return widget.page() == -1 && widget.dialog() == 0;
}

Widget* WidgetPanel::widgetAt(int x, int y) {
    // Walks from the end of the list, so the widget drawn last, which is the topmost, wins. The
    // cheap rectangle test runs before the widget's own shape test.
    for (auto it = widgets_.rbegin(); it != widgets_.rend(); ++it) {
        Widget& w = **it;
        if (!isVisible(w) || !w.rect().contains(x, y) || !w.containsPoint(x, y)) continue;
        if (isInactive(w)) continue;
        return &w;
    }
    return nullptr;
}

Widget* WidgetPanel::findBound(int type, int index) {
    for (auto it = widgets_.rbegin(); it != widgets_.rend(); ++it) {
        if ((*it)->type() == type && (*it)->index() == index) return it->get();
    }
    return nullptr;
}

Widget* WidgetPanel::findDialog(int dialogId) {
    for (const auto& w : widgets_) {
        if (isDialogWidget(*w) && w->dialog() == dialogId) return w.get();
    }
    return nullptr;
}

bool WidgetPanel::isInactive(const Widget& widget) {
    // Only program parameters can be inactive. A parameter with no module bits is never inactive,
    // whatever the part's inactive modules are.
    if (widget.type() != static_cast<int>(ValueSpace::Program)) return false;
    const ModuleMask bits = parameters().moduleBits(ValueSpace::Program, widget.index());
    return bits != 0 && (bits & model().inactiveModules(currentPart_)) != 0;
}

bool WidgetPanel::isModulationDestination(const Widget& widget) {
    return model().isModulationDestination(currentPart_, widget.type(), widget.index());
}

// ---- Refreshes ----

void WidgetPanel::refresh(int part, int type, int index) {
    // Part -1 applies to every part. A change for another part is ignored because its widgets show
    // only the current part.
    if (part != -1 && part != currentPart_) return;
    for (const auto& w : widgets_) {
        if (w->type() == type && w->index() == index) w->markDirty();
    }
}

void WidgetPanel::refreshGroup(int part, ModuleMask mask) {
    if (part != -1 && part != currentPart_) return;
    for (const auto& w : widgets_) {
        // Widgets whose type is outside the value spaces, from 0 to MasterSetting, have no module
        // bits to look up, so they are skipped.
        if (w->type() < 0 || w->type() > static_cast<int>(ValueSpace::MasterSetting)) continue;
        const ModuleMask bits =
            parameters().moduleBits(static_cast<ValueSpace>(w->type()), w->index());
        if ((bits & mask) != 0) w->markDirty();
    }
}

void WidgetPanel::setShown(int part, int type, int index, bool shown) {
    if (part != -1 && part != currentPart_) return;
    if (Widget* w = findBound(type, index)) w->setShown(shown);
}

void WidgetPanel::rebindDialogWidget(int tag, int type, int index, bool shown) {
    for (const auto& w : widgets_) {
        // Only the first widget with the tag is rebound. The early return stops the search there.
        if (w->tag() != tag) continue;
        w->bind(type, index);
        w->setShown(shown);
        w->markDirty();
        return;
    }
}

// ---- Pages and dialogs ----

void WidgetPanel::selectPage(int page) {
    // Closes any dialog without redrawing; showPage() is the variant that also repaints.
    closeDialogQuietly();
    // A highlight stays with its page: a control no longer shown must not keep
    // taking the keys.
    for (const auto& w : widgets_) w->deselect();
    page_ = page;
}

void WidgetPanel::showPage(int page) {
    selectPage(page);
    redrawAll();
}

void WidgetPanel::closeDialogQuietly() {
    if (openDialog_ < 0) return;
    // The handler is told before it is forgotten, and no redraw follows here.
    if (openHandler_) openHandler_->dialogClosed();
    openHandler_ = nullptr;
    openDialog_ = -1;
}

bool WidgetPanel::openDialog(int x, int y, DialogHandler& handler) {
    Widget* dialog = findDialog(handler.dialogNumber());
    if (!dialog) return false;
    // Closes the previous dialog first, so its handler is notified before the new dialog moves and
    // takes its place.
    closeDialogQuietly();
    moveDialog(*dialog, x, y);
    openHandler_ = &handler;
    openDialog_ = handler.dialogNumber();
    handler.dialogOpened();
    redrawAll();
    return true;
}

bool WidgetPanel::openDialog(int x, int y, int dialogId) {
    Widget* dialog = findDialog(dialogId);
    if (!dialog) return false;
    // Dialogs opened by id have no handler, because closeDialogQuietly() has just cleared it. Only
    // the dialog's rectangle and its shadow strip are repainted, not the whole window.
    closeDialogQuietly();
    moveDialog(*dialog, x, y);
    openDialog_ = dialogId;
    const Rect area = dialog->rect();
    // The region is extended by the shadow width to the right and below, the same margin
    // moveDialog() keeps free inside the window.
    redrawRegion({area.left, area.top, area.right + kDialogShadow, area.bottom + kDialogShadow});
    return true;
}

void WidgetPanel::closeDialog() {
    if (openDialog_ < 0) return;
    closeDialogQuietly();
    redrawAll();
}

void WidgetPanel::toggleDialog(int dialogId, int x, int y) {
    // A second request for the same dialog closes it. Any other id opens that dialog, which first
    // closes whatever dialog is open.
    if (openDialog_ == dialogId) {
        closeDialog();
    } else {
        openDialog(x, y, dialogId);
    }
}

void WidgetPanel::moveDialog(Widget& dialog, int x, int y) {
    const Rect r = dialog.rect();
    // The dialog plus its shadow must fit inside the surface. For a width of 800 and a dialog
    // width of 200, maxX is 596, so x = 700 becomes 596. If the dialog is larger than the surface,
    // the clamp pins it at 0.
    const int maxX = surface().width() - r.width() - kDialogShadow;
    const int maxY = surface().height() - r.height() - kDialogShadow;
    x = roundDownEven(std::clamp(x, 0, std::max(0, maxX)));
    y = roundDownEven(std::clamp(y, 0, std::max(0, maxY)));
    dialog.setRect({x, y, x + r.width(), y + r.height()});
    dialog.layoutChanged();
    const int id = dialog.dialog();
    for (const auto& w : widgets_) {
        if (w.get() == &dialog || w->dialog() != id) continue;
        const Rect m = w->rect();
        const Point p = w->position();
        // Each member is placed at the dialog's new corner plus the member's stored offset,
        // keeping its own size.
        w->setRect({x + p.x, y + p.y, x + p.x + m.width(), y + p.y + m.height()});
        w->layoutChanged();
    }
}

// ---- Drawing ----

void WidgetPanel::redrawAll() {
    // Clears the pending flag first, so the idle step does not repaint the whole window a second
    // time.
    fullRedrawPending_ = false;
    surface().resetClip();
    for (const auto& w : widgets_) {
        if (!isVisible(*w) || !w->shown()) continue;
        w->draw(surface());
        w->takeDirty();  // drawn with its current value just now
    }
    services_.present.present({0, 0, surface().width(), surface().height()});
}

// An empty rectangle draws and presents nothing.
void WidgetPanel::redrawRegion(const Rect& rect) {
    if (rect.empty()) return;
    surface().setClip(rect);
    // The background is repainted under the region too: frames and labels are
    // blended over it, and blending them again over themselves would darken
    // them with every redraw of a control inside.
    for (const auto& w : widgets_) {
        if (!isVisible(*w) || !w->shown()) continue;
        // Widgets are drawn in list order under the clip, so those above the region's widgets
        // paint over them again.
        if (intersect(w->rect(), rect).empty()) continue;
        w->draw(surface());
    }
    surface().resetClip();
    services_.present.present(rect);
}

void WidgetPanel::redrawWidget(Widget& widget) {
    // Widgets below layer 1 are never redrawn on their own.
    if (widget.layer() < 1 || !widget.shown() || !isVisible(widget)) return;
    const Rect drawn = widget.draw(surface());
    // When widgets follow it in the list, they may overlap it and must be painted over it again
    // through redrawRegion(). The last widget can simply be presented.
    if (positionOf(&widget) + 1 < widgetCount()) {
        redrawRegion(drawn);
    } else {
        services_.present.present(drawn);
    }
}

void WidgetPanel::drawFaded(Widget& widget) {
    if (!isVisible(widget)) return;
    const Rect area = widget.rect();
    // The widget is drawn in full, then the panel behind it is blended over
    // it: more of it while the widget disappears, less while it appears.
    surface().setClip(area);
    widget.draw(surface());
    surface().drawBackground(area, &surface().secondBuffer(), widget.dialog() > 0);
    surface().resetClip();
    const float step = static_cast<float>(widget.fadeCountdown() - 1) / Widget::kFadeSteps;
    // With step = (countdown - 1) / kFadeSteps clamped at 0, a countdown of 1 gives step 0. A
    // showing widget then gets cover 0 and is fully visible, while a hiding widget gets cover 1
    // and is fully covered.
    const float cover = widget.shown() ? std::max(0.0f, step) : 1.0f - std::max(0.0f, step);
    surface().composeForPresent(area, cover);
    services_.present.present(area);
}

// ---- Input ----

void WidgetPanel::mouseDown(int flags, int x, int y) {
    buttonDown_ = true;
    // An open menu takes every click, and the panel's widgets see none of them.
    if (menu_->isOpen()) {
        menu_->buttonPressed(x, y);
        return;
    }
    Widget* hit = widgetAt(x, y);
    // The capture is set even to nullptr, so a press on empty space drops an earlier capture.
    captured_ = hit;
    if (!hit) return;
    if (designMode_) {
        // In design mode Shift adds the hit widget to the selection; without it the click selects
        // only that widget. The offsets for dragging are then recorded from the click point.
        if ((flags & mouse_flag::kShift) == 0) deselectAll();
        hit->select();
        redrawWidget(*hit);
        hit->drawSelectionFrame(surface());
        services_.present.present(hit->rect());
        startDesignDrag(x, y);
        return;
    }
    if (isEditField(*hit)) {
        deselectAll();
        hit->select();
        redrawWidget(*hit);
    }
    // A widget that answers a menu id for the click point gets that menu, opened at the position
    // the widget chooses, instead of its own mouseDown().
    if (const int menuId = hit->clickMenu(x, y); menuId > 0) {
        const Point at = hit->clickMenuPosition();
        openMenu(menuId, at.x, at.y, hit);
    } else {
        hit->mouseDown(flags, x, y);
    }
}

void WidgetPanel::mouseUp(int flags, int x, int y) {
    buttonDown_ = false;
    if (menu_->isOpen()) {
        const int row = menu_->buttonReleased(x, y);
        // Rows up to 0 mean no choice, so the menu just closes.
        if (row > 0) dispatchMenuRow(row);
        return;
    }
    Widget* widget = captured_;
    if (!widget || designMode_) {
        // In design mode a release only ends the drag; the widget receives no mouseUp().
        if (designMode_) captured_ = nullptr;
        return;
    }
    widget->mouseUp(flags, x, y);
    // The widget may have been deleted or the panel rebuilt by its action.
    if (captured_ == widget && !isEditField(*widget)) captured_ = nullptr;
}

void WidgetPanel::mouseMove(int flags, int x, int y) {
    if (menu_->isOpen()) {
        menu_->pointerMoved(x, y);
        return;
    }
    if (designMode_) {
        if (buttonDown_ && (flags & mouse_flag::kLeft) != 0) designDrag(x, y);
        return;
    }
    if (captured_ && buttonDown_ && (flags & mouse_flag::kLeft) != 0) {
        captured_->mouseDrag(flags, x, y);
        return;
    }
    // While something is captured, hovering selects nothing.
    if (captured_) return;
    Widget* hit = widgetAt(x, y);
    // Hovering highlights only unselected widgets of effective layer 2 or more that are not
    // dialogs, and it removes any earlier highlight first.
    if (!hit || hit->isSelected() || hit->effectiveLayer() < 2 || isDialogWidget(*hit)) return;
    deselectAll();
    hit->select();
    redrawWidget(*hit);
}

void WidgetPanel::rightClick(int, int x, int y) {
    rightClick_ = {x, y};
    if (menu_->isOpen()) menu_->close();
    Widget* hit = widgetAt(x, y);
    // A click that hits no widget uses the first widget in the list, which the corner test below
    // treats as the background.
    context_ = hit ? hit : (widgets_.empty() ? nullptr : widgets_.front().get());
    if (!context_) return;
    // The background and dialogs offer only the colours menu, and only from the corner with x up
    // to 79 and y up to 39.
    if (context_ == widgets_.front().get() || isDialogWidget(*context_)) {
        if (x <= kColourCornerRight && y <= kColourCornerBottom) {
            openMenu(panel_menu::kColours, x, y, nullptr);
        }
        return;
    }
    // The widget's own context menu comes first. The parameter menu is tried only when the widget
    // answers no context menu, and it opens at the click point.
    if (const int menuId = context_->contextMenu(x, y); menuId > 0) {
        const Point at = context_->contextMenuPosition();
        openMenu(menuId, at.x, at.y, context_);
    } else if (const int paramMenu = context_->parameterMenu(x, y); paramMenu > 0) {
        openMenu(paramMenu, x, y, context_);
    }
}

void WidgetPanel::openDesignMenu(int x, int y) {
    rightClick_ = {x, y};
    context_ = widgetAt(x, y);
    // The menu has no owner. context_ may be null, and createFromDesignMenu() does not use it.
    openMenu(panel_menu::kDesign, x, y, nullptr);
}

void WidgetPanel::wheel(int flags, int x, int y, int steps) {
    if (menu_->isOpen()) {
        menu_->wheel(x, y, steps);
        return;
    }
    if (designMode_) return;
    if (Widget* hit = widgetAt(x, y)) hit->wheel(flags, x, y, steps);
}

bool WidgetPanel::key(int virtualKey, int character, int keyData) {
    if (menu_->isOpen()) {
        const int row = menu_->key(virtualKey);
        if (row > 0) {
            dispatchMenuRow(row);
            return true;
        }
        return false;
    }
    // Only the first selected widget is offered the key. If it declines, the loop stops and the
    // panel's own keys are checked.
    for (const auto& w : widgets_) {
        if (!w->isSelected()) continue;
        if (w->keyDown(virtualKey, character, keyData)) return true;
        break;
    }
    if (openDialog_ >= 0 && (virtualKey == kVkReturn || virtualKey == kVkEscape)) {
        closeDialog();
        return true;
    }
    if (virtualKey >= kF1 && virtualKey <= kF4) {
        const int page = virtualKey - kF1;
        if (page != page_) showPage(page);
        return true;
    }
    if (virtualKey == kF5) {
        // F5 closes any other open dialog. With no dialog open, it toggles the modulation matrix
        // only on page 1.
        if (openDialog_ >= 0 && openDialog_ != dialog_id::kModulationMatrix) {
            closeDialog();
        } else if (page_ == 1) {
            toggleDialog(dialog_id::kModulationMatrix, kMatrixAt.x, kMatrixAt.y);
        }
        return true;
    }
    return false;
}

void WidgetPanel::idle() {
    // A pending full redraw, an open menu and the per-widget work exclude one another within one
    // step. While a menu is open, widgets neither fade nor tick.
    if (fullRedrawPending_) {
        redrawAll();
    } else if (menu_->isOpen()) {
        menu_->tick();
    } else {
        for (std::size_t i = 0; i < widgets_.size(); ++i) {
            Widget& w = *widgets_[i];
            if (!isVisible(w)) continue;
            // Each visible widget gets one thing per step: a running fade first, then a pending
            // dirty redraw, otherwise its tick. takeDirty() clears the flag even when the widget
            // is hidden.
            if (w.fadeCountdown() >= 0) {
                w.advanceFade();
                drawFaded(w);
            } else if (w.takeDirty()) {
                if (w.shown()) redrawWidget(w);
            } else {
                w.tick();
            }
        }
    }
    // Runs on every idle step, whichever branch was taken above.
    parameters().reapplyEightDTargets();
}

void WidgetPanel::deselectAll() {
    for (const auto& w : widgets_) {
        if (!w->isSelected()) continue;
        w->deselect();
        redrawWidget(*w);
    }
}

// ---- Popup menus ----

bool WidgetPanel::menuOpen() const {
    return menu_->isOpen();
}

bool WidgetPanel::openMenu(int menuId, int x, int y, Widget* owner) {
    // When the menu cannot open, the previous menu id and owner are left as they were.
    if (!menu_->open(surface(), x, y, menuId)) return false;
    menuId_ = menuId;
    menuOwner_ = owner;
    return true;
}

void WidgetPanel::dispatchMenuRow(int row) {
    const MenuRow& chosen = MenuTable::instance().row(row);
    const int menuId = menuId_;
    // The id is cleared before dispatch, so a menu opened by the chosen action keeps its own id.
    menuId_ = 0;
    if (menuId == panel_menu::kColours) {
        // "RGB (standard)" stands for 0: the row, not its value, says a choice
        // was made. Each effect is named by its row's label.
        if (chosen.value >= 0 && chosen.value <= 16) {
            if (const std::optional<int> mode = colourEffectForLabel(chosen.longLabel.data())) {
                surface().setColourEffect(*mode);
            }
        } else if (chosen.value >= 20 && chosen.value <= 29) {
            // Values 20 to 29 select background 0 to 9; for example, value 23 selects background
            // 3.
            surface().setBackground(chosen.value - 20);
        }
        redrawAll();
        return;
    }
    // An item's value may be 0 (a selector's first entry); sub-menu rows and
    // separators stand for nothing.
    if (chosen.kind == MenuRowKind::Item) dispatchMenuValue(menuId, chosen.value);
}

void WidgetPanel::dispatchMenuValue(int menuId, int value) {
    switch (menuId) {
        case panel_menu::kDesign:
            createFromDesignMenu(value);
            return;
        case panel_menu::kParameter:
        case panel_menu::kLearnOnly:
            if (!context_) return;
            switch (value) {
                // Values 50 to 54 are the parameter menu's own actions; any other value does
                // nothing.
                case 50:
                    openPropertiesDialog();
                    return;
                case 51:
                    // Removes the widget now topmost at the right-click point, looked up again
                    // rather than taken from context_. A null result removes nothing.
                    remove(widgetAt(rightClick_.x, rightClick_.y));
                    redrawAll();
                    return;
                case 52:
                    if (context_->prepareModulation()) {
                        openDialog(rightClick_.x, rightClick_.y, *modulationHandler_);
                    }
                    return;
                case 53:
                    model().midiLearn(context_->type(), context_->menuIndex());
                    return;
                case 54:
                    model().midiForget(context_->type(), context_->menuIndex());
                    return;
                default:
                    return;
            }
        default: {
            // The choice goes to the captured widget first (an edit field keeps its capture after
            // release), then to the menu's owner, then to the right-clicked widget. The capture is
            // released afterwards.
            Widget* target = captured_ ? captured_ : (menuOwner_ ? menuOwner_ : context_);
            if (target) target->menuChoice(value);
            captured_ = nullptr;
            return;
        }
    }
}

// ---- Design mode ----

void WidgetPanel::setDesignMode(bool on) {
    designMode_ = on;
    deselectAll();
    redrawAll();
}

void WidgetPanel::createFromDesignMenu(int value) {
    // Value 49 toggles design mode instead of creating a widget.
    if (value == 49) {
        setDesignMode(!designMode_);
        return;
    }
    const std::string_view label = MenuTable::instance().longLabel(panel_menu::kDesign, value);
    // The menu value gives a long label, and the label gives a code. A label that matches no kind
    // gives an empty code, and nothing is created.
    const std::string_view code = codeOfDesignLabel(label);
    std::unique_ptr<Widget> widget = code.empty() ? nullptr : services_.factory.create(code);
    if (!widget) return;
    const int x = roundDownEven(rightClick_.x);
    const int y = roundDownEven(rightClick_.y);
    Rect r = widget->rect();
    // Frames and dialogs get fixed starting sizes. A right click at (101, 57) puts a frame at
    // {100, 56, 300, 81}, and frames go on layer 1 while every other new kind goes on layer 2.
    if (code == "RECT") r = {0, 0, 200, 25};
    if (code == "DLOG") r = {0, 0, 200, 140};
    widget->setRect({x, y, x + r.width(), y + r.height()});
    widget->setLayer(code == "RECT" ? 1 : 2);
    widget->layoutChanged();
    addToView(std::move(widget));
    redrawAll();
}

void WidgetPanel::openPropertiesDialog() {
    // The full redraw runs even when there is no context widget to open properties for.
    if (context_) openDialog(rightClick_.x, rightClick_.y, context_->propertiesHandler());
    redrawAll();
}

void WidgetPanel::startDesignDrag(int x, int y) {
    x = roundDownEven(x);
    y = roundDownEven(y);
    for (const auto& w : widgets_) {
        // Each selected widget keeps its own offset from the snapped click point; a widget with
        // left 40 clicked at 50 gets offset 10.
        if (w->isSelected()) w->setDragOffset({x - w->rect().left, y - w->rect().top});
    }
}

void WidgetPanel::designDrag(int x, int y) {
    x = roundDownEven(x);
    y = roundDownEven(y);
    Rect changed;
    for (const auto& w : widgets_) {
        if (!w->isSelected()) continue;
        const Point offset = w->dragOffset();
        // Every selected widget moves by the pointer minus its offset, so a pointer at 71 snaps to
        // 70 and moves that widget to 60. A moved dialog then carries its members through
        // moveDialog().
        changed = unite(changed, w->designMove(x - offset.x, y - offset.y));
        if (isDialogWidget(*w)) {
            moveDialog(*w, w->rect().left, w->rect().top);
            changed = unite(changed, w->rect());
        }
    }
    // When no selected widget reports a changed area, nothing is redrawn.
    if (changed.empty()) return;
    changed.bottom += kDesignRedrawMargin;
    redrawAll();
}

}  // namespace orlo
