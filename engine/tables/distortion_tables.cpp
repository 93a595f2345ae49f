/*
 * Defines the exact Soft, Tape and Tube transfer curves and tabulates each once into a
 * process-wide static. curve() clamps its input to [-1, 1] and dispatches to a sine-based curve or
 * to a Chebyshev sum; the constructor samples it over table index X in [-2048, 2048].
 */
#include "engine/tables/distortion_tables.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orlo {

double DistortionTables::soft(double x) {
    return (0.9 - 0.1 * x) * std::sin(std::numbers::pi * x / 2.0);
}

// Uses the recurrence T_{k+1} = 2x T_k - T_{k-1}, adding c_k T_k at each step. At x = 1 every T_k
// is 1, so the Tape sum is 1.13 and the Tube sum is 1.42.
double DistortionTables::chebyshev(const Coefficients& c, double x) {
    double previous = 1.0;  // T_0
    double current = x;     // T_1
    double sum = c[0] + c[1] * x;
    for (int k = 2; k < kChebyshevTerms; ++k) {
        const double next = 2.0 * x * current - previous;
        sum += c[k] * next;
        previous = current;
        current = next;
    }
    return sum;
}

const DistortionTables::Coefficients& DistortionTables::tapeCoefficients() {
    static constexpr Coefficients kTape = {0.19, 1.0,   0.08,  -0.1, -0.06, 0.06,
                                           0.03, -0.05, -0.02, 0.0,  0.0};
    return kTape;
}

const DistortionTables::Coefficients& DistortionTables::tubeCoefficients() {
    static constexpr Coefficients kTube = {0.34, 1.0, 0.1,   0.0, -0.08, 0.0,
                                           0.06, 0.0, -0.05, 0.0, 0.05};
    return kTube;
}

double DistortionTables::curve(DistortionCurve which, double x) {
    // Clamping holds the curve at its end values for inputs beyond +-1.
    const double u = std::clamp(x, -1.0, 1.0);
    switch (which) {
        case DistortionCurve::Soft:
            return soft(u);
        case DistortionCurve::Tape:
            return chebyshev(tapeCoefficients(), u);
        case DistortionCurve::Tube:
            return chebyshev(tubeCoefficients(), u);
    }
    // Reached only for a value outside the three enumerators; it passes the clamped input through.
    return u;
}

DistortionTables::DistortionTables() {
    // The casts rely on Soft, Tape and Tube being 0, 1 and 2, which is the order of tables_.
    for (int i = 0; i < 3; ++i) {
        const auto which = static_cast<DistortionCurve>(i);
        // The lambda maps an index X back to x = X / 2048, so X = 2048 reads curve(which, 1).
        tables_[i].build(-kInputScale, kInputScale,
                         [which](double X) { return curve(which, X / kInputScale); });
    }
}

const DistortionTables& DistortionTables::instance() {
    static const DistortionTables tables;
    return tables;
}

void DistortionTables::init() {
    (void)instance();
}

}  // namespace orlo
