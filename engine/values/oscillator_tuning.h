// OscillatorTuning: the stored "Semitone" and "Tune" values of a part's three
// oscillators. In ratio mode ("FM" on) "Semitone" picks a harmonic of the base
// pitch and "Tune" glides towards the next one, so both engine values depend on
// the mode and on "Semitone": a change of any of "FM", "Semitone" or "Tune"
// converts the oscillator's pair again from the values kept here.
#pragma once

#include <array>

#include "engine/values/part_params.h"

namespace orlo {

class OscillatorTuning {
  public:
    static constexpr int kOscillators = 3;
    static constexpr float kCentreSemitone = 48.0f;
    static constexpr float kCentreTune = 50.0f;

    // Whether id is an oscillator's "FM" (ratio mode), "Semitone" or "Tune".
    static bool handles(ParamId id);

    // [any thread] Keeps the stored value of id (one of those above) and
    // writes the oscillator's mode switch (for "FM"), "Semitone" and "Tune"
    // cells in engine units.
    void apply(ParamId id, float stored, PartParams& params);
    // Every oscillator back to the centred values.
    void reset();

  private:
    struct Stored {
        float semitone = kCentreSemitone;
        float tune = kCentreTune;
    };
    std::array<Stored, kOscillators> stored_{};
};

}  // namespace orlo
