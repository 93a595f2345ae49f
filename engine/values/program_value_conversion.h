// ProgramValueConversion: turns a program parameter's stored value (0..range,
// possibly with a fraction from 8D offsets) into the engine value its cell
// holds. Choices, switches, counts and source selections are kept as numbers;
// the amplifier's levels and the performance controllers are converted here.
// Each module's conversions join this table as the module is built; until
// then a parameter's cell holds its stored value.
#pragma once

#include "params/param_id.h"

namespace orlo {

class ProgramValueConversion {
  public:
    // Added to every converted float value so that no level is exactly 0.
    static constexpr float kBias = 1e-7f;
    // The lowest volume and overdrive byte means off: this gain (-100 dB).
    static constexpr float kOffGain = 1e-5f;

    static float convert(ParamId id, float stored);

    // The amplifier's "Volume": -40..+40 dB, byte 0 off.
    static float volume(float stored);
    // The amplifier's "Overdrive" gain: 0..+64 dB, byte 0 off.
    static float overdrive(float stored);
    // Pan as the left channel's weight: byte 0 is fully left.
    static float leftWeight(float stored);
    // The wheel's position as the pitch-bend cell holds it: -1..1, 64 = centre
    // (stored range 0..128).
    static float pitchWheel(float stored);

  private:
    // The oscillators, base pitch and spectrum oscillator. Their "Semitone",
    // "Tune" and "FM" (ratio mode) depend on each other and are converted by
    // the part's OscillatorTuning instead.
    static bool isSoundSource(ParamId id);
    static float soundSource(ParamId id, float stored);
};

}  // namespace orlo
