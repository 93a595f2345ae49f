// ChorusLfoTables: what the chorus LFOs read, from tables the engine already
// holds: the sine over a 24-bit phase (the LFOs' sine wave) and the phase
// increment per sub-block for a rate x in [0, 1), round(128 * 2^(16 x)),
// 0.0105 Hz at x = 0 up to 76.5 Hz at x = 0.8 (44100 Hz, 32-sample
// sub-blocks), which is the spectrum oscillator's increment curve.
#pragma once

#include <cstdint>

#include "engine/tables/lfo_waves.h"
#include "engine/tables/wavetables.h"

namespace orlo {

class ChorusLfoTables {
  public:
    static constexpr std::uint32_t kPhaseMask = (1u << 24) - 1;

    // Builds the tables it reads on the first call; later calls do nothing.
    // [any thread] Call at start-up, never first from the audio thread.
    static void init();
    static const ChorusLfoTables& instance();

    // Phase steps per sub-block for rate x (limited to the table's ends).
    std::uint32_t increment(float x) const { return wavetables_.spectrumIncrement(x); }
    // sin(2 pi phase / 2^24).
    float sine(std::uint32_t phase) const { return lfoWaves_.read(LfoWave::Sine, phase); }

  private:
    ChorusLfoTables();

    const Wavetables& wavetables_;
    const LfoWaves& lfoWaves_;
};

}  // namespace orlo
