// PatternCommands: the editor's commands on one pattern (list 308): copy and
// paste through a buffer of one pattern, clear, rotate the steps between the
// start and end step, and the six randomisations, drawn from a seedable
// generator of 0..32767 that belongs to the sequencer.
#pragma once

#include "engine/dsp/random_generator.h"
#include "performance/sequencer_pattern.h"

namespace orlo {

enum class PatternCommand : int {
    Copy = 1,
    Paste = 2,
    Clear = 3,
    ShiftLeft = 4,
    ShiftRight = 5,
    RandomNotes = 6,
    RandomNotesAndControls = 7,
    RandomRhythm = 8,
    RandomMutes = 9,
    RandomGates = 10,
    RandomKeys = 11,
    RandomAll = 12,
};

class PatternCommands {
  public:
    static constexpr int kFirst = 1;
    static constexpr int kLast = 12;

    // Which step fields a randomisation draws anew.
    struct Fields {
        bool notes = false;
        bool controls = false;  // velocity and controller
        bool lengths = false;
        bool mutes = false;
        bool gates = false;
        bool keys = false;
        bool skips = false;
    };

    void seed(std::uint32_t seed) { random_.seed(seed); }

    // Applies command 1..12 to pattern; false (and nothing changes) for any
    // other number.
    bool apply(int command, SequencerPattern& pattern);

  private:
    // rand x a / 32767 - a / 2, truncated.
    int spread(int a);
    void randomise(SequencerPattern& pattern, const Fields& fields);

    SequencerPattern buffer_{};
    RandomGenerator random_;
};

}  // namespace orlo
