// The step view, the lane view and the sequencer picture on a panel with a
// recording model: painting notes, the Ctrl gate cycle, mute and skip
// strokes, scrolling, the loop ruler, the lane buttons, every menu's choice
// reaching its value, and what the views draw.
#include "widgets/step_view.h"

#include <gtest/gtest.h>

#include <set>

#include "panel_fixture.h"
#include "params/menu_id.h"
#include "platform/x11/key_translation.h"
#include "widgets/lane_view.h"
#include "widgets/sequencer_picture.h"

namespace orlo::test {
namespace {

// The built-in layout's places.
constexpr int kLeft = 36;
constexpr int kTop = 315;
constexpr int kLanesLeft = 113;
constexpr int kLanesTop = 343;

constexpr int kNote = 10, kLaneA = 11, kLaneB = 12, kKey = 14, kLength = 16, kChord = 17,
              kGate = 18, kMute = 19, kSkip = 20, kStart = 21, kEnd = 22, kLaneChoice = 29,
              kRunning = 33, kEditStep = 36, kCommand = 41;

// Column centre of a step: the grid starts 79 px right of the view, each step is 13 px wide and +6
// lands mid-column, so step 2 is 36 + 79 + 26 + 6 = 147.
int stepX(int step) {
    return kLeft + 79 + 13 * step + 6;
}
// Pointer y of pitch row g (0 = the bottom row).
int rowY(int row) {
    // Rows are 5 px high with the bottom row ending at kTop + 304, and -2 keeps the pointer inside
    // the row: row 0 is 617, row 35 (the top row) is 617 - 175 = 442.
    return kTop + 304 - 5 * row - 2;
}
int stored(float value) {
    return static_cast<int>(value * 127.0f + 0.1f);
}

class StepViewTest : public PanelTest {
  protected:
    void SetUp() override {
        PanelTest::SetUp();
        // A background plus the step view and the lane view, bound to the pairs (1000, 1) and
        // (1000, 2) that findBound looks up below.
        build({record("BKGD", {0, 0, 1000, 720}, -1, 0),
               record("STSQ", {kLeft, kTop, kLeft + 929, kTop + 383}, 0, 1, 1000, 1),
               record("SCTR", {kLanesLeft, kLanesTop, kLanesLeft + 836, kLanesTop + 66}, 0, 2, 1000,
                      2)});
        panel.showPage(0);
        // dynamic_cast gives null when the widget under a binding is not of the expected class,
        // which the two assertions then catch.
        view = dynamic_cast<StepView*>(panel.findBound(1000, 1));
        lanes = dynamic_cast<LaneView*>(panel.findBound(1000, 2));
        ASSERT_NE(view, nullptr);
        ASSERT_NE(lanes, nullptr);
    }
    // Writes the inverse of stored(): a 0..127 number as a fraction of 127.
    void set(int type, int index, int number) { model.values[{type, index}] = number / 127.0f; }
    int get(int type, int index) { return stored(model.values[{type, index}]); }
    // model.sets records each write, so this tells a step that was never written from one written
    // with 0.
    bool written(int type, int index) const {
        for (const auto& s : model.sets)
            if (s == std::pair{type, index}) return true;
        return false;
    }
    // The press carries the left button plus any extra flags; the release carries only the extra
    // flags.
    void click(int x, int y, int flags = 0) {
        panel.mouseDown(mouse_flag::kLeft | flags, x, y);
        panel.mouseUp(flags, x, y);
    }
    // Works an open menu: Down `downs` times, Right to enter a submenu if asked, then Return to
    // choose, which must close the menu.
    void keys(int downs, bool right = false) {
        for (int i = 0; i < downs; ++i) panel.key(platform::kVkDown, 0, 0);
        if (right) panel.key(platform::kVkRight, 0, 0);
        panel.key(platform::kVkReturn, 0, 0);
        ASSERT_FALSE(panel.menuOpen());
    }

    StepView* view = nullptr;
    LaneView* lanes = nullptr;
};

TEST_F(StepViewTest, PaintingSetsOnlyTheStepsUnderThePointerEventsWithinTheGrid) {
    panel.mouseDown(mouse_flag::kLeft, stepX(2), rowY(5));
    // Only the points the pointer reports are painted, so steps 3..9 stay unwritten, as the set of
    // written steps below confirms.
    panel.mouseMove(mouse_flag::kLeft, stepX(10), rowY(7));       // a fast move over 3..9
    panel.mouseMove(mouse_flag::kLeft, stepX(11), kTop + 40);     // above the grid: top row
    panel.mouseMove(mouse_flag::kLeft, kLeft + 5, rowY(20));      // left of the grid: step 0
    panel.mouseMove(mouse_flag::kLeft, kLeft + 925, kTop + 380);  // right and below
    panel.mouseUp(0, kLeft + 925, kTop + 380);
    // 36 is the lowest note in view, so each note is 36 plus its row.
    EXPECT_EQ(get(kNote, 2), 36 + 5);
    EXPECT_EQ(get(kNote, 10), 36 + 7);
    EXPECT_EQ(get(kNote, 11), 36 + 35);
    // The pointer is clamped to step 0 but keeps its row, 20.
    EXPECT_EQ(get(kNote, 0), 36 + 20);
    // Clamped both ways: the last step, 63, on the bottom row.
    EXPECT_EQ(get(kNote, 63), 36);
    std::set<int> steps;
    for (const auto& [type, index] : model.sets) {
        EXPECT_EQ(type, kNote);
        steps.insert(index);
    }
    // Exactly the five steps the pointer reported, and every write is a note.
    EXPECT_EQ(steps, (std::set<int>{0, 2, 10, 11, 63}));
    // After the release a move paints nothing.
    model.sets.clear();
    panel.mouseMove(mouse_flag::kLeft, stepX(30), rowY(3));
    EXPECT_TRUE(model.sets.empty());
}

TEST_F(StepViewTest, ScrollButtonsMoveTheLowestNoteByOctavesWithinItsLimits) {
    const int buttonX = kLeft + 30, upY = kTop + 130, downY = kTop + 299;
    EXPECT_EQ(view->lowestNote(), 36);
    struct Press {
        bool up;
        int lowest;  // after the press
    };
    // Each up press adds 12 up to 72 and each down press takes 12 down to 0; a press at a limit
    // leaves the note where it is.
    const Press presses[] = {{true, 48},  {true, 60},  {true, 72},  {true, 72},
                             {false, 60}, {false, 48}, {false, 36}, {false, 24},
                             {false, 12}, {false, 0},  {false, 0},  {true, 12}};
    for (const Press& p : presses) {
        click(buttonX, p.up ? upY : downY);
        EXPECT_EQ(view->lowestNote(), p.lowest);
    }
    // Scrolling changes only the view, never a stored value.
    EXPECT_TRUE(model.sets.empty());
    // Painting uses the lowest note in view.
    click(stepX(4), rowY(35));
    // The last press left the lowest note at 12, so the top row (35) paints 47.
    EXPECT_EQ(get(kNote, 4), 12 + 35);
}

TEST_F(StepViewTest, CtrlPressCyclesTheGateThroughQuartersWithoutPainting) {
    struct Case {
        int start;
        std::vector<int> cycle;
    };
    const Case cases[] = {
        {50, {75, 100, 25, 50}},
        {25, {50, 75, 100, 25}},
        {0, {25, 50, 75, 100}},
        {127, {52, 77, 102, 27}},  // (gate mod 100) + 25 in 0..127
    };
    // A note is stored on the step so the check at the end can show that Ctrl presses leave it
    // alone.
    for (const Case& c : cases) {
        set(kGate, 9, c.start);
        set(kNote, 9, 48);
        // Each Ctrl click moves one place along the cycle, so four clicks from 50 bring the gate
        // back to 50.
        for (int expected : c.cycle) {
            click(stepX(9), rowY(10), mouse_flag::kControl);
            EXPECT_EQ(get(kGate, 9), expected) << "from " << c.start;
        }
        EXPECT_EQ(get(kNote, 9), 48) << "a Ctrl press paints no note";
    }
}

TEST_F(StepViewTest, MuteAndSkipStrokesToggleEachStepTheyEnterOnce) {
    set(kMute, 4, 127);
    // The height of the mute row under the grid.
    const int muteY = kTop + 325;
    panel.mouseDown(mouse_flag::kLeft, stepX(3), muteY);
    panel.mouseMove(mouse_flag::kLeft, stepX(4), muteY);
    panel.mouseMove(mouse_flag::kLeft, stepX(4) + 3, muteY);   // the same step again
    // Once the stroke has begun, vertical movement does not matter, and the jump from step 4 to
    // step 6 passes over step 5 without entering it.
    panel.mouseMove(mouse_flag::kLeft, stepX(6), kTop + 200);  // anywhere up or down
    panel.mouseUp(0, stepX(6), kTop + 200);
    // Step 3 was off and is now on; step 4 was on and is now off.
    EXPECT_EQ(get(kMute, 3), 127);
    EXPECT_EQ(get(kMute, 4), 0);
    EXPECT_FALSE(written(kMute, 5));
    EXPECT_EQ(get(kMute, 6), 127);
    // A mute stroke writes neither skips nor notes.
    EXPECT_FALSE(written(kSkip, 3) || written(kNote, 6));

    const int skipY = kTop + 336;
    set(kSkip, 7, 64);  // any value that is not 0 counts as on
    // The skip stroke runs right to left, from step 8 to step 7.
    panel.mouseDown(mouse_flag::kLeft, stepX(8), skipY);
    panel.mouseMove(mouse_flag::kLeft, stepX(7), skipY);
    panel.mouseUp(0, stepX(7), skipY);
    EXPECT_EQ(get(kSkip, 8), 127);
    EXPECT_EQ(get(kSkip, 7), 0);
}

TEST_F(StepViewTest, TheRulerMovesTheStartOrTheEndStepAsThePressChooses) {
    const int rulerY = kTop + 105;
    struct Case {
        int start, end, press, drag;  // drag -1: none
        int newStart, newEnd;
    };
    // A press after the start moves the end and a press before the start moves the start; a press
    // on the start moves nothing, and whichever step was grabbed follows the drag, clamped to
    // 0..63.
    const Case cases[] = {
        {4, 12, 8, -1, 4, 8},    // after the start: the end
        {4, 12, 20, -1, 4, 20},  // beyond the end too
        {4, 12, 2, -1, 2, 12},   // before the start: the start
        {4, 12, 4, -1, 4, 12},   // on the start
        {5, 5, 5, -1, 5, 5},     // on the end, which is the start
        {4, 12, 12, 30, 4, 30},  // the end dragged along
        {4, 12, 1, 9, 9, 12},    // the start dragged along
        {0, 15, 0, 70, 63, 15},  // dragged past the last step
    };
    for (const Case& c : cases) {
        set(kStart, 0, c.start);
        set(kEnd, 0, c.end);
        panel.mouseDown(mouse_flag::kLeft, stepX(c.press), rulerY);
        if (c.drag >= 0) panel.mouseMove(mouse_flag::kLeft, stepX(c.drag), rulerY);
        // The release happens back at the press point, yet the dragged value stays, so the move is
        // what wrote it.
        panel.mouseUp(0, stepX(c.press), rulerY);
        EXPECT_EQ(get(kStart, 0), c.newStart) << c.start << "-" << c.end << " press " << c.press;
        EXPECT_EQ(get(kEnd, 0), c.newEnd) << c.start << "-" << c.end << " press " << c.press;
    }
}

TEST_F(StepViewTest, LaneButtonsChooseTheLaneAndRefreshTheLaneView) {
    // Clears the dirty flag first, so the true reported below comes from the button click.
    lanes->takeDirty();
    // The lower lane button picks lane 1, which the lane view shows as kLaneB; the upper one, 33
    // px higher, picks lane 0.
    click(kLeft + 66, kTop + 64);
    // The lane choice is stored raw as 0 or 1, not divided by 127.
    EXPECT_EQ(model.values[(std::pair{kLaneChoice, 0})], 1.0f);
    EXPECT_TRUE(lanes->takeDirty());
    EXPECT_EQ(lanes->laneType(), kLaneB);
    click(kLeft + 66, kTop + 31);
    EXPECT_EQ(model.values[(std::pair{kLaneChoice, 0})], 0.0f);
    EXPECT_TRUE(lanes->takeDirty());
    EXPECT_EQ(lanes->laneType(), kLaneA);
}

TEST_F(StepViewTest, EveryMenuChoiceReachesItsValueOnTheClickedStep) {
    struct Case {
        const char* what;
        bool right;  // right-click
        int x, y;
        int menu;
        int downs;
        bool openSubMenu;
        int type, index, number;  // number -1: the raw command value
    };
    // The key row and the length row under the grid, a grid row for the right-click menu, and the
    // pattern tile left of the grid at ruler height.
    const int keyY = kTop + 311, lengthY = kTop + 355, gridY = rowY(12);
    const int tileX = kLeft + 50, tileY = kTop + 105;
    // downs counts the Down presses before Return: the chord menu's first four entries set the
    // gate to 100, 75, 50 and 25, the later ones set the chord, and commands are stored as raw
    // values such as 1 for copy and 6 for randomize.
    const Case cases[] = {
        {"next key", false, stepX(5), keyY, MenuId::KeyChoices, 0, false, kKey, 5, 0},
        {"3. key", false, stepX(63), keyY, MenuId::KeyChoices, 3, false, kKey, 63, 3},
        {"1/32", false, stepX(0), lengthY, MenuId::StepLengths, 0, false, kLength, 0, 1},
        {"1/32 triplet", false, stepX(1), lengthY, MenuId::StepLengths, 1, false, kLength, 1, 0},
        {"gate 100", true, stepX(7), gridY, MenuId::Chords, 0, false, kGate, 7, 100},
        {"gate 75", true, stepX(7), gridY, MenuId::Chords, 1, false, kGate, 7, 75},
        {"gate 50", true, stepX(8), gridY, MenuId::Chords, 2, false, kGate, 8, 50},
        {"gate 25", true, stepX(9), gridY, MenuId::Chords, 3, false, kGate, 9, 25},
        {"single note", true, stepX(9), gridY, MenuId::Chords, 4, false, kChord, 9, 0},
        {"Maj", true, stepX(10), gridY, MenuId::Chords, 5, true, kChord, 10, 1},
        {"min", true, stepX(11), gridY, MenuId::Chords, 6, true, kChord, 11, 4},
        {"copy", true, tileX, tileY, MenuId::PatternCommands, 0, false, kCommand, 0, -1},
        {"clear", true, tileX, tileY, MenuId::PatternCommands, 2, false, kCommand, 0, -3},
        {"randomize steps", true, tileX, tileY, MenuId::PatternCommands, 5, true, kCommand, 0, -6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from empty values, so the only values present are the pre-set chord and
        // the menu's own write.
        model.values.clear();
        model.values[{kChord, c.index}] = 50 / 127.0f;  // a chord the menu replaces
        // Cleared so the size check below counts only the write the menu choice makes.
        model.sets.clear();
        if (c.right) {
            panel.rightClick(0, c.x, c.y);
        } else {
            panel.mouseDown(mouse_flag::kLeft, c.x, c.y);
            // Releasing where the menu was opened chooses nothing.
            panel.mouseUp(0, c.x, c.y);
        }
        ASSERT_TRUE(panel.menuOpen());
        EXPECT_EQ(panel.openMenuId(), c.menu);
        EXPECT_TRUE(model.sets.empty());
        // The view redrawn while the menu is open does not move the choice.
        view->tick();
        keys(c.downs, c.openSubMenu);
        // Opening, redrawing and choosing write exactly one value, and it goes to the clicked
        // step.
        ASSERT_EQ(model.sets.size(), 1u);
        EXPECT_EQ(model.sets[0], (std::pair{c.type, c.index}));
        const float value = model.values[{c.type, c.index}];
        if (c.number >= 0) {
            EXPECT_EQ(value, c.number / 127.0f);
        } else {
            EXPECT_EQ(value, static_cast<float>(-c.number));
        }
        // For a pattern command the comparison always holds; for a step choice the view must
        // remember the clicked step.
        EXPECT_EQ(view->lastStep(), c.type == kCommand ? view->lastStep() : c.index);
    }
}

TEST_F(StepViewTest, RightClicksOutsideTheGridAndTheTileOpenNothing) {
    for (const Point p :
         {Point{kLeft + 10, kTop + 10}, Point{stepX(3), kTop + 325}, Point{stepX(3), kTop + 105}}) {
        panel.rightClick(0, p.x, p.y);
        EXPECT_FALSE(panel.menuOpen()) << p.x << ", " << p.y;
    }
}

TEST_F(StepViewTest, DrawsTheNotesAndThePlayingStepAndRedrawsWhenEitherChanges) {
    for (int s = 0; s < 64; ++s) {
        set(kNote, s, 20);  // below the rows in view
        set(kGate, s, 100);
    }
    set(kNote, 3, 41);  // row 5
    set(kEnd, 0, 63);
    panel.redrawAll();
    // A reference to the back buffer, so later reads see the pixels of each new redraw.
    const SkinBitmap& shown = surface.backBuffer();
    const auto rgbAt = [&](int x, int y) { return shown.rgbAt(x, y); };
    const std::uint32_t noteInk = rgbAt(stepX(3), rowY(5));
    // Allows up to 2 per colour channel, compared byte by byte.
    const auto near = [](std::uint32_t rgb, std::uint32_t expected) {
        for (int shift : {0, 8, 16}) {
            const int a = static_cast<int>((rgb >> shift) & 0xFF);
            const int b = static_cast<int>((expected >> shift) & 0xFF);
            if (std::abs(a - b) > 2) return false;
        }
        return true;
    };
    EXPECT_TRUE(near(noteInk, 0x3FC1C9u)) << std::hex << noteInk;
    const std::uint32_t empty = rgbAt(stepX(4), rowY(5));
    EXPECT_NE(empty, noteInk);

    // A note changed elsewhere shows at the next idle tick.
    set(kNote, 3, 42);
    // target.count counts the frames presented, so a growing count shows the idle tick redrew.
    const int presents = target.count;
    panel.idle();
    EXPECT_GT(target.count, presents);
    // Note 42 sits on row 6: its cell now shows the note ink and row 5 shows the empty ink.
    EXPECT_EQ(rgbAt(stepX(3), rowY(6)), noteInk);
    EXPECT_EQ(rgbAt(stepX(3), rowY(5)), empty);

    // Nothing changed: no redraw.
    const int quiet = target.count;
    panel.idle();
    EXPECT_EQ(target.count, quiet);

    // The playing step lights its column while the sequencer runs.
    const std::uint32_t before = rgbAt(stepX(20), rowY(20));
    // The running flag and the playing step are stored raw: 1 for running, and step 20 as 20.
    model.values[{kRunning, 0}] = 1.0f;
    model.values[{kEditStep, 0}] = 20.0f;
    panel.idle();
    EXPECT_NE(rgbAt(stepX(20), rowY(20)), before);
    // Only the playing column changes; the column next to it keeps its ink.
    EXPECT_EQ(rgbAt(stepX(21), rowY(20)), before);
    model.values[{kRunning, 0}] = 0.0f;
    panel.idle();
    // Once the sequencer stops, the column shows its earlier ink again.
    EXPECT_EQ(rgbAt(stepX(20), rowY(20)), before);
}

TEST_F(StepViewTest, StepsOutsideTheLoopAreShaded) {
    set(kStart, 0, 4);
    set(kEnd, 0, 11);
    panel.redrawAll();
    const SkinBitmap& shown = surface.backBuffer();
    const std::uint32_t inside = shown.rgbAt(stepX(8), rowY(20));
    // The steps just outside each end of the loop 4..11, plus the first and last steps.
    for (int step : {0, 3, 12, 63}) {
        const std::uint32_t outside = shown.rgbAt(stepX(step), rowY(20));
        // Shifting by 16 leaves the red byte and anything above it, so a larger result means a
        // redder pixel.
        EXPECT_GT(outside >> 16, inside >> 16) << "step " << step << " is shaded red";
    }
}

// ---- Sequencer picture ----

TEST(SequencerPicture, APressRedrawsItAndWritesNothing) {
    // A panel built by hand, without the fixture, so that it holds only the sequencer picture.
    Skin skin;
    DrawingSurface surface{skin};
    ASSERT_TRUE(surface.create(1000, 720));
    ParameterTable parameters;
    RecordingModel model;
    CollectingTarget target;
    StandardWidgetFactory factory;
    WidgetPanel panel{{surface, skin, parameters, model, target, factory}};
    panel.build({record("BKGD", {0, 0, 1000, 720}, -1, 0),
                 record("MSEQ", {36, 315, 36 + 929, 315 + 383}, 0, 1, 1000, 3)});
    panel.showPage(0);
    auto* picture = dynamic_cast<SequencerPicture*>(panel.findBound(1000, 3));
    ASSERT_NE(picture, nullptr);
    const int draws = picture->drawCount();
    panel.mouseDown(mouse_flag::kLeft, 400, 500);
    panel.mouseUp(0, 400, 500);
    // A left press redraws the picture exactly once more.
    EXPECT_EQ(picture->drawCount(), draws + 1);
    EXPECT_TRUE(model.sets.empty());
    panel.rightClick(0, 400, 500);
    EXPECT_FALSE(panel.menuOpen());
}

}  // namespace
}  // namespace orlo::test
