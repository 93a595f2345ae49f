// DistortionTables: the transfer curves of the "Soft", "Tape" and "Tube"
// distortion types (the plain "Distortion" type uses soft-clip table D). Each
// is tabulated like the soft-clip family over X in [-2048, 2048)
// (x = X / 2048, an input of 1.0 reads the table's end) and holds its end
// values beyond +-1. Built once by init(), read-only afterwards.
#pragma once

#include <array>

#include "engine/dsp/curve_table.h"

namespace orlo {

enum class DistortionCurve : int { Soft = 0, Tape = 1, Tube = 2 };

class DistortionTables {
  public:
    static constexpr int kSegments = 4096;
    static constexpr float kInputScale = 2048.0f;  // table index units per unit of input
    static constexpr int kChebyshevTerms = 11;     // T_0 .. T_10
    using Table = CurveTable<kSegments>;
    using Coefficients = std::array<double, kChebyshevTerms>;

    // Builds the process-wide tables on the first call; later calls do
    // nothing. [any thread] Call at start-up, never first from the audio thread.
    static void init();
    static const DistortionTables& instance();

    const Table& operator[](DistortionCurve which) const {
        return tables_[static_cast<int>(which)];
    }

    // The exact curves at x in [-1, 1], which the tables tabulate.
    // "Soft": (0.9 - 0.1 x) sin(pi x / 2): 0.8 at +1, -1 at -1.
    static double soft(double x);
    // Sum of c_k T_k(x) (Chebyshev polynomials of the first kind).
    static double chebyshev(const Coefficients& c, double x);
    static const Coefficients& tapeCoefficients();
    static const Coefficients& tubeCoefficients();
    static double curve(DistortionCurve which, double x);

  private:
    DistortionTables();

    std::array<Table, 3> tables_{};
};

}  // namespace orlo
