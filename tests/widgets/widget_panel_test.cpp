// The widget panel: drawing order and hit testing by layer, what each page
// and dialog shows, the page and dialog keys, dialogs kept inside the window,
// refreshes by part, hover highlighting, the background's colours menu and
// the layout's records kept for kinds without a picture yet.
#include <gtest/gtest.h>

#include "editor/surface_fixture.h"
#include "panel_fixture.h"
#include "platform/x11/key_translation.h"
#include "widgets/kept_record.h"
#include "widgets/level_meter.h"

namespace orlo::test {
namespace {

constexpr int kF1 = 0x70;
constexpr int kF3 = 0x72;
constexpr int kF5 = 0x74;

LayoutRecord background() {
    return record("BKGD", {0, 0, 1000, 720}, -1, 0);
}

LayoutRecord matrixDialog() {
    LayoutRecord r = record("DLOG", {244, 190, 744, 420}, -1, 0, 0, 0, 5, "MODULATION MATRIX");
    return r;
}

TEST_F(PanelTest, LaterWidgetOfTheSameLayerIsDrawnOnTopAndHitFirst) {
    build({background(), record("IFLD", {100, 100, 148, 114}, 0, 2, 9, 36),
           record("IFLD", {120, 100, 168, 114}, 0, 2, 9, 37),
           record("LMTR", {130, 90, 143, 194}, 0, 3, 9, 30),
           record("IFLD", {90, 100, 138, 114}, 0, 1, 9, 38)});
    // Layers order the list: the layer-1 field goes before the layer-2 ones.
    ASSERT_EQ(panel.widgetCount(), 5);
    EXPECT_EQ(panel.widgetAt(1).index(), 38);
    EXPECT_EQ(panel.widgetAt(2).index(), 36);
    EXPECT_EQ(panel.widgetAt(3).index(), 37);
    EXPECT_EQ(panel.widgetAt(4).index(), 30);

    EXPECT_EQ(panel.widgetAt(125, 105)->index(), 37);  // both fields: the later one
    EXPECT_EQ(panel.widgetAt(135, 105)->index(), 30);  // the meter lies above
    EXPECT_EQ(panel.widgetAt(95, 105)->index(), 38);
    EXPECT_EQ(panel.widgetAt(500, 500)->typeCode(), "BKGD");
}

TEST_F(PanelTest, PagesAndDialogsDecideWhatIsVisible) {
    build({background(), record("IFLD", {100, 100, 148, 114}, 0, 2, 9, 1),
           record("IFLD", {100, 100, 148, 114}, 1, 2, 9, 2),
           record("IFLD", {200, 100, 248, 114}, -1, 2, 9, 3), matrixDialog(),
           member("IFLD", 5, {10, 30}, 48, 14, 9, 4)});
    struct Case {
        int page;
        bool matrixOpen;
        int index;
        bool visible;
    };
    const Case cases[] = {
        {0, false, 1, true},  {0, false, 2, false}, {1, false, 2, true},
        {1, false, 1, false}, {0, false, 3, true},  {3, false, 3, true},
        {1, false, 4, false}, {1, true, 4, true},   {1, true, 2, true},
    };
    for (const Case& c : cases) {
        panel.selectPage(c.page);
        if (c.matrixOpen) panel.openDialog(245, 190, 5);
        Widget* w = panel.findBound(9, c.index);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(panel.isVisible(*w), c.visible)
            << "page " << c.page << " index " << c.index << " matrix " << c.matrixOpen;
    }
}

TEST_F(PanelTest, PageKeysAndTheModulationMatrixKey) {
    build({background(), matrixDialog()});
    panel.showPage(0);
    EXPECT_TRUE(panel.key(kF1 + 1, 0, 0));
    EXPECT_EQ(panel.page(), 1);

    EXPECT_TRUE(panel.key(kF5, 0, 0));  // opens the matrix on page 1
    EXPECT_EQ(panel.openDialogId(), 5);
    EXPECT_TRUE(panel.key(kF5, 0, 0));  // and closes it
    EXPECT_EQ(panel.openDialogId(), -1);

    panel.key(kF5, 0, 0);
    EXPECT_TRUE(panel.key(kF3, 0, 0));  // another page closes the matrix
    EXPECT_EQ(panel.page(), 2);
    EXPECT_EQ(panel.openDialogId(), -1);

    EXPECT_TRUE(panel.key(kF5, 0, 0));  // handled, but nothing happens on page 2
    EXPECT_EQ(panel.openDialogId(), -1);
    EXPECT_FALSE(panel.key('A', 'a', 0));

    panel.showPage(1);
    panel.key(kF5, 0, 0);
    EXPECT_TRUE(panel.key(platform::kVkEscape, 0, 0));
    EXPECT_EQ(panel.openDialogId(), -1);
}

TEST_F(PanelTest, PageTabsOfTheBackgroundShowTheirPage) {
    build({background()});
    struct Case {
        int x, y, page;
    };
    const Case cases[] = {{985, 60, 0}, {985, 150, 1}, {985, 250, 2}, {985, 300, 3}, {985, 119, 3}};
    panel.showPage(3);
    for (const Case& c : cases) {
        panel.mouseDown(mouse_flag::kLeft, c.x, c.y);
        panel.mouseUp(0, c.x, c.y);
        EXPECT_EQ(panel.page(), c.page) << c.x << "," << c.y;
    }
    panel.mouseDown(mouse_flag::kLeft, 500, 300);  // not a tab
    EXPECT_EQ(panel.page(), 3);
}

TEST_F(PanelTest, DialogsStayInsideTheWindowAndCarryTheirMembers) {
    build({background(), matrixDialog(), member("IFLD", 5, {10, 30}, 48, 14, 9, 4)});
    struct Case {
        int x, y;
        Rect expected;
    };
    const Case cases[] = {
        {245, 190, {244, 190, 744, 420}},  // rounded down to even
        {900, 700, {496, 486, 996, 716}},  // shadow kept inside too
        {-50, -3, {0, 0, 500, 230}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(panel.openDialog(c.x, c.y, 5));
        const Widget* dialog = panel.findDialog(5);
        EXPECT_EQ(dialog->rect(), c.expected);
        const Widget* field = panel.findBound(9, 4);
        EXPECT_EQ(field->rect().left, c.expected.left + 10);
        EXPECT_EQ(field->rect().top, c.expected.top + 30);
        EXPECT_EQ(field->rect().width(), 48);
    }
    EXPECT_FALSE(panel.openDialog(100, 100, 7));  // no such dialog: nothing changes
    EXPECT_EQ(panel.openDialogId(), 5);
}

TEST_F(PanelTest, DialogCloseBoxClosesIt) {
    build({background(), matrixDialog()});
    panel.showPage(1);
    ASSERT_TRUE(panel.openDialog(244, 190, 5));
    panel.mouseDown(mouse_flag::kLeft, 744 - 5, 195);
    EXPECT_EQ(panel.openDialogId(), -1);
}

TEST_F(PanelTest, RefreshesMarkOnlyTheCurrentPartsWidgets) {
    build({background(), record("LMTR", {100, 100, 113, 204}, 0, 2, 9, 30),
           record("LMTR", {200, 100, 213, 204}, 0, 2, 0, 20)});
    panel.setCurrentPart(3);
    Widget& meter = *panel.findBound(9, 30);
    panel.refresh(5, 9, 30);
    EXPECT_FALSE(meter.dirty());
    panel.refresh(3, 9, 30);
    EXPECT_TRUE(meter.dirty());
    EXPECT_FALSE(panel.findBound(0, 20)->dirty());

    model.values[{9, 30}] = 1.0f;
    panel.idle();
    EXPECT_FALSE(meter.dirty());
    EXPECT_EQ(static_cast<LevelMeter&>(meter).shownLevel(), 25);
}

TEST_F(PanelTest, HoveringHighlightsControlsButNotTheBackgroundOrDialogs) {
    build({background(), record("IFLD", {100, 100, 148, 114}, 0, 2, 9, 36),
           record("IFLD", {300, 100, 348, 114}, 0, 2, 9, 37)});
    panel.showPage(0);
    Widget& first = *panel.findBound(9, 36);
    Widget& second = *panel.findBound(9, 37);
    panel.mouseMove(0, 110, 105);
    EXPECT_TRUE(first.isSelected());
    panel.mouseMove(0, 500, 500);  // the background keeps the highlight
    EXPECT_TRUE(first.isSelected());
    panel.mouseMove(0, 310, 105);
    EXPECT_FALSE(first.isSelected());
    EXPECT_TRUE(second.isSelected());
}

TEST_F(PanelTest, BackgroundCornerOpensTheColoursMenuAndAChoiceRecolours) {
    build({background(), record("IFLD", {100, 100, 148, 114}, 0, 2, 9, 36)});
    panel.showPage(0);
    surface.setColourEffect(0);
    panel.rightClick(0, 200, 300);  // outside the corner: nothing
    EXPECT_FALSE(panel.menuOpen());
    panel.rightClick(0, 20, 20);
    ASSERT_TRUE(panel.menuOpen());
    EXPECT_EQ(panel.openMenuId(), panel_menu::kColours);

    // The first row's sub-menu opens with the menu and takes the keys: back
    // out of it, down to "Colors (invers)", into it, and Enter on "invers RGB".
    panel.key(platform::kVkLeft, 0, 0);
    panel.key(platform::kVkDown, 0, 0);
    panel.key(platform::kVkRight, 0, 0);
    EXPECT_TRUE(panel.key(platform::kVkReturn, 0, 0));
    EXPECT_FALSE(panel.menuOpen());
    EXPECT_EQ(surface.colourEffect(), 100);

    // Back to "RGB (standard)", whose value is 0.
    panel.rightClick(0, 20, 20);
    EXPECT_TRUE(panel.key(platform::kVkReturn, 0, 0));
    EXPECT_EQ(surface.colourEffect(), 0);
}

TEST_F(PanelTest, WhileAMenuIsOpenWidgetsGetNoClicksMovesOrTicks) {
    build({background(), record("BIFL", {600, 500, 692, 514}, 0, 2, 9, 70)});
    panel.showPage(0);
    panel.rightClick(0, 20, 20);
    ASSERT_TRUE(panel.menuOpen());
    panel.mouseMove(0, 650, 505);
    EXPECT_FALSE(panel.findBound(9, 70)->isSelected());
    panel.mouseDown(mouse_flag::kLeft, 650, 505);  // closes the menu only
    EXPECT_FALSE(panel.menuOpen());
    EXPECT_TRUE(model.sets.empty());
    panel.mouseDown(mouse_flag::kLeft, 650, 505);
    EXPECT_EQ(model.values[(std::pair{9, 70})], 1.0f);
}

TEST_F(PanelTest, RecordsOfKindsWithoutPicturesAreKeptAndWrittenBackUnchanged) {
    const std::vector<LayoutRecord> records = {
        background(), record("STSQ", {100, 100, 142, 142}, 1, 2, 1000, 0, 0, "Steps"),
        record("RECT", {90, 80, 400, 300}, 1, 1, 0, 0, 0, "FILTER 1"), matrixDialog(),
        member("SLC2", 5, {4, 24}, 43, 12, 0, 65)};
    build(records);
    // In drawing order: background, frame (layer 1), step view (layer 2), then the
    // dialog and its member above every page widget.
    std::vector<LayoutRecord> sorted = {records[0], records[2], records[1], records[3], records[4]};
    EXPECT_EQ(panel.records(), sorted);
    // A kept record never takes the mouse.
    Widget& kept = panel.insert(std::make_unique<KeptRecord>("SOSQ"));
    kept.readRecord(record("SOSQ", {300, 300, 342, 342}, 1, 2, 1000, 0));
    panel.showPage(1);
    EXPECT_NE(panel.widgetAt(310, 310), &kept);
}

TEST_F(PanelTest, UnknownCodesMakeNothing) {
    build({background(), record("ZZZZ", {100, 100, 142, 142}, 0, 2)});
    EXPECT_EQ(panel.widgetCount(), 1);
}

TEST_F(PanelTest, InactiveModulesHideTheirControlsFromTheMouse) {
    // Program parameter 16 is filter 1's cutoff (module bits 0x200).
    build({background(), record("IFLD", {100, 100, 148, 114}, 0, 2, 0, 16)});
    panel.showPage(0);
    EXPECT_EQ(panel.widgetAt(110, 105)->typeCode(), "IFLD");
    model.inactive = 0x200;
    EXPECT_EQ(panel.widgetAt(110, 105)->typeCode(), "BKGD");
}

}  // namespace
}  // namespace orlo::test

namespace orlo::test {
namespace {

// Design mode: the design menu makes widgets at the right-click position, the
// properties dialog edits a widget's binding and size, and dragging moves the
// selection instead of editing.
TEST_F(PanelTest, DesignMenuPropertiesAndDragging) {
    build({record("BKGD", {0, 0, 1000, 720}, -1, 0),
           record("DLOG", {532, 796, 954, 642}, -1, 0, 0, 0, 1, "PROPERTIES"),
           member("EDIT", 1, {60, 24}, 43, 12, 1, 0, "Typ"),
           member("EDIT", 1, {60, 40}, 43, 12, 1, 0, "Width")});
    panel.showPage(1);
    // "Display objects" > "Level meter" at (301, 203): rounded down to even.
    panel.openDesignMenu(301, 203);
    ASSERT_TRUE(panel.menuOpen());
    for (int i = 0; i < 8; ++i) panel.key(platform::kVkDown, 0, 0);  // to "Display objects"
    panel.key(platform::kVkRight, 0, 0);
    ASSERT_TRUE(panel.key(platform::kVkReturn, 0, 0));
    Widget* meter = panel.widgetAt(305, 210);
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->typeCode(), "LMTR");
    EXPECT_EQ(meter->rect(), (Rect{300, 202, 313, 306}));
    EXPECT_EQ(meter->page(), 1);

    DialogHandler& properties = meter->propertiesHandler();
    EXPECT_TRUE(properties.setText("Typ", "9"));
    EXPECT_TRUE(properties.setText("Width", "20"));
    EXPECT_FALSE(properties.setText("Height", "tall"));
    std::string text;
    EXPECT_FALSE(properties.getText("Colour", text));
    EXPECT_EQ(text, "n/a");
    EXPECT_EQ(meter->type(), 9);
    EXPECT_EQ(meter->rect().width(), 20);

    panel.setDesignMode(true);
    panel.mouseDown(mouse_flag::kLeft, 305, 210);
    panel.mouseMove(mouse_flag::kLeft, 405, 260);
    panel.mouseUp(0, 405, 260);
    EXPECT_EQ(meter->rect().left, 400);
    EXPECT_EQ(meter->rect().top, 252);
    EXPECT_TRUE(model.sets.empty());  // nothing was edited
}

}  // namespace
}  // namespace orlo::test
