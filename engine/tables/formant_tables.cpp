/*
 * Computes the six formant-filter coefficients from a cutoff value x, with f = 20 Hz x 2^(10 x),
 * and samples each into a 4096-segment table. The tables are built once as a process-wide static.
 * Angles use the single-precision pi constants at 44100 Hz.
 */
#include "engine/tables/formant_tables.h"

#include <cmath>

namespace orlo {

double FormantTables::function(FormantTable t, double x) {
    const double ratio = std::exp2(10.0 * x);  // f / 20 Hz
    const double f = 20.0 * ratio;
    // w is the half-angle pi f / 44100. Radius and the notch terms use it, while Centre and
    // ZeroPair use the full angle 2 pi f / 44100.
    const double w = kPi * f / 44100.0;
    switch (t) {
        case FormantTable::Centre:
            return std::cos(kTwoPi * f / 44100.0);
        case FormantTable::Radius:
            return std::exp(-w);
        case FormantTable::Gain:
            // At x = 0.5 the ratio is 32, which is 640 Hz.
            return ratio;
        case FormantTable::ZeroPair:
            return 2.0 * std::cos(kTwoPi * f / 44100.0);
        case FormantTable::NotchInput:
            return 1.0 / (1.0 + std::tan(w));
        case FormantTable::NotchRadius:
            return (1.0 - std::tan(w)) / (1.0 + std::tan(w));
    }
    // Reached only for a value outside the six enumerators.
    return 0.0;
}

FormantTables::FormantTables() {
    constexpr double n = kSegments;
    for (int i = 0; i < kTables; ++i) {
        const auto t = static_cast<FormantTable>(i);
        // The casts rely on the enumerators being 0..5 in tables_ order.
        tables_[i].build(0.0, n, [t](double x) { return function(t, x / n); });
    }
}

const FormantTables& FormantTables::instance() {
    static const FormantTables tables;
    return tables;
}

void FormantTables::init() {
    (void)instance();
}

}  // namespace orlo
