/*
 * A 929 by 383 sequencer step editor on layer 1 that keeps no copy of the pattern: read() gathers
 * every step's note, gate, chord, key, length and flags, plus the loop, selection, playing step
 * and lane, from the bound values into one Shown snapshot, and the draw helpers paint that
 * snapshot over the skin picture. A press picks a Stroke from the area hit, and drags continue it,
 * with lastStep_ limiting flag and loop-marker changes to one per step entered. clickMenu and
 * contextMenu store the menu kind and step and return a menu id, which menuChoice later applies to
 * that step. draw saves the snapshot in drawn_ so that tick can redraw when the sequencer's values
 * change on their own.
 */
#include "widgets/step_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "editor/drawing_surface.h"
#include "editor/popup_menu.h"
#include "editor/skin.h"
#include "editor/skin_ids.h"
#include "editor/widget_panel.h"
#include "params/menu_id.h"
#include "params/menu_table.h"
#include "widgets/sequencer_view_values.h"

namespace orlo {
namespace {

namespace sv = sequencer_view;

using sv::Area;

// The last pixel column of step 63: 79 + 13 * 64 - 1 = 910, so the step areas below span offsets
// 79..910.
constexpr int kStepsRight = StepView::kStepsLeft + StepView::kStepWidth * StepView::kSteps - 1;
// The grid spans offsets 125..304 down, 180 pixels, which holds 36 rows of 5.
constexpr Area kGrid{StepView::kStepsLeft, StepView::kGridTop, kStepsRight, StepView::kGridBottom};
constexpr Area kScrollUp{25, 125, 35, 135};
constexpr Area kScrollDown{25, 294, 35, 304};
constexpr Area kRuler{StepView::kStepsLeft, 100, kStepsRight, 109};
constexpr Area kKeyRow{StepView::kStepsLeft, 305, kStepsRight, 317};
constexpr Area kMuteRow{StepView::kStepsLeft, 320, kStepsRight, 329};
constexpr Area kSkipRow{StepView::kStepsLeft, 332, kStepsRight, 341};
constexpr Area kLengthRow{StepView::kStepsLeft, 344, kStepsRight, 367};
constexpr std::array<Area, 2> kLaneButtons{{{62, 27, 70, 35}, {62, 60, 70, 68}}};
constexpr Area kPatternTile{42, 100, 71, 110};

// Gate menu entries 1000..1003 and the gates (percent) they stand for.
constexpr int kFirstGateEntry = 1000;
// Entry 1000 + i stands for kGateEntries[i]; entry 1002, for example, sets a gate of 50.
constexpr std::array<int, 4> kGateEntries{100, 75, 50, 25};
constexpr int kGateStep = 25;

constexpr ColourRef kNoteInk = rgb(63, 193, 201);
constexpr ColourRef kChordInk = rgb(168, 131, 245);
constexpr ColourRef kMutedInk = rgb(112, 120, 134);
constexpr ColourRef kMuteFlag = rgb(239, 111, 142);
constexpr ColourRef kSkipFlag = rgb(240, 167, 58);
constexpr ColourRef kOutsideLoop = rgb(120, 24, 36);
// Coverage of the shade over steps outside the loop, so the picture under it still shows.
constexpr float kOutsideLoopCover = 0.4f;
constexpr ColourRef kPlaying = rgb(255, 255, 255);
constexpr ColourRef kLabel = rgb(184, 190, 201);
constexpr ColourRef kValue = rgb(238, 241, 245);
constexpr ColourRef kLaneLit = rgb(127, 176, 255);
constexpr ColourRef kDarkInk = rgb(20, 23, 28);
constexpr ColourRef kPanel = rgb(38, 42, 50);
// The lanes' names, left of their buttons: lane 11 holds the steps'
// velocities, lane 12 their controller values.
constexpr std::array<const char*, 2> kLaneNames{"VELOCITY", "CONTROL"};

// Division rounding toward minus infinity for b > 0: floorDiv(-1, 13) is -1, where -1 / 13
// truncates to 0.
int floorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The step's key choice in one character: next key, 1..8, all keys.
std::string keyMark(int key) {
    // Values at or below 0 show as n and values at or above 9 as a, so any stored key gives one
    // mark.
    if (key <= 0) return "n";
    if (key >= 9) return "a";
    return std::to_string(key);
}

// A length index as its note value (32 .. 1) and kind (triplet, dotted).
std::string lengthValue(int length) {
    static constexpr std::array<const char*, 6> kValues{"32", "16", "8", "4", "2", "1"};
    // length / 3 picks the note value and length % 3 the kind: length 7 gives 8 with no mark, 17
    // gives a dotted 1; the clamp to 0..17 keeps both indexes inside their arrays.
    return kValues[static_cast<std::size_t>(std::clamp(length, 0, 17) / 3)];
}
const char* lengthKind(int length) {
    static constexpr std::array<const char*, 3> kKinds{"t", "", "."};
    return kKinds[static_cast<std::size_t>(std::clamp(length, 0, 17) % 3)];
}

// "C2" for note 48, as the sequencer names notes.
std::string noteName(int note) {
    static constexpr std::array<const char*, 12> kNames{"C",  "C#", "D",  "D#", "E",  "F",
                                                        "F#", "G",  "G#", "A",  "A#", "B"};
    // Octaves count from -2: note 0 gives C-2, and note 71 gives B3 (71 % 12 = 11, 71 / 12 - 2 =
    // 3).
    return std::string(kNames[static_cast<std::size_t>(note % 12)]) + std::to_string(note / 12 - 2);
}

// Shifts widget offsets by the widget's top-left corner to surface coordinates.
Rect cell(const Rect& frame, int x0, int y0, int x1, int y1) {
    return {frame.left + x0, frame.top + y0, frame.left + x1, frame.top + y1};
}

// Fills in its own pen at the given coverage, then restores the previous pen, as text below also
// does, so the helpers leave the surface's pen as they found it.
void fill(DrawingSurface& surface, const Rect& rect, ColourRef colour, float coverage) {
    const ColourRef pen = surface.setPen(colour);
    surface.fillRect(rect, coverage);
    surface.setPen(pen);
}

void text(DrawingSurface& surface, int x, int y, const std::string& text, ColourRef colour,
          int flags = 0) {
    const ColourRef pen = surface.setPen(colour);
    // Every label is drawn transparent, whatever flags the caller passes.
    surface.drawText(x, y, text, flags | text_flag::kTransparent, 2, 0);
    surface.setPen(pen);
}

// Left pixel of a step: step 0 at 79, step 63 at 79 + 13 * 63 = 898.
int stepLeft(int step) {
    return StepView::kStepsLeft + StepView::kStepWidth * step;
}

}  // namespace

StepView::StepView() {
    rect_ = {0, 0, 929, 383};
    layer_ = 1;
}

// ---- Values ----

int StepView::readNumber(int type, int index) const {
    // Steps and markers are stored as fractions; sv::number turns one back into the integer the
    // view works with, and setNumber does the reverse through sv::fraction.
    return sv::number(getValue(type, index));
}

void StepView::setNumber(int type, int index, int number) {
    setValue(type, index, sv::fraction(number));
}

StepView::Shown StepView::read() const {
    Shown shown;
    for (int s = 0; s < kSteps; ++s) {
        Shown::Step& step = shown.steps[static_cast<std::size_t>(s)];
        step.note = readNumber(sv::kStepNote, s);
        step.gate = readNumber(sv::kStepGate, s);
        step.chord = readNumber(sv::kStepChord, s);
        step.key = readNumber(sv::kStepKey, s);
        step.length = readNumber(sv::kStepLength, s);
        step.mute = readNumber(sv::kStepMute, s) != 0;
        step.skip = readNumber(sv::kStepSkip, s) != 0;
    }
    // The upper limits keep the loop steps within the 64 columns and the selection within 4 banks,
    // 8 rows and 16 columns.
    shown.startStep = std::min(readNumber(sv::kStartStep, 0), kSteps - 1);
    shown.endStep = std::min(readNumber(sv::kEndStep, 0), kSteps - 1);
    shown.bank = std::min(readNumber(sv::kSelection, 0), 3);
    shown.row = std::min(readNumber(sv::kSelection, 1), 7);
    shown.column = std::min(readNumber(sv::kSelection, 2), 15);
    shown.playingStep = sv::playingStep(getValue(sv::kStart, 0), getValue(sv::kEditStep, 0));
    shown.lane = sv::laneOf(getValue(sv::kLaneChoice, 0));
    return shown;
}

// ---- Pointer ----

int StepView::stepAt(int dx) {
    // Example: dx 100 gives (100 - 79) / 13, step 1; a pointer left of the grid gives a negative
    // quotient and clamps to step 0.
    return std::clamp(floorDiv(dx - kStepsLeft, kStepWidth), 0, kSteps - 1);
}

int StepView::rowAt(int dy) {
    // Rows count up from the bottom edge: dy 304 and 300 give row 0, dy 299 gives row 1, and dy
    // 125 gives row 35.
    return std::clamp(floorDiv(kGridBottom - dy, kRowHeight), 0, kRows - 1);
}

void StepView::mouseDown(int flags, int x, int y) {
    const int dx = x - rect_.left;
    const int dy = y - rect_.top;
    // Reset on every press, so a drag after a press outside every stroke area does nothing.
    stroke_ = Stroke::None;
    if (kScrollUp.contains(dx, dy)) {
        // One octave per press within 0..72; at 72 the top row shows note 72 + 35 = 107.
        lowest_ = std::min(lowest_ + kOctave, kLowestLimit);
    } else if (kScrollDown.contains(dx, dy)) {
        lowest_ = std::max(lowest_ - kOctave, 0);
    } else if (kGrid.contains(dx, dy)) {
        if ((flags & mouse_flag::kControl) != 0) {
            // A Ctrl-press changes only the gate and starts no stroke, so the drag that follows
            // changes nothing.
            cycleGate(stepAt(dx));
        } else {
            stroke_ = Stroke::Notes;
            paint(dx, dy);
        }
    } else if (kMuteRow.contains(dx, dy) || kSkipRow.contains(dx, dy)) {
        // The stroke remembers which row was pressed, so the drag keeps toggling that same flag.
        stroke_ = kMuteRow.contains(dx, dy) ? Stroke::Mute : Stroke::Skip;
        toggleFlag(stroke_ == Stroke::Mute ? sv::kStepMute : sv::kStepSkip, stepAt(dx));
    } else if (kRuler.contains(dx, dy)) {
        const int step = stepAt(dx);
        const int start = readNumber(sv::kStartStep, 0);
        const int end = readNumber(sv::kEndStep, 0);
        // As on the song ruler: a press after the start, or on the end, takes
        // the end marker; any other press takes the start.
        stroke_ = step > start || step == end ? Stroke::End : Stroke::Start;
        // moveLoopMarker reads stroke_ to choose the marker, so stroke_ has to be set first.
        moveLoopMarker(step);
    } else {
        for (int lane = 0; lane < 2; ++lane) {
            // Lane buttons start no stroke; a press on any other spot only redraws.
            if (kLaneButtons[static_cast<std::size_t>(lane)].contains(dx, dy)) chooseLane(lane);
        }
    }
    redraw();
}

void StepView::mouseDrag(int, int x, int y) {
    const int dx = x - rect_.left;
    const int dy = y - rect_.top;
    const int step = stepAt(dx);
    switch (stroke_) {
        case Stroke::Notes:
            paint(dx, dy);
            break;
        case Stroke::Mute:
        case Stroke::Skip:
            // Toggles only when the pointer enters another step, so moving within one step does
            // not flip its flag back and forth; toggleFlag updates lastStep_.
            if (step != lastStep_)
                toggleFlag(stroke_ == Stroke::Mute ? sv::kStepMute : sv::kStepSkip, step);
            break;
        case Stroke::Start:
        case Stroke::End:
            if (step != lastStep_) moveLoopMarker(step);
            break;
        case Stroke::None:
            // No stroke: returns without redrawing.
            return;
    }
    redraw();
}

void StepView::mouseUp(int, int, int) {
    // lastStep_ stays, so the status line keeps showing the step last touched.
    stroke_ = Stroke::None;
}

void StepView::paint(int dx, int dy) {
    lastStep_ = stepAt(dx);
    // The note is the row plus the lowest note in view: lowest 36 and row 10 set note 46. Unlike
    // flags, painting repeats within one step, so a vertical drag retunes it.
    setNumber(sv::kStepNote, lastStep_, lowest_ + rowAt(dy));
}

void StepView::cycleGate(int step) {
    lastStep_ = step;
    const int gate = readNumber(sv::kStepGate, step);
    // gate % 100 + 25 steps 25 -> 50 -> 75 -> 100 -> 25; a gate of 0 becomes 25, and one of 60
    // becomes 85.
    setNumber(sv::kStepGate, step, gate % 100 + kGateStep);
}

void StepView::toggleFlag(int type, int step) {
    lastStep_ = step;
    // Any nonzero value reads as set and is cleared to 0; a clear flag is set to 127.
    setNumber(type, step, readNumber(type, step) == 0 ? 127 : 0);
}

void StepView::moveLoopMarker(int step) {
    lastStep_ = step;
    // Each loop marker is a single value at index 0.
    setNumber(stroke_ == Stroke::End ? sv::kEndStep : sv::kStartStep, 0, step);
}

void StepView::chooseLane(int lane) {
    setValue(sv::kLaneChoice, 0, static_cast<float>(lane));
    // Refreshes the lane view so it shows the newly chosen lane.
    panel().refresh(-1, sv::kViews, sv::kLaneView);
}

// ---- Menus ----

Point StepView::menuPlace(int menuId, int dx, int rowTop, int rowBottom) const {
    const MenuTable& table = MenuTable::instance();
    const MenuTable::Span span = table.rowsOf(menuId);
    int height = PopupMenu::kMarginY;
    for (int r = span.first; r < span.first + span.count; ++r) {
        // Height of the menu when open: the margin plus one item height per row, with separators
        // counted at their own height.
        height += table.row(r).kind == MenuRowKind::Separator ? PopupMenu::kSeparatorHeight
                                                              : PopupMenu::kItemHeight;
    }
    // Never over the pressed point: releasing the button there would choose
    // the row under it.
    const int above = rect_.top + rowTop - height - 1;
    // Opens above the row when the menu's top would stay at or below the surface's top edge, else
    // just below the row; horizontally it opens at the pointer.
    return {rect_.left + dx, above >= 0 ? above : rect_.top + rowBottom + 1};
}

int StepView::clickMenu(int x, int y) {
    const int dx = x - rect_.left;
    const int dy = y - rect_.top;
    const bool key = kKeyRow.contains(dx, dy);
    // Only the key and length rows have a click menu; 0 means none.
    if (!key && !kLengthRow.contains(dx, dy)) return 0;
    menu_ = key ? Menu::Key : Menu::Length;
    menuStep_ = stepAt(dx);
    // Records the step so the status line shows it while the menu is open.
    lastStep_ = menuStep_;
    const int menuId = key ? MenuId::KeyChoices : MenuId::StepLengths;
    const Area& row = key ? kKeyRow : kLengthRow;
    menuAt_ = menuPlace(menuId, dx, row.y0, row.y1);
    return menuId;
}

int StepView::contextMenu(int x, int y) {
    const int dx = x - rect_.left;
    const int dy = y - rect_.top;
    // Context menus open at the pointer itself, unlike the click menus placed beside their row.
    menuAt_ = {x, y};
    if (kGrid.contains(dx, dy)) {
        menu_ = Menu::Chord;
        menuStep_ = stepAt(dx);
        lastStep_ = menuStep_;
        return MenuId::Chords;
    }
    if (kPatternTile.contains(dx, dy)) {
        menu_ = Menu::Pattern;
        return MenuId::PatternCommands;
    }
    // Clearing menu_ makes a later menuChoice do nothing.
    menu_ = Menu::None;
    return 0;
}

void StepView::menuChoice(int value) {
    const Menu menu = menu_;
    // Cleared before the choice is applied, so a second choice without a new menu is ignored.
    menu_ = Menu::None;
    switch (menu) {
        case Menu::Key:
            setNumber(sv::kStepKey, menuStep_, value);
            break;
        case Menu::Length:
            setNumber(sv::kStepLength, menuStep_, value);
            break;
        case Menu::Chord:
            // Entries 1000..1003 are the gate choices listed in kGateEntries (1001 sets a gate of
            // 75); any other value is stored as the step's chord.
            if (value >= kFirstGateEntry &&
                value < kFirstGateEntry + static_cast<int>(kGateEntries.size())) {
                setNumber(sv::kStepGate, menuStep_,
                          kGateEntries[static_cast<std::size_t>(value - kFirstGateEntry)]);
            } else {
                setNumber(sv::kStepChord, menuStep_, value);
            }
            break;
        case Menu::Pattern:
            // The command number itself, not a 0..1 fraction.
            setValue(sv::kCommand, 0, static_cast<float>(value));
            // Refreshes the lane view, as chooseLane does, after the command value is written.
            panel().refresh(-1, sv::kViews, sv::kLaneView);
            break;
        case Menu::None:
            return;
    }
    redraw();
}

// ---- Drawing ----

void StepView::tick() {
    // The first tick always redraws; after that the whole snapshot is compared field by field, so
    // a moving playing step or an edit made elsewhere redraws the view.
    if (!everDrawn_ || read() != drawn_) redraw();
}

Rect StepView::draw(DrawingSurface& surface) {
    const Shown shown = read();
    surface.blit(BlitMode::Copy, rect_, skin().picture(skin_id::kStepView), 0, 0, 1.0f);
    // Order matters: the loop shading and the playing-step wash lie under the notes, rows and
    // labels drawn after them.
    drawLoop(surface, shown);
    drawNotes(surface, shown);
    drawRows(surface, shown);
    drawControls(surface, shown);
    drawStatus(surface, shown);
    // Saved after drawing, so tick compares against what is on screen.
    drawn_ = shown;
    everDrawn_ = true;
    return rect_;
}

// Steps outside the loop are shaded; the ruler marks the start (left half)
// and the end (right half) and joins them; the playing step is lit.
void StepView::drawLoop(DrawingSurface& surface, const Shown& shown) const {
    // Ordering the markers keeps the shading and the bar right when the start lies after the end.
    const int first = std::min(shown.startStep, shown.endStep);
    const int last = std::max(shown.startStep, shown.endStep);
    if (first > 0) {
        // Shades from the grid's top through the length row; a loop starting at step 4 shades from
        // x 79 up to that step's left edge at 131.
        fill(surface, cell(rect_, kStepsLeft, kGrid.y0, stepLeft(first), kLengthRow.y1 + 1),
             kOutsideLoop, kOutsideLoopCover);
    }
    if (last < kSteps - 1) {
        fill(surface, cell(rect_, stepLeft(last + 1), kGrid.y0, kStepsRight + 1, kLengthRow.y1 + 1),
             kOutsideLoop, kOutsideLoopCover);
    }
    const int barY = kRuler.y0 + 4;
    // The bar joining the markers runs from 3 pixels into the first step to 10 pixels into the
    // last.
    fill(surface, cell(rect_, stepLeft(first) + 3, barY, stepLeft(last) + 10, barY + 2), kLabel,
         0.6f);
    const int start = stepLeft(shown.startStep);
    const int end = stepLeft(shown.endStep);
    // The start marker takes offsets 1 to 7 from its step's edge and the end marker 6 to 12, so
    // both stay visible when they sit on one step.
    fill(surface, cell(rect_, start + 1, kRuler.y0 + 1, start + 7, kRuler.y1), kNoteInk, 1.0f);
    fill(surface, cell(rect_, end + 6, kRuler.y0 + 1, end + 12, kRuler.y1), kSkipFlag, 1.0f);
    if (shown.playingStep >= 0) {
        const int x = stepLeft(shown.playingStep);
        // A faint white wash over the whole column, from the grid through the length row.
        fill(surface, cell(rect_, x + 1, kGrid.y0, x + kStepWidth, kLengthRow.y1 + 1), kPlaying,
             0.18f);
    }
}

// Each step's note as a bar in its row, as wide as its gate (a full column
// at 100 %); chords in violet, muted steps grey, skipped ones faint. Notes
// above or below the rows in view show as a mark at that edge.
void StepView::drawNotes(DrawingSurface& surface, const Shown& shown) const {
    for (int s = 0; s < kSteps; ++s) {
        const Shown::Step& step = shown.steps[static_cast<std::size_t>(s)];
        const int x = stepLeft(s);
        // Mute wins over chord when choosing the colour.
        const ColourRef ink = step.mute ? kMutedInk : step.chord != 0 ? kChordInk : kNoteInk;
        const float cover = step.skip ? 0.35f : 1.0f;
        const int row = step.note - lowest_;
        if (row < 0 || row >= kRows) {
            // Notes below the view are marked at the grid's bottom (offset 302), notes above it at
            // its top (125).
            const int y = row < 0 ? kGrid.y1 - 2 : kGrid.y0;
            fill(surface, cell(rect_, x + 2, y, x + 11, y + 3), ink, 0.6f * cover);
            continue;
        }
        // Bar width in pixels: gate 50 gives 6, 100 gives 12, and 10 gives 1, raised to the
        // minimum of 2.
        const int width = std::clamp(step.gate * 12 / 100, 2, 12);
        // Row 0 puts the bar at offsets 300..304, the grid's bottom; row 35 puts it at 125..129,
        // its top.
        const int top = kGridBottom - kRowHeight * row - 4;
        fill(surface, cell(rect_, x + 1, top, x + 1 + width, top + kRowHeight - 1), ink, cover);
        if (step.chord != 0) {
            // Chords: a bright cap over the bar.
            fill(surface, cell(rect_, x + 1, top, x + 1 + width, top + 1), kValue, 0.7f * cover);
        }
    }
    // The range in view, between the scroll buttons.
    text(surface, rect_.left + 30, rect_.top + kScrollUp.y1 + 4, noteName(lowest_ + kRows - 1),
         kLabel, text_flag::kCentre);
    // The lower label is the lowest note in view, C1 for 36; the upper one shows lowest + 35, B3
    // in that case.
    text(surface, rect_.left + 30, rect_.top + kScrollDown.y0 - 13, noteName(lowest_), kLabel,
         text_flag::kCentre);
}

// Key choice, mute and skip flags and length of every step.
void StepView::drawRows(DrawingSurface& surface, const Shown& shown) const {
    for (int s = 0; s < kSteps; ++s) {
        const Shown::Step& step = shown.steps[static_cast<std::size_t>(s)];
        const int x = stepLeft(s);
        const int centre = rect_.left + x + kStepWidth / 2 + 1;
        text(surface, centre, rect_.top + kKeyRow.y0 + 2, keyMark(step.key), kLabel,
             text_flag::kCentre);
        if (step.mute) {
            fill(surface, cell(rect_, x + 2, kMuteRow.y0 + 1, x + 12, kMuteRow.y1), kMuteFlag,
                 1.0f);
        }
        if (step.skip) {
            fill(surface, cell(rect_, x + 2, kSkipRow.y0 + 1, x + 12, kSkipRow.y1), kSkipFlag,
                 1.0f);
        }
        // The length takes two lines: the note value on top and the triplet or dotted mark 10
        // pixels below.
        text(surface, centre, rect_.top + kLengthRow.y0 + 2, lengthValue(step.length), kValue,
             text_flag::kCentre);
        text(surface, centre, rect_.top + kLengthRow.y0 + 12, lengthKind(step.length), kValue,
             text_flag::kCentre);
    }
}

// The lane buttons (the chosen one lit) and the pattern tile with its name.
void StepView::drawControls(DrawingSurface& surface, const Shown& shown) const {
    // The lane view covers the picture's own lane headings but their edges.
    fill(surface, cell(rect_, kLaneButtons[0].x1 + 1, kLaneButtons[0].y0 - 6, 160, 28), kPanel,
         1.0f);
    // Each button gets a panel-coloured strip at its right and its name right-aligned 4 pixels to
    // its left, bright for the chosen lane.
    for (std::size_t lane = 0; lane < kLaneButtons.size(); ++lane) {
        const Area& button = kLaneButtons[lane];
        fill(surface, cell(rect_, button.x1 + 1, button.y0 - 2, button.x1 + 7, button.y1 + 4),
             kPanel, 1.0f);
        text(surface, rect_.left + button.x0 - 4, rect_.top + button.y0, kLaneNames[lane],
             static_cast<int>(lane) == shown.lane ? kValue : kLabel, text_flag::kRight);
    }
    // The chosen lane's button is lit inside its edges.
    const Area& lit = kLaneButtons[static_cast<std::size_t>(shown.lane)];
    fill(surface, cell(rect_, lit.x0 + 2, lit.y0 + 2, lit.x1 - 1, lit.y1 - 1), kLaneLit, 1.0f);
    const Rect tile =
        cell(rect_, kPatternTile.x0, kPatternTile.y0, kPatternTile.x1 + 1, kPatternTile.y1 + 1);
    // The tile picture follows the selected bank, with the pattern name centred on it.
    surface.blend32(tile, skin().patternTile(shown.bank), 0, 0, 0.0f);
    text(surface, tile.left + tile.width() / 2, tile.top, sv::patternName(shown.row, shown.column),
         kDarkInk, text_flag::kCentre);
}

// One line above the lanes: the pattern and its loop, then the step last
// touched with everything it holds.
void StepView::drawStatus(DrawingSurface& surface, const Shown& shown) {
    char line[160];
    // Numbers are shown from 1: bank 0 and a loop of 0..63 read PATTERN 1 and LOOP 1-64.
    std::snprintf(line, sizeof line, "PATTERN %d:%s   LOOP %d-%d", shown.bank + 1,
                  sv::patternName(shown.row, shown.column).c_str(), shown.startStep + 1,
                  shown.endStep + 1);
    const int y = rect_.top + 9;
    text(surface, rect_.left + kStepsLeft, y, line, kLabel);
    // Before any step has been touched, only the pattern line is drawn.
    if (lastStep_ < 0) return;
    const Shown::Step& step = shown.steps[static_cast<std::size_t>(lastStep_)];
    std::string note(getText(sv::kStepNote, lastStep_).view());
    // The note's display text may span lines; newlines become spaces so the status stays on one
    // line.
    std::replace(note.begin(), note.end(), '\n', ' ');
    const std::string length(getText(sv::kStepLength, lastStep_).view());
    const std::string key(getText(sv::kStepKey, lastStep_).view());
    // snprintf cuts the line at 159 characters rather than writing past the buffer.
    std::snprintf(line, sizeof line, "STEP %d   %s   GATE %d%%   %s   %s%s%s", lastStep_ + 1,
                  note.c_str(), step.gate, length.c_str(), key.c_str(), step.mute ? "   MUTED" : "",
                  step.skip ? "   SKIPPED" : "");
    text(surface, rect_.left + 330, y, line, kValue);
}

}  // namespace orlo
