// Step view ("STSQ", 929 x 383): the 64 steps of the sequencer's edit
// pattern. A pitch grid of 36 rows (one octave scroll at a time, lowest note
// 0..72) where a press or drag paints the step under the pointer to the row's
// note and Ctrl-press cycles its gate 25 -> 50 -> 75 -> 100 -> 25 percent;
// rows below it for the step's key choice (menu), mute and skip flags
// (toggled along a stroke) and length (menu); a ruler above it for the loop's
// start and end steps; two buttons choosing the controller lane the lane
// view edits. Right-click: the chord and gate menu in the grid, the pattern
// commands on the pattern tile. Everything is read back from the sequencer at
// each draw; the idle tick redraws when anything shown changed (playback
// moving the playing step, other views editing the pattern).
// Positions are offsets from the widget's top-left corner.
#pragma once

#include <array>

#include "editor/widget.h"

namespace orlo {

class StepView final : public Widget {
  public:
    static constexpr int kSteps = 64;
    static constexpr int kRows = 36;
    static constexpr int kLowestDefault = 36;
    static constexpr int kLowestLimit = 72;
    static constexpr int kOctave = 12;

    // Columns and rows of the picture.
    static constexpr int kStepsLeft = 79;
    static constexpr int kStepWidth = 13;
    static constexpr int kGridTop = 125;
    static constexpr int kGridBottom = 304;  // inclusive; row 0 is the bottom row
    static constexpr int kRowHeight = 5;

    // What the pointer does from a press until the release.
    enum class Stroke { None, Notes, Mute, Skip, Start, End };

    StepView();

    std::string_view typeCode() const override { return "STSQ"; }
    void mouseDown(int flags, int x, int y) override;
    void mouseDrag(int flags, int x, int y) override;
    void mouseUp(int flags, int x, int y) override;
    int clickMenu(int x, int y) override;
    Point clickMenuPosition() const override { return menuAt_; }
    int contextMenu(int x, int y) override;
    Point contextMenuPosition() const override { return menuAt_; }
    // The view is no parameter: no MIDI learn menu.
    int parameterMenu(int, int) override { return 0; }
    void menuChoice(int value) override;
    void tick() override;
    Rect draw(DrawingSurface& surface) override;

    int lowestNote() const { return lowest_; }
    Stroke stroke() const { return stroke_; }
    // The step last under the pointer (press, drag or menu), -1 before any.
    int lastStep() const { return lastStep_; }

  private:
    // Everything the view shows, read from the sequencer.
    struct Shown {
        struct Step {
            int note = 0, gate = 0, chord = 0, key = 0, length = 0;
            bool mute = false, skip = false;
            bool operator==(const Step&) const = default;
        };
        std::array<Step, kSteps> steps{};
        int startStep = 0, endStep = 0;
        int bank = 0, row = 0, column = 0;
        int playingStep = -1;  // -1 while none is playing
        int lane = 0;
        bool operator==(const Shown&) const = default;
    };
    enum class Menu { None, Key, Length, Chord, Pattern };

    Shown read() const;
    int readNumber(int type, int index) const;
    void setNumber(int type, int index, int number);

    // Pointer offsets to steps and rows, limited to the grid.
    static int stepAt(int dx);
    static int rowAt(int dy);
    void paint(int dx, int dy);
    void cycleGate(int step);
    void toggleFlag(int type, int step);
    void moveLoopMarker(int step);
    void chooseLane(int lane);
    // Opens above the row when the menu fits there, else below it.
    Point menuPlace(int menuId, int dx, int rowTop, int rowBottom) const;

    void drawLoop(DrawingSurface& surface, const Shown& shown) const;
    void drawNotes(DrawingSurface& surface, const Shown& shown) const;
    void drawRows(DrawingSurface& surface, const Shown& shown) const;
    void drawControls(DrawingSurface& surface, const Shown& shown) const;
    void drawStatus(DrawingSurface& surface, const Shown& shown);

    int lowest_ = kLowestDefault;
    Stroke stroke_ = Stroke::None;
    int lastStep_ = -1;
    Menu menu_ = Menu::None;
    int menuStep_ = 0;
    Point menuAt_;
    Shown drawn_;
    bool everDrawn_ = false;
};

}  // namespace orlo
