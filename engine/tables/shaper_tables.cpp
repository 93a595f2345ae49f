#include "engine/tables/shaper_tables.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>

namespace orlo {
namespace {

// The value of pi the cosine curves are defined with.
constexpr double kPi = 3.1415927;

// Odd terms of "Shape 5": -1 at 3, 7, 11, 19, 23 and +1 at 5, 9, 13, 17.
double shape5(int k) {
    switch (k) {
        case 3:
        case 7:
        case 11:
        case 19:
        case 23:
            return -1.0;
        case 5:
        case 9:
        case 13:
        case 17:
            return 1.0;
        default:
            return 0.0;
    }
}

double chebyshevSum(int shape, double x) {
    // T_0 = 1, T_1 = x, T_{k+1} = 2x T_k - T_{k-1}
    double previous = 1.0;
    double current = x;
    double sum = ShaperTables::chebyshevCoefficient(shape, 0);
    for (int k = 1; k < ShaperTables::kChebyshevTerms; ++k) {
        sum += ShaperTables::chebyshevCoefficient(shape, k) * current;
        const double next = 2.0 * x * current - previous;
        previous = current;
        current = next;
    }
    return sum;
}

double cosineCurve(int index, double x) {
    const double p = kPi * x;
    switch (index) {
        case 7:  // "FM 1"
            return std::cos(5 * p);
        case 8:  // "FM 2"
            return (std::cos(14 * p) + std::cos(5 * p)) / 2;
        case 9:  // "FM 3"
            return (std::cos(14 * p) + std::cos(20 * p)) / 2;
        case 10:  // "FM 4"
            return (std::cos(2 * p) + std::cos(4 * p) + std::cos(8 * p) + std::cos(16 * p)) / 4;
        case 11:  // "FM 5"
            return (std::cos(3 * p) + std::cos(5 * p) + std::cos(7 * p) + std::cos(9 * p)) / 4;
        case 12:  // "FM 6"
            return std::cos(10 * kPi * std::exp(x * x));
        case 13: {  // "Free 1"
            const double c = std::cos(3 * p);
            return 2 * c * c - 1;
        }
        case 14: {  // "Free 2"
            const double c = std::cos(3 * p);
            return c * c * c;
        }
        default:  // "Free 3"
            return std::cos(kPi * std::exp(8 * x * x));
    }
}

}  // namespace

double ShaperTables::chebyshevSign(int k) {
    // Flips at k = 1, 3, 5, ...: the number of flips up to k is (k + 1) / 2.
    return ((k + 1) / 2) % 2 == 0 ? 1.0 : -1.0;
}

double ShaperTables::chebyshevCoefficient(int shape, int k) {
    const double s = chebyshevSign(k);
    const bool odd = k % 2 == 1;
    switch (shape) {
        case 1:
            return k >= 1 ? s / k : 0.0;
        case 2:
            return odd ? s / k : 0.0;
        case 3:
            return s / std::abs(k - 8.5);
        case 4:
            return s / std::abs(k - 20.5);
        case 5:
            return shape5(k);
        case 6:
            return k >= 26 ? s / (k - 25) : (k <= 5 ? shape5(k) : 0.0);
        case 7:
            return s / ((k - 10.0) * (k - 10.0) + 1.0);
        default:
            return 0.0;
    }
}

double ShaperTables::function(int index, double x) {
    if (index < kShapeCurves) return chebyshevSum(index + 1, x);
    return cosineCurve(index, x);
}

// The curve at every table node X = -2048 .. 2048, each evaluated once (the
// table reads each inner node as the end of one segment and the start of the
// next). The Chebyshev sums run the same recurrence as chebyshevSum, term by
// term over a run of nodes at once, so every node gets exactly its sum.
void ShaperTables::nodeValues(int index, Nodes& values) {
    const auto nodeX = [](int n) { return (static_cast<double>(n) - kInputScale) / kInputScale; };
    if (index >= kShapeCurves) {
        for (int n = 0; n <= kSegments; ++n) values[n] = function(index, nodeX(n));
        return;
    }
    std::array<double, kChebyshevTerms> c;
    for (int k = 0; k < kChebyshevTerms; ++k) c[k] = chebyshevCoefficient(index + 1, k);
    constexpr int kRun = 64;
    for (int first = 0; first <= kSegments; first += kRun) {
        const int count = std::min(kRun, kSegments + 1 - first);
        std::array<double, kRun> x, previous, current, sum;
        for (int j = 0; j < count; ++j) {
            x[j] = nodeX(first + j);
            previous[j] = 1.0;
            current[j] = x[j];
            sum[j] = c[0];
        }
        for (int k = 1; k < kChebyshevTerms; ++k) {
            for (int j = 0; j < count; ++j) {
                sum[j] += c[k] * current[j];
                const double next = 2.0 * x[j] * current[j] - previous[j];
                previous[j] = current[j];
                current[j] = next;
            }
        }
        std::copy_n(sum.begin(), count, values.begin() + first);
    }
}

ShaperTables::ShaperTables() {
    Nodes values;
    for (int i = 0; i < kCurves; ++i) {
        nodeValues(i, values);
        // The table asks for f at whole X from -2048 to 2048 only.
        tables_[i].build(-kInputScale, kInputScale, [&values](double X) {
            return values[static_cast<std::size_t>(X + kInputScale)];
        });
    }
}

const ShaperTables& ShaperTables::instance() {
    static const ShaperTables tables;
    return tables;
}

void ShaperTables::init() {
    (void)instance();
}

}  // namespace orlo
