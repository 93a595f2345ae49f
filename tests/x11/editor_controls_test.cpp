// The value controls, selectors and 8D pads of the built-in layout as a user
// meets them in a host: orlo.so's editor under Xvfb driven with real X input,
// with the host's view of the parameters (and its automation record) as the
// judge.
#include <gtest/gtest.h>

#include "tests/x11/layout_places.h"
#include "tests/x11/open_editor.h"
#include "tests/x11/x11_test.h"

// X11 last: its macros (None, Bool) would spoil the headers above.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace orlo::test {
namespace {

using EditorControlsTest = X11Test;

// Synthesis page (F2): filter 1's cutoff knob and oscillator 1's waveform
// selector. Keyboard page (F1): the 8D pads' diamond.
constexpr int kCutoff = 16;
const Rect kKnob = placeInLayout(1, kCutoff);
const int kKnobX = (kKnob.left + kKnob.right) / 2;
const int kKnobY = (kKnob.top + kKnob.bottom) / 2;
constexpr int kWaveform = 155;
const Rect kSelector = placeInLayout(1, kWaveform);
const int kSelectorX = (kSelector.left + kSelector.right) / 2;
const int kSelectorY = (kSelector.top + kSelector.bottom) / 2;
const int kSelectorBottom = kSelector.bottom;
constexpr int kPadCentreX = 499;
constexpr int kPadCentreY = 275;
constexpr int kPadTop = 56;

void drag(OpenEditor& editor, int x, int y, int dy) {
    editor.window.movePointer(x, y);
    editor.window.pressButton(1, true);
    editor.idleFor(20);
    const int step = dy < 0 ? -8 : 8;
    for (int moved = 0; moved != dy;) {
        moved = std::abs(dy - moved) < 8 ? dy : moved + step;
        editor.window.movePointer(x, y + moved);
        editor.idleFor(0);
    }
    editor.idleFor(20);
    editor.window.pressButton(1, false);
    editor.idleFor(60);
}

bool automated(const OpenEditor& editor, int index, float value) {
    for (const auto& change : editor.host.automatedChanges()) {
        if (change.index == index && change.value == value) return true;
    }
    return false;
}

TEST_F(EditorControlsTest, AKnobDraggedItsFullTravelReachesTheHostAndResetsToItsDefault) {
    OpenEditor editor;
    editor.load();
    editor.key("F2");
    editor.host.setParameter(kCutoff, 0.0f);
    editor.idleFor(60);
    editor.host.clearAutomatedChanges();
    drag(editor, kKnobX, kKnobY, -127);
    EXPECT_FLOAT_EQ(editor.host.parameter(kCutoff), 1.0f);
    EXPECT_TRUE(automated(editor, kCutoff, 1.0f));

    // Delete while hovering restores the default (0.5 of 127 steps: 63).
    editor.window.movePointer(kKnobX, kKnobY);
    editor.idleFor(40);
    editor.key("Delete");
    EXPECT_FLOAT_EQ(editor.host.parameter(kCutoff), 63.0f / 127.0f);
    // One wheel notch up is one step.
    editor.click(kKnobX, kKnobY, 4);
    EXPECT_FLOAT_EQ(editor.host.parameter(kCutoff), 64.0f / 127.0f);
    EXPECT_TRUE(automated(editor, kCutoff, 64.0f / 127.0f));
}

TEST_F(EditorControlsTest, ASelectorOpensItsListBelowItselfAndARowSetsItsValue) {
    OpenEditor editor;
    editor.load();
    editor.key("F2");
    editor.host.setParameter(kWaveform, 3.0f / 127.0f);
    const RgbImage closed = editor.picture();
    editor.window.movePointer(kSelectorX, kSelectorY);
    editor.window.pressButton(1, true);
    editor.idleFor(40);
    const RgbImage open = editor.picture();
    // The list lies below the field, starting at its left edge.
    EXPECT_GT(differingPixelsIn(closed, open, kSelector.left, kSelectorBottom, kSelector.left + 106,
                                kSelectorBottom + 60),
              500);
    EXPECT_EQ(differingPixelsIn(closed, open, 0, 0, 1000, kSelectorY - 20), 0);
    editor.key("Down");
    editor.key("Return");
    editor.window.pressButton(1, false);
    editor.idleFor(60);
    // The list opens on its first row; Down takes the second ("Parabolic", 1).
    EXPECT_FLOAT_EQ(editor.host.parameter(kWaveform), 1.0f / 127.0f);
    // Home on the hovered selector selects the first item.
    editor.key("Home");
    EXPECT_FLOAT_EQ(editor.host.parameter(kWaveform), 0.0f);
}

TEST_F(EditorControlsTest, EightDPadsSetTheirParametersAndCtrlSetsAllEight) {
    OpenEditor editor;
    editor.load();
    editor.key("F1");
    for (int id = 299; id <= 306; ++id) editor.host.setParameter(id, 63.0f / 127.0f);
    editor.idleFor(60);
    editor.click(kPadCentreX, kPadTop);
    EXPECT_FLOAT_EQ(editor.host.parameter(299), 1.0f);
    EXPECT_FLOAT_EQ(editor.host.parameter(300), 1.0f);
    EXPECT_FLOAT_EQ(editor.host.parameter(301), 63.0f / 127.0f);  // untouched
    // The dead zone around the centre gives 0.
    editor.click(kPadCentreX, kPadCentreY - 8);
    EXPECT_FLOAT_EQ(editor.host.parameter(299), 0.0f);
    EXPECT_FLOAT_EQ(editor.host.parameter(300), 0.0f);
    // Ctrl held at the press: all four pads.
    Display* display = editor.window.display();
    const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
    XTestFakeKeyEvent(display, control, True, CurrentTime);
    XSync(display, False);
    editor.click(kPadCentreX, kPadTop);
    XTestFakeKeyEvent(display, control, False, CurrentTime);
    XSync(display, False);
    editor.idleFor(40);
    for (int id = 299; id <= 306; ++id) EXPECT_FLOAT_EQ(editor.host.parameter(id), 1.0f) << id;
}

}  // namespace
}  // namespace orlo::test
