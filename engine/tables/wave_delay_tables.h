// WaveDelayTables: the wave delay's two tables. The decay table gives the
// per-sample factor E(u) = exp(ln(0.2) / (441 t)) for a time
// t = 0.005 s x 2^(12 u) (128 segments over u in [0, 1)); the length table
// gives the delay line length in samples that makes the loop one period of a
// pitch x (1.0 = 16 octaves): 131072 / 2^(16 x) at 44100 Hz, at most 2047
// (4096 segments over x in [0, 1)). Built once by init() at start-up,
// read-only afterwards.
#pragma once

#include "engine/dsp/curve_table.h"

namespace orlo {

class WaveDelayTables {
  public:
    static constexpr int kDecaySegments = 128;
    static constexpr int kLengthSegments = 4096;
    static constexpr double kLongestLength = 2047.0;  // samples: one less than the line

    // Builds the process-wide tables on the first call; later calls do
    // nothing. [any thread] Call at start-up, never first from the audio thread.
    static void init();
    static const WaveDelayTables& instance();

    float decay(float u) const { return decay_(u); }
    float length(float pitch) const { return length_(pitch); }

    // ---- The exact functions the tables hold ----
    static double decayFunction(double u);
    static double lengthFunction(double pitch);

  private:
    WaveDelayTables();

    CurveTable<kDecaySegments> decay_;
    CurveTable<kLengthSegments> length_;
};

}  // namespace orlo
