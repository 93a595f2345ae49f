// Filter coefficient tables: the sections' gains at DC and at the top, the
// one-pole's 3 dB point, and the resonance curves through their points.
#include "engine/tables/filter_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

namespace orlo {
namespace {

using Coefficients = FilterTables::SectionCoefficients;

// Gain of g (1 + k z^-1 + z^-2) / (1 - a z^-1 - b z^-2) at z = 1 (k = 2) or
// z = -1 (k = -2).
double passGain(const Coefficients& s, double k) {
    const double z = k > 0 ? 1.0 : -1.0;
    return s.gain * (1.0 + k * z + 1.0) / (1.0 - s.feedback1 * z - s.feedback2);
}

class FilterTablesTest : public ::testing::Test {
  protected:
    void SetUp() override { FilterTables::init(); }
    const FilterTables& t_ = FilterTables::instance();
};

// Low-pass sections pass DC and high-pass sections the top of the band at
// unity, for every damping and cutoff; the tables hold the same values.
TEST_F(FilterTablesTest, SectionsHaveUnityPassbandGain) {
    for (int d = 0; d < FilterTables::kDampings; ++d) {
        const auto damping = static_cast<SectionDamping>(d);
        const double s = FilterTables::damping(damping);
        for (int node : {0, 500, 2048, 3500, 4055}) {
            const double c = node / 4096.0;
            EXPECT_NEAR(passGain(FilterTables::lowPassSection(c, s), 2.0), 1.0, 1e-9);
            EXPECT_NEAR(passGain(FilterTables::highPassSection(c, s), -2.0), 1.0, 1e-9);
            const Coefficients lp = FilterTables::lowPassSection(c, s);
            const float x = static_cast<float>(c);
            EXPECT_NEAR(t_.lowPass(damping).gain(x), lp.gain, 1e-6 * (1 + lp.gain));
            EXPECT_NEAR(t_.lowPass(damping).feedback1(x), lp.feedback1, 2e-6);
            EXPECT_NEAR(t_.highPass(damping).feedback2(x),
                        FilterTables::highPassSection(c, s).feedback2, 2e-6);
        }
    }
}

TEST_F(FilterTablesTest, TheOnePoleIsThreeDecibelsDownAtItsCutoff) {
    for (double c : {0.2, 0.5, 0.8, 0.99}) {
        const double p = FilterTables::onePole(c);
        const double w = 2.0 * std::numbers::pi * FilterTables::cutoffHz(c) / 44100.0;
        const double gain = (1.0 - p) / std::abs(1.0 - p * std::polar(1.0, -w));
        EXPECT_NEAR(gain, std::sqrt(0.5), 1e-9) << c;
        EXPECT_NEAR(t_.pole()(static_cast<float>(c)) + t_.poleGain()(static_cast<float>(c)), 1.0,
                    1e-6);
    }
}

TEST_F(FilterTablesTest, ResonanceCurvesPassThroughTheirPoints) {
    struct Point {
        ResonanceCurve curve;
        double c;
        double value;
    };
    const Point points[] = {
        {ResonanceCurve::R0, 0.0, 2.0},     {ResonanceCurve::R0, 0.5, 1.8},
        {ResonanceCurve::R0, 1.0, 1.36},    {ResonanceCurve::R1, 0.0, 51},
        {ResonanceCurve::R1, 0.5, 16},      {ResonanceCurve::R1, 0.9, 1.44},
        {ResonanceCurve::R2, 0.76, 20},     {ResonanceCurve::R2, 0.85, 11},
        {ResonanceCurve::R3, 0.8, 9},       {ResonanceCurve::R3, 1.0, 4.1},
        {ResonanceCurve::R0, 0.3125, 1.95},  // halfway between (0.25, 2.0) and (0.375, 1.9)
    };
    for (const Point& p : points) {
        EXPECT_NEAR(FilterTables::resonanceCurve(p.curve, p.c), p.value, 1e-9) << p.c;
        // The 1024-step table rounds the corners that fall between its nodes.
        EXPECT_NEAR(t_.resonance(p.curve)(static_cast<float>(p.c)), p.value, 0.06) << p.c;
    }
    // Outside 0..1 the curves hold their ends.
    EXPECT_FLOAT_EQ(t_.resonance(ResonanceCurve::R1)(-0.5f), 51.0f);
    EXPECT_FLOAT_EQ(t_.resonance(ResonanceCurve::R3)(1.5f), 4.1f);
}

TEST_F(FilterTablesTest, TheCutoffUnitSpansTenOctavesAbove20Hz) {
    EXPECT_DOUBLE_EQ(FilterTables::cutoffHz(0.0), 20.0);
    EXPECT_DOUBLE_EQ(FilterTables::cutoffHz(1.0), 20480.0);
    EXPECT_NEAR(FilterTables::cutoffHz(0.99), 19109.0, 1.0);
}

}  // namespace
}  // namespace orlo
