// ModDestinationKind: what kind of value each modulation destination (value
// list 120, 0..83) is. The one classification both the amount converters
// (which unit an amount is shown and applied in) and the engine's routing
// (which cell a slot reads and how it writes) are built from.
#pragma once

#include <array>
#include <cstdint>

namespace orlo {

inline constexpr int kModDestinationCount = 84;  // value list 120: 0..83

enum class ModDestinationKind : std::uint8_t {
    None,            // no menu item: the slot does nothing
    Pitch,           // pitches and LFO rates; envelopes act relative to their sustain
    FmIndex,         // FM indexes, shown x16
    Level,           // levels: 60 dB per unit, scaled by envelopes and LFOs
    Cutoff,          // filter cutoffs and formant frequencies: read smoothed key and velocity
    Shift,           // filter shifts: octaves, like the cutoffs they offset
    EnvelopeTime,    // envelope times: a factor on the time
    SpectrumAmount,  // the spectrum oscillator's amount: quadratic
    SlotAmount,      // the amount of slot 11..20: scaled
    Plain,           // every other value: the amount adds to it
};

namespace mod_destination_rows {
using K = ModDestinationKind;
inline constexpr std::array<ModDestinationKind, kModDestinationCount> kKinds = {
    K::Pitch,           // 0 "Pitch"
    K::Pitch,           // 1 oscillator 1 "Pitch"
    K::Plain,           // 2 "WM 1"
    K::Pitch,           // 3 oscillator 2 "Pitch"
    K::Plain,           // 4 "WM 2"
    K::FmIndex,         // 5 "FM 2"
    K::Pitch,           // 6 oscillator 3 "Pitch"
    K::FmIndex,         // 7 "FM 3"
    K::Level,           // 8 "Input 1 level"
    K::Level,           // 9
    K::Level,           // 10
    K::Level,           // 11
    K::Level,           // 12 "Input 5 level"
    K::Cutoff,          // 13 "Cutoff 1"
    K::Plain,           // 14 "Reso 1"
    K::Shift,           // 15 "Shift 1"
    K::Level,           // 16 "Drive 1"
    K::Level,           // 17 "SH lvl"
    K::Level,           // 18 "WD lvl"
    K::Pitch,           // 19 "WD pitch"
    K::Plain,           // 20 "WD cut"
    K::Plain,           // 21 "WD reso"
    K::Level,           // 22 "Volume"
    K::Plain,           // 23 "Pan"
    K::EnvelopeTime,    // 24 "EG 1..4 all times"
    K::EnvelopeTime,    // 25 "EG1time"
    K::Plain,           // 26 "EG1 S"
    K::EnvelopeTime,    // 27 EG 2 "All times"
    K::Plain,           // 28 "EG2 S"
    K::Pitch,           // 29 "LFO 1 rate"
    K::Pitch,           // 30 "LFO 2 rate"
    K::Cutoff,          // 31 "FF Frq1"
    K::Cutoff,          // 32
    K::Cutoff,          // 33
    K::Plain,           // 34 "FF Res1"
    K::Plain,           // 35
    K::Plain,           // 36
    K::Level,           // 37 "FF Lvl1"
    K::Level,           // 38
    K::Level,           // 39
    K::Plain,           // 40 "FFDepth"
    K::Cutoff,          // 41 "Cutoff 2"
    K::Plain,           // 42 "Reso 2"
    K::Shift,           // 43 "Shift 2"
    K::Level,           // 44 "Drive 2"
    K::SlotAmount,      // 45 "Amnt 11"
    K::SlotAmount,      // 46
    K::SlotAmount,      // 47
    K::SlotAmount,      // 48
    K::SlotAmount,      // 49
    K::SlotAmount,      // 50
    K::SlotAmount,      // 51
    K::SlotAmount,      // 52
    K::SlotAmount,      // 53
    K::SlotAmount,      // 54 "Amnt 20"
    K::Pitch,           // 55 "Pitch S"
    K::Plain,           // 56 "Detune"
    K::SpectrumAmount,  // 57 "Spectrum"
    K::EnvelopeTime,    // 58 "EG1 A"
    K::EnvelopeTime,    // 59 "EG1 D"
    K::EnvelopeTime,    // 60 "EG1 R"
    K::EnvelopeTime,    // 61 "EG2 A"
    K::EnvelopeTime,    // 62 "EG2 D"
    K::EnvelopeTime,    // 63 "EG2 R"
    K::EnvelopeTime,    // 64 EG 3 "All times"
    K::EnvelopeTime,    // 65 "EG3 A"
    K::EnvelopeTime,    // 66 "EG3 D"
    K::Plain,           // 67 "EG3 S"
    K::EnvelopeTime,    // 68 "EG3 R"
    K::EnvelopeTime,    // 69 EG 4 "All times"
    K::EnvelopeTime,    // 70 "EG4 A"
    K::EnvelopeTime,    // 71 "EG4 D"
    K::Plain,           // 72 "EG4 S"
    K::EnvelopeTime,    // 73 "EG4 R"
    K::Pitch,           // 74 "LFO 3 rate"
    K::Pitch,           // 75 "LFO 4 rate"
    K::None,            // 76
    K::Level,           // 77 "Overdrive"
    K::Level,           // 78 "LFO 1 level"
    K::Level,           // 79
    K::Level,           // 80
    K::Level,           // 81 "LFO 4 level"
    K::Plain,           // 82 "Morph"
    K::Plain,           // 83 "XFade"
};
}  // namespace mod_destination_rows

// The kind of destination d; values outside the list are None.
constexpr ModDestinationKind modDestinationKind(int d) {
    return d >= 0 && d < kModDestinationCount ? mod_destination_rows::kKinds[d]
                                              : ModDestinationKind::None;
}

}  // namespace orlo
