// ModRouting: for every (source, destination) pair of the modulation matrix
// (sources: list 110, destinations: list 120) the cell the slot reads, the
// cell it adds to, the cell it multiplies and its bias. The table is built at
// compile time from a row per source, the cell of each destination and the
// destinations' shared kinds (ModDestinationKind), by these rules:
// - sources read their cell; cutoff and formant-frequency destinations read
//   the smoothed copies of key, pitch and velocity; pitch and rate
//   destinations read envelopes as level - sustain;
// - level destinations take envelopes, LFOs and products multiplicatively on
//   the level cell (LFOs and products with bias 1: level x (1 + amount x LFO))
//   and every other source additively on the level's accumulator, which the
//   level curve turns into a gain (60 dB per unit);
// - the amounts of slots 11..20 are scaled multiplicatively, with bias 1 for
//   the sources that swing around 0 (key, pitch, pitch wheel, LFOs, products)
//   and bias 0 for the others, which fade the amount in;
// - every other destination adds to its cell.
#pragma once

#include <array>
#include <cstdint>

#include "engine/modulation/mod_cells.h"
#include "params/mod_destination.h"

namespace orlo {

enum class ModSourceKind : std::uint8_t {
    None,         // no source: the slot does nothing
    Performance,  // key, pitch, velocity, pressure, wheels, sequencer control
    Envelope,
    Lfo,
    Product,  // EG 2 x velocity, LFO x EG 2, LFO x wheel, LFO x pressure
};

struct ModSourceRow {
    ModCell::Index cell;
    ModCell::Index smoothedCell;  // read by cutoff and formant-frequency destinations
    ModCell::Index relativeCell;  // read by pitch and rate destinations
    ModSourceKind kind;
    bool bipolar;  // swings around 0
};

enum class ModTargetKind : std::uint8_t {
    None,      // not a destination: the slot does nothing
    Additive,  // adds to its cell
    Level,     // a level: see the rules above
    Amount,    // the amount of slot 11..20: scaled
};

struct ModDestinationRow {
    ModTargetKind kind;
    ModCell::Index cell;
    ModCell::Index accumulator;  // Level only
    bool readsSmoothed;          // cutoffs and formant frequencies
    bool readsRelative;          // pitches and LFO rates
};

// What one slot does: v = cell(source) x amount + bias; cell(add) += v;
// cell(multiply) *= v. An unused half points at the dummy cell.
struct ModRoute {
    ModCell::Index source = ModCell::kZero;
    ModCell::Index add = ModCell::kDummy;
    ModCell::Index multiply = ModCell::kDummy;
    float bias = 0.0f;
    bool active = false;
};

class ModRouting {
  public:
    static constexpr int kSources = 21;                         // list 110 values 0..20
    static constexpr int kDestinations = kModDestinationCount;  // list 120 values 0..83

    // The route of a pair; pairs outside the lists are inactive.
    static ModRoute route(int source, int destination);

    static const ModSourceRow& source(int s);
    static const ModDestinationRow& destination(int d);
};

}  // namespace orlo
