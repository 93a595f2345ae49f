// The song view against a real sequencer store: grid presses with each set of
// modifiers, carried tiles, the ruler markers, scrolling, the part switches,
// the swing drag, the mode and transposition menus, and the refreshes of the
// step and lane views.
#include "widgets/song_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

#include "panel_fixture.h"
#include "performance/sequencer_store.h"
#include "platform/x11/key_translation.h"

namespace orlo::test {
namespace {

// The song view's top-left corner on the panel; every point in these tests is measured from it.
constexpr int kLeft = 36;
constexpr int kTop = 47;
constexpr int kShift = mouse_flag::kShift;
constexpr int kControl = mouse_flag::kControl;

// The sequencer's value spaces go to a real store; everything else is recorded.
class StoreModel : public RecordingModel {
  public:
    // One entry per write, including writes that are not the sequencer's.
    struct Set {
        int type, index;
        float value;
    };

    void setEditorValue(int type, int index, float value) override {
        // Every write is logged before it is routed, so `log` covers both paths. Sequencer writes
        // also go to `sets`, which keeps that inherited list in call order.
        log.push_back({type, index, value});
        if (sequencer(type)) {
            store->setValue(type, index, value);
            sets.push_back({type, index});
        } else {
            RecordingModel::setEditorValue(type, index, value);
        }
    }
    float editorValue(int type, int index) override {
        // Reads are routed the same way as writes, so the view reads back from the store what it
        // wrote there.
        return sequencer(type) ? store->value(type, index)
                               : RecordingModel::editorValue(type, index);
    }
    ValueText editorText(int type, int index) override {
        return sequencer(type) ? store->text(type, index) : RecordingModel::editorText(type, index);
    }
    // Counts writes in `log` only, so it includes writes that went to the store.
    int setsOf(int type) const {
        int count = 0;
        for (const Set& s : log) count += s.type == type;
        return count;
    }

    // A unique_ptr, so a test can swap in a fresh store. store() and song() dereference the
    // current pointer, so they follow the swap.
    std::unique_ptr<SequencerStore> store = std::make_unique<SequencerStore>();
    std::vector<Set> log;

  private:
    // Type 26 (part program) belongs to the program store.
    static bool sequencer(int type) { return type >= 10 && type <= 41 && type != 26; }
};

// Every area the panel showed, one by one.
class AreaTarget : public PresentTarget {
  public:
    // Each area is kept separately rather than united, so a tick can be checked against one region
    // without a neighbouring redraw counting as a hit.
    void present(const Rect& area) override { areas.push_back(area); }
    // True if any recorded area has a non-empty intersection with `r`.
    bool showedAny(const Rect& r) const {
        for (const Rect& a : areas)
            if (!intersect(a, r).empty()) return true;
        return false;
    }
    std::vector<Rect> areas;
};

int patternOf(int bank, int row, int column) {
    // 128 patterns a bank and 16 a row. For example, patternOf(2, 5, 7) = 256 + 80 + 7 = 343.
    return bank * 128 + row * 16 + column;
}

class SongViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(surface.create(1000, 720));
        // The song view is bound to type 1000, index 0. Three IFLD fields are bound to the same
        // type at indices 1 to 3, and the refresh test checks their dirty flags.
        panel.build({record("BKGD", {0, 0, 1000, 720}, -1, 0),
                     record("SOSQ", {kLeft, kTop, kLeft + 929, kTop + 268}, 2, 1, 1000, 0),
                     record("IFLD", {40, 330, 88, 344}, 2, 2, 1000, 1),
                     record("IFLD", {40, 350, 88, 364}, 2, 2, 1000, 2),
                     record("IFLD", {40, 370, 88, 384}, 2, 2, 1000, 3)});
        panel.showPage(2);
        // The middle of the view must resolve to a SongView; otherwise dynamic_cast yields null
        // and the assert stops the test.
        view = dynamic_cast<SongView*>(panel.widgetAt(kLeft + 500, kTop + 100));
        ASSERT_NE(view, nullptr);
    }

    SequencerStore& store() { return *model.store; }
    SongTable& song() { return model.store->song(); }
    void select(int pattern) {
        // Splits the pattern into bank, row and column on type 23, indices 0 to 2, each scaled by
        // 1/127. For example, 511 becomes 3/127, 7/127 and 15/127.
        store().setValue(23, 0, static_cast<float>(pattern / 128) / 127.0f);
        store().setValue(23, 1, static_cast<float>(pattern % 128 / 16) / 127.0f);
        store().setValue(23, 2, static_cast<float>(pattern % 16) / 127.0f);
    }
    int selection() {
        const auto n = [&](int i) {
            // Adding 0.1 before truncating keeps a product just below a whole number, such as
            // 6.9999, from dropping to the integer below.
            return static_cast<int>(store().value(23, i) * 127.0f + 0.1f);
        };
        return patternOf(n(0), n(1), n(2));
    }

    // Points of the view, from its top-left corner.
    static int cellX(int column) { return kLeft + 333 + 31 * column + 15; }
    // Rows are 13 pixels tall and start 45 below the top, and the +6 aims at mid-row. For example,
    // row 2 is 47 + 45 + 26 + 6 = 124. Columns are 31 pixels wide from x 333, with +15 at
    // mid-cell.
    static int cellY(int row) { return kTop + 45 + 13 * row + 6; }
    // The left-button flag is ORed with the modifiers. A release sends no flags.
    void press(int flags, int x, int y) { panel.mouseDown(mouse_flag::kLeft | flags, x, y); }
    void drag(int x, int y) { panel.mouseMove(mouse_flag::kLeft, x, y); }
    void release(int x, int y) { panel.mouseUp(0, x, y); }
    void click(int x, int y, int flags = 0) {
        press(flags, x, y);
        release(x, y);
    }
    void pressCell(int flags, int column, int row) { press(flags, cellX(column), cellY(row)); }
    // y = kTop + 38 falls in the ruler band, which runs from 32 to 45 below the top, just above
    // the grid.
    void clickRuler(int column) { click(cellX(column), kTop + 38); }
    // The two scroll buttons sit on either side of the grid, at the same height.
    void scrollRight() { click(kLeft + 835, kTop + 25); }
    void scrollLeft() { click(kLeft + 325, kTop + 25); }
    // Index 0 is the view itself; indices 1 to 3 are the IFLD fields built in SetUp.
    Widget* viewBound(int index) { return panel.findBound(1000, index); }

    Skin skin;
    DrawingSurface surface{skin};
    ParameterTable parameters;
    StoreModel model;
    AreaTarget target;
    StandardWidgetFactory factory;
    WidgetPanel panel{{surface, skin, parameters, model, target, factory}};
    SongView* view = nullptr;
};

// Each case starts from an entry at track 2, position 3 (or none), with `selected` as the
// selection, then checks the entry, the selection and the carried tile after the press.
TEST_F(SongViewTest, GridPressesTakeWriteOrIgnoreByModifiers) {
    const int filled = patternOf(1, 2, 5);
    const int selected = patternOf(3, 7, 15);
    struct Case {
        const char* what;
        int flags;
        bool onFilled;
        int entryAfter;  // pattern at (row 2, position 3) afterwards
        int selectionAfter;
        // -1 means nothing is carried.
        int carried;
    };
    const Case cases[] = {
        {"plain press takes and carries", 0, true, -1, filled, filled},
        {"Shift+Ctrl takes without carrying", kShift | kControl, true, -1, filled, -1},
        {"Shift writes the selection over an entry", kShift, true, selected, selected, -1},
        {"Shift writes the selection into an empty cell", kShift, false, selected, selected, -1},
        {"plain press on an empty cell does nothing", 0, false, -1, selected, -1},
        {"Shift+Ctrl on an empty cell does nothing", kShift | kControl, false, -1, selected, -1},
    };
    for (const Case& c : cases) {
        // A fresh store resets both the song and the selection, so no case sees an earlier case's
        // writes.
        model.store = std::make_unique<SequencerStore>();
        if (c.onFilled) song().setEntry(2, 3, SongEntry{static_cast<int16_t>(filled), 0, 0});
        select(selected);
        pressCell(c.flags, 3, 2);
        EXPECT_EQ(song().entry(2, 3).pattern, c.entryAfter) << c.what;
        EXPECT_EQ(selection(), c.selectionAfter) << c.what;
        EXPECT_EQ(view->carriedPattern(), c.carried) << c.what;
        // Releasing away from the grid ends the carry. The entry is checked again to confirm the
        // release neither placed the tile nor restored the source.
        release(kLeft + 900, kTop + 5);  // outside the grid: places nothing
        EXPECT_EQ(view->carriedPattern(), -1);
        EXPECT_EQ(song().entry(2, 3).pattern, c.entryAfter) << c.what;
    }
}

TEST_F(SongViewTest, DraggingATileMovesTheEntryWithItsTransposition) {
    // The transposition of -5 must travel with the pattern.
    song().setEntry(4, 1, SongEntry{static_cast<int16_t>(patternOf(2, 1, 3)), -5, 0});
    pressCell(0, 1, 4);
    drag(cellX(5), cellY(6));
    // The first drag passes over track 6, position 5. The full scan below shows that only the
    // release cell receives the entry.
    drag(cellX(9), cellY(7));
    release(cellX(9), cellY(7));
    EXPECT_EQ(song().entry(4, 1).pattern, -1) << "the source is cleared";
    EXPECT_EQ(song().entry(7, 9), (SongEntry{static_cast<int16_t>(patternOf(2, 1, 3)), -5, 0}));
    for (int track = 0; track < 16; ++track) {
        for (int position = 0; position < 16; ++position) {
            if (track == 7 && position == 9) continue;
            EXPECT_EQ(song().entry(track, position).pattern, -1) << track << "/" << position;
        }
    }
}

TEST_F(SongViewTest, AColumnButtonPicksTheSelectedPatternUpAsATile) {
    // Buttons count from 1 while the pattern parts count from 0, so the third bank, sixth row and
    // eighth column give patternOf(2, 5, 7).
    click(kLeft + 29 + 17 * 2 + 5, kTop + 40);                // bank 3
    click(kLeft + 29 + 17 * 1 + 5, kTop + 65 + 16 + 5);       // row F (1 + 4)
    press(0, kLeft + 28 + 35 + 10, kTop + 122 + 16 * 3 + 5);  // column 8 (1 + 2 x 3)
    EXPECT_EQ(view->carriedPattern(), patternOf(2, 5, 7));
    drag(cellX(0), cellY(15));
    release(cellX(0), cellY(15));
    EXPECT_EQ(song().entry(15, 0).pattern, patternOf(2, 5, 7));
    // Released over the selector itself: nothing placed.
    press(0, kLeft + 28 + 10, kTop + 122 + 5);
    release(kLeft + 28 + 10, kTop + 122 + 5);
    // Only position 0 is scanned; the one entry there is the tile placed on track 15.
    int entries = 0;
    for (int track = 0; track < 16; ++track) entries += song().entry(track, 0).pattern >= 0;
    EXPECT_EQ(entries, 1);
}

TEST_F(SongViewTest, SelectionChangesRefreshTheStepAndLaneViews) {
    // Each press is one that changes the selection (or takes a tile), except the last, which uses
    // Shift+Ctrl on a taken cell.
    const std::vector<std::tuple<const char*, int, int, int>> presses = {
        {"bank", kLeft + 29 + 5, kTop + 40, 0},
        {"row", kLeft + 29 + 5, kTop + 70, 0},
        {"column", kLeft + 28 + 10, kTop + 127, 0},
        {"taken cell", cellX(0), cellY(0), kShift | kControl},
    };
    for (const auto& [what, x, y, flags] : presses) {
        // The entry is restored on each pass because the Shift+Ctrl press takes it out of the
        // grid.
        song().setEntry(0, 0, SongEntry{3, 0, 0});
        panel.idle();  // draws whatever was marked before
        ASSERT_FALSE(viewBound(1)->dirty());
        press(flags, x, y);
        release(x, y);
        // Fields 1 and 2 must be marked for redraw by a selection change, and field 3 must not be.
        EXPECT_TRUE(viewBound(1)->dirty()) << what;
        EXPECT_TRUE(viewBound(2)->dirty()) << what;
        EXPECT_FALSE(viewBound(3)->dirty()) << what;
    }
    // A scroll changes no selection.
    panel.idle();
    scrollRight();
    EXPECT_FALSE(viewBound(1)->dirty());
}

TEST_F(SongViewTest, RulerPressesMoveTheLoopStartOrTheSongEnd) {
    struct Case {
        const char* what;
        int column;
        int loopStart, songEnd;  // afterwards
    };
    // A click at or before the loop start moves the loop start. A click after it moves the song
    // end, even past the current end.
    const Case cases[] = {
        {"after the loop start: song end", 6, 4, 6},
        {"after the loop start, beyond the end", 13, 4, 13},
        {"before the loop start: loop start", 2, 2, 10},
        {"at the loop start: loop start", 4, 4, 10},
        {"at the song end: song end", 10, 4, 10},
    };
    for (const Case& c : cases) {
        // Both markers are reset so that each case starts from loop start 4 and song end 10.
        song().setLoopStart(4);
        song().setSongEnd(10);
        clickRuler(c.column);
        EXPECT_EQ(song().loopStart(), c.loopStart) << c.what;
        EXPECT_EQ(song().songEnd(), c.songEnd) << c.what;
    }
    // With loop start and end on one column, that column is the end.
    song().setLoopStart(0);
    // With both markers on column 0, the click is expected to leave both there, so the end takes
    // that column.
    song().setSongEnd(0);
    clickRuler(0);
    EXPECT_EQ(song().songEnd(), 0);
    EXPECT_EQ(song().loopStart(), 0);

    // Dragging moves the grabbed marker column by column, beyond the grid
    // limited to the visible columns.
    song().setLoopStart(4);
    song().setSongEnd(10);
    // Column 8 lies after the loop start, so this grabs the song end. The drag then leaves the
    // ruler row and still moves the marker by its column.
    press(0, cellX(8), kTop + 38);
    drag(cellX(12), kTop + 60);
    EXPECT_EQ(song().songEnd(), 12);
    // x = 925 is past the last column, so the end is limited to visible column 15.
    drag(kLeft + 925, kTop + 38);
    EXPECT_EQ(song().songEnd(), 15);
    release(kLeft + 925, kTop + 38);
    // Column 1 lies before the loop start of 4, so this grabs the loop start. Dragging left past
    // the grid takes it to column 0.
    press(0, cellX(1), kTop + 38);
    drag(cellX(3), kTop + 38);
    EXPECT_EQ(song().loopStart(), 3);
    drag(kLeft + 10, kTop + 38);
    EXPECT_EQ(song().loopStart(), 0);
    release(kLeft + 10, kTop + 38);
    EXPECT_EQ(song().songEnd(), 15);
}

TEST_F(SongViewTest, ScrollingStopsAtBothEnds) {
    // Scrolling left at 0 stays at 0.
    scrollLeft();
    EXPECT_EQ(view->scroll(), 0);
    for (int i = 0; i < 31; ++i) scrollRight();
    // The step back from 240 to 232 shows that a click moves 8 columns. Thirty-one clicks would
    // reach 248, so stopping at 240 keeps the last 16 columns, 240 to 255, in view.
    EXPECT_EQ(view->scroll(), 240);
    // Columns 241..256 are the last ones shown: the last cell is position 255.
    select(patternOf(0, 0, 9));
    // Grid column 15 at scroll 240 is position 255. Pattern 9 is patternOf(0, 0, 9).
    pressCell(kShift, 15, 3);
    EXPECT_EQ(song().entry(3, 255).pattern, 9);
    clickRuler(15);
    EXPECT_EQ(song().songEnd(), 255);
    scrollLeft();
    // One click left from the limit moves a single 8-column step.
    EXPECT_EQ(view->scroll(), 232);
    pressCell(kShift, 0, 3);
    EXPECT_EQ(song().entry(3, 232).pattern, 9);
}

TEST_F(SongViewTest, MuteAndSoloSwitchesToggleThePartSettings) {
    // x 312 is the mute switch, which writes setting 9 under type 1; x 325 is the solo switch,
    // which writes setting 11.
    for (const auto& [x, setting] : {std::pair{kLeft + 312, 9}, std::pair{kLeft + 325, 11}}) {
        // Part 5 is the clicked row. For example, 5 * 1024 + 9 = 5129.
        const int index = 5 * 1024 + setting;
        click(x, cellY(5));
        EXPECT_EQ(model.values[(std::pair{1, index})], 1.0f);
        click(x, cellY(5));
        EXPECT_EQ(model.values[(std::pair{1, index})], 0.0f);
        model.values[(std::pair{1, index})] = 0.5f;  // anything below 1 counts as off
        click(x, cellY(5));
        EXPECT_EQ(model.values[(std::pair{1, index})], 1.0f);
    }
    // Row 5 must not touch part 4's mute value.
    EXPECT_EQ(model.values.count({1, 4 * 1024 + 9}), 0u) << "other parts untouched";
}

TEST_F(SongViewTest, SwingFollowsTheVerticalDragWithinItsLimits) {
    // Each drag is measured from the press point, one swing unit per pixel upward: 20 + 30 = 50. y
    // - 200 is limited to 100, y + 5 gives 20 - 5 = 15, and y + 200 is limited to 0.
    store().setSwing(20.0);
    const int x = kLeft + 870;
    const int y = kTop + 123;
    press(0, x, y);
    drag(x, y - 30);
    EXPECT_FLOAT_EQ(store().swing(), 50.0);
    drag(x, y - 200);
    EXPECT_FLOAT_EQ(store().swing(), 100.0);
    drag(x, y + 5);
    EXPECT_FLOAT_EQ(store().swing(), 15.0);
    drag(x, y + 200);
    EXPECT_FLOAT_EQ(store().swing(), 0.0);
    release(x, y + 200);
}

TEST_F(SongViewTest, TransportButtonsAndLoopSwitch) {
    click(kLeft + 885, kTop + 225);  // start
    // running() is read only after blockStep() has run on the store.
    store().blockStep();
    EXPECT_TRUE(store().running());
    panel.idle();  // the transport display redraws every tick
    // Keeps the start button's 26 x 25 = 650 pixels, so at least 200 of them must differ once it
    // is released.
    std::vector<std::uint32_t> before;
    for (int y = kTop + 214; y <= kTop + 238; ++y) {
        for (int x = kLeft + 874; x <= kLeft + 899; ++x)
            before.push_back(surface.backBuffer().rgbAt(x, y));
    }                                // the transport display redraws every tick
    click(kLeft + 850, kTop + 225);  // stop
    store().blockStep();
    EXPECT_FALSE(store().running());
    panel.idle();
    // The start button no longer shows pressed.
    int changed = 0;
    std::size_t i = 0;
    for (int y = kTop + 214; y <= kTop + 238; ++y) {
        for (int x = kLeft + 874; x <= kLeft + 899; ++x)
            changed += before[i++] != surface.backBuffer().rgbAt(x, y);
    }
    EXPECT_GT(changed, 200);
    // Loop is on before the switch is touched, and each click flips it.
    EXPECT_TRUE(store().loop());
    click(kLeft + 849, kTop + 86);
    EXPECT_FALSE(store().loop());
    click(kLeft + 849, kTop + 86);
    EXPECT_TRUE(store().loop());
}

TEST_F(SongViewTest, TheModeListSetsThePartsSequencerMode) {
    // x 150 on row 3 opens mode menu 303 for part 3. Three Down presses then Return choose mode 4.
    press(0, kLeft + 150, cellY(3));
    ASSERT_TRUE(panel.menuOpen());
    EXPECT_EQ(panel.openMenuId(), 303);
    for (int i = 0; i < 3; ++i) panel.key(platform::kVkDown, 0, 0);
    panel.key(platform::kVkReturn, 0, 0);
    EXPECT_EQ(store().mode(3), SequencerMode(4)) << "pattern sel";
    // Part 2 stays None, so the clicked row chooses the part.
    EXPECT_EQ(store().mode(2), SequencerMode::None);
}

TEST_F(SongViewTest, TheProgramListIsBuiltForThePartThenSetsItsProgram) {
    // Before the menu opens, the press writes type 50, index 2 with the part number 6 unscaled.
    press(0, kLeft + 250, cellY(6));
    ASSERT_EQ(model.log.size(), 1u);
    EXPECT_EQ(model.log[0].type, 50);
    EXPECT_EQ(model.log[0].index, 2);
    EXPECT_EQ(model.log[0].value, 6.0f) << "the part, unscaled";
    ASSERT_TRUE(panel.menuOpen());
    // The list is the program store's; its choice goes to type 26.
    view->menuChoice(17);
    // The chosen program goes to type 26 with the part as its index, scaled by 1/127.
    EXPECT_FLOAT_EQ(model.values[(std::pair{26, 6})], 17.0f / 127.0f);
}

// A transposition chosen from the menu lands on the right-clicked entry even
// when the view is redrawn (reading every cell's transposition) while the
// menu is open; nothing else changes.
TEST_F(SongViewTest, ATranspositionChosenAfterARedrawLandsOnTheRightClickedEntry) {
    // A is at track 1, position 2, transposed -3; B is at track 9, position 14, transposed 5; a
    // third entry at 15/15 has no transposition.
    song().setEntry(1, 2, SongEntry{static_cast<int16_t>(patternOf(1, 0, 4)), -3, 0});  // A
    song().setEntry(9, 14, SongEntry{static_cast<int16_t>(patternOf(0, 2, 2)), 5, 0});  // B
    song().setEntry(15, 15, SongEntry{static_cast<int16_t>(patternOf(3, 3, 3)), 0, 0});
    // Grid column 2, row 1 is entry A.
    panel.rightClick(0, cellX(2), cellY(1));
    ASSERT_TRUE(panel.menuOpen());
    EXPECT_EQ(panel.openMenuId(), 307);
    EXPECT_EQ(selection(), patternOf(1, 0, 4)) << "the entry's pattern is selected";
    // Type 38, index 0 holds the cursor as track * 256 + position: 1 * 256 + 2 = 258.
    EXPECT_EQ(store().value(38, 0), 1 * 256 + 2.0f);

    // Writes to type 38 are counted before drawing, so any cursor write during the redraw would
    // show.
    const int cursorSets = model.setsOf(38);
    // The clip is reset so that the direct draw covers the whole view and reads every cell.
    surface.resetClip();
    view->draw(surface);
    panel.redrawAll();
    EXPECT_EQ(model.setsOf(38), cursorSets) << "drawing never moves the cursor";

    // "2 Octaves up" -> "+0" = 24.
    panel.key(platform::kVkRight, 0, 0);
    panel.key(platform::kVkReturn, 0, 0);
    EXPECT_FALSE(panel.menuOpen());
    EXPECT_EQ(song().entry(1, 2).transpose, 24);
    EXPECT_EQ(song().entry(9, 14).transpose, 5);
    EXPECT_EQ(song().entry(15, 15).transpose, 0);
    // The pending transposition is still A's old one: the next write carries it.
    store().setValue(23, 4, 0.0f);
    EXPECT_EQ(song().entry(0, 0).transpose, -3);
}

TEST_F(SongViewTest, RightClickOnAnEmptyCellOpensNoMenu) {
    song().setEntry(1, 2, SongEntry{4, 0, 0});
    // Grid column 3 on row 1 is empty; the entry sits at column 2.
    panel.rightClick(0, cellX(3), cellY(1));
    EXPECT_FALSE(panel.menuOpen());
    panel.rightClick(0, kLeft + 600, kTop + 10);  // above the grid
    EXPECT_FALSE(panel.menuOpen());
    // An empty log shows that neither right-click wrote anything, such as a cursor or selection.
    EXPECT_TRUE(model.log.empty());
}

// Idle ticks redraw the ruler only when the play position moved, and the
// whole view when the store changed patterns or the song by itself.
TEST_F(SongViewTest, TicksRedrawWhatThePlayPositionOrTheStoreChanged) {
    // Both rects match the cell geometry: 16 columns of 31 pixels are 496 wide (333 to 829), and
    // 16 rows of 13 pixels are 208 tall (45 to 253).
    const Rect ruler{kLeft + 333, kTop + 32, kLeft + 829, kTop + 45};
    const Rect grid{kLeft + 333, kTop + 45, kLeft + 829, kTop + 253};
    // Answers whether the tick showed anything over `area`.
    const auto tick = [&](const Rect& area) {
        target.areas.clear();
        panel.idle();
        return target.showedAny(area);
    };
    // The first tick draws whatever was left pending since SetUp; its answer is ignored.
    tick(grid);
    EXPECT_FALSE(tick(ruler)) << "no move, no ruler";
    song().setPlayPosition(3);
    // Moving the play position redraws the ruler once. The next tick shows nothing there, and the
    // grid stays untouched.
    EXPECT_TRUE(tick(ruler));
    EXPECT_FALSE(tick(ruler));
    EXPECT_FALSE(tick(grid));
    store().setValue(41, 0, 3.0f);  // a pattern command counts as a change of the store
    EXPECT_TRUE(tick(grid));
    // After the store change has been drawn once, the following tick redraws nothing.
    EXPECT_FALSE(tick(grid));
}

}  // namespace
}  // namespace orlo::test
