/*
 * Builds at compile time the route of every source and destination pair from one row per source
 * and one cell per destination, then answers lookups from that table. A destination row comes from
 * the destination's shared kind plus its cell, and level rows also name the accumulator of their
 * level cell. combine turns one source row and one destination row into a route, buildRoutes fills
 * the table, and static_asserts check that level rows and slot-amount rows name the cells they
 * should. The lookups answer an inactive route, the "OFF" row or a None row for indices outside
 * the lists.
 */
#include "engine/modulation/mod_routing.h"

namespace orlo {
namespace {

using M = ModCell;
using Id = ParamId;
using Index = ModCell::Index;

// Both overloads let the row helpers name either a modulation-cell constant or a ParamId, which
// ModCell::param maps to its parameter cell.
constexpr Index cellOf(int c) {
    return static_cast<Index>(c);
}
constexpr Index cellOf(ParamId id) {
    return ModCell::param(id);
}

// ---- Source rows (list 110) ----------------------------------------------------------

constexpr ModSourceRow noSource() {
    // With kind None, combine returns an inactive route, so a slot never reads these zero cells.
    return {cellOf(M::kZero), cellOf(M::kZero), cellOf(M::kZero), ModSourceKind::None, false};
}
template <class C>
constexpr ModSourceRow performance(C cell, C smoothed, bool bipolar) {
    // The relative view of a performance source is its plain cell, so pitch and rate destinations
    // read it unsmoothed, while cutoff-type destinations read the smoothed copy.
    return {cellOf(cell), cellOf(smoothed), cellOf(cell), ModSourceKind::Performance, bipolar};
}
template <class C>
constexpr ModSourceRow performance(C cell, bool bipolar) {
    // Sources without a smoothed copy, such as pressure and the wheels, use one cell for all three
    // views.
    return performance(cell, cell, bipolar);
}
constexpr ModSourceRow envelope(int e) {
    // Pitch and rate destinations read the relative cell instead of the level; envelopes are
    // unipolar, so they fade a slot-amount destination in rather than swinging it.
    return {cellOf(M::kEgLevel + e), cellOf(M::kEgLevel + e), cellOf(M::kEgRelative + e),
            ModSourceKind::Envelope, false};
}
constexpr ModSourceRow lfo(int l) {
    // One cell serves all three views, so every destination reads the raw LFO output.
    const Index c = cellOf(M::kLfoOutput + l);
    return {c, c, c, ModSourceKind::Lfo, true};
}
constexpr ModSourceRow product(int cell) {
    // Products read their precomputed cell everywhere and count as swinging around 0.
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

// The cell each destination writes, in list order; what kind of value it is
// comes from the shared classification of the destinations.
constexpr std::array<Index, ModRouting::kDestinations> kDestinationCells = {
    cellOf(M::kGlobalPitch),        // 0 "Pitch"
    cellOf(M::kOscPitch + 0),       // 1 oscillator 1 "Pitch"
    cellOf(Id::Osc1WaveMod),        // 2 "WM 1"
    cellOf(M::kOscPitch + 1),       // 3 oscillator 2 "Pitch"
    cellOf(Id::Osc2WaveMod),        // 4 "WM 2"
    cellOf(Id::Osc2FmIndex),        // 5 "FM 2"
    cellOf(M::kOscPitch + 2),       // 6 oscillator 3 "Pitch"
    cellOf(Id::Osc3FmIndex),        // 7 "FM 3"
    cellOf(Id::MixerLevel1),        // 8 "Input 1 level"
    cellOf(Id::MixerLevel2),        // 9
    cellOf(Id::MixerLevel3),        // 10
    cellOf(Id::MixerLevel4),        // 11
    cellOf(Id::MixerLevel5),        // 12
    cellOf(Id::Filter1Cutoff),      // 13 "Cutoff 1"
    cellOf(Id::Filter1Reso),        // 14 "Reso 1"
    cellOf(Id::Filter1Shift),       // 15 "Shift 1"
    cellOf(Id::Filter1Drive),       // 16 "Drive 1"
    cellOf(Id::ShaperLevel),        // 17 "SH lvl"
    cellOf(Id::WaveDelayLevel),     // 18 "WD lvl"
    cellOf(M::kWaveDelayPitch),     // 19 "WD pitch"
    cellOf(Id::WaveDelayCutoff),    // 20 "WD cut"
    cellOf(Id::WaveDelayFeedback),  // 21 "WD reso"
    cellOf(Id::Volume),             // 22 "Volume"
    cellOf(Id::Pan),                // 23 "Pan"
    cellOf(M::kAllTimes),           // 24 "EG 1..4 all times"
    cellOf(M::kEgTime + 0),         // 25 "EG1time"
    cellOf(M::kEgSustain + 0),      // 26 "EG1 S"
    cellOf(M::kEgTime + 1),         // 27 EG 2 "All times"
    cellOf(M::kEgSustain + 1),      // 28 "EG2 S"
    cellOf(M::kLfoRate + 0),        // 29 "LFO 1 rate"
    cellOf(M::kLfoRate + 1),        // 30 "LFO 2 rate"
    cellOf(Id::Formant1Freq),       // 31 "FF Frq1"
    cellOf(Id::Formant2Freq),       // 32
    cellOf(Id::Formant3Freq),       // 33
    cellOf(Id::Formant1Reso),       // 34 "FF Res1"
    cellOf(Id::Formant2Reso),       // 35
    cellOf(Id::Formant3Reso),       // 36
    cellOf(Id::Formant1Level),      // 37 "FF Lvl1"
    cellOf(Id::Formant2Level),      // 38
    cellOf(Id::Formant3Level),      // 39
    cellOf(Id::FormantDepth),       // 40 "FFDepth"
    cellOf(Id::Filter2Cutoff),      // 41 "Cutoff 2"
    cellOf(Id::Filter2Reso),        // 42 "Reso 2"
    cellOf(Id::Filter2Shift),       // 43 "Shift 2"
    cellOf(Id::Filter2Drive),       // 44 "Drive 2"
    cellOf(modAmountId(11)),        // 45 "Amnt 11"
    cellOf(modAmountId(12)),        // 46
    cellOf(modAmountId(13)),        // 47
    cellOf(modAmountId(14)),        // 48
    cellOf(modAmountId(15)),        // 49
    cellOf(modAmountId(16)),        // 50
    cellOf(modAmountId(17)),        // 51
    cellOf(modAmountId(18)),        // 52
    cellOf(modAmountId(19)),        // 53
    cellOf(modAmountId(20)),        // 54 "Amnt 20"
    cellOf(M::kSpectrumPitch),      // 55 "Pitch S"
    cellOf(Id::SpectrumDetune),     // 56 "Detune"
    cellOf(Id::SpectrumAmount),     // 57 "Spectrum"
    cellOf(M::kEgAttack + 0),       // 58 "EG1 A"
    cellOf(M::kEgDecay + 0),        // 59 "EG1 D"
    cellOf(M::kEgRelease + 0),      // 60 "EG1 R"
    cellOf(M::kEgAttack + 1),       // 61 "EG2 A"
    cellOf(M::kEgDecay + 1),        // 62 "EG2 D"
    cellOf(M::kEgRelease + 1),      // 63 "EG2 R"
    cellOf(M::kEgTime + 2),         // 64 EG 3 "All times"
    cellOf(M::kEgAttack + 2),       // 65 "EG3 A"
    cellOf(M::kEgDecay + 2),        // 66 "EG3 D"
    cellOf(M::kEgSustain + 2),      // 67 "EG3 S"
    cellOf(M::kEgRelease + 2),      // 68 "EG3 R"
    cellOf(M::kEgTime + 3),         // 69 EG 4 "All times"
    cellOf(M::kEgAttack + 3),       // 70 "EG4 A"
    cellOf(M::kEgDecay + 3),        // 71 "EG4 D"
    cellOf(M::kEgSustain + 3),      // 72 "EG4 S"
    cellOf(M::kEgRelease + 3),      // 73 "EG4 R"
    cellOf(M::kLfoRate + 2),        // 74 "LFO 3 rate"
    cellOf(M::kLfoRate + 3),        // 75 "LFO 4 rate"
    cellOf(M::kDummy),              // 76: no menu item
    cellOf(Id::Overdrive),          // 77 "Overdrive"
    cellOf(M::kLfoLevel + 0),       // 78 "LFO 1 level"
    cellOf(M::kLfoLevel + 1),       // 79
    cellOf(M::kLfoLevel + 2),       // 80
    cellOf(M::kLfoLevel + 3),       // 81
    cellOf(Id::SpectrumMorph),      // 82 "Morph"
    cellOf(Id::Crossfade),          // 83 "XFade"
};

// Linear search of the level targets; for a cell outside them the accumulator becomes
// kLevelAccumulator - 1, whose target index -1 fails levelRowsMatchTheirAccumulators.
constexpr int levelTargetOf(int cell) {
    for (int i = 0; i < M::kLevelTargets; ++i) {
        if (kLevelTargetCells[i] == cell) return i;
    }
    return -1;  // not a level cell: fails the compile-time check below
}

// Only Pitch sets readsRelative and only Cutoff sets readsSmoothed, so no row sets both; every
// kind not handled in the switch gets the plain additive row at the end.
constexpr ModDestinationRow destinationRow(ModDestinationKind kind, Index cell) {
    // Unused halves of a route point at the dummy cell, which nothing reads.
    const Index none = cellOf(M::kDummy);
    switch (kind) {
        case ModDestinationKind::None:
            return {ModTargetKind::None, none, none, false, false};
        case ModDestinationKind::Pitch:
            return {ModTargetKind::Additive, cell, none, false, true};
        case ModDestinationKind::Cutoff:
            return {ModTargetKind::Additive, cell, none, true, false};
        case ModDestinationKind::Level:
            // The row keeps the level cell for multiplicative sources and the matching accumulator
            // for additive ones; combine picks between them.
            return {ModTargetKind::Level, cell, cellOf(M::kLevelAccumulator + levelTargetOf(cell)),
                    false, false};
        case ModDestinationKind::SlotAmount:
            return {ModTargetKind::Amount, cell, none, false, false};
        case ModDestinationKind::FmIndex:
        case ModDestinationKind::Shift:
        case ModDestinationKind::EnvelopeTime:
        case ModDestinationKind::SpectrumAmount:
        case ModDestinationKind::Plain:
            break;
    }
    return {ModTargetKind::Additive, cell, none, false, false};
}

using DestinationRows = std::array<ModDestinationRow, ModRouting::kDestinations>;

// Runs at compile time because kDestinationRows is constexpr; a destination index without a kind
// gets the None row, which writes nothing.
constexpr DestinationRows buildDestinationRows() {
    DestinationRows rows{};
    for (int d = 0; d < ModRouting::kDestinations; ++d) {
        rows[d] = destinationRow(modDestinationKind(d), kDestinationCells[d]);
    }
    return rows;
}

constexpr DestinationRows kDestinationRows = buildDestinationRows();

// ---- The rules -----------------------------------------------------------------------

constexpr Index sourceCell(const ModSourceRow& s, const ModDestinationRow& d) {
    // The smoothed view is checked first, but as no destination row sets both flags, the order
    // does not change any result.
    if (d.readsSmoothed) return s.smoothedCell;
    if (d.readsRelative) return s.relativeCell;
    return s.cell;
}

// Envelopes, LFOs and products multiply the level cell; performance sources go to the accumulator
// instead.
constexpr bool scalesLevelCell(ModSourceKind k) {
    return k == ModSourceKind::Envelope || k == ModSourceKind::Lfo || k == ModSourceKind::Product;
}
// Performance rows swing only when marked bipolar (keytrack, pitch, pitchbend); velocity,
// aftertouch, mod wheel and sequencer control do not.
constexpr bool swings(const ModSourceRow& s) {
    return s.kind == ModSourceKind::Lfo || s.kind == ModSourceKind::Product || s.bipolar;
}

// Example: source 9 (LFO 1) on a level destination gives multiply = the level cell and bias 1, so
// the level is scaled by 1 + amount x LFO and stays put at LFO 0; source 3 (velocity) on the same
// destination adds amount x velocity to the accumulator instead.
constexpr ModRoute combine(const ModSourceRow& s, const ModDestinationRow& d) {
    ModRoute r;
    // Either side without a kind leaves the default route: inactive, reading the zero cell,
    // writing only the dummy cell.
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
                // With bias 0 an envelope sets the level to level x amount x envelope, so the
                // level is silent while the envelope is at 0.
                r.bias = s.kind == ModSourceKind::Envelope ? 0.0f : 1.0f;
            } else {
                // The accumulator starts each sub-block at 1, and applyLevels turns its sum into a
                // gain through the level curve.
                r.add = d.accumulator;
            }
            break;
        case ModTargetKind::Amount:
            r.multiply = d.cell;
            // Example: velocity into "Amnt 11" has bias 0, so slot 11's amount becomes amount x
            // velocity x depth; keytrack has bias 1, giving amount x (1 + key x depth).
            r.bias = swings(s) ? 1.0f : 0.0f;
            break;
        case ModTargetKind::None:
            break;
    }
    return r;
}

using RouteTable =
    std::array<std::array<ModRoute, ModRouting::kDestinations>, ModRouting::kSources>;

// Fills all 21 x kDestinations routes once, at compile time.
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
        // An accumulator outside the block of level accumulators, or one whose target holds
        // another cell, fails the check.
        const int target = d.accumulator - M::kLevelAccumulator;
        if (target < 0 || target >= M::kLevelTargets || kLevelTargetCells[target] != d.cell) {
            return false;
        }
    }
    return true;
}
static_assert(levelRowsMatchTheirAccumulators());

// Only the destinations without a kind write the dummy cell, and the slot
// amount destinations write the amounts of slots 11..20, in order.
constexpr bool destinationCellsMatchTheirKinds() {
    // The counter must pass 11..20 in order and end at 21, so exactly ten destinations are slot
    // amounts; a None kind and the dummy cell must go together in both directions.
    int slot = 11;
    for (int d = 0; d < ModRouting::kDestinations; ++d) {
        const ModDestinationKind kind = modDestinationKind(d);
        if ((kind == ModDestinationKind::None) != (kDestinationCells[d] == M::kDummy)) return false;
        if (kind == ModDestinationKind::SlotAmount &&
            kDestinationCells[d] != cellOf(modAmountId(slot++))) {
            return false;
        }
    }
    return slot == 21;
}
static_assert(destinationCellsMatchTheirKinds());

}  // namespace

ModRoute ModRouting::route(int s, int d) {
    // ModMatrix clamps stored bytes to 0..127, so a byte such as source 50 lands here and gives
    // the inactive default route.
    if (s < 0 || s >= kSources || d < 0 || d >= kDestinations) return ModRoute{};
    return kRoutes[s][d];
}

const ModSourceRow& ModRouting::source(int s) {
    // Indices outside the list answer the "OFF" row at index 0.
    return kSourceRows[s >= 0 && s < kSources ? s : 0];
}

const ModDestinationRow& ModRouting::destination(int d) {
    // Static, so the reference returned for out-of-range destinations stays valid after the call.
    static constexpr ModDestinationRow kNone =
        destinationRow(ModDestinationKind::None, cellOf(M::kDummy));
    return d >= 0 && d < kDestinations ? kDestinationRows[d] : kNone;
}

}  // namespace orlo
