// The "Soft", "Tape" and "Tube" distortion curves: their closed forms at the
// ends and the centre, held ends, and the tables against the exact curves.
#include "engine/tables/distortion_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace orlo {
namespace {

struct CurveCase {
    DistortionCurve curve;
    double atMinusOne;
    double atZero;
    double atPlusOne;
};

class DistortionCurveTest : public testing::TestWithParam<CurveCase> {};

TEST_P(DistortionCurveTest, ReachesItsEndValuesAndHoldsThemBeyond) {
    const CurveCase& c = GetParam();
    const auto& table = DistortionTables::instance()[c.curve];
    EXPECT_NEAR(DistortionTables::curve(c.curve, -1.0), c.atMinusOne, 1e-12);
    EXPECT_NEAR(DistortionTables::curve(c.curve, 0.0), c.atZero, 1e-12);
    EXPECT_NEAR(DistortionTables::curve(c.curve, 1.0), c.atPlusOne, 1e-12);
    EXPECT_NEAR(table(0.0f), c.atZero, 1e-6);
    for (float x : {1.0f, 1.5f, 30.0f}) {
        EXPECT_NEAR(table(x), c.atPlusOne, 1e-5) << x;
        EXPECT_NEAR(table(-x), c.atMinusOne, 1e-5) << -x;
    }
}

TEST_P(DistortionCurveTest, TableFollowsTheExactCurveBetweenItsSegments) {
    const CurveCase& c = GetParam();
    DistortionTables::init();
    const auto& table = DistortionTables::instance()[c.curve];
    double worst = 0.0;
    for (int i = -2040; i <= 2040; ++i) {
        const double x = i / 2048.0 + 0.00013;
        worst = std::max(
            worst, std::fabs(table(static_cast<float>(x)) - DistortionTables::curve(c.curve, x)));
    }
    EXPECT_LT(worst, 2e-5);
}

// Soft: (0.9 -+ 0.1) at the ends; tape and tube: the coefficient sums with
// alternating signs at -1 and plain at +1; every curve passes through 0.
INSTANTIATE_TEST_SUITE_P(Curves, DistortionCurveTest,
                         testing::Values(CurveCase{DistortionCurve::Soft, -1.0, 0.0, 0.8},
                                         CurveCase{DistortionCurve::Tape, -0.69, 0.0, 1.13},
                                         CurveCase{DistortionCurve::Tube, -0.58, 0.0, 1.42}));

TEST(DistortionTablesTest, ChebyshevTermsAreCosinesOfMultipleAngles) {
    for (int k = 0; k < DistortionTables::kChebyshevTerms; ++k) {
        DistortionTables::Coefficients c{};
        c[k] = 1.0;
        for (double theta : {0.1, 0.7, 1.9, 3.0}) {
            EXPECT_NEAR(DistortionTables::chebyshev(c, std::cos(theta)), std::cos(k * theta), 1e-12)
                << "T_" << k << " at " << theta;
        }
    }
}

}  // namespace
}  // namespace orlo
