// The song view of the sequencer page (F3) as a user meets it in a host:
// orlo.so's editor under Xvfb driven with real X input. The judges are the
// rendered audio (start and stop) and the plug-in's state chunk, whose last
// block is the song: per track and position a big-endian pattern number, the
// transposition and a flag byte.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/x11/open_editor.h"
#include "tests/x11/x11_test.h"

// X11 last: its macros (None, Bool) would spoil the headers above.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace orlo::test {
namespace {

using SequencerSongTest = X11Test;

// The song view's top-left corner on the page and its controls.
constexpr int kViewX = 36;
constexpr int kViewY = 47;
constexpr int kSongBlock = 16 * 256 * 4;

int cellX(int column) {
    return kViewX + 333 + 31 * column + 15;
}
int cellY(int row) {
    return kViewY + 45 + 13 * row + 6;
}

struct Entry {
    int pattern;
    int transpose;
};

Entry songEntry(const std::vector<std::uint8_t>& chunk, int track, int position) {
    if (chunk.size() < kSongBlock) return {-2, 0};
    const std::size_t at = chunk.size() - kSongBlock + (track * 256 + position) * 4;
    const auto pattern = static_cast<std::int16_t>(chunk[at] << 8 | chunk[at + 1]);
    return {pattern, static_cast<std::int8_t>(chunk[at + 2])};
}

void holdKey(OpenEditor& editor, KeySym key, bool down) {
    Display* display = editor.window.display();
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), down ? True : False, CurrentTime);
    XSync(display, False);
}

void shiftClick(OpenEditor& editor, int x, int y) {
    holdKey(editor, XK_Shift_L, true);
    editor.click(x, y);
    holdKey(editor, XK_Shift_L, false);
}

// Root mean square of outputs 1 and 2 over `blocks` audio calls of 512 frames.
double renderRms(OpenEditor& editor, int blocks) {
    const vst2::VstEvents none{};
    double sum = 0.0;
    for (int block = 0; block < blocks; ++block) {
        editor.host.process(none, 512);
        for (int channel = 0; channel < 2; ++channel) {
            for (int frame = 0; frame < 512; ++frame) {
                const double v = editor.host.output(channel)[frame];
                sum += v * v;
            }
        }
    }
    return std::sqrt(sum / (blocks * 2.0 * 512));
}

TEST_F(SequencerSongTest, StartAndStopButtonsStartAndStopTheSequencerHeardInTheAudio) {
    OpenEditor editor;
    editor.load();
    editor.key("F3");
    shiftClick(editor, cellX(0), cellY(0));  // the selected pattern A-1 for part 1
    ASSERT_EQ(songEntry(editor.host.stateChunk(), 0, 0).pattern, 0);
    const double before = renderRms(editor, 10);

    editor.click(kViewX + 886, kViewY + 226);  // start
    const double playing = renderRms(editor, 40);
    editor.click(kViewX + 853, kViewY + 226);     // stop
    const double fading = renderRms(editor, 40);  // the last notes fade
    const double after = renderRms(editor, 40);

    EXPECT_LT(before, 1e-5);
    EXPECT_GT(playing, 1e-3);
    // No new notes after the stop: the level only falls.
    EXPECT_LT(fading, playing * 0.5);
    EXPECT_LT(after, fading * 0.5);
    EXPECT_LT(after, playing * 0.01);
}

TEST_F(SequencerSongTest, AShiftClickPutsTheSelectedPatternIntoTheSavedSong) {
    OpenEditor editor;
    editor.load();
    editor.key("F3");
    editor.click(kViewX + 29 + 17 * 1 + 7, kViewY + 40);        // bank 2
    editor.click(kViewX + 29 + 17 * 2 + 7, kViewY + 65 + 7);    // row C
    editor.click(kViewX + 28 + 15, kViewY + 122 + 16 * 2 + 5);  // column 5
    shiftClick(editor, cellX(3), cellY(4));
    const std::vector<std::uint8_t> chunk = editor.host.stateChunk();
    EXPECT_EQ(songEntry(chunk, 4, 3).pattern, 128 + 2 * 16 + 4);
    EXPECT_EQ(songEntry(chunk, 4, 2).pattern, -1);
    EXPECT_EQ(songEntry(chunk, 3, 3).pattern, -1);
}

TEST_F(SequencerSongTest, DraggingATileMovesItsPattern) {
    OpenEditor editor;
    editor.load();
    editor.key("F3");
    shiftClick(editor, cellX(1), cellY(0));
    editor.window.movePointer(cellX(1), cellY(0));
    editor.window.pressButton(1, true);
    editor.idleFor(20);
    for (int step = 1; step <= 4; ++step) {
        editor.window.movePointer(cellX(1) + step * 31, cellY(0) + step * 7);
        editor.idleFor(0);
    }
    editor.window.pressButton(1, false);
    editor.idleFor(60);
    const std::vector<std::uint8_t> chunk = editor.host.stateChunk();
    EXPECT_EQ(songEntry(chunk, 0, 1).pattern, -1);
    EXPECT_EQ(songEntry(chunk, 2, 5).pattern, 0);
}

// The menu of the right-clicked cell stays open while the host makes the
// editor redraw everything (a program change); the transposition chosen then
// still lands on that cell.
TEST_F(SequencerSongTest, ATranspositionLandsOnTheRightClickedCellAcrossAHostRedraw) {
    OpenEditor editor;
    editor.load();
    editor.key("F3");
    shiftClick(editor, cellX(2), cellY(1));  // A
    shiftClick(editor, cellX(7), cellY(9));  // drawn after A
    editor.click(cellX(2), cellY(1), 3);
    editor.host.dispatch(vst2::effSetProgram, 0, 3);
    editor.idleFor(100);
    editor.key("Right");  // "2 Octaves up" -> "+0"
    editor.key("Return");
    const std::vector<std::uint8_t> chunk = editor.host.stateChunk();
    EXPECT_EQ(songEntry(chunk, 1, 2).transpose, 24);
    EXPECT_EQ(songEntry(chunk, 9, 7).transpose, 0);
    EXPECT_EQ(songEntry(chunk, 9, 7).pattern, 0);
}

}  // namespace
}  // namespace orlo::test
