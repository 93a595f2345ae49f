// Denormal numbers count as zero inside the guard's scope only.
#include "engine/dsp/denormals.h"

#include <gtest/gtest.h>

#include <limits>

namespace orlo::platform {
namespace {

// Computed at run time, where the floating-point mode applies.
float halve(float x) {
    volatile float value = x;
    return value * 0.5f;
}

TEST(DenormalsAreZero, FlushesInsideItsScopeAndRestoresTheModeAfter) {
    const float tiny = std::numeric_limits<float>::min();  // smallest normal number
    ASSERT_GT(halve(tiny), 0.0f);                          // a denormal result
    {
        const DenormalsAreZero guard;
        EXPECT_EQ(halve(tiny), 0.0f);
        {
            const DenormalsAreZero nested;
            EXPECT_EQ(halve(tiny), 0.0f);
        }
        EXPECT_EQ(halve(tiny), 0.0f);  // the inner guard restored the outer mode
    }
    EXPECT_GT(halve(tiny), 0.0f);
}

}  // namespace
}  // namespace orlo::platform
