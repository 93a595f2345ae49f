// LevelCurve: the gain through which level modulation turns an accumulator
// into a factor: g(u) = 10^(3 (u - 1)), so u = 1 is unity gain and each unit
// is 60 dB. Tabulated once over u in [0, 2) in 1024 segments; below 0 it
// holds -60 dB and from 2 upwards +60 dB.
#pragma once

#include "engine/dsp/curve_table.h"

namespace orlo {

class LevelCurve {
  public:
    static constexpr int kSegments = 1024;
    static constexpr float kSegmentsPerUnit = 512.0f;  // 1024 segments over [0, 2)

    // Builds the process-wide table on the first call; later calls do nothing.
    // [any thread] Call at start-up, never first from the audio thread.
    static void init();
    static const LevelCurve& instance();

    // [audio thread] Gain for accumulator u.
    float operator()(float u) const { return table_(u); }
    // The table's gain at u = 1 (an accumulator that nothing modulated).
    float unityGain() const { return unityGain_; }

    // The exact curve the table holds.
    static double gain(double u);

  private:
    LevelCurve();

    CurveTable<kSegments> table_;
    float unityGain_ = 1.0f;
};

}  // namespace orlo
