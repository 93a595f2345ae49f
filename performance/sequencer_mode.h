// SequencerMode: how a part plays from its pattern (list 303).
#pragma once

namespace orlo {

enum class SequencerMode : int {
    None = 0,           // the pattern plays its own notes
    Arpeggio = 1,       // each step plays held keys chosen by its key field
    ArpeggioHold = 2,   // as Arpeggio; released keys count until a new key
    KeyGate = 3,        // the pattern runs while a key is held; keys select patterns
    PatternSelect = 4,  // a new key selects the pattern column key mod 12
    MutePart = 5,       // a new key toggles the mute of part key mod 12 at the next bar
    Record = 6,         // a new key is written into the current step's note
};

inline constexpr int kLargestSequencerMode = 6;

}  // namespace orlo
