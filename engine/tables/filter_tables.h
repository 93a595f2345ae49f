// FilterTables: the coefficient tables of filters 1 and 2, read by cutoff.
// Cutoff unit: c = 1.0 spans 10 octaves above 20 Hz, f = 20 Hz x 2^(10 c).
// Every table is computed for 44100 Hz; other rates and divided parts reach
// the same frequency in Hz through the part's cutoff offset. Coefficient
// tables have 4096 segments over c in [0, 1) (index round(4096 c), held at
// the ends); the four resonance curves have 1024. Built once by init() at
// start-up, read-only afterwards.
#pragma once

#include <array>

#include "engine/dsp/curve_table.h"

namespace orlo {

// Damping constants s of the tabulated two-pole sections: the two pole pairs
// of a four-pole Butterworth response, and the two-pole Butterworth response.
enum class SectionDamping : int {
    Wide = 0,    // s = cos(pi/8) = 0.923879533
    Narrow = 1,  // s = cos(3 pi/8) = 0.382683432
    Flat = 2,    // s = cos(pi/4) = 0.707106781
};

// The resonance curves R0..R3: how much feedback "Reso" 1 gives at a cutoff.
enum class ResonanceCurve : int { R0 = 0, R1 = 1, R2 = 2, R3 = 3 };

class FilterTables {
  public:
    static constexpr int kSegments = 4096;
    static constexpr int kResonanceSegments = 1024;
    static constexpr double kTableRate = 44100.0;
    static constexpr double kLowestHz = 20.0;
    static constexpr int kDampings = 3;
    static constexpr int kResonanceCurves = 4;
    using Table = CurveTable<kSegments>;
    using ResonanceTable = CurveTable<kResonanceSegments>;

    // One two-pole section: y = a y1 + b y2 + g x, from K = tan(pi f / 44100)
    // (low-pass) or K = tan(pi/2 - pi f / 44100) (high-pass).
    struct Section {
        Table gain;       // g = K^2 / (1 + 2 s K + K^2)
        Table feedback1;  // a = -2 (K^2 - 1) / (1 + 2 s K + K^2); + for high-pass
        Table feedback2;  // b = -(1 - 2 s K + K^2) / (1 + 2 s K + K^2)
    };
    struct SectionCoefficients {
        double gain;
        double feedback1;
        double feedback2;
    };

    // Builds the process-wide tables on the first call; later calls do
    // nothing. [any thread] Call at start-up, never first from the audio thread.
    static void init();
    static const FilterTables& instance();

    const Section& lowPass(SectionDamping s) const { return lowPass_[static_cast<int>(s)]; }
    const Section& highPass(SectionDamping s) const { return highPass_[static_cast<int>(s)]; }
    // One-pole pole p and its input share 1 - p.
    const Table& pole() const { return pole_; }
    const Table& poleGain() const { return poleGain_; }
    const ResonanceTable& resonance(ResonanceCurve r) const {
        return resonance_[static_cast<int>(r)];
    }

    // ---- The exact functions the tables hold ----
    static double cutoffHz(double c);
    static double damping(SectionDamping s);
    static SectionCoefficients lowPassSection(double c, double s);
    static SectionCoefficients highPassSection(double c, double s);
    // p = t - sqrt(t^2 - 1), t = 2 - cos(2 pi f / 44100): the one-pole whose
    // response is 3 dB down at f.
    static double onePole(double c);
    // Piecewise-linear curve through the points of R0..R3.
    static double resonanceCurve(ResonanceCurve r, double c);

  private:
    FilterTables();

    std::array<Section, kDampings> lowPass_{};
    std::array<Section, kDampings> highPass_{};
    Table pole_;
    Table poleGain_;
    std::array<ResonanceTable, kResonanceCurves> resonance_{};
};

}  // namespace orlo
