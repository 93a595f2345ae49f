/*
 * Computes the filter coefficients exactly from a cutoff value c and samples them into
 * process-wide tables. Cutoff goes to Hz and then to a bilinear angle, and from there to low-pass
 * and high-pass two-pole sections for each damping, a one-pole coefficient and its input share.
 * The resonance curves are interpolated linearly between fixed points.
 */
#include "engine/tables/filter_tables.h"

#include <cmath>
#include <numbers>
#include <span>

namespace orlo {
namespace {

// One breakpoint of a resonance curve, giving the feedback value at cutoff c.
struct CurvePoint {
    double c;
    double value;
};

// Each list is ordered by ascending c and runs from 0 to 1, which resonanceCurve's search assumes.
constexpr CurvePoint kR0[] = {{0, 2.0},     {0.25, 2.0},  {0.375, 1.9}, {0.5, 1.8}, {0.625, 1.72},
                              {0.75, 1.56}, {0.875, 1.4}, {0.9, 1.36},  {1, 1.36}};
constexpr CurvePoint kR1[] = {{0, 51},     {0.15, 50},   {0.25, 49},   {0.28, 48},   {0.31, 47},
                              {0.34, 46},  {0.37, 37},   {0.4, 30},    {0.43, 23.9}, {0.46, 19.4},
                              {0.5, 16},   {0.53, 12.9}, {0.56, 10.4}, {0.59, 8.44}, {0.62, 7},
                              {0.65, 5.7}, {0.68, 4.7},  {0.71, 3.9},  {0.75, 3.2},  {0.78, 2.7},
                              {0.81, 2.3}, {0.84, 1.94}, {0.87, 1.65}, {0.9, 1.44},  {0.93, 1.25},
                              {0.96, 1.1}, {1, 1}};
constexpr CurvePoint kR2[] = {{0, 5},     {0.1, 5},   {0.3, 7.2},   {0.4, 8},   {0.5, 8.4},
                              {0.6, 10},  {0.7, 14},  {0.75, 17.6}, {0.76, 20}, {0.82, 18.4},
                              {0.85, 11}, {0.9, 5.4}, {0.94, 3.6},  {1, 3}};
constexpr CurvePoint kR3[] = {{0, 5}, {0.5, 5}, {0.7, 6}, {0.8, 9}, {0.9, 6}, {1, 4.1}};

std::span<const CurvePoint> points(ResonanceCurve r) {
    switch (r) {
        case ResonanceCurve::R0:
            return kR0;
        case ResonanceCurve::R1:
            return kR1;
        case ResonanceCurve::R2:
            return kR2;
        case ResonanceCurve::R3:
            return kR3;
    }
    // Reached only for a value outside R0..R3, which falls back to R0.
    return kR0;
}

// Bilinear two-pole section from the prewarped K and the damping s; the
// high-pass form is the low-pass one mirrored about a quarter of the rate.
FilterTables::SectionCoefficients section(double k, double s, double sign) {
    // At f = 11025 Hz, K is 1. With the Flat damping s = 0.7071, norm is 3.414, giving gain
    // 0.2929, feedback1 0 and feedback2 -0.1716.
    const double norm = 1.0 + 2.0 * s * k + k * k;
    return {k * k / norm, sign * -2.0 * (k * k - 1.0) / norm, -(1.0 - 2.0 * s * k + k * k) / norm};
}

// Half the angular frequency per sample at 44100 Hz, pi f / 44100, which is the bilinear prewarp
// angle.
double omega(double c) {
    return std::numbers::pi * FilterTables::cutoffHz(c) / FilterTables::kTableRate;
}

}  // namespace

double FilterTables::cutoffHz(double c) {
    // c = 0.5 gives 20 x 32 = 640 Hz and c = 1 gives 20480 Hz.
    return kLowestHz * std::exp2(10.0 * c);
}

double FilterTables::damping(SectionDamping s) {
    switch (s) {
        case SectionDamping::Wide:
            return 0.923879533;
        case SectionDamping::Narrow:
            return 0.382683432;
        case SectionDamping::Flat:
            return 0.707106781;
    }
    // Reached only for a value outside the three enumerators, which falls back to the Flat
    // damping.
    return 0.707106781;
}

FilterTables::SectionCoefficients FilterTables::lowPassSection(double c, double s) {
    return section(std::tan(omega(c)), s, 1.0);
}

FilterTables::SectionCoefficients FilterTables::highPassSection(double c, double s) {
    // tan(pi/2 - w) equals 1 / tan(w). The sign -1 negates feedback1, which mirrors the low-pass
    // response.
    return section(std::tan(std::numbers::pi / 2.0 - omega(c)), s, -1.0);
}

double FilterTables::onePole(double c) {
    const double t = 2.0 - std::cos(2.0 * omega(c));
    // At f = 11025 Hz, cos(pi/2) is 0 and t is 2, so p = 2 - sqrt(3) = 0.268.
    return t - std::sqrt(t * t - 1.0);
}

double FilterTables::resonanceCurve(ResonanceCurve r, double c) {
    const std::span<const CurvePoint> p = points(r);
    if (c <= p.front().c) return p.front().value;
    for (std::size_t i = 1; i < p.size(); ++i) {
        if (c <= p[i].c) {
            // For R1 at c = 0.35, the bracket is (0.34, 46) to (0.37, 37) and t is 1/3, giving 46
            // - 3 = 43.
            const double t = (c - p[i - 1].c) / (p[i].c - p[i - 1].c);
            return p[i - 1].value + t * (p[i].value - p[i - 1].value);
        }
    }
    return p.back().value;
}

FilterTables::FilterTables() {
    // The tables are indexed by x in [0, 4096), and x / n turns an index back into c.
    constexpr double n = kSegments;
    for (int d = 0; d < kDampings; ++d) {
        const double s = damping(static_cast<SectionDamping>(d));
        Section& lp = lowPass_[d];
        // Each lambda recomputes the whole section for one entry and keeps only one of its three
        // fields.
        lp.gain.build(0.0, n, [s](double x) { return lowPassSection(x / n, s).gain; });
        lp.feedback1.build(0.0, n, [s](double x) { return lowPassSection(x / n, s).feedback1; });
        lp.feedback2.build(0.0, n, [s](double x) { return lowPassSection(x / n, s).feedback2; });
        Section& hp = highPass_[d];
        hp.gain.build(0.0, n, [s](double x) { return highPassSection(x / n, s).gain; });
        hp.feedback1.build(0.0, n, [s](double x) { return highPassSection(x / n, s).feedback1; });
        hp.feedback2.build(0.0, n, [s](double x) { return highPassSection(x / n, s).feedback2; });
    }
    pole_.build(0.0, n, [](double x) { return onePole(x / n); });
    // The input share 1 - p gives the one-pole unity gain at DC.
    poleGain_.build(0.0, n, [](double x) { return 1.0 - onePole(x / n); });
    constexpr double m = kResonanceSegments;
    for (int r = 0; r < kResonanceCurves; ++r) {
        const auto curve = static_cast<ResonanceCurve>(r);
        // The resonance tables use 1024 segments, so x / m spans the same c range at a coarser
        // step.
        resonance_[r].build(0.0, m, [curve](double x) { return resonanceCurve(curve, x / m); });
    }
}

const FilterTables& FilterTables::instance() {
    static const FilterTables tables;
    return tables;
}

void FilterTables::init() {
    (void)instance();
}

}  // namespace orlo
