// The level curve: 60 dB per unit around unity at 1, held beyond its range.
#include "engine/tables/level_curve.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orlo {
namespace {

TEST(LevelCurveTest, FollowsSixtyDecibelsPerUnit) {
    const LevelCurve& g = LevelCurve::instance();
    for (double u : {0.01, 0.25, 0.5, 0.8, 1.0, 1.1, 1.5, 1.9}) {
        const double exact = std::pow(10.0, 3.0 * (u - 1.0));
        EXPECT_NEAR(g(static_cast<float>(u)) / exact, 1.0, 1e-4) << "u " << u;
    }
    EXPECT_NEAR(g(1.0f), 1.0f, 1e-6f);
}

TEST(LevelCurveTest, HoldsMinusAndPlusSixtyDecibelsOutsideItsRange) {
    const LevelCurve& g = LevelCurve::instance();
    for (float u : {-3.0f, -0.5f, 0.0f}) EXPECT_NEAR(g(u), 0.001f, 1e-7f) << u;
    for (float u : {2.0f, 2.5f, 40.0f}) EXPECT_NEAR(g(u), 1000.0f, 1e-2f) << u;
}

}  // namespace
}  // namespace orlo
