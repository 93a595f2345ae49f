// The LFO wave tables over a 24-bit phase.
#include "engine/tables/lfo_waves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace orlo {
namespace {

// One cycle spans 2^24 phase steps, so phases wrap at 16777216.
constexpr std::uint32_t kCycle = 1u << 24;

std::uint32_t phaseAt(double x) {
    return static_cast<std::uint32_t>(x * kCycle) & (kCycle - 1);
}

// Expected values at chosen points of each table wave: Square is checked just either side of 0.5,
// showing -1 in the first half and +1 in the second, and the ramps at 0.99 fall 0.02 short of
// their end value.
TEST(LfoWavesTest, KeyPointsOfEveryTableWave) {
    struct Case {
        LfoWave wave;
        double x;
        float value;
    };
    const Case cases[] = {
        {LfoWave::Sine, 0.0, 0.0f},        {LfoWave::Sine, 0.25, 1.0f},
        {LfoWave::Sine, 0.75, -1.0f},      {LfoWave::Triangle, 0.0, 0.0f},
        {LfoWave::Triangle, 0.25, 1.0f},   {LfoWave::Triangle, 0.5, 0.0f},
        {LfoWave::Triangle, 0.75, -1.0f},  {LfoWave::Square, 0.1, -1.0f},
        {LfoWave::Square, 0.49, -1.0f},    {LfoWave::Square, 0.51, 1.0f},
        {LfoWave::Square, 0.99, 1.0f},     {LfoWave::RampUp, 0.0, -1.0f},
        {LfoWave::RampUp, 0.5, 0.0f},      {LfoWave::RampUp, 0.99, 0.98f},
        {LfoWave::RampDown, 0.0, 1.0f},    {LfoWave::RampDown, 0.5, 0.0f},
        {LfoWave::RampDown, 0.99, -0.98f},
    };
    const LfoWaves& waves = LfoWaves::instance();
    for (const Case& c : cases) {
        EXPECT_NEAR(waves.read(c.wave, phaseAt(c.x)), c.value, 1e-4)
            << "wave " << static_cast<int>(c.wave) << " at " << c.x;
    }
}

TEST(LfoWavesTest, SineStaysWithinTheSegmentError) {
    const LfoWaves& waves = LfoWaves::instance();
    double worst = 0.0;
    // Stepping by 4099 rather than a power of two lands the samples at many different offsets
    // inside the segments, not only on segment starts.
    for (std::uint32_t p = 0; p < kCycle; p += 4099) {
        const double exact = std::sin(2.0 * std::numbers::pi * p / kCycle);
        worst = std::max(worst, std::fabs(waves.read(LfoWave::Sine, p) - exact));
    }
    EXPECT_LT(worst, 1e-4);  // chord error of 256 segments: (2 pi / 256)^2 / 8
}

// Adding five whole cycles above bit 23 must read the same value as the bare phase.
TEST(LfoWavesTest, PhaseBitsAbove24AreIgnored) {
    const LfoWaves& waves = LfoWaves::instance();
    EXPECT_EQ(waves.read(LfoWave::Sine, phaseAt(0.3) + kCycle * 5),
              waves.read(LfoWave::Sine, phaseAt(0.3)));
}

}  // namespace
}  // namespace orlo
