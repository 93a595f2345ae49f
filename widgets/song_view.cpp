/*
 * Draws and edits the song page: a scrolled grid of song entries shown as pattern tiles, a ruler
 * for loop start and song end, a pattern selector, per-part mode, program, mute and solo lists,
 * and transport controls. Song data is read with getValue and written with setValue. The view
 * itself keeps only the scroll offset, the current stroke, the pressed button, the carried tile
 * and the open menu. mouseDown picks a handler by area and sets stroke_ or carried_, which
 * mouseDrag and mouseUp follow until release. Redraws are clipped to the changed area, and draw
 * runs only the passes that overlap the clip.
 */
#include "widgets/song_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "editor/drawing_surface.h"
#include "editor/skin.h"
#include "editor/skin_ids.h"
#include "editor/widget_panel.h"
#include "params/menu_table.h"
#include "params/parameter_table.h"
#include "widgets/sequencer_view_values.h"

namespace orlo {
namespace {

// Value types the view reads and writes.
using sequencer_view::kLaneView;
using sequencer_view::kSelection;
using sequencer_view::kStart;
using sequencer_view::kStepView;
using sequencer_view::kViews;
constexpr int kPartSettings = 1;
constexpr int kTempo = 13;
constexpr int kPartMode = 15;
constexpr int kSongPattern = 25;
constexpr int kPartProgram = 26;
constexpr int kLoopStart = 30;
constexpr int kSongEnd = 31;
constexpr int kStop = 32;
constexpr int kSongTicks = 34;
constexpr int kLoop = 35;
constexpr int kSwing = 37;
constexpr int kSongCursor = 38;
constexpr int kEntryTranspose = 39;
constexpr int kPlayPosition = 40;
constexpr int kStoreChanges = 41;
constexpr int kEditorCommands = 50;
// Index under the editor commands type that builds one part's program list; the value written is
// the part's row.
constexpr int kBuildProgramMenu = 2;
constexpr int kMuteSetting = 9;
constexpr int kSoloSetting = 11;
// Part settings are indexed row x 1024 + setting, so row 3's mute is 3 x 1024 + 9 = 3081.
constexpr int kPartSettingStride = 1024;
constexpr int kFirstPartProgramControl = 40;
constexpr int kModeMenu = 303;
constexpr int kTranspositionMenu = 307;
constexpr int kTicksPerBeat = 96;
// With 96 ticks a beat and 384 a bar, 1000 ticks reads as bar 3, beat 3, tick 40.
constexpr int kTicksPerBar = 4 * kTicksPerBeat;

using sequencer_view::Area;

// Inclusive offsets from the view's top-left corner, tested against pointer offsets.
constexpr Area kScrollLeft{319, 19, 330, 30};
constexpr Area kScrollRight{831, 19, 840, 30};
constexpr Area kStopButton{841, 214, 866, 238};
constexpr Area kStartButton{874, 214, 899, 238};
constexpr Area kLoopSwitch{844, 81, 854, 91};
constexpr Area kSwingField{840, 116, 899, 130};
constexpr Area kTempoField{840, 143, 899, 157};
constexpr Area kPositionField{840, 175, 915, 189};
// Inclusive column spans of the lists; a row counts only within the grid's height, as listRow
// checks.
constexpr int kMuteLeft = 308, kMuteRight = 317;
constexpr int kSoloLeft = 321, kSoloRight = 330;
constexpr int kModeLeft = 117, kModeRight = 194;
constexpr int kProgramLeft = 212, kProgramRight = 305;
constexpr int kColumnNumbersY = 21;
constexpr int kTileWidth = 30;
constexpr int kTileHeight = 11;
// Tile pictures come in groups of four, one per bank, and drawTile picks variant x 4 + bank.
constexpr int kTileVariants = 4;  // banks per tile variant

// What each drawing pass covers.
constexpr Rect kGridArea{SongView::kGridX, SongView::kGridY,
                         SongView::kGridX + SongView::kColumns* SongView::kColumnWidth,
                         SongView::kGridY + SongView::kRows* SongView::kRowHeight};
// The ruler is the strip between kRulerY and the grid's top, as wide as the grid.
constexpr Rect kRulerArea{SongView::kGridX, SongView::kRulerY, kGridArea.right, SongView::kGridY};
// The column numbers start two pixels above their text and end at the ruler.
constexpr Rect kNumbersArea{SongView::kGridX, kColumnNumbersY - 2, kGridArea.right,
                            SongView::kRulerY};
// What the loop start and song end mark: the ruler and the shaded columns.
constexpr Rect kMarkedArea{kRulerArea.left, kRulerArea.top, kGridArea.right, kGridArea.bottom};
// What a scroll changes: the buttons, column numbers, ruler and grid.
constexpr Rect kScrolledArea{kScrollLeft.x0, kScrollLeft.y0, kScrollRight.x1 + 1, kGridArea.bottom};
constexpr Rect kSelectorArea{20, 20, 100, 256};
constexpr Rect kListsArea{kModeLeft, SongView::kGridY, kSoloRight + 1, kGridArea.bottom};
constexpr Rect kTransportArea{kLoopSwitch.x0, kLoopSwitch.y0, kPositionField.x1 + 1,
                              kStartButton.y1 + 1};

// Pattern selector buttons: banks k 0..3, rows e + 4f, columns f + 2h.
constexpr Area bankButton(int k) {
    // Bank 2 spans x 63..78, y 33..48.
    return {29 + 17 * k, 33, 29 + 17 * k + 15, 48};
}
constexpr Area rowButton(int index) {
    // Row buttons lie four across and two down: row 5 is e 1, f 1, at x 46..61, y 81..95.
    const int e = index % 4, f = index / 4;
    return {29 + 17 * e, 65 + 16 * f, 29 + 17 * e + 15, 65 + 16 * f + 14};
}
constexpr Area columnButton(int index) {
    // Column buttons lie two across and eight down: column 5 is f 1, h 2, at x 63..93, y 154..165.
    const int f = index % 2, h = index / 2;
    return {28 + 35 * f, 122 + 16 * h, 28 + 35 * f + 30, 122 + 16 * h + 11};
}

constexpr ColourRef kText = rgb(238, 241, 245);
constexpr ColourRef kDimText = rgb(184, 190, 201);
constexpr ColourRef kTileText = rgb(13, 15, 19);
constexpr ColourRef kShade = rgb(255, 0, 0);
constexpr ColourRef kLoopStartMark = rgb(63, 193, 201);
constexpr ColourRef kSongEndMark = rgb(240, 167, 58);
constexpr ColourRef kPlayMark = rgb(238, 241, 245);
constexpr ColourRef kLit = rgb(127, 176, 255);
constexpr ColourRef kBankLit = rgb(240, 167, 58);
constexpr ColourRef kMuteOn = rgb(239, 111, 142);
constexpr ColourRef kSoloOn = rgb(63, 193, 201);
constexpr ColourRef kRunning = rgb(63, 193, 201);
constexpr ColourRef kPressed = rgb(255, 255, 255);

int numberOf(float value) {
    if (!std::isfinite(value)) return 0;
    // Rounds a raw value to the nearest integer, with non-finite values as 0. Unlike
    // sequencer_view::number it does not scale by 127; the view uses it for values it reads as
    // plain numbers, such as positions and pattern codes.
    return static_cast<int>(std::lround(value));
}

bool overlaps(const Rect& a, const Rect& b) {
    return !intersect(a, b).empty();
}

void fill(DrawingSurface& surface, const Rect& r, ColourRef colour, float coverage) {
    // The pen is restored afterwards, so callers keep their own colour.
    const ColourRef pen = surface.setPen(colour);
    surface.fillRect(r, coverage);
    surface.setPen(pen);
}

void text(DrawingSurface& surface, int x, int y, std::string_view s, ColourRef colour,
          int flags = 0, int maxWidth = 0) {
    const ColourRef pen = surface.setPen(colour);
    // Text is always drawn transparent over the picture.
    surface.drawText(x, y, s, flags | text_flag::kTransparent, 2, maxWidth);
    surface.setPen(pen);
}

}  // namespace

SongView::SongView() {
    rect_ = {0, 0, kWidth, kHeight};
    layer_ = 1;
}

// ---- Geometry and reads ----

bool SongView::cellAt(int ox, int oy, int& column, int& row) {
    // Cells are kColumnWidth by kRowHeight, counted from the grid's corner. column and row are
    // written only when the point is in the grid.
    if (!kGridArea.contains(ox, oy)) return false;
    column = (ox - kGridX) / kColumnWidth;
    row = (oy - kGridY) / kRowHeight;
    return true;
}

int SongView::listRow(int oy) {
    // Only the y offset matters; it serves the lists beside the grid, whose rows match the grid's.
    if (oy < kGridY || oy >= kGridArea.bottom) return -1;
    return (oy - kGridY) / kRowHeight;
}

int SongView::entryPattern(int code) const {
    // A negative pattern marks an empty cell.
    return numberOf(getValue(kSongPattern, code));
}

int SongView::selectedPattern() const {
    // Bank, row and column are each stored as a 0..1 fraction. They come back as numbers and pack
    // into bank x 128 + row x 16 + column, so bank 1, row 2, column 3 gives 163.
    return sequencer_view::number(getValue(kSelection, 0)) * 128 +
           sequencer_view::number(getValue(kSelection, 1)) * 16 +
           sequencer_view::number(getValue(kSelection, 2));
}

// ---- Mouse ----

void SongView::mouseDown(int flags, int x, int y) {
    const int ox = x - rect_.left;
    const int oy = y - rect_.top;
    // Every press starts with no stroke, so a drag acts only when this press's handler sets one.
    stroke_ = Stroke::None;
    int column = 0;
    int row = 0;
    // The areas are tried in order — grid, ruler, selector buttons, transport — and the first that
    // takes the point wins; only then are the mute and solo switches tried.
    if (cellAt(ox, oy, column, row)) {
        pressGrid(flags, column, row, x, y);
    } else if (kRulerArea.contains(ox, oy)) {
        pressRuler((ox - kGridX) / kColumnWidth);
    } else if (!pressSelector(ox, oy, x, y) && !pressTransport(ox, oy)) {
        pressSwitches(ox, oy);
    }
}

void SongView::pressGrid(int flags, int column, int row, int x, int y) {
    const int code = songCode(column, row);
    const bool shift = (flags & mouse_flag::kShift) != 0;
    const bool control = (flags & mouse_flag::kControl) != 0;
    const bool filled = entryPattern(code) >= 0;
    // Shift alone writes the cell's code to selection index 4, the same write a dropped tile
    // makes, whether or not the cell is filled.
    if (shift && !control) {
        setValue(kSelection, 4, static_cast<float>(code));
    } else if (filled) {
        // Taking the entry selects its pattern and empties the cell; without
        // modifiers the pattern goes on as a tile under the pointer.
        setValue(kSelection, 3, static_cast<float>(code));
        // The step and lane views are refreshed to show the taken pattern.
        selectionChanged();
        if (!shift) carry(selectedPattern(), x, y);
    } else {
        // A plain click on an empty cell does nothing and skips the redraw.
        return;
    }
    redraw();
}

void SongView::pressRuler(int column) {
    const int position = scroll_ + column;
    const int loopStart = numberOf(getValue(kLoopStart, 0));
    const int songEnd = numberOf(getValue(kSongEnd, 0));
    // Right of the loop start, or on the song end itself, the click moves the song end; otherwise
    // it moves the loop start. With loop start 4 and end 12, position 8 sets the end and position
    // 2 sets the start. Position 4 sets the start unless the end is also 4.
    const bool end = position > loopStart || position == songEnd;
    stroke_ = end ? Stroke::SongEnd : Stroke::LoopStart;
    // The press's column is kept so dragRuler writes only when the pointer reaches another column.
    lastColumn_ = column;
    setValue(end ? kSongEnd : kLoopStart, 0, static_cast<float>(position));
    redrawArea(kMarkedArea);
}

void SongView::dragRuler(int ox) {
    const int column =
        std::clamp((ox - kGridX) / kColumnWidth - (ox < kGridX ? 1 : 0), 0, kColumns - 1);
    if (column == lastColumn_) return;
    lastColumn_ = column;
    setValue(stroke_ == Stroke::SongEnd ? kSongEnd : kLoopStart, 0,
             static_cast<float>(scroll_ + column));
    redrawArea(kMarkedArea);
}

bool SongView::pressSelector(int ox, int oy, int x, int y) {
    struct Group {
        int buttons;
        Area (*button)(int);
    };
    // Selection index 0 bank, 1 row, 2 column.
    static constexpr Group kGroups[3] = {{4, bankButton}, {8, rowButton}, {16, columnButton}};
    for (int selection = 0; selection < 3; ++selection) {
        const Group& group = kGroups[selection];
        for (int i = 0; i < group.buttons; ++i) {
            if (!group.button(i).contains(ox, oy)) continue;
            // The button's number goes in as i / 127, the fraction that sequencer_view::number
            // reads back as i.
            setValue(kSelection, selection, static_cast<float>(i) / 127.0f);
            selectionChanged();
            // Only a column press starts carrying the newly selected pattern as a tile.
            if (selection == 2) carry(selectedPattern(), x, y);
            redrawArea(kSelectorArea);
            return true;
        }
    }
    return false;
}

bool SongView::pressTransport(int ox, int oy) {
    if (kScrollLeft.contains(ox, oy) || kScrollRight.contains(ox, oy)) {
        const bool left = kScrollLeft.contains(ox, oy);
        pressed_ = left ? Button::ScrollLeft : Button::ScrollRight;
        // Scrolling moves kScrollStep columns and stays within 0..kLastScroll.
        scroll_ = std::clamp(scroll_ + (left ? -kScrollStep : kScrollStep), 0, kLastScroll);
        redrawArea(kScrolledArea);
        return true;
    }
    if (kStopButton.contains(ox, oy) || kStartButton.contains(ox, oy)) {
        const bool stop = kStopButton.contains(ox, oy);
        pressed_ = stop ? Button::Stop : Button::Start;
        // Start and stop are written as 1 on each press; the button shows pressed until release.
        setValue(stop ? kStop : kStart, 0, 1.0f);
        redrawArea(kTransportArea);
        return true;
    }
    if (kLoopSwitch.contains(ox, oy)) {
        // Loop counts as on from 0.5, and the toggle writes 0 or 1.
        setValue(kLoop, 0, getValue(kLoop, 0) >= 0.5f ? 0.0f : 1.0f);
        redrawArea(kTransportArea);
        return true;
    }
    if (kSwingField.contains(ox, oy)) {
        stroke_ = Stroke::Swing;
        // Swing's value and the press row are kept so the drag works relative to the press.
        swingAtPress_ = getValue(kSwing, 0);
        pressY_ = oy;
        return true;
    }
    return false;
}

bool SongView::pressSwitches(int ox, int oy) {
    const int row = listRow(oy);
    if (row < 0) return false;
    int setting = -1;
    if (ox >= kMuteLeft && ox <= kMuteRight) setting = kMuteSetting;
    if (ox >= kSoloLeft && ox <= kSoloRight) setting = kSoloSetting;
    if (setting < 0) return false;
    const int index = row * kPartSettingStride + setting;
    // A setting below 1 becomes 1, anything else 0.
    setValue(kPartSettings, index, getValue(kPartSettings, index) < 1.0f ? 1.0f : 0.0f);
    redrawArea(kListsArea);
    return true;
}

void SongView::mouseDrag(int, int x, int y) {
    const int ox = x - rect_.left;
    const int oy = y - rect_.top;
    // A carried tile follows the pointer. The old and new tile rects are united and turned into
    // offsets, since redrawArea takes offsets.
    if (carried_ >= 0) {
        const Rect before = tileRect();
        tileAt_ = {x - kTileWidth / 2, y - kTileHeight / 2};
        const Rect both = unite(before, tileRect());
        redrawArea({both.left - rect_.left, both.top - rect_.top, both.right - rect_.left,
                    both.bottom - rect_.top});
        return;
    }
    switch (stroke_) {
        case Stroke::LoopStart:
        case Stroke::SongEnd:
            dragRuler(ox);
            break;
        case Stroke::Swing: {
            // Swing rises one unit for each pixel the pointer moves up from the press, held in
            // 0..100: 15 pixels up from 40 gives 55.
            const float swing =
                std::clamp(swingAtPress_ + static_cast<float>(pressY_ - oy), 0.0f, 100.0f);
            setValue(kSwing, 0, swing);
            redrawArea(kTransportArea);
            break;
        }
        default:
            break;
    }
}

void SongView::mouseUp(int, int x, int y) {
    // Release ends any stroke, so later drags do nothing until the next press.
    stroke_ = Stroke::None;
    lastColumn_ = -1;
    if (pressed_ != Button::None) {
        const Button was = pressed_;
        pressed_ = Button::None;
        // Only the released button's area is repainted, without its pressed shading.
        redrawArea(was == Button::ScrollLeft    ? kScrollLeft.rect()
                   : was == Button::ScrollRight ? kScrollRight.rect()
                                                : kTransportArea);
    }
    if (carried_ < 0) return;
    // A tile released over a cell puts its pattern there; anywhere else it
    // is dropped.
    carried_ = -1;
    int column = 0;
    int row = 0;
    if (cellAt(x - rect_.left, y - rect_.top, column, row)) {
        // Index 4 takes the cell's code, placing the selected pattern, which is the carried one,
        // in that cell.
        setValue(kSelection, 4, static_cast<float>(songCode(column, row)));
    }
    redraw();
}

void SongView::carry(int pattern, int x, int y) {
    carried_ = pattern;
    // The tile is centred on the pointer.
    tileAt_ = {x - kTileWidth / 2, y - kTileHeight / 2};
}

Rect SongView::tileRect() const {
    return {tileAt_.x, tileAt_.y, tileAt_.x + kTileWidth, tileAt_.y + kTileHeight};
}

void SongView::selectionChanged() {
    // Both sequencer views are refreshed so they follow the new selection.
    panel().refresh(-1, kViews, kStepView);
    panel().refresh(-1, kViews, kLaneView);
}

void SongView::redrawArea(const Rect& area) {
    // The clip, converted from offsets, narrows the redraw to area and is reset afterwards. draw
    // reads it back through surface.clip() to choose its passes.
    surface().setClip(local(area));
    redraw();
    surface().resetClip();
}

// ---- Menus ----

int SongView::clickMenu(int x, int y) {
    const int ox = x - rect_.left;
    const int row = listRow(y - rect_.top);
    if (row < 0) return 0;
    const bool mode = ox >= kModeLeft && ox <= kModeRight;
    const bool program = ox >= kProgramLeft && ox <= kProgramRight;
    if (!mode && !program) return 0;
    int menu = kModeMenu;
    if (program) {
        // The program store fills the part's program list first.
        setValue(kEditorCommands, kBuildProgramMenu, static_cast<float>(row));
        menu = parameters().valueMenu(ValueSpace::Global, kFirstPartProgramControl + row);
        // A program list the menu table does not know opens no popup and leaves menu_ unchanged.
        if (!MenuTable::instance().hasMenu(menu)) return 0;
    }
    menu_ = mode ? Menu::Mode : Menu::Program;
    menuRow_ = row;
    // The popup opens at the left of the clicked column, just below the clicked row.
    menuAt_ = {rect_.left + (mode ? kModeLeft : kProgramLeft),
               rect_.top + kGridY + kRowHeight * (row + 1)};
    return menu;
}

int SongView::contextMenu(int x, int y) {
    int column = 0;
    int row = 0;
    if (!cellAt(x - rect_.left, y - rect_.top, column, row)) return 0;
    const int code = songCode(column, row);
    const int pattern = entryPattern(code);
    // Empty cells open no menu.
    if (pattern < 0) return 0;
    // The entry's pattern is split back into bank, row and column fractions, the inverse of
    // selectedPattern: 163 gives 1, 2 and 3.
    setValue(kSelection, 0, static_cast<float>(pattern / 128) / 127.0f);
    setValue(kSelection, 1, static_cast<float>(pattern % 128 / 16) / 127.0f);
    setValue(kSelection, 2, static_cast<float>(pattern % 16) / 127.0f);
    // The song cursor marks this entry, so the transposition choice applies to it.
    setValue(kSongCursor, 0, static_cast<float>(code));
    selectionChanged();
    redraw();
    menu_ = Menu::Transposition;
    menuAt_ = {x, y};
    return kTranspositionMenu;
}

void SongView::menuChoice(int value) {
    switch (menu_) {
        case Menu::Mode:
            // Mode and program choices are stored as fractions of 127, for the part row that
            // opened the menu.
            setValue(kPartMode, menuRow_, static_cast<float>(value) / 127.0f);
            break;
        case Menu::Program:
            setValue(kPartProgram, menuRow_, static_cast<float>(value) / 127.0f);
            break;
        case Menu::Transposition:
            // The entry at the song cursor, which the right click set.
            setValue(kEntryTranspose, 0, static_cast<float>(value));
            break;
        case Menu::None:
            // With no menu open, a choice is ignored.
            return;
    }
    // Reset so a later choice without a fresh menu is ignored.
    menu_ = Menu::None;
    redraw();
}

// ---- Idle ----

void SongView::tick() {
    // The store wrote into the song by itself (keys selecting patterns).
    if (numberOf(getValue(kStoreChanges, 0)) != drawnChanges_) {
        redraw();
        return;
    }
    // A changed play position repaints only the ruler. The transport is repainted on every tick,
    // since the view keeps no copy of its running state, swing, tempo or position.
    if (numberOf(getValue(kPlayPosition, 0)) != drawnPlay_) redrawArea(kRulerArea);
    redrawArea(kTransportArea);
}

// ---- Drawing ----

Rect SongView::draw(DrawingSurface& surface) {
    const Rect area = intersect(rect_, surface.clip());
    // Outside the clip nothing is drawn and an empty rect is returned.
    if (area.empty()) return {};
    // The background is copied from the same offsets as the clipped area.
    surface.blit(BlitMode::Copy, area, skin().picture(skin_id::kSongView), area.left - rect_.left,
                 area.top - rect_.top, 1.0f);
    const Rect offsets{area.left - rect_.left, area.top - rect_.top, area.right - rect_.left,
                       area.bottom - rect_.top};
    if (overlaps(offsets, kNumbersArea)) drawColumnNumbers(surface);
    if (overlaps(offsets, kGridArea)) drawGrid(surface);
    if (overlaps(offsets, kRulerArea)) drawRuler(surface);
    if (overlaps(offsets, kSelectorArea)) drawSelector(surface);
    if (overlaps(offsets, kListsArea)) drawLists(surface);
    // The scroll buttons are drawn on every pass, whatever the clip.
    drawButtons(surface);
    if (overlaps(offsets, kTransportArea)) drawTransport(surface);
    // The carried tile goes last so it sits over everything; it is clipped to the view and uses
    // tile variant 2.
    if (carried_ >= 0 && overlaps(area, tileRect())) {
        const Rect clip = surface.clip();
        surface.setClip(intersect(clip, rect_));
        drawTile(surface, tileRect(), carried_, 2, false, false);
        surface.setClip(clip);
    }
    return area;
}

void SongView::drawColumnNumbers(DrawingSurface& surface) const {
    char number[16];
    for (int c = 0; c < kColumns; ++c) {
        // Numbers start at 1 and follow the scroll.
        std::snprintf(number, sizeof number, "%d", scroll_ + c + 1);
        text(surface, rect_.left + kGridX + kColumnWidth * c + kColumnWidth / 2,
             rect_.top + kColumnNumbersY, number, kDimText, text_flag::kCentre);
    }
}

void SongView::drawGrid(DrawingSurface& surface) {
    // The store's change count is recorded here, so tick can spot writes made outside this view.
    drawnChanges_ = numberOf(getValue(kStoreChanges, 0));
    const int loopStart = numberOf(getValue(kLoopStart, 0));
    const int songEnd = numberOf(getValue(kSongEnd, 0));
    const int cursor = numberOf(getValue(kSongCursor, 0));
    for (int c = 0; c < kColumns; ++c) {
        const int position = scroll_ + c;
        const int x = rect_.left + kGridX + kColumnWidth * c;
        // Columns outside loop start..song end are shaded red.
        if (position < loopStart || position > songEnd) {
            fill(surface, {x, rect_.top + kGridY, x + kColumnWidth, rect_.top + kGridArea.bottom},
                 kShade, 0.3f);
        }
    }
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const int code = songCode(c, r);
            const int pattern = entryPattern(code);
            if (pattern < 0) continue;
            // A cell holding the same pattern as the entry at code - 1 shows "..." instead of the
            // name; the first column never does.
            const bool repeated = c > 0 && entryPattern(code - 1) == pattern;
            const bool transposed = numberOf(getValue(kEntryTranspose, code)) != 0;
            const int x = rect_.left + kGridX + kColumnWidth * c + 1;
            const int y = rect_.top + kGridY + kRowHeight * r + 1;
            // The entry at the song cursor uses tile variant 1, all others variant 0.
            drawTile(surface, {x, y, x + kTileWidth, y + kTileHeight}, pattern,
                     code == cursor ? 1 : 0, transposed, repeated);
        }
    }
}

void SongView::drawTile(DrawingSurface& surface, const Rect& at, int pattern, int variant,
                        bool transposed, bool repeated) const {
    // Banks above 3 share the last tile picture.
    const int bank = std::clamp(pattern / 128, 0, kTileVariants - 1);
    surface.blend32(at, skin().patternTile(variant * kTileVariants + bank), 0, 0, 0.0f);
    char name[16];
    if (repeated) {
        std::snprintf(name, sizeof name, "...%s", transposed ? "*" : "");
    } else {
        // Pattern 163 shows as "C-4", or "C-4*" when transposed.
        std::snprintf(name, sizeof name, "%c-%d%s", 'A' + pattern % 128 / 16, pattern % 16 + 1,
                      transposed ? "*" : "");
    }
    text(surface, at.left + kTileWidth / 2, at.top, name, kTileText, text_flag::kCentre,
         kTileWidth - 2);
}

void SongView::drawRuler(DrawingSurface& surface) {
    const int loopStart = numberOf(getValue(kLoopStart, 0));
    const int songEnd = numberOf(getValue(kSongEnd, 0));
    // The drawn play position is recorded so tick redraws the ruler only when it changes.
    drawnPlay_ = numberOf(getValue(kPlayPosition, 0));
    const int top = rect_.top + kRulerY;
    const int bottom = rect_.top + kGridY;
    for (int c = 0; c < kColumns; ++c) {
        const int position = scroll_ + c;
        const int x = rect_.left + kGridX + kColumnWidth * c;
        if (position < loopStart || position > songEnd) {
            fill(surface, {x, top, x + kColumnWidth, bottom}, kShade, 0.3f);
        }
        if (position == drawnPlay_) {
            fill(surface, {x + 9, top + 3, x + 22, bottom - 3}, kPlayMark, 0.85f);
        }
        if (position == loopStart) {
            // The loop start draws a bracket at its column's left side; the song end mirrors it at
            // the right side.
            fill(surface, {x + 1, top + 1, x + 3, bottom - 1}, kLoopStartMark, 1.0f);
            fill(surface, {x + 3, top + 1, x + 7, top + 3}, kLoopStartMark, 1.0f);
            fill(surface, {x + 3, bottom - 3, x + 7, bottom - 1}, kLoopStartMark, 1.0f);
        }
        if (position == songEnd) {
            const int right = x + kColumnWidth - 1;
            fill(surface, {right - 2, top + 1, right, bottom - 1}, kSongEndMark, 1.0f);
            fill(surface, {right - 6, top + 1, right - 2, top + 3}, kSongEndMark, 1.0f);
            fill(surface, {right - 6, bottom - 3, right - 2, bottom - 1}, kSongEndMark, 1.0f);
        }
    }
}

void SongView::drawSelector(DrawingSurface& surface) const {
    const int bank = sequencer_view::number(getValue(kSelection, 0));
    const int row = sequencer_view::number(getValue(kSelection, 1));
    const int column = sequencer_view::number(getValue(kSelection, 2));
    // The masks keep each lit button within its group, even for out-of-range values.
    fill(surface, local(bankButton(bank & 3).rect()), kBankLit, 0.45f);
    fill(surface, local(rowButton(row & 7).rect()), kLit, 0.45f);
    fill(surface, local(columnButton(column & 15).rect()), kLit, 0.45f);
}

void SongView::drawLists(DrawingSurface& surface) const {
    for (int r = 0; r < kRows; ++r) {
        const int y = rect_.top + kGridY + kRowHeight * r;
        const ValueText mode = getText(kPartMode, r);
        text(surface, rect_.left + kModeLeft + 3, y + 1, mode.view(), kText, 0,
             kModeRight - kModeLeft - 4);
        const ValueText program = getText(kPartProgram, r);
        text(surface, rect_.left + kProgramLeft + 3, y + 1, program.view(), kText, 0,
             kProgramRight - kProgramLeft - 4);
        const int base = r * kPartSettingStride;
        // Mute and solo show lit only for values of 1 or more.
        if (getValue(kPartSettings, base + kMuteSetting) >= 1.0f) {
            fill(surface, {rect_.left + kMuteLeft, y + 1, rect_.left + kMuteRight + 1, y + 11},
                 kMuteOn, 0.9f);
        }
        if (getValue(kPartSettings, base + kSoloSetting) >= 1.0f) {
            fill(surface, {rect_.left + kSoloLeft, y + 1, rect_.left + kSoloRight + 1, y + 11},
                 kSoloOn, 0.9f);
        }
    }
}

void SongView::drawButtons(DrawingSurface& surface) const {
    if (pressed_ == Button::ScrollLeft) fill(surface, local(kScrollLeft.rect()), kPressed, 0.3f);
    if (pressed_ == Button::ScrollRight) fill(surface, local(kScrollRight.rect()), kPressed, 0.3f);
}

void SongView::drawTransport(DrawingSurface& surface) const {
    // The start button stays lit while the sequencer runs.
    if (getValue(kStart, 0) >= 0.5f) fill(surface, local(kStartButton.rect()), kRunning, 0.45f);
    if (pressed_ == Button::Start) fill(surface, local(kStartButton.rect()), kPressed, 0.3f);
    if (pressed_ == Button::Stop) fill(surface, local(kStopButton.rect()), kPressed, 0.3f);
    if (getValue(kLoop, 0) >= 0.5f) {
        fill(surface,
             local(Area{kLoopSwitch.x0 + 2, kLoopSwitch.y0 + 2, kLoopSwitch.x1 - 2,
                        kLoopSwitch.y1 - 2}
                       .rect()),
             kRunning, 1.0f);
    }
    char line[32];
    const float swing = getValue(kSwing, 0);
    // Swing 55 prints as " 55 %".
    std::snprintf(line, sizeof line, "%3.0f %%", std::isfinite(swing) ? swing : 0.0f);
    text(surface, rect_.left + kSwingField.x1 - 3, rect_.top + kSwingField.y0 + 3, line, kText,
         text_flag::kRight);
    const float tempo = getValue(kTempo, 0);
    std::snprintf(line, sizeof line, "%7.3f", std::isfinite(tempo) ? tempo : 0.0f);
    text(surface, rect_.left + 893, rect_.top + kTempoField.y0 + 3, line, kText, text_flag::kRight);
    const int ticks = std::max(0, numberOf(getValue(kSongTicks, 0)));
    // Bars and beats count from 1, ticks from 0; negative tick counts show as 0001:01:00.
    std::snprintf(line, sizeof line, "%04d:%02d:%02d", ticks / kTicksPerBar + 1,
                  ticks % kTicksPerBar / kTicksPerBeat + 1, ticks % kTicksPerBeat);
    text(surface, rect_.left + 844, rect_.top + kPositionField.y0 + 3, line, kText);
}

}  // namespace orlo
