// Arpeggiator: what one step of a part's pattern plays. In the arpeggio
// modes the step's key field picks held keys of the part (the next one above
// the last, the n-th from the lowest, or all of them), the step's note
// transposes them (48 = none) and its chord stacks notes on each, limited to
// the part's voices; in the other modes the step plays its own note. Also the
// texts of steps, key fields, lengths and modes.
#pragma once

#include <array>

#include "params/value_text.h"
#include "performance/sequencer_mode.h"
#include "performance/sequencer_pattern.h"

namespace orlo {

class KeyboardState;

struct StepNote {
    int key = 0;       // 0..127
    int velocity = 0;  // 1..127
};

struct StepNotes {
    static constexpr int kMost = 64;  // one per voice slot
    std::array<StepNote, kMost> notes{};
    int count = 0;
};

class Arpeggiator {
  public:
    static constexpr int kNoTranspose = 48;
    static constexpr int kNextKey = 0;
    static constexpr int kAllKeys = 9;
    static constexpr int kPlainVelocity = 128;  // key velocity when no key is held

    struct Part {
        SequencerMode mode = SequencerMode::None;
        int index = 0;      // 0..15
        int transpose = 0;  // song transposition, semitones
        int voices = 1;     // the part's voice count
        bool unison = false;
    };

    // [audio thread] The notes step plays on the part. keys may be null (no
    // key is held then); the "next key" walk moves the part's cycle position.
    // Notes outside 0..127 and notes of velocity 0 are left out.
    static void stepNotes(const Part& part, const SequencerStep& step, KeyboardState* keys,
                          StepNotes& out);

    // "k%+d%s" (step note - 48, chord name) in the arpeggio modes, else the
    // note name and the chord name.
    static ValueText stepText(SequencerMode mode, const SequencerStep& step);
    // "next key", "1. key" .. "8. key", "all keys"; "error" otherwise.
    static ValueText keyText(int key);
    // "none", "arpeggio", "arpeggio/hold", "pattern sel" (3 and 4),
    // "mute part", "record"; "undef" for any other value.
    static ValueText modeText(int mode);
    // "1/32" .. "1/1" with "T" for triplets and "." for dotted lengths.
    static ValueText lengthText(int index);

  private:
    static void addNotes(const Part& part, const SequencerStep& step, int key, int keyVelocity,
                         bool chord, StepNotes& out);
};

}  // namespace orlo
