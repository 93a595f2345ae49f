#include "performance/factory_patterns.h"

#include "performance/chord_table.h"

namespace orlo {
namespace {

constexpr int kBankPatterns = 128;
constexpr int kRows = 8;
constexpr int kColumns = 16;
constexpr int kBarTicks = 384;

// Length indices of the four rhythms of a column group: 1/16, 1/8,
// 1/16 triplet, 1/32. Each pattern lasts one bar.
constexpr std::array<int, 4> kRhythmLengths{4, 7, 3, 1};

// Key orders of the arpeggio rows (1..8 = n-th held key, 0 = next key
// above the last, 9 = every held key at once).
constexpr std::array<std::array<int, 8>, kRows> kKeyOrders{{
    {0, 0, 0, 0, 0, 0, 0, 0},  // up through the held keys
    {1, 2, 3, 1, 2, 3, 1, 2},  // up over three keys
    {1, 2, 3, 4, 1, 2, 3, 4},  // up over four keys
    {1, 2, 3, 2, 1, 2, 3, 2},  // up and down
    {3, 2, 1, 3, 2, 1, 3, 2},  // down
    {1, 3, 2, 4, 1, 3, 2, 4},  // broken
    {1, 2, 1, 3, 1, 2, 1, 3},  // around the lowest key
    {9, 1, 9, 2, 9, 1, 9, 3},  // chords between single keys
}};

// Which of 16 positions sound (bit n = position n), for rests and drum-style gates.
constexpr std::array<unsigned, kColumns> kRhythmMasks{
    0xFFFF, 0xBBBB, 0x5555, 0xEEEE, 0x9999, 0xB6DB, 0xDDDD, 0x7777,
    0xAAAA, 0x9249, 0xFDFD, 0x8B8B, 0xEAEA, 0x6DB6, 0xF0F0, 0xCCCC};

// Bassline note orders over the major seventh chord (0 4 7 11, 12 = octave).
constexpr std::array<std::array<int, 16>, kRows> kBassOrders{{
    {0, 0, 12, 0, 0, 12, 0, 7, 0, 0, 12, 0, 7, 11, 12, 7},
    {0, 7, 12, 7, 0, 7, 12, 11, 0, 7, 12, 7, 4, 7, 11, 12},
    {0, 0, 0, 12, 0, 0, 7, 0, 0, 0, 0, 12, 11, 7, 4, 0},
    {0, 4, 7, 11, 12, 11, 7, 4, 0, 4, 7, 11, 12, 11, 7, 4},
    {0, 12, 0, 12, 7, 19, 7, 19, 4, 16, 4, 16, 11, 23, 11, 23},
    {0, 0, 7, 7, 4, 4, 11, 11, 12, 12, 7, 7, 4, 4, 0, 0},
    {12, 0, 11, 0, 7, 0, 4, 0, 12, 0, 11, 0, 7, 4, 0, 0},
    {0, 7, 0, 12, 0, 7, 11, 12, 0, 7, 0, 12, 0, 4, 7, 11},
}};

void setBarLength(SequencerPattern& pattern, int lengthIndex) {
    const int steps = kBarTicks / SequencerPattern::lengthTicks(lengthIndex);
    pattern.startStep = 0;
    pattern.runningStart = 0;
    pattern.endStep = static_cast<std::uint8_t>(steps - 1);
}

void fillArpeggio(SequencerPattern& pattern, int row, int column) {
    const int length = kRhythmLengths[column % 4];
    const int variant = column / 4;  // 0 straight, 1 legato, 2 rests, 3 octave accents
    for (int s = 0; s < SequencerPattern::kSteps; ++s) {
        SequencerStep& step = pattern.steps[s];
        step.key = static_cast<std::uint8_t>(kKeyOrders[row][s % 8]);
        step.length = static_cast<std::uint8_t>(length);
        step.gate = variant == 1 ? 100 : 50;
        step.mute = variant == 2 && !((kRhythmMasks[row + 1] >> (s % 16)) & 1u);
        step.note = variant == 3 && s % 4 == 2 ? 60 : 48;
        step.velocity = variant == 3 && s % 4 == 0 ? 120 : 96;
    }
    setBarLength(pattern, length);
}

void fillBass(SequencerPattern& pattern, int row, int column) {
    const unsigned mask = kRhythmMasks[column];
    for (int s = 0; s < SequencerPattern::kSteps; ++s) {
        SequencerStep& step = pattern.steps[s];
        step.note = static_cast<std::uint8_t>(36 + kBassOrders[row][s % 16]);
        step.length = 4;
        step.gate = column % 2 ? 25 : 60;
        step.mute = !((mask >> (s % 16)) & 1u);
        step.velocity = s % 4 == 0 ? 120 : 90;
        step.controller = static_cast<std::uint8_t>(s % 16 * 8);
    }
    setBarLength(pattern, 4);
}

// Figures through the notes of chord (row x column mod 61); the last four
// columns pick each step's chord note from the generator.
void fillChordFigure(SequencerPattern& pattern, int row, int column, RandomGenerator& random) {
    const Chord& chord = ChordTable::chord(row * column % 61);
    const bool drawn = column >= 12;
    const int length = column % 3 == 2 ? 7 : 4;
    for (int s = 0; s < SequencerPattern::kSteps; ++s) {
        SequencerStep& step = pattern.steps[s];
        const int pick = drawn ? random.next() % chord.count : s % chord.count;
        const int octave = drawn ? 0 : (s / chord.count) % 2 * 12;
        step.note = static_cast<std::uint8_t>(48 + chord.offsets[pick] + octave);
        step.length = static_cast<std::uint8_t>(length);
        step.gate = 75;
        step.velocity = static_cast<std::uint8_t>(80 + s % 4 * 10);
    }
    setBarLength(pattern, length);
}

// Drum-style gates on the major chord: short gates, accents on the beats.
void fillGates(SequencerPattern& pattern, int row, int column) {
    constexpr std::array<int, 4> kMajor{0, 4, 7, 12};
    const unsigned mask = kRhythmMasks[(row * 2 + column) % kColumns];
    for (int s = 0; s < SequencerPattern::kSteps; ++s) {
        SequencerStep& step = pattern.steps[s];
        step.note = static_cast<std::uint8_t>(48 + kMajor[(s / 4 + row) % 4]);
        step.length = column < 8 ? 4 : 1;
        step.gate = column % 4 == 3 ? 10 : 25;
        step.mute = !((mask >> (s % 16)) & 1u);
        step.velocity = s % 4 == 0 ? 127 : 70;
        step.controller = s % 4 == 0 ? 127 : 0;
    }
    setBarLength(pattern, column < 8 ? 4 : 1);
}

}  // namespace

void FactoryPatterns::fill(std::array<SequencerPattern, kPatterns>& patterns,
                           RandomGenerator& random) {
    for (int n = 0; n < kPatterns; ++n) {
        SequencerPattern& pattern = patterns[n];
        pattern = SequencerPattern{};
        const int bank = n / kBankPatterns;
        const int row = n % kBankPatterns / kColumns;
        const int column = n % kColumns;
        switch (bank) {
            case 0:
                fillArpeggio(pattern, row, column);
                break;
            case 1:
                fillBass(pattern, row, column);
                break;
            case 2:
                fillChordFigure(pattern, row, column, random);
                break;
            default:
                fillGates(pattern, row, column);
                break;
        }
    }
}

}  // namespace orlo
