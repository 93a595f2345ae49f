// ShaperTables: the sixteen curves of the shaper, in the order of the shaper
// curve menu: "Shape 1".."Shape 7" (sums of Chebyshev polynomials),
// "FM 1".."FM 6" and "Free 1".."Free 3" (cosine functions). Each is tabulated
// over X in [-2048, 2048) (x = X / 2048) and holds its end value beyond +-1.
// Built once by init() at start-up, read-only afterwards.
#pragma once

#include <array>

#include "engine/dsp/curve_table.h"

namespace orlo {

class ShaperTables {
  public:
    static constexpr int kCurves = 16;
    static constexpr int kSegments = 4096;
    static constexpr float kInputScale = 2048.0f;  // table index units per unit of input
    static constexpr int kChebyshevTerms = 128;
    static constexpr int kShapeCurves = 7;  // "Shape 1".."Shape 7"
    using Table = CurveTable<kSegments>;

    // Builds the process-wide tables on the first call; later calls do
    // nothing. [any thread] Call at start-up, never first from the audio thread.
    static void init();
    static const ShaperTables& instance();

    // The curve of a menu value 0..15 (limited to the menu).
    const Table& curve(int index) const {
        return tables_[index < 0 ? 0 : (index < kCurves ? index : kCurves - 1)];
    }

    // ---- The exact curves the tables hold ----
    // Curve `index` at x in [-1, 1].
    static double function(int index, double x);
    // Chebyshev coefficient c_k of "Shape n" (n = 1..7), k = 0..127.
    static double chebyshevCoefficient(int shape, int k);
    // The sign sigma_k of the "Shape" sums: +1 at k = 0, flipped at every odd
    // k, so -1 for k = 1, 2, 5, 6, ... and +1 for k = 0, 3, 4, 7, 8, ...
    static double chebyshevSign(int k);

  private:
    using Nodes = std::array<double, kSegments + 1>;

    ShaperTables();
    static void nodeValues(int index, Nodes& values);

    std::array<Table, kCurves> tables_{};
};

}  // namespace orlo
