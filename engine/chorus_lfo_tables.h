// ChorusLfoTables: the chorus LFOs' sine over a 24-bit phase and their phase
// increment per sub-block for a rate x in [0, 1): round(128 * 2^(16 x)),
// 0.0105 Hz at x = 0 up to 76.5 Hz at x = 0.8 (44100 Hz, 32-sample
// sub-blocks). Built once by init(), read-only afterwards.
#pragma once

#include <cstdint>

#include "engine/curve_table.h"

namespace orlo {

class ChorusLfoTables {
  public:
    static constexpr int kIncrementSegments = 4096;
    static constexpr std::uint32_t kPhaseMask = (1u << 24) - 1;

    // Builds the process-wide tables on the first call; later calls do
    // nothing. [any thread] Call at start-up, never first from the audio thread.
    static void init();
    static const ChorusLfoTables& instance();

    // Phase steps per sub-block for rate x (limited to the table's ends).
    std::uint32_t increment(float x) const;
    // sin(2 pi phase / 2^24).
    float sine(std::uint32_t phase) const { return sine_(phase); }

  private:
    ChorusLfoTables();

    CurveTable<kIncrementSegments> increments_;
    PhaseCurveTable sine_;
};

}  // namespace orlo
