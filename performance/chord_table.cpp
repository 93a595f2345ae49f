/*
 * Holds two compile-time tables: the chord entries, each a shape with its display name, and the
 * 128 MIDI key names built by makeNoteNames. Each lookup checks its index. Anything outside the
 * range gives chord 0 or the text "error", so callers never read past a table.
 */
#include "performance/chord_table.h"

namespace orlo {
namespace {

// Entry 0 is the single note. Entries 1..21 are seven triads, each in root position and two
// inversions. Entries 22..65 are eleven four-note chords, each in root position and three
// inversions, for 1 + 21 + 44 = 66. An inversion raises the lowest note by 12, so {0, 4, 7}
// becomes {4, 7, 12} and then {7, 12, 16}.
struct ChordEntry {
    Chord chord;
    std::string_view name;
};

// Root position and inversions of each chord; the inversions of the
// four-note chords from the second on lie partly below the step's note.
constexpr std::array<ChordEntry, ChordTable::kChords> kChordEntries{{
    {{1, {0}}, ""},
    {{3, {0, 4, 7}}, "\nMajor"},
    {{3, {4, 7, 12}}, "'\nMajor"},
    {{3, {7, 12, 16}}, "''\nMajor"},
    {{3, {0, 3, 7}}, "\nminor"},
    {{3, {3, 7, 12}}, "'\nminor"},
    {{3, {7, 12, 15}}, "''\nminor"},
    {{3, {0, 5, 7}}, "\nsus4"},
    {{3, {5, 7, 12}}, "'\nsus4"},
    {{3, {7, 12, 17}}, "''\nsus4"},
    {{3, {0, 4, 6}}, "\nb5"},
    {{3, {4, 6, 12}}, "'\nb5"},
    {{3, {6, 12, 16}}, "''\nb5"},
    {{3, {0, 3, 6}}, "\nminb5"},
    {{3, {3, 6, 12}}, "'\nminb5"},
    {{3, {6, 12, 15}}, "''\nminb5"},
    {{3, {0, 4, 8}}, "\n#5"},
    {{3, {4, 8, 12}}, "'\n#5"},
    {{3, {8, 12, 16}}, "''\n#5"},
    {{3, {0, 2, 7}}, "\nadd2"},
    {{3, {2, 7, 12}}, "'\nadd2"},
    {{3, {7, 12, 14}}, "''\nadd2"},
    {{4, {0, 4, 7, 9}}, "\n6"},
    {{4, {4, 7, 9, 12}}, "'\n6"},
    {{4, {-5, -3, 0, 4}}, "''\n6"},
    {{4, {-3, 0, 4, 7}}, "'''\n6"},
    {{4, {0, 3, 7, 9}}, "\nmin6"},
    {{4, {3, 7, 9, 12}}, "'\nmin6"},
    {{4, {-5, -3, 0, 3}}, "''\nmin6"},
    {{4, {-3, 0, 3, 7}}, "'''\nmin6"},
    {{4, {0, 3, 6, 9}}, "\n07"},
    {{4, {3, 6, 9, 12}}, "'\n07"},
    {{4, {-6, -3, 0, 3}}, "''\n07"},
    {{4, {-3, 0, 3, 6}}, "'''\n07"},
    {{4, {0, 4, 7, 10}}, "\n7"},
    {{4, {4, 7, 10, 12}}, "'\n7"},
    {{4, {-5, -2, 0, 4}}, "''\n7"},
    {{4, {-2, 0, 4, 7}}, "'''\n7"},
    {{4, {0, 3, 7, 10}}, "\nmin7"},
    {{4, {3, 7, 10, 12}}, "'\nmin7"},
    {{4, {-5, -2, 0, 3}}, "''\nmin7"},
    {{4, {-2, 0, 3, 7}}, "'''\nmin7"},
    {{4, {0, 5, 7, 10}}, "\n7sus4"},
    {{4, {5, 7, 10, 12}}, "'\n7sus4"},
    {{4, {-5, -2, 0, 5}}, "''\n7sus4"},
    {{4, {-2, 0, 5, 7}}, "'''\n7sus4"},
    {{4, {0, 4, 6, 10}}, "\n7b5"},
    {{4, {4, 6, 10, 12}}, "'\n7b5"},
    {{4, {-6, -2, 0, 4}}, "''\n7b5"},
    {{4, {-2, 0, 4, 6}}, "'''\n7b5"},
    {{4, {0, 4, 8, 10}}, "\n7#5"},
    {{4, {4, 8, 10, 12}}, "'\n7#5"},
    {{4, {-4, -2, 0, 4}}, "''\n7#5"},
    {{4, {-2, 0, 4, 8}}, "'''\n7#5"},
    {{4, {0, 3, 6, 10}}, "\nm7b5"},
    {{4, {3, 6, 10, 12}}, "'\nm7b5"},
    {{4, {-6, -2, 0, 3}}, "''\nm7b5"},
    {{4, {-2, 0, 3, 6}}, "'''\nm7b5"},
    {{4, {0, 4, 7, 11}}, "\nMaj7"},
    {{4, {4, 7, 11, 12}}, "'\nMaj7"},
    {{4, {-5, -1, 0, 4}}, "''\nMaj7"},
    {{4, {-1, 0, 4, 7}}, "'''\nMaj7"},
    {{4, {0, 3, 7, 11}}, "\nmMaj7"},
    {{4, {3, 7, 11, 12}}, "'\nmMaj7"},
    {{4, {-5, -1, 0, 3}}, "''\nmMaj7"},
    {{4, {-1, 0, 3, 7}}, "'''\nmMaj7"},
}};

// Indexed by key % 12, with key 0 a C.
constexpr std::array<std::string_view, 12> kPitchNames{"C",  "C#", "D",  "D#", "E",  "F",
                                                       "F#", "G",  "G#", "A",  "A#", "B"};

// "C-2" .. "G8", built at compile time.
constexpr std::array<std::array<char, 5>, 128> makeNoteNames() {
    // The arrays start zeroed, so each text ends in a null after at most four characters (as in
    // "C#-2"), and noteName can return data() as a C string.
    std::array<std::array<char, 5>, 128> texts{};
    for (int key = 0; key < 128; ++key) {
        const std::string_view pitch = kPitchNames[key % 12];
        // Key 0 gives "C-2", key 60 gives "C3", and key 127 (127 % 12 = 7, 127 / 12 - 2 = 8) gives
        // "G8". The octaves -2..8 always fit in one digit, with the minus sign written separately.
        const int octave = key / 12 - 2;
        std::array<char, 5>& text = texts[key];
        std::size_t n = 0;
        for (char c : pitch) text[n++] = c;
        if (octave < 0) text[n++] = '-';
        text[n++] = static_cast<char>('0' + (octave < 0 ? -octave : octave));
    }
    return texts;
}

constexpr auto kNoteNames = makeNoteNames();

}  // namespace

const Chord& ChordTable::chord(int index) {
    // Unlike name, an invalid index here gives the single note rather than an error, so a step
    // with a bad chord byte still plays its note.
    return kChordEntries[index >= 0 && index < kChords ? index : 0].chord;
}

std::string_view ChordTable::name(int index) {
    if (index < 0 || index >= kChords) return "error";
    return kChordEntries[index].name;
}

std::string_view ChordTable::noteName(int key) {
    if (key < 0 || key > 127) return "error";
    return kNoteNames[key].data();
}

}  // namespace orlo
