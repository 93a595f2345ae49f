// A ramp's step: the distance to its target over 2^shift samples, to the bit
// what a division by 2^shift gives, with and without denormals flushed.
#include "engine/dsp/value_ramp.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

#include "engine/dsp/denormals.h"

namespace orlo {
namespace {

// Computed at run time, where the floating-point mode applies.
float divided(float distance, int shift) {
    volatile float d = distance;
    return d / static_cast<float>(1 << shift);
}

void expectStepsOfDivision() {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const float distances[] = {0.0f,
                               -0.0f,
                               1.0f,
                               -0.7312f,
                               3.4e38f,
                               -3.4e38f,
                               1e-30f,
                               std::numeric_limits<float>::min() * 3.0f,  // halves into denormals
                               std::numeric_limits<float>::denorm_min() * 7.0f,
                               kInf,
                               -kInf,
                               std::numeric_limits<float>::quiet_NaN()};
    for (const int shift : {0, 1, 2, 3, 4, 5, 12, 30}) {
        for (const float distance : distances) {
            ValueRamp ramp;
            ramp.Reset(0.0f);
            ramp.Start(distance, shift);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(ramp.step()),
                      std::bit_cast<std::uint32_t>(divided(distance, shift)))
                << distance << " over 2^" << shift;
        }
    }
}

TEST(ValueRampTest, StepIsTheDivisionOfTheDistanceBitForBit) {
    expectStepsOfDivision();
    const platform::DenormalsAreZero flush;
    expectStepsOfDivision();
}

TEST(ValueRampTest, LandsOnItsTargetAndStartsTheNextFromIt) {
    ValueRamp ramp;
    ramp.Reset(0.25f);
    ramp.Start(0.75f, 5);
    float value = 0.0f;
    for (int n = 0; n < 32; ++n) value = ramp.Next();
    EXPECT_FLOAT_EQ(value, 0.75f);
    ramp.Start(0.5f, 2);
    EXPECT_EQ(ramp.step(), -0.0625f);
}

}  // namespace
}  // namespace orlo
