// EnvelopeTables: the envelope time table. A time setting u (0..1, the byte /
// 127 plus time modulation) stands for t = 1 ms x 2^(128 u / 7.52941176)
// (17 octaves of time: 1 ms at 0, 131 s at 1; 10 us at and below 0). The
// table holds, per sub-block, the fraction of the remaining distance an
// envelope stage covers so that 80 % of a step takes t. Built once for the
// sub-block duration of the working rate at start-up.
#pragma once

#include "engine/dsp/curve_table.h"
#include "engine/dsp/engine_config.h"

namespace orlo {

class EnvelopeTables {
  public:
    static constexpr int kTimeSegments = 128;
    static constexpr float kStepsPerUnit = 128.0f;  // u = 1 is table step 128
    static constexpr double kStepsPerOctave = 7.52941176;
    static constexpr double kShortestSeconds = 1e-5;  // the time at and below step 0
    // Share of a step that a stage covers in its time: 80 %.
    static constexpr double kCoveredShare = 0.8;

    // Builds the process-wide table on the first call for sub-blocks of
    // blockMs milliseconds; later calls do nothing.
    // [any thread] Call at start-up, never first from the audio thread.
    static void init(double blockMs = EngineConfig{}.blockDurationMs());
    // The table, built for the default configuration if nothing built it yet.
    static const EnvelopeTables& instance();

    // [audio thread] Per-sub-block coefficient of time setting u.
    float timeCoefficient(float u) const { return time_(u); }
    // Milliseconds per sub-block the table was built for.
    double blockMs() const { return blockMs_; }

    // The time in seconds that setting u stands for.
    static double seconds(double u);
    // Per-sub-block coefficient that covers 80 % of a step in `seconds`, for
    // sub-blocks of blockMs milliseconds (also used for glide and 8D speed).
    static double coefficient(double seconds, double blockMs);

  private:
    explicit EnvelopeTables(double blockMs);
    static const EnvelopeTables& build(double blockMs);

    CurveTable<kTimeSegments> time_;
    double blockMs_ = 0.0;
};

}  // namespace orlo
