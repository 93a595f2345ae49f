// Lfo: one of a voice's four low-frequency oscillators, advanced once per
// sub-block on a 24-bit phase. Table waves are read at the phase; "S&H" takes
// the previous LFO's value at each wrap; "Random" slides from its value to a
// pink-noise sample over each cycle. The output follows value x level with a
// one-pole smoother (0.15 per sub-block).
#pragma once

#include <bit>
#include <cstdint>

#include "engine/tables/lfo_waves.h"
#include "engine/tables/wavetables.h"

namespace orlo {

// LFO "Sync" values (list 180): "Part" runs freely, "MIDI" runs at a
// tempo-synced rate, "Voice" starts each note at a random phase and "Key"
// restarts the cycle with each note.
enum class LfoSync : int { Part = 0, Midi = 1, Voice = 2, Key = 3 };

// Whether sync s sets the phase at each voice start.
constexpr bool syncsToKeys(LfoSync s) {
    return s == LfoSync::Voice || s == LfoSync::Key;
}

// What one sub-block of an LFO reads.
struct LfoInputs {
    LfoWave wave = LfoWave::Sine;
    std::uint32_t increment = 0;  // 24-bit phase steps per sub-block
    float previousValue = 0.0f;   // the previous LFO's value ("S&H"; LFO 1 takes LFO 4's)
    float pink = 0.0f;            // the voice's latest pink-noise sample ("Random")
    float level = 1.0f;           // the modulated LFO level
};

struct LfoState {
    static constexpr std::uint32_t kPhaseMask = (1u << 24) - 1;  // 24-bit phase
    static constexpr float kOutputSmoothing = 0.15f;
    static constexpr float kPhaseScale = 1.0f / 16777216.0f;  // 2^-24: one cycle
    static constexpr std::uint32_t kHalfCycle = 1u << 23;     // the highest increment

    std::uint32_t phase = 0;
    std::uint32_t increment = 0;  // phase steps per sub-block, of the last sub-block
    float value = 0.0f;
    float output = 0.0f;
    float slope = 0.0f;  // per-sub-block step of "Random"
    // The free-running increment of the rate cell last asked for (freeRateKnown).
    float freeRate = 0.0f;
    std::uint32_t freeRateIncrement = 0;
    bool freeRateKnown = false;

    // [audio thread] One sub-block; answers whether the phase wrapped.
    bool run(const LfoInputs& in, const LfoWaves& waves) {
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
                if (wrapped) {
                    slope = static_cast<float>(increment) * (in.pink - value) * kPhaseScale;
                }
                value += slope;
                break;
            default:
                value = waves.read(in.wave, phase);
                break;
        }
        output += (value * in.level - output) * kOutputSmoothing;
        return wrapped;
    }

    // [audio thread] One sub-block of a table wave (Sine..RampDown) at the
    // increment of the last one: what run does for such a wave.
    void runTable(LfoWave wave, float level, const LfoWaves& waves) {
        phase = (phase + increment) & kPhaseMask;
        value = waves.read(wave, phase);
        output += (value * level - output) * kOutputSmoothing;
    }

    // The phase increment per sub-block for a rate cell: free-running,
    // 128 x 2^(16 rate) (the pitch scale of the spectrum oscillator's table,
    // at least 128); tempo-synced, round(rate x tickIncrement) where rate is
    // 1 / (ticks per cycle) and tickIncrement the increment of one cycle per
    // clock tick. Never above half a cycle per sub-block.
    static std::uint32_t freeIncrement(float rate) {
        const std::uint32_t inc = Wavetables::instance().spectrumIncrement(rate);
        return inc < kHalfCycle ? inc : kHalfCycle;
    }
    static std::uint32_t syncedIncrement(float rate, double tickIncrement);
    // freeIncrement(rate), kept for the rate last asked for: the rate cell
    // rarely moves from one sub-block to the next.
    std::uint32_t freeIncrementOf(float rate) {
        if (!freeRateKnown ||
            std::bit_cast<std::uint32_t>(rate) != std::bit_cast<std::uint32_t>(freeRate)) {
            freeRate = rate;
            freeRateIncrement = freeIncrement(rate);
            freeRateKnown = true;
        }
        return freeRateIncrement;
    }
};

}  // namespace orlo
