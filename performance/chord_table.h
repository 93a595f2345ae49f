// ChordTable: the 66 chords a step can play (a note count and up to four
// semitone offsets from the step's note), their names in the step display,
// and the names of the MIDI keys ("C-2" .. "G8", key 60 = "C3").
#pragma once

#include <array>
#include <string_view>

namespace orlo {

struct Chord {
    int count = 1;                 // notes in the chord, 1..4
    std::array<int, 4> offsets{};  // semitones, in voice order
};

class ChordTable {
  public:
    static constexpr int kChords = 66;

    // Chord 0 is the single note; an index outside 0..65 also gives it.
    static const Chord& chord(int index);
    // A line break and the chord word, preceded by one apostrophe per
    // inversion; "" for chord 0, "error" outside 0..65.
    static std::string_view name(int index);
    // "C-2" .. "G8" for keys 0..127, "error" for any other key.
    static std::string_view noteName(int key);
};

}  // namespace orlo
