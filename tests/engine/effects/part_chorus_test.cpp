// The chorus, flanger and phaser: the LFO increment table, modulated delay
// targets, tap delays in samples, the inverted feedback of the chorus's first
// lines, the phaser's all-pass chain, and stability at full feedback.
#include "engine/effects/part_chorus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/tables/chorus_lfo_tables.h"

namespace orlo {
namespace {

// Builds chorus settings with level 1, rate 0.3 and spread 0.01 unless given, so a test only
// spells out the type, the delay, the depth and the feedback it checks.
PartChorus::Settings settings(ChorusType type, float delay, float depth, float feedback,
                              float level = 1.0f, float rate = 0.3f, float spread = 0.01f) {
    PartChorus::Settings s;
    s.type = type;
    s.rate = rate;
    s.spread = spread;
    s.delay = delay;
    s.depth = depth;
    s.feedback = feedback;
    s.level = level;
    return s;
}

// One wet sample per index and channel; impulseResponse sizes both vectors to n.
struct Wet {
    std::vector<float> left;
    std::vector<float> right;
};

// Settles the ramps on silence, then feeds an impulse into the left input
// and records n samples of the wet signal.
Wet impulseResponse(const PartChorus::Settings& s, int n) {
    auto chorus = std::make_unique<PartChorus>();
    // 64 silent samples with Control at 0 and 32 give the ramps two control blocks to reach their
    // targets, so the impulse meets steady delays.
    for (int i = 0; i < 64; ++i) {
        if (i % 32 == 0) chorus->Control(s);
        chorus->Wet(0.0f, 0.0f);
    }
    Wet out{std::vector<float>(n), std::vector<float>(n)};
    for (int i = 0; i < n; ++i) {
        // Control runs on every 32-sample boundary, the block cadence used by all these tests, so
        // LFO steps stay tied to the sample count.
        if (i % 32 == 0) chorus->Control(s);
        // The impulse enters on the left only, so any energy on the right would show a path
        // between the sides.
        const StereoFrame w = chorus->Wet(i == 0 ? 1.0f : 0.0f, 0.0f);
        out.left[i] = w.left;
        out.right[i] = w.right;
    }
    return out;
}

// increment(x) tracks 128 * 2^(16x), e.g. x = 0.5 gives 128 * 256 = 32768, within 0.2% plus one
// step; x is clamped to [0, 1], so -0.05 gives 128 and 1.2 gives 128 * 2^16 = 1 << 23.
TEST(ChorusLfoTablesTest, IncrementsDoubleEverySixteenthOfTheRateAndHoldTheirEnds) {
    const ChorusLfoTables& t = ChorusLfoTables::instance();
    for (float x : {0.0f, 0.25f, 0.5f, 0.8f, 0.9f}) {
        const double exact = 128.0 * std::exp2(16.0 * x);
        EXPECT_NEAR(static_cast<double>(t.increment(x)), exact, exact * 2e-3 + 1.0) << x;
    }
    EXPECT_EQ(t.increment(-0.05f), 128u);
    EXPECT_EQ(t.increment(1.2f), 1u << 23);
    // The sine peaks at phase 1 << 22 and bottoms at 3 << 22, half a cycle later.
    EXPECT_NEAR(t.sine(1u << 22), 1.0f, 1e-6f);
    EXPECT_NEAR(t.sine(3u << 22), -1.0f, 1e-6f);
}

// The targets swing over delay * (1 ± depth) * 2047: with delay 0.5 and depth 0.4 that is 614.1 to
// 1433.0 samples, within 2.
TEST(PartChorusTest, DelayTargetsSwingAroundTheDelayByTheDepth) {
    auto chorus = std::make_unique<PartChorus>();
    const auto s = settings(ChorusType::Chorus, 0.5f, 0.4f, 0.0f, 1.0f, 0.5f, 0.02f);
    float low = 1e9f, high = -1e9f;
    // 20000 control blocks run the LFOs long enough for each line to reach both extremes.
    for (int block = 0; block < 20000; ++block) {
        chorus->Control(s);
        for (int k = 0; k < PartChorus::kLines; ++k) {
            low = std::min(low, chorus->delayTarget(k));
            high = std::max(high, chorus->delayTarget(k));
        }
    }
    EXPECT_NEAR(low, 0.5f * 0.6f * 2047.0f, 2.0f);
    EXPECT_NEAR(high, 0.5f * 1.4f * 2047.0f, 2.0f);
}

TEST(PartChorusTest, TheFourLfosRunAtRateAndSpreadApart) {
    auto chorus = std::make_unique<PartChorus>();
    const float rate = 0.4f, spread = 0.05f;
    chorus->Control(settings(ChorusType::Chorus, 0.2f, 0.1f, 0.0f, 1.0f, rate, spread));
    const ChorusLfoTables& t = ChorusLfoTables::instance();
    EXPECT_EQ(chorus->phase(0), t.increment(rate));
    EXPECT_EQ(chorus->phase(1), t.increment(rate + spread));
    EXPECT_EQ(chorus->phase(2), t.increment(rate - spread));
    EXPECT_EQ(chorus->phase(3), t.increment(rate + 2 * spread));
}

TEST(PartChorusTest, FlangerTapsSitTheDelayBehindTheInputWithInvertedLeftFeedback) {
    // Depth 0: every LFO aims at delay * 2047 = 100 samples.
    const float delay = 100.0f / 2047.0f;
    // Level 0.8 scales the tap, and feedback 0.5 sends it around once more.
    const Wet out = impulseResponse(settings(ChorusType::Flanger, delay, 0.0f, 0.5f, 0.8f), 260);
    EXPECT_NEAR(out.left[100], 0.8f, 1e-4f);
    EXPECT_NEAR(out.left[200], -0.4f, 1e-4f);  // fed back as tap * feedback * -1
    // The samples beside the tap and halfway to the echo stay empty, so at integer delays the tap
    // does not smear.
    EXPECT_NEAR(out.left[99] + out.left[101] + out.left[150], 0.0f, 1e-4f);
    // Nothing reaches the right wet output from a left-only impulse.
    for (float r : out.right) EXPECT_NEAR(r, 0.0f, 1e-9f);
}

TEST(PartChorusTest, ChorusFeedbackOfTheFirstLineCancelsTheSecondAtEqualDelays) {
    const float delay = 100.0f / 2047.0f;
    // With depth 0 both left lines aim at 100 samples, so their fed-back copies arrive on the same
    // sample.
    const Wet out = impulseResponse(settings(ChorusType::Chorus, delay, 0.0f, 0.5f, 1.0f), 260);
    EXPECT_NEAR(out.left[100], 2.0f, 1e-4f);  // both left lines
    EXPECT_NEAR(out.left[200], 0.0f, 1e-4f);  // -0.5 from the first, +0.5 from the second
    for (float r : out.right) EXPECT_NEAR(r, 0.0f, 1e-9f);
}

TEST(PartChorusTest, TapsInterpolateBetweenSamples) {
    // A delay of 100.5 samples splits the impulse evenly between samples 100 and 101.
    const float delay = 100.5f / 2047.0f;
    const Wet out = impulseResponse(settings(ChorusType::Flanger, delay, 0.0f, 0.0f, 1.0f), 110);
    EXPECT_NEAR(out.left[100], 0.5f, 1e-3f);
    EXPECT_NEAR(out.left[101], 0.5f, 1e-3f);
}

// At zero feedback the left output keeps the noise energy within 1%, and the right output matches
// it exactly.
TEST(PartChorusTest, PhaserWithoutFeedbackPassesTheEnergyOfTheSumOnBothSides) {
    auto chorus = std::make_unique<PartChorus>();
    const auto s = settings(ChorusType::Phaser, 0.6f, 0.0f, 0.0f, 1.0f);
    std::uint32_t noise = 99;
    double in = 0.0, outLeft = 0.0, outRight = 0.0;
    for (int i = 0; i < 200000; ++i) {
        if (i % 32 == 0) chorus->Control(s);
        // A 32-bit linear congruential step; its top 24 bits scaled by 2^-24 minus 0.5 give x in
        // [-0.5, 0.5).
        noise = noise * 1664525u + 1013904223u;
        const float x = static_cast<float>(noise >> 8) / 16777216.0f - 0.5f;
        const StereoFrame w = chorus->Wet(x, 0.0f);
        // The first 1000 samples are skipped while the ramps and the all-pass memories settle.
        if (i < 1000) continue;
        in += x * x;
        outLeft += w.left * w.left;
        outRight += w.right * w.right;
    }
    EXPECT_NEAR(outLeft / in, 1.0, 0.01);
    EXPECT_EQ(outLeft, outRight);
}

class ChorusTypeTest : public testing::TestWithParam<ChorusType> {};

TEST_P(ChorusTypeTest, StaysBoundedAtFullFeedbackAndDepth) {
    // One chorus runs both feedbacks in turn, so the -0.99 pass starts from the state the 0.98
    // pass left behind.
    auto chorus = std::make_unique<PartChorus>();
    for (float feedback : {0.98f, -0.99f}) {
        const auto s = settings(GetParam(), 1.0f, 1.0f, feedback, 1.0f, 0.8f, 0.01f);
        float peak = 0.0f;
        // 220500 samples of two unrelated sines at delay, depth and feedback near full; Process
        // writes in place, and every sample must be finite with a peak below 200.
        for (int i = 0; i < 5 * 44100; ++i) {
            if (i % 32 == 0) chorus->Control(s);
            float l = 0.5f * static_cast<float>(std::sin(0.05 * i));
            float r = 0.5f * static_cast<float>(std::sin(0.031 * i));
            chorus->Process(l, r);
            ASSERT_TRUE(std::isfinite(l) && std::isfinite(r)) << i;
            peak = std::max({peak, std::fabs(l), std::fabs(r)});
        }
        EXPECT_LT(peak, 200.0f) << feedback;
    }
}

// Runs the bounded-feedback test once for each of the three types.
INSTANTIATE_TEST_SUITE_P(Types, ChorusTypeTest,
                         testing::Values(ChorusType::Phaser, ChorusType::Flanger,
                                         ChorusType::Chorus));

}  // namespace
}  // namespace orlo
