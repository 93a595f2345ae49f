/*
 * Maps pointer offsets to notes through per-octave tables and plays one note at a time by writing
 * editor command values. Press, drag and release all go through pointer(), which sends the old
 * note off before the new one on, so at most one mouse note sounds. draw records in drawn_ which
 * keys it showed pressed. tick compares that with the current held-key values and redraws only on
 * a difference. The destructor sends off a note the mouse still holds.
 */
#include "widgets/on_screen_keyboard.h"

#include "editor/drawing_surface.h"
#include "editor/skin.h"
#include "editor/skin_ids.h"

namespace orlo {
namespace {

// Editor commands and the held-key value of the editor's value routing.
constexpr int kEditorCommands = 50;
constexpr int kNoteOff = 0;
constexpr int kNoteOn = 1;
constexpr int kHeldKey = 24;
// 36 + 12 x 5 = 96, the first note right of the fifth octave.
constexpr int kFirstUnplayable = OnScreenKeyboard::kLowestNote + 12 * OnScreenKeyboard::kOctaves;

struct Key {
    int semitone;  // within the octave
    int x;         // from the octave's left edge
};

// White keys C D E F G A B, then black keys C# D# F# G# A#.
constexpr Key kWhite[7] = {{0, 0}, {2, 21}, {4, 42}, {5, 63}, {7, 84}, {9, 106}, {11, 127}};
constexpr Key kBlack[5] = {{1, 12}, {3, 38}, {6, 75}, {8, 99}, {10, 124}};
constexpr int kWhiteHeight = 118;
constexpr int kBlackWidth = 11;
constexpr int kBlackHeight = 75;
constexpr int kBlackBottom = 74;  // pointer rows up to here may hit a black key

// Pointer limits across one octave: the last offset (inclusive) of each key.
// Below the black keys only white keys count.
constexpr int kLowerLast[7] = {19, 41, 61, 82, 104, 126, 148};
constexpr int kLowerKey[7] = {0, 2, 4, 5, 7, 9, 11};
// Above row 74 these twelve limits alternate white and black zones in semitone order, so keyIn
// returns the index itself as the semitone.
constexpr int kUpperLast[12] = {10, 24, 36, 50, 61, 73, 86, 97, 111, 122, 135, 148};

// Returns the key of the first limit at or above offset, or the index when keys is null. Offsets
// past every limit fall to the last key; from noteAt they never do, since offsets run 0..148 and
// both tables end at 148.
int keyIn(const int* last, const int* keys, int count, int offset) {
    for (int i = 0; i < count; ++i) {
        if (offset <= last[i]) return keys ? keys[i] : i;
    }
    return keys ? keys[count - 1] : count - 1;
}

}  // namespace

OnScreenKeyboard::OnScreenKeyboard() {
    rect_ = {0, 0, kWidth, kHeight};
    layer_ = 1;
}

OnScreenKeyboard::~OnScreenKeyboard() {
    if (heldNote_ != kNoNote && attached()) sendNote(heldNote_, false);
}

int OnScreenKeyboard::noteAt(int offsetX, int offsetY) {
    // Rows 0..118 count; the widget is 120 high, so its last row yields kNoNote.
    if (offsetX < 0 || offsetY < 0 || offsetY > kWhiteHeight) return kNoNote;
    const int octave = offsetX / kOctaveWidth;
    // Octave 5 is let through: the widget is 747 wide, two pixels past five octaves, so those
    // columns give notes from 96 up, which pointer() ignores instead of releasing the held note.
    if (octave > kOctaves) return kNoNote;
    const int e = offsetX % kOctaveWidth;
    // Example: offset (160, 100) is octave 1, e = 11; below row 74 the lower table gives C, note
    // 48. At row 50 the upper table gives index 1, since 11 > 10, note 49.
    const int key = offsetY > kBlackBottom ? keyIn(kLowerLast, kLowerKey, 7, e)
                                           : keyIn(kUpperLast, nullptr, 12, e);
    return kLowestNote + 12 * octave + key;
}

void OnScreenKeyboard::mouseDown(int, int x, int y) {
    pointer(Pointer::Press, x, y);
}

void OnScreenKeyboard::mouseDrag(int, int x, int y) {
    pointer(Pointer::Drag, x, y);
}

void OnScreenKeyboard::mouseUp(int, int x, int y) {
    pointer(Pointer::Release, x, y);
}

void OnScreenKeyboard::pointer(Pointer kind, int x, int y) {
    lastOffset_ = {x - rect_.left, y - rect_.top};
    // A release always maps to kNoNote, so the branch below stops the held note wherever the
    // pointer is.
    const int note = kind == Pointer::Release ? kNoNote : noteAt(lastOffset_.x, lastOffset_.y);
    if (note == kNoNote) {
        if (heldNote_ != kNoNote) sendNote(heldNote_, false);
        heldNote_ = kNoNote;
        return;
    }
    // Right of the fifth octave the held note stays.
    if (note >= kFirstUnplayable || note == heldNote_) return;
    if (heldNote_ != kNoNote) sendNote(heldNote_, false);
    sendNote(note, true);
    heldNote_ = note;
}

void OnScreenKeyboard::sendNote(int note, bool on) {
    // The note travels as the fraction note / 127, under index 1 for on or 0 for off.
    setValue(kEditorCommands, on ? kNoteOn : kNoteOff, static_cast<float>(note) / 127.0f);
}

bool OnScreenKeyboard::isHeld(int note) const {
    // A held key reads back at least 1/127; anything smaller counts as up.
    return getValue(kHeldKey, note) * 127.0f >= 1.0f;
}

void OnScreenKeyboard::tick() {
    // The first difference is enough: one full redraw refreshes every key and all of drawn_.
    for (int note = kLowestNote; note < kFirstUnplayable; ++note) {
        if (isHeld(note) != (drawn_[static_cast<std::size_t>(note)] != 0)) {
            redraw();
            return;
        }
    }
}

Rect OnScreenKeyboard::draw(DrawingSurface& surface) {
    const Skin& pictures = skin();
    for (int octave = 0; octave < kOctaves; ++octave) {
        const int left = rect_.left + octave * kOctaveWidth;
        const int base = kLowestNote + 12 * octave;
        for (int name = 0; name < 7; ++name) {
            const int note = base + kWhite[name].semitone;
            const bool held = isHeld(note);
            drawn_[static_cast<std::size_t>(note)] = held ? 1 : 0;
            // The white key to the left is one semitone down beside C and F.
            const int leftNeighbour = note - ((name == 0 || name == 3) ? 1 : 2);
            int state = 0;
            if (held) state = leftNeighbour >= kLowestNote && isHeld(leftNeighbour) ? 2 : 1;
            const SkinBitmap& picture = pictures.picture(skin_id::kWhiteKeys + 3 * name + state);
            const int x = left + kWhite[name].x;
            surface.blit(BlitMode::Copy,
                         {x, rect_.top, x + picture.width(), rect_.top + kWhiteHeight}, picture, 0,
                         0, 1.0f);
        }
    }
    // Black keys are drawn in a second pass so they cover the white keys they overlap.
    for (int octave = 0; octave < kOctaves; ++octave) {
        const int left = rect_.left + octave * kOctaveWidth;
        const int base = kLowestNote + 12 * octave;
        for (const Key& key : kBlack) {
            const int note = base + key.semitone;
            const bool held = isHeld(note);
            drawn_[static_cast<std::size_t>(note)] = held ? 1 : 0;
            const int x = left + key.x;
            surface.blit(BlitMode::Copy, {x, rect_.top, x + kBlackWidth, rect_.top + kBlackHeight},
                         pictures.pair(skin_id::kBlackKeyUp, skin_id::kBlackKeyDown, held), 0, 0,
                         1.0f);
        }
    }
    return rect_;
}

}  // namespace orlo
