// The envelope time table: 17 octaves of time from 1 ms, and coefficients that
// cover 80 % of a step in that time.
#include "engine/tables/envelope_tables.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/dsp/engine_config.h"

namespace orlo {
namespace {

TEST(EnvelopeTablesTest, TimeDoublesEvery7Point53Steps) {
    struct Case {
        double u;
        double seconds;
    };
    const Case cases[] = {
        {-0.5, 1e-5},
        {0.0, 1e-5},
        {1e-6, 0.001},
        {7.52941176 / 128.0, 0.002},
        {0.5, 0.001 * std::exp2(8.5)},
        {1.0, 131.072},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(EnvelopeTables::seconds(c.u) / c.seconds, 1.0, 1e-4) << "u " << c.u;
    }
}

TEST(EnvelopeTablesTest, CoefficientCoversEightyPercentInTheTime) {
    const double ms = EngineConfig{}.blockDurationMs();
    for (double seconds : {0.001, 0.02, 0.5, 3.0, 100.0}) {
        const double c = EnvelopeTables::coefficient(seconds, ms);
        const double remaining = std::pow(1.0 - c, 1000.0 * seconds / ms);
        EXPECT_NEAR(remaining, 0.2, 1e-9) << seconds << " s";
    }
}

TEST(EnvelopeTablesTest, TableHoldsTheCoefficientAtEveryStep) {
    const EnvelopeTables& t = EnvelopeTables::instance();
    const double ms = t.blockMs();
    for (int step = 1; step < EnvelopeTables::kTimeSegments - 1; ++step) {
        const double u = step / 128.0;
        const double exact = EnvelopeTables::coefficient(EnvelopeTables::seconds(u), ms);
        EXPECT_NEAR(t.timeCoefficient(static_cast<float>(u)) / exact, 1.0, 1e-4) << step;
    }
}

// The shortest time (10 us) is far below a sub-block: a step is covered at once.
TEST(EnvelopeTablesTest, ZeroAndBelowCoverAStepInOneSubBlock) {
    const EnvelopeTables& t = EnvelopeTables::instance();
    for (float u : {0.0f, -0.2f, -5.0f}) EXPECT_GT(t.timeCoefficient(u), 0.9999f) << u;
}

}  // namespace
}  // namespace orlo
