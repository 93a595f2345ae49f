// Buttons and selectors through the panel: what a press and a release of
// every button kind set, the dialog buttons that act only when released on
// themselves, the part, 8D and wave buttons, and the selectors' menus and
// keys (including the page keys a highlighted selector leaves alone).
#include <gtest/gtest.h>

#include "panel_fixture.h"
#include "params/menu_table.h"
#include "platform/x11/key_translation.h"
#include "widgets/button.h"
#include "widgets/eight_d_button.h"
#include "widgets/wave_button.h"

namespace orlo::test {
namespace {

using namespace platform;

constexpr int kWaveform = 155;  // program parameter with value list 100
constexpr int kFmInput = 238;   // value list 270
constexpr int kCutoff = 16;     // no value list

// single builds a background plus one widget on page 0, click presses and releases at one point,
// and wasSet searches the sets recorded so far.
class ButtonsTest : public PanelTest {
  protected:
    Widget& single(const char* code, Rect rect, int type, int index) {
        // The background is the first record, so the widget under test is found at widget index 1.
        build({record("BKGD", {0, 0, 1000, 720}, -1, 0), record(code, rect, 0, 2, type, index)});
        panel.showPage(0);
        return panel.widgetAt(1);
    }
    void click(int x, int y) {
        panel.mouseDown(mouse_flag::kLeft, x, y);
        panel.mouseUp(0, x, y);
    }
    // True if any recorded set named this binding, however many sets the gesture made.
    bool wasSet(int type, int index) const {
        for (const auto& s : model.sets) {
            if (s == std::pair{type, index}) return true;
        }
        return false;
    }
};

// Each row gives the bound value before the press, after the press (-1 when the press must set
// nothing) and after the release, plus whether the button shows on while held and afterwards. BTTN
// from 0 turns on and stays on. BTN2 sets 1 but shows off after release. MOBN sets 0 only on
// release.
TEST_F(ButtonsTest, EachKindSetsItsBindingOnPressOrRelease) {
    struct Case {
        const char* code;
        float before;
        float afterPress;  // -1: nothing set by the press
        float afterRelease;
        bool onWhileHeld;
        bool onAfter;
    };
    const Case cases[] = {
        {"BTTN", 0.0f, 1.0f, 1.0f, true, true},   {"BTTN", 1.0f, 0.0f, 0.0f, false, false},
        {"BTN1", 0.0f, 1.0f, 1.0f, true, true},   {"BTN3", 1.0f, 0.0f, 0.0f, false, false},
        {"BTN4", 0.0f, 1.0f, 1.0f, true, true},   {"PICB", 0.0f, 1.0f, 1.0f, true, true},
        {"ABTN", 1.0f, 0.0f, 0.0f, false, false}, {"BTN2", 0.0f, 1.0f, 1.0f, true, false},
        {"BTN5", 0.0f, 1.0f, 1.0f, true, false},  {"BTN6", 0.0f, 1.0f, 1.0f, true, false},
        {"BTN7", 0.0f, 1.0f, 1.0f, true, false},  {"BTN8", 0.0f, 1.0f, 1.0f, true, false},
        {"OPBT", 0.5f, 0.0f, 0.0f, true, false},  {"SPBT", 0.5f, 0.0f, 0.0f, true, false},
        {"SGBT", 0.5f, 0.0f, 0.0f, true, false},  {"MOBN", 0.5f, -1.0f, 0.0f, true, false},
    };
    for (const Case& c : cases) {
        // Every case rebuilds the panel, so each one starts with a fresh widget bound to 9/40.
        auto& button = dynamic_cast<Button&>(single(c.code, {100, 100, 128, 121}, 9, 40));
        // The starting value is written before the press, so kinds that toggle start from
        // c.before.
        model.values[(std::pair{9, 40})] = c.before;
        model.sets.clear();
        // 110,110 lies inside the rect 100..128 by 100..121.
        panel.mouseDown(mouse_flag::kLeft, 110, 110);
        if (c.afterPress < 0) {
            EXPECT_TRUE(model.sets.empty()) << c.code;
        } else {
            EXPECT_EQ(model.sets.size(), 1u) << c.code;
            EXPECT_FLOAT_EQ(model.values[(std::pair{9, 40})], c.afterPress) << c.code;
        }
        EXPECT_EQ(button.showsOn(), c.onWhileHeld) << c.code;
        panel.mouseUp(0, 110, 110);
        EXPECT_FLOAT_EQ(model.values[(std::pair{9, 40})], c.afterRelease) << c.code;
        EXPECT_EQ(button.showsOn(), c.onAfter) << c.code;
    }
}

TEST_F(ButtonsTest, ThePanicButtonReleasesEveryNoteWhateverItsBinding) {
    single("BTN0", {977, 8, 995, 32}, 50, 3);
    click(980, 10);
    ASSERT_EQ(model.sets.size(), 1u);
    // The single set goes to the binding the record was given, 50/3, with value 1.
    EXPECT_EQ(model.sets[0], (std::pair{50, 3}));
    EXPECT_FLOAT_EQ(model.values[(std::pair{50, 3})], 1.0f);
}

TEST_F(ButtonsTest, DialogButtonsActOnlyWhenReleasedOnThemselves) {
    const auto dialog = [](int id) {
        return record("DLOG", {300, 300, 500, 440}, -1, 0, 0, 0, id, "SAVE PROGRAM AS...");
    };
    struct Case {
        const char* code;
        bool releaseOn;
        bool saved;
        bool closed;
    };
    // SBTN saves and closes, CBTN only closes, and neither acts when the pointer leaves the button
    // before release.
    const Case cases[] = {{"SBTN", true, true, true},
                          {"SBTN", false, false, false},
                          {"CBTN", true, false, true},
                          {"CBTN", false, false, false}};
    for (const Case& c : cases) {
        build({record("BKGD", {0, 0, 1000, 720}, -1, 0), dialog(4),
               member(c.code, 4, {60, 100}, 47, 19, 9, 106)});
        panel.showPage(0);
        ASSERT_TRUE(panel.openDialog(300, 300, 4));
        model.sets.clear();
        panel.mouseDown(mouse_flag::kLeft, 370, 405);
        // The press alone must neither save nor close anything.
        EXPECT_TRUE(model.sets.empty()) << c.code;
        // x 380 keeps the pointer on the button, while 480 moves it off to the right.
        const int x = c.releaseOn ? 380 : 480;
        panel.mouseMove(mouse_flag::kLeft, x, 405);
        panel.mouseUp(0, x, 405);
        EXPECT_EQ(wasSet(9, 106), c.saved) << c.code << " " << c.releaseOn;
        if (c.saved) {
            EXPECT_FLOAT_EQ(model.values[(std::pair{9, 106})], 1.0f);
        }
        // openDialogId is -1 when no dialog is open.
        EXPECT_EQ(panel.openDialogId() == -1, c.closed) << c.code << " " << c.releaseOn;
    }
}

// The part value is an integer stored as n / 127: a click flips bit 0 and keeps bit 1, so 2
// becomes 3 and 3 becomes 2.
TEST_F(ButtonsTest, APartButtonTogglesBitZeroAndKeepsBitOne) {
    single("PBTN", {530, 34, 555, 52}, 9, 10);
    struct Case {
        int before;
        int after;
    };
    for (const Case c : {Case{0, 1}, Case{1, 0}, Case{2, 3}, Case{3, 2}}) {
        model.values[(std::pair{9, 10})] = static_cast<float>(c.before) / 127.0f;
        click(540, 40);
        EXPECT_FLOAT_EQ(model.values[(std::pair{9, 10})], static_cast<float>(c.after) / 127.0f)
            << c.before;
    }
    // A change made elsewhere is shown at the next tick.
    panel.idle();
    // An idle with nothing changed must leave target.count as it was. A value written straight
    // into the model must raise the count at the next idle.
    const int shown = target.count;
    panel.idle();
    EXPECT_EQ(target.count, shown);
    model.values[(std::pair{9, 10})] = 3.0f / 127.0f;
    panel.idle();
    EXPECT_GT(target.count, shown);
}

TEST_F(ButtonsTest, EightDButtonsSelectOneDimensionAtATime) {
    std::vector<LayoutRecord> records{record("BKGD", {0, 0, 1000, 720}, -1, 0)};
    for (int i = 0; i < 8; ++i) {
        // Eight 8D buttons bound to 51/0 through 51/7, placed 30 pixels apart.
        records.push_back(record("MBTN", {100 + 30 * i, 600, 121 + 30 * i, 616}, 0, 2, 51, i));
    }
    build(records);
    panel.showPage(0);
    struct Case {
        int button;
        int selected;
    };
    // Clicking the selected button again clears the selection to -1; for example, 3 then 3 gives
    // -1.
    const Case cases[] = {{0, 0}, {3, 3}, {3, -1}, {7, 7}, {1, 1}, {1, -1}};
    for (const Case& c : cases) {
        click(105 + 30 * c.button, 605);
        EXPECT_EQ(parameters.selectedEightDDimension(), c.selected) << c.button;
        // Exactly the selected button shows on, and with -1 none does.
        for (int i = 0; i < 8; ++i) {
            const auto* b = dynamic_cast<const EightDButton*>(panel.findBound(51, i));
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->showsOn(), i == c.selected) << c.button << " " << i;
        }
    }
}

TEST_F(ButtonsTest, EitherWaveButtonSwitchesTheActiveSpectrum) {
    build({record("BKGD", {0, 0, 1000, 720}, -1, 0),
           record("WBTN", {385, 214, 396, 225}, 0, 2, 52, 0),
           record("WBTN", {397, 214, 408, 225}, 0, 2, 52, 1)});
    panel.showPage(0);
    // Spectrum 0 is active from the start, so button a shows on.
    const auto& a = dynamic_cast<const WaveButton&>(*panel.findBound(52, 0));
    const auto& b = dynamic_cast<const WaveButton&>(*panel.findBound(52, 1));
    EXPECT_EQ(parameters.activeSpectrum(), 0);
    EXPECT_TRUE(a.showsOn());
    click(390, 218);  // pressing the active one makes the other active
    EXPECT_EQ(parameters.activeSpectrum(), 1);
    EXPECT_TRUE(b.showsOn());
    EXPECT_FALSE(a.showsOn());
    // Pressing b, which is now the active one, switches back to spectrum 0.
    click(400, 218);
    EXPECT_EQ(parameters.activeSpectrum(), 0);
    click(390, 218);
    EXPECT_EQ(parameters.activeSpectrum(), 1);
    // Only 0 and 1 name a spectrum; anything else leaves the selection.
    EXPECT_FALSE(parameters.setActiveSpectrum(2));
    EXPECT_FALSE(parameters.setActiveSpectrum(-1));
    EXPECT_EQ(parameters.activeSpectrum(), 1);
}

// Expected values come from MenuTable: menuOf finds a program parameter's value list, and step
// gives the value a key moves to from a given value.
class SelectorsTest : public ButtonsTest {
  protected:
    int menuOf(int index) { return parameters.valueMenu(ValueSpace::Program, index); }
    static int step(int menu, int value, StepKey key) {
        return MenuTable::instance().step(menu, value, key);
    }
};

TEST_F(SelectorsTest, AClickOpensTheValueListBelowAndARowSetsItsValue) {
    for (const char* code : {"SLCT", "SLC2", "SLC3"}) {
        Widget& w = single(code, {100, 100, 160, 112}, 0, kWaveform);
        model.values[(std::pair{0, kWaveform})] = 0.0f;
        panel.mouseDown(mouse_flag::kLeft, 110, 105);
        ASSERT_TRUE(panel.menuOpen()) << code;
        EXPECT_EQ(panel.openMenuId(), menuOf(kWaveform)) << code;
        // The menu opens at the field's bottom-left corner, 100,112 for the rect 100..160 by
        // 100..112.
        EXPECT_EQ(w.clickMenuPosition().x, 100) << code;
        EXPECT_EQ(w.clickMenuPosition().y, 112) << code;
        panel.mouseUp(0, 110, 105);
        EXPECT_TRUE(panel.menuOpen()) << code;  // releasing on the field keeps it open
        // Down moves from the highlighted first row to the second, and Return chooses it, which
        // matches the list's Home step followed by its Down step.
        panel.key(kVkDown, 0, 0);
        panel.key(kVkReturn, 0, 0);
        EXPECT_FALSE(panel.menuOpen()) << code;
        const int first = step(menuOf(kWaveform), 0, StepKey::Home);
        const int expected = step(menuOf(kWaveform), first, StepKey::Down);
        // A list value v is stored as v / 127.
        EXPECT_FLOAT_EQ(model.values[(std::pair{0, kWaveform})],
                        static_cast<float>(expected) / 127.0f)
            << code;
    }
}

TEST_F(SelectorsTest, TheFirstItemOfAListCanBeChosenThoughItStandsForZero) {
    single("SLCT", {100, 100, 160, 111}, 0, kWaveform);
    // The first row must stand for value 0 for this test to mean anything.
    ASSERT_EQ(
        MenuTable::instance().row(MenuTable::instance().rowsOf(menuOf(kWaveform)).first).value, 0);
    // Starting from 3 makes a set to 0 visible.
    model.values[(std::pair{0, kWaveform})] = 3.0f / 127.0f;
    panel.mouseDown(mouse_flag::kLeft, 110, 105);
    ASSERT_TRUE(panel.menuOpen());
    panel.key(kVkReturn, 0, 0);  // the first row is highlighted
    EXPECT_FALSE(panel.menuOpen());
    EXPECT_FLOAT_EQ(model.values[(std::pair{0, kWaveform})], 0.0f);
    // wasSet proves the 0 was actually written, not just left in place.
    EXPECT_TRUE(wasSet(0, kWaveform));
}

TEST_F(SelectorsTest, KeysStepThroughTheValueListAndHomeTakesTheFirstItem) {
    const int menu = menuOf(kFmInput);
    const int first = step(menu, 0, StepKey::Home);
    const int last = step(menu, 0, StepKey::End);
    // first and last differ, so each case below either moves or stops at an end.
    ASSERT_NE(first, last);
    const int second = step(menu, first, StepKey::Down);
    struct Case {
        int key;
        int from;
        int to;
    };
    // Down at the last item and Up at the first stay where they are. Next and Prior step one row,
    // from first to second and back.
    const Case cases[] = {
        {kVkHome, last, first},   {kVkEnd, first, last},     {kVkDown, first, second},
        {kVkUp, second, first},   {kVkDown, last, last},     {kVkUp, first, first},
        {kVkNext, first, second}, {kVkPrior, second, first},
    };
    single("SLC2", {100, 100, 143, 112}, 0, kFmInput);
    // Moving the pointer over the selector with no button held highlights it, so the keys below go
    // to it without any menu.
    panel.mouseMove(0, 110, 105);
    for (const Case& c : cases) {
        model.values[(std::pair{0, kFmInput})] = static_cast<float>(c.from) / 127.0f;
        EXPECT_TRUE(panel.key(c.key, 0, 0));
        EXPECT_FLOAT_EQ(model.values[(std::pair{0, kFmInput})], static_cast<float>(c.to) / 127.0f)
            << c.key << " from " << c.from;
    }
    // Any other key is swallowed and changes nothing ...
    model.sets.clear();
    EXPECT_TRUE(panel.key('A', 'a', 0));
    EXPECT_TRUE(panel.key(kVkEscape, 0, 0));
    EXPECT_TRUE(model.sets.empty());
    // ... but the page keys still reach the panel.
    EXPECT_TRUE(panel.key(kVkF1 + 1, 0, 0));
    EXPECT_EQ(panel.page(), 1);
}

TEST_F(SelectorsTest, ASelectorWithoutAValueListOpensNoMenu) {
    // kCutoff has no value list, so neither the click nor Home may change the 0.25.
    single("SLCT", {100, 100, 160, 111}, 0, kCutoff);
    model.values[(std::pair{0, kCutoff})] = 0.25f;
    panel.mouseDown(mouse_flag::kLeft, 110, 105);
    panel.mouseUp(0, 110, 105);
    EXPECT_FALSE(panel.menuOpen());
    panel.mouseMove(0, 110, 105);
    EXPECT_TRUE(panel.key(kVkHome, 0, 0));
    EXPECT_FLOAT_EQ(model.values[(std::pair{0, kCutoff})], 0.25f);
}

TEST_F(SelectorsTest, AHiddenStdSelectorDrawsNothing) {
    Widget& w = single("SLC2", {100, 100, 143, 112}, 0, kFmInput);
    EXPECT_FALSE(w.draw(surface).empty());
    // Once the binding is hidden, the widget fades out over kFadeSteps idles, so one idle more
    // than that must leave nothing to draw.
    panel.setShown(-1, 0, kFmInput, false);
    for (int i = 0; i < Widget::kFadeSteps + 1; ++i) panel.idle();
    EXPECT_TRUE(w.draw(surface).empty());
}

}  // namespace
}  // namespace orlo::test
