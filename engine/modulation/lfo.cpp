/*
 * Converts a tempo-synced LFO rate into a phase increment, capped at half a cycle and 0 for
 * non-positive input.
 */
#include "engine/modulation/lfo.h"

#include <cmath>

namespace orlo {

std::uint32_t LfoState::syncedIncrement(float rate, double tickIncrement) {
    const double inc = std::round(static_cast<double>(rate) * tickIncrement);
    if (!(inc > 0.0)) return 0;  // also a NaN
    return inc < kHalfCycle ? static_cast<std::uint32_t>(inc) : kHalfCycle;
}

}  // namespace orlo
