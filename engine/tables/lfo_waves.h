// LfoWaves: the five table waves of the LFOs ("Sine", "Triangle", "Square",
// "Ramp up", "Ramp dn"), each 256 segments over a 24-bit phase with values
// -1..1. "S&H" and "Random" have no table: the LFO computes them at its wraps.
#pragma once

#include <array>
#include <cstdint>

#include "engine/dsp/curve_table.h"

namespace orlo {

// LFO "Wave" values (list 130).
enum class LfoWave : int {
    Sine = 0,
    Triangle = 1,
    Square = 2,
    RampUp = 3,
    RampDown = 4,
    SampleHold = 5,  // the previous LFO's value, taken at each wrap
    Random = 6,      // slides to a pink-noise value over each cycle
};

inline constexpr int kLfoTableWaves = 5;

class LfoWaves {
  public:
    // Builds the process-wide tables on the first call; later calls do nothing.
    // [any thread] Call at start-up, never first from the audio thread.
    static void init();
    static const LfoWaves& instance();

    // [audio thread] Value of a table wave (Sine..RampDown) at a 24-bit phase.
    float read(LfoWave wave, std::uint32_t phase) const {
        return tables_[static_cast<int>(wave)](phase);
    }

    // The exact wave at phase x (cycles, 0..1) that the tables hold.
    static double shape(LfoWave wave, double x);

  private:
    LfoWaves();

    std::array<PhaseCurveTable, kLfoTableWaves> tables_;
};

}  // namespace orlo
