// The table reads of the vector lanes give, lane for lane, the bits of the
// per-sample reads, for ordinary, tiny, huge and non-finite arguments, with
// and without denormals flushed (the audio thread flushes them).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/dsp/denormals.h"
#include "engine/dsp/lane_vector.h"
#include "engine/tables/soft_clip_tables.h"

namespace orlo {
namespace {

// Filter inputs at the soft clip's input scale (table index units): the knee,
// segment edges and halves, the ends, values that vanish once scaled into the
// clip's argument, infinities and NaN.
std::vector<float> drivenValues() {
    const float inf = std::numeric_limits<float>::infinity();
    return {0.0f,        -0.0f,
            0.37f,       -1.0f,
            1637.5f,     1638.49f,
            -1638.5f,    2046.5f,
            2047.49f,    2048.0f,
            -2048.0f,    3000.0f,
            -1.0e30f,    3.0e38f,
            0x1.0p-115f, -0x1.8p-116f,
            0x1.0p-120f, -0x1.0p-126f,
            0x1.0p-140f, inf,
            -inf,        std::numeric_limits<float>::quiet_NaN()};
}

bool sameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Every soft clip, read four lanes at a time by its argument, and the filter
// clip's read by the segment of the unscaled input: each lane as the scalar
// read of its argument.
void expectLanesReadAsScalar() {
    constexpr float kArgument = 1.0f / SoftClipTables::kInputScale;
    const std::vector<float> driven = drivenValues();
    for (const SoftClip which : {SoftClip::A, SoftClip::B, SoftClip::C, SoftClip::D}) {
        const SoftClipTables::Table& table = SoftClipTables::instance()[which];
        for (std::size_t i = 0; i < driven.size(); i += kLaneCount) {
            LaneFloat d = laneFloat(0.0f);
            for (int k = 0; k < kLaneCount; ++k) d[k] = driven[(i + k) % driven.size()];
            const LaneFloat u = d * kArgument;
            const LaneFloat read = table(u);
            const LaneFloat early = table.at(u * table.scale(), d);
            for (int k = 0; k < kLaneCount; ++k) {
                const float expected = table(u[k]);
                EXPECT_TRUE(sameBits(read[k], expected))
                    << "table " << static_cast<int>(which) << " at " << d[k];
                EXPECT_TRUE(sameBits(early[k], expected))
                    << "table " << static_cast<int>(which) << " by the segment of " << d[k];
            }
        }
    }
}

TEST(LaneLookups, SoftClipLanesReadWhatTheScalarReadGives) {
    SoftClipTables::init();
    expectLanesReadAsScalar();
    const platform::DenormalsAreZero flush;
    expectLanesReadAsScalar();
}

}  // namespace
}  // namespace orlo
