// The step view as a user meets it in a host: orlo.so's editor under Xvfb
// driven with real X input, with the plug-in's saved state (the sequencer's
// section of its state chunk) as the judge of what the steps hold.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/x11/open_editor.h"
#include "tests/x11/x11_test.h"

// X11 last: its macros (None, Bool) would spoil the headers above.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace orlo::test {
namespace {

using SequencerStepsTest = X11Test;

// The step view's place on the sequencer page and its geometry.
constexpr int kLeft = 36;
constexpr int kTop = 315;
int stepX(int step) {
    return kLeft + 79 + 13 * step + 6;
}
// Pointer y of pitch row g counted from the bottom (note 36 + g at first).
int rowY(int row) {
    return kTop + 304 - 5 * row - 2;
}

// The sequencer's section ends the state chunk; in it, pattern 0 (the one the
// editor edits at first) starts at 2304 with 4 bytes before its 64 steps of
// 12 bytes: note, chord, velocity, controller, length, gate, ...
constexpr std::size_t kSectionSize = 2308 + 512 * 772 + 16 * 256 * 4;
struct Steps {
    std::vector<std::uint8_t> chunk;
    std::size_t at(int step, int field) const {
        return chunk.size() - kSectionSize + 2304 + 4 + 12 * static_cast<std::size_t>(step) +
               static_cast<std::size_t>(field);
    }
    int note(int step) const { return chunk.at(at(step, 0)); }
    int gate(int step) const { return chunk.at(at(step, 5)); }
};

Steps saved(OpenEditor& editor) {
    Steps steps{editor.host.stateChunk()};
    EXPECT_GT(steps.chunk.size(), kSectionSize);
    return steps;
}

TEST_F(SequencerStepsTest, PaintingInTheStepViewChangesTheNotesOfTheStepsUnderThePointer) {
    OpenEditor editor;
    editor.load();
    editor.key("F3");
    const Steps before = saved(editor);
    editor.window.movePointer(stepX(2), rowY(5));
    editor.window.pressButton(1, true);
    editor.idleFor(20);
    editor.window.movePointer(stepX(10), rowY(7));  // one jump over steps 3..9
    editor.idleFor(20);
    editor.window.movePointer(stepX(11), kTop + 60);  // above the grid: its top row
    editor.idleFor(20);
    editor.window.pressButton(1, false);
    editor.idleFor(60);
    const Steps after = saved(editor);
    EXPECT_EQ(after.note(2), 36 + 5);
    EXPECT_EQ(after.note(10), 36 + 7);
    EXPECT_EQ(after.note(11), 36 + 35);
    for (int step = 3; step <= 9; ++step) EXPECT_EQ(after.note(step), before.note(step)) << step;
    EXPECT_EQ(after.note(12), before.note(12));
}

TEST_F(SequencerStepsTest,
       CtrlClicksCycleAStepsGateFromFiftyThroughSeventyFiveHundredAndTwentyFive) {
    OpenEditor editor;
    editor.load();
    editor.key("F3");
    // "Gate time 50%", the third row of the step's right-click menu.
    editor.click(stepX(9), rowY(10), 3);
    for (const char* key : {"Down", "Down", "Return"}) {
        editor.window.tapKey(key);
        editor.idleFor(0);
    }
    editor.idleFor(20);
    ASSERT_EQ(saved(editor).gate(9), 50);
    const int noteBefore = saved(editor).note(9);

    Display* display = editor.window.display();
    const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
    for (int expected : {75, 100, 25, 50}) {
        XTestFakeKeyEvent(display, control, True, CurrentTime);
        XSync(display, False);
        editor.window.movePointer(stepX(9), rowY(10));
        editor.window.pressButton(1, true);
        editor.idleFor(0);
        editor.window.pressButton(1, false);
        XTestFakeKeyEvent(display, control, False, CurrentTime);
        XSync(display, False);
        editor.idleFor(20);
        const Steps steps = saved(editor);
        EXPECT_EQ(steps.gate(9), expected);
        EXPECT_EQ(steps.note(9), noteBefore) << "a Ctrl-click paints nothing";
    }
}

}  // namespace
}  // namespace orlo::test
