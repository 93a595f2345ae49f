#include "engine/modulation/lfo.h"

#include <cmath>

namespace orlo {

bool LfoState::run(const LfoInputs& in, const LfoWaves& waves) {
    increment = in.increment;
    const std::uint32_t next = (phase + increment) & kPhaseMask;
    const bool wrapped = next < phase;
    phase = next;
    switch (in.wave) {
        case LfoWave::SampleHold:
            if (wrapped) value = in.previousValue;
            break;
        case LfoWave::Random:
            // Reaches the noise sample after one cycle of 2^24 / increment sub-blocks.
            if (wrapped) slope = static_cast<float>(increment) * (in.pink - value) * kPhaseScale;
            value += slope;
            break;
        default:
            value = waves.read(in.wave, phase);
            break;
    }
    output += (value * in.level - output) * kOutputSmoothing;
    return wrapped;
}

std::uint32_t LfoState::syncedIncrement(float rate, double tickIncrement) {
    const double inc = std::round(static_cast<double>(rate) * tickIncrement);
    if (!(inc > 0.0)) return 0;  // also a NaN
    return inc < kHalfCycle ? static_cast<std::uint32_t>(inc) : kHalfCycle;
}

}  // namespace orlo
