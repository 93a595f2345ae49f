#include "engine/modulation/mod_routing.h"

namespace orlo {
namespace {

using M = ModCell;
using Id = ParamId;
using Index = ModCell::Index;

constexpr Index cellOf(int c) {
    return static_cast<Index>(c);
}
constexpr Index cellOf(ParamId id) {
    return ModCell::param(id);
}

// ---- Source rows (list 110) ----------------------------------------------------------

constexpr ModSourceRow noSource() {
    return {cellOf(M::kZero), cellOf(M::kZero), cellOf(M::kZero), ModSourceKind::None, false};
}
template <class C>
constexpr ModSourceRow performance(C cell, C smoothed, bool bipolar) {
    return {cellOf(cell), cellOf(smoothed), cellOf(cell), ModSourceKind::Performance, bipolar};
}
template <class C>
constexpr ModSourceRow performance(C cell, bool bipolar) {
    return performance(cell, cell, bipolar);
}
constexpr ModSourceRow envelope(int e) {
    return {cellOf(M::kEgLevel + e), cellOf(M::kEgLevel + e), cellOf(M::kEgRelative + e),
            ModSourceKind::Envelope, false};
}
constexpr ModSourceRow lfo(int l) {
    const Index c = cellOf(M::kLfoOutput + l);
    return {c, c, c, ModSourceKind::Lfo, true};
}
constexpr ModSourceRow product(int cell) {
    return {cellOf(cell), cellOf(cell), cellOf(cell), ModSourceKind::Product, true};
}

// Source 19 has no name and no menu item: it stays without effect.
constexpr std::array<ModSourceRow, ModRouting::kSources> kSourceRows = {
    noSource(),                                                 // 0 "OFF"
    performance(M::kKeyPitch, M::kSmoothKeyPitch, true),        // 1 "Keytrack"
    performance(M::kPlayedPitch, M::kSmoothPlayedPitch, true),  // 2 "Pitch"
    performance(M::kVelocity, M::kSmoothVelocity, false),       // 3 "Velocity"
    performance(M::kPressure, false),                           // 4 "Aftertouch"
    envelope(0),                                                // 5 "EG 1"
    envelope(1),                                                // 6 "EG 2"
    envelope(2),                                                // 7 "EG 3"
    envelope(3),                                                // 8 "EG 4"
    lfo(0),                                                     // 9 "LFO 1"
    lfo(1),                                                     // 10 "LFO 2"
    lfo(2),                                                     // 11 "LFO 3"
    lfo(3),                                                     // 12 "LFO 4"
    performance(Id::ModWheel, false),                           // 13 "ModWheel" (0..1)
    performance(Id::PitchWheel, true),                          // 14 "Pitchbend" (-1..1)
    product(M::kEg2Velocity),                                   // 15 "EG 2*Velocity"
    product(M::kLfo1Eg2),                                       // 16 "LFO 1*EG 2"
    product(M::kLfo2Wheel),                                     // 17 "LFO 2*ModWheel"
    product(M::kLfo3Pressure),                                  // 18 "LFO 3*Aftertouch"
    noSource(),                                                 // 19
    performance(M::kSequencerControl, false),                   // 20 "Sequ.Control"
};

// ---- Destination rows (list 120) --------------------------------------------------------

template <class C>
constexpr ModDestinationRow add(C cell) {
    return {ModTargetKind::Additive, cellOf(cell), cellOf(M::kDummy), false, false};
}
// Pitches and LFO rates: envelopes act relative to their sustain level.
template <class C>
constexpr ModDestinationRow pitch(C cell) {
    return {ModTargetKind::Additive, cellOf(cell), cellOf(M::kDummy), false, true};
}
// Cutoffs and formant frequencies follow key, pitch and velocity smoothly.
constexpr ModDestinationRow cutoff(ParamId id) {
    return {ModTargetKind::Additive, cellOf(id), cellOf(M::kDummy), true, false};
}
constexpr int levelTargetOf(int cell) {
    for (int i = 0; i < M::kLevelTargets; ++i) {
        if (kLevelTargetCells[i] == cell) return i;
    }
    return -1;  // not a level cell: fails the compile-time build below
}
template <class C>
constexpr ModDestinationRow level(C cell) {
    const int target = levelTargetOf(cellOf(cell));
    return {ModTargetKind::Level, cellOf(cell), cellOf(M::kLevelAccumulator + target), false,
            false};
}
constexpr ModDestinationRow amountOfSlot(int slot) {
    return {ModTargetKind::Amount, cellOf(modAmountId(slot)), cellOf(M::kDummy), false, false};
}
constexpr ModDestinationRow noDestination(bool relative) {
    return {ModTargetKind::None, cellOf(M::kDummy), cellOf(M::kDummy), false, relative};
}

constexpr std::array<ModDestinationRow, ModRouting::kDestinations> kDestinationRows = {
    pitch(M::kGlobalPitch),      // 0 "Pitch"
    pitch(M::kOscPitch + 0),     // 1 oscillator 1 "Pitch"
    add(Id::Osc1WaveMod),        // 2 "WM 1"
    pitch(M::kOscPitch + 1),     // 3 oscillator 2 "Pitch"
    add(Id::Osc2WaveMod),        // 4 "WM 2"
    add(Id::Osc2FmIndex),        // 5 "FM 2"
    pitch(M::kOscPitch + 2),     // 6 oscillator 3 "Pitch"
    add(Id::Osc3FmIndex),        // 7 "FM 3"
    level(Id::MixerLevel1),      // 8 "Input 1 level"
    level(Id::MixerLevel2),      // 9
    level(Id::MixerLevel3),      // 10
    level(Id::MixerLevel4),      // 11
    level(Id::MixerLevel5),      // 12
    cutoff(Id::Filter1Cutoff),   // 13 "Cutoff 1"
    add(Id::Filter1Reso),        // 14 "Reso 1"
    add(Id::Filter1Shift),       // 15 "Shift 1"
    level(Id::Filter1Drive),     // 16 "Drive 1"
    level(Id::ShaperLevel),      // 17 "SH lvl"
    level(Id::WaveDelayLevel),   // 18 "WD lvl"
    pitch(M::kWaveDelayPitch),   // 19 "WD pitch"
    add(Id::WaveDelayCutoff),    // 20 "WD cut"
    add(Id::WaveDelayFeedback),  // 21 "WD reso"
    level(Id::Volume),           // 22 "Volume"
    add(Id::Pan),                // 23 "Pan"
    add(M::kAllTimes),           // 24 "EG 1..4 all times"
    add(M::kEgTime + 0),         // 25 "EG1time"
    add(M::kEgSustain + 0),      // 26 "EG1 S"
    add(M::kEgTime + 1),         // 27 EG 2 "All times"
    add(M::kEgSustain + 1),      // 28 "EG2 S"
    pitch(M::kLfoRate + 0),      // 29 "LFO 1 rate"
    pitch(M::kLfoRate + 1),      // 30 "LFO 2 rate"
    cutoff(Id::Formant1Freq),    // 31 "FF Frq1"
    cutoff(Id::Formant2Freq),    // 32
    cutoff(Id::Formant3Freq),    // 33
    add(Id::Formant1Reso),       // 34 "FF Res1"
    add(Id::Formant2Reso),       // 35
    add(Id::Formant3Reso),       // 36
    level(Id::Formant1Level),    // 37 "FF Lvl1"
    level(Id::Formant2Level),    // 38
    level(Id::Formant3Level),    // 39
    add(Id::FormantDepth),       // 40 "FFDepth"
    cutoff(Id::Filter2Cutoff),   // 41 "Cutoff 2"
    add(Id::Filter2Reso),        // 42 "Reso 2"
    add(Id::Filter2Shift),       // 43 "Shift 2"
    level(Id::Filter2Drive),     // 44 "Drive 2"
    amountOfSlot(11),            // 45 "Amnt 11"
    amountOfSlot(12),            // 46
    amountOfSlot(13),            // 47
    amountOfSlot(14),            // 48
    amountOfSlot(15),            // 49
    amountOfSlot(16),            // 50
    amountOfSlot(17),            // 51
    amountOfSlot(18),            // 52
    amountOfSlot(19),            // 53
    amountOfSlot(20),            // 54 "Amnt 20"
    pitch(M::kSpectrumPitch),    // 55 "Pitch S"
    add(Id::SpectrumDetune),     // 56 "Detune"
    add(Id::SpectrumAmount),     // 57 "Spectrum"
    add(M::kEgAttack + 0),       // 58 "EG1 A"
    add(M::kEgDecay + 0),        // 59 "EG1 D"
    add(M::kEgRelease + 0),      // 60 "EG1 R"
    add(M::kEgAttack + 1),       // 61 "EG2 A"
    add(M::kEgDecay + 1),        // 62 "EG2 D"
    add(M::kEgRelease + 1),      // 63 "EG2 R"
    add(M::kEgTime + 2),         // 64 EG 3 "All times"
    add(M::kEgAttack + 2),       // 65 "EG3 A"
    add(M::kEgDecay + 2),        // 66 "EG3 D"
    add(M::kEgSustain + 2),      // 67 "EG3 S"
    add(M::kEgRelease + 2),      // 68 "EG3 R"
    add(M::kEgTime + 3),         // 69 EG 4 "All times"
    add(M::kEgAttack + 3),       // 70 "EG4 A"
    add(M::kEgDecay + 3),        // 71 "EG4 D"
    add(M::kEgSustain + 3),      // 72 "EG4 S"
    add(M::kEgRelease + 3),      // 73 "EG4 R"
    pitch(M::kLfoRate + 2),      // 74 "LFO 3 rate"
    pitch(M::kLfoRate + 3),      // 75 "LFO 4 rate"
    noDestination(true),         // 76: no menu item
    level(Id::Overdrive),        // 77 "Overdrive"
    level(M::kLfoLevel + 0),     // 78 "LFO 1 level"
    level(M::kLfoLevel + 1),     // 79
    level(M::kLfoLevel + 2),     // 80
    level(M::kLfoLevel + 3),     // 81
    add(Id::SpectrumMorph),      // 82 "Morph"
    add(Id::Crossfade),          // 83 "XFade"
};

// ---- The rules -----------------------------------------------------------------------

constexpr Index sourceCell(const ModSourceRow& s, const ModDestinationRow& d) {
    if (d.readsSmoothed) return s.smoothedCell;
    if (d.readsRelative) return s.relativeCell;
    return s.cell;
}

constexpr bool scalesLevelCell(ModSourceKind k) {
    return k == ModSourceKind::Envelope || k == ModSourceKind::Lfo || k == ModSourceKind::Product;
}
constexpr bool swings(const ModSourceRow& s) {
    return s.kind == ModSourceKind::Lfo || s.kind == ModSourceKind::Product || s.bipolar;
}

constexpr ModRoute combine(const ModSourceRow& s, const ModDestinationRow& d) {
    ModRoute r;
    if (s.kind == ModSourceKind::None || d.kind == ModTargetKind::None) return r;
    r.active = true;
    r.source = sourceCell(s, d);
    switch (d.kind) {
        case ModTargetKind::Additive:
            r.add = d.cell;
            break;
        case ModTargetKind::Level:
            if (scalesLevelCell(s.kind)) {
                r.multiply = d.cell;
                r.bias = s.kind == ModSourceKind::Envelope ? 0.0f : 1.0f;
            } else {
                r.add = d.accumulator;
            }
            break;
        case ModTargetKind::Amount:
            r.multiply = d.cell;
            r.bias = swings(s) ? 1.0f : 0.0f;
            break;
        case ModTargetKind::None:
            break;
    }
    return r;
}

using RouteTable =
    std::array<std::array<ModRoute, ModRouting::kDestinations>, ModRouting::kSources>;

constexpr RouteTable buildRoutes() {
    RouteTable table{};
    for (int s = 0; s < ModRouting::kSources; ++s) {
        for (int d = 0; d < ModRouting::kDestinations; ++d) {
            table[s][d] = combine(kSourceRows[s], kDestinationRows[d]);
        }
    }
    return table;
}

constexpr RouteTable kRoutes = buildRoutes();

// Every level destination names the accumulator of its own level cell.
constexpr bool levelRowsMatchTheirAccumulators() {
    for (const ModDestinationRow& d : kDestinationRows) {
        if (d.kind != ModTargetKind::Level) continue;
        const int target = d.accumulator - M::kLevelAccumulator;
        if (target < 0 || target >= M::kLevelTargets || kLevelTargetCells[target] != d.cell) {
            return false;
        }
    }
    return true;
}
static_assert(levelRowsMatchTheirAccumulators());

}  // namespace

ModRoute ModRouting::route(int s, int d) {
    if (s < 0 || s >= kSources || d < 0 || d >= kDestinations) return ModRoute{};
    return kRoutes[s][d];
}

const ModSourceRow& ModRouting::source(int s) {
    return kSourceRows[s >= 0 && s < kSources ? s : 0];
}

const ModDestinationRow& ModRouting::destination(int d) {
    static constexpr ModDestinationRow kNone = noDestination(false);
    return d >= 0 && d < kDestinations ? kDestinationRows[d] : kNone;
}

}  // namespace orlo
