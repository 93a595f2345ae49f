// The part delay: echo times in samples for free and tempo-synced lengths,
// the three types' routings, the taps' low-pass and its bypass above 22 kHz.
#include "engine/effects/part_delay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/dsp/one_pole.h"
#include "engine/values/effect_params.h"

namespace orlo {
namespace {

// Per-channel output of impulseResponse, dry and echoes together as Process returns them.
struct Output {
    std::vector<float> left;
    std::vector<float> right;
};

// The default 30000 Hz cutoff lies above the 22 kHz limit, so the taps are unfiltered unless a
// test lowers it; only the low-pass feedback coefficient goes into the settings.
PartDelay::Settings settings(DelayType type, int lengthLeft, int lengthRight, float feedback,
                             float level, double cutoffHz = 30000.0) {
    PartDelay::Settings s;
    s.type = type;
    s.lengthLeft = lengthLeft;
    s.lengthRight = lengthRight;
    s.feedback = feedback;
    s.level = level;
    s.tapFeedback = OnePole::fromFrequency(cutoffHz).feedback;
    return s;
}

// Settles the ramps on silence, then feeds a unit impulse into the left
// channel (and impulseRight into the right) and records n samples.
Output impulseResponse(const PartDelay::Settings& s, int n, float impulseRight = 0.0f) {
    auto delay = std::make_unique<PartDelay>();
    // 64 silent samples, with Control at 0 and 32, let the ramps settle before the impulse.
    for (int i = 0; i < 64; ++i) {
        if (i % 32 == 0) delay->Control(s);
        float l = 0.0f, r = 0.0f;
        delay->Process(l, r);
    }
    Output out{std::vector<float>(n), std::vector<float>(n)};
    for (int i = 0; i < n; ++i) {
        if (i % 32 == 0) delay->Control(s);
        // The left impulse is always 1; the right one is impulseRight, so a test can keep the
        // right line silent.
        float l = i == 0 ? 1.0f : 0.0f;
        float r = i == 0 ? impulseRight : 0.0f;
        delay->Process(l, r);
        out.left[i] = l;
        out.right[i] = r;
    }
    return out;
}

// Samples whose magnitude exceeds threshold, as (index, value) pairs.
std::vector<std::pair<int, float>> echoes(const std::vector<float>& x, float threshold = 1e-6f) {
    std::vector<std::pair<int, float>> found;
    for (int i = 0; i < static_cast<int>(x.size()); ++i) {
        if (std::fabs(x[i]) > threshold) found.emplace_back(i, x[i]);
    }
    return found;
}

using Echoes = std::vector<std::pair<int, float>>;

// In stereo each side echoes its own line: the left dry 1.0 at 0, the tap at level 0.8 after 6699
// samples, then 0.8 * 0.5 = 0.4 after twice that.
TEST(PartDelayTest, StereoEchoesArriveAfterTheSetLengthsAndRepeatByFeedback) {
    const int lengthLeft = PartDelay::freeLength(EffectParams::delayTime(58, false));
    const int lengthRight = PartDelay::freeLength(EffectParams::delayTime(30, false));
    ASSERT_EQ(lengthLeft, 6699);  // round((0.99 * 58 / 127)^2 * 32768 + 1)
    ASSERT_EQ(lengthRight, 1793);
    const Output out =
        impulseResponse(settings(DelayType::Stereo, lengthLeft, lengthRight, 0.5f, 0.8f),
                        2 * lengthLeft + 10, 1.0f);
    EXPECT_EQ(echoes(out.left), (Echoes{{0, 1.0f}, {lengthLeft, 0.8f}, {2 * lengthLeft, 0.4f}}));
    const Echoes right = echoes(out.right);
    ASSERT_GE(right.size(), 3u);
    // right[0] is the dry right impulse, so the echoes start at index 1.
    EXPECT_EQ(right[1], (std::pair<int, float>{lengthRight, 0.8f}));
    EXPECT_EQ(right[2], (std::pair<int, float>{2 * lengthRight, 0.4f}));
}

TEST(PartDelayTest, CrossDelayWithoutFeedbackReturnsTheLeftTapOnceOnTheRight) {
    // The left tap returns on the left at 300, then passes through the 200-sample right line to
    // reach the right side at 500; the right side has no dry impulse.
    const Output out = impulseResponse(settings(DelayType::Cross, 300, 200, 0.0f, 1.0f), 3000);
    EXPECT_EQ(echoes(out.left), (Echoes{{0, 1.0f}, {300, 1.0f}}));
    EXPECT_EQ(echoes(out.right), (Echoes{{500, 1.0f}}));
}

TEST(PartDelayTest, CrossDelayFeedbackReturnsTheRightTapToTheLeft) {
    // With feedback 0.5 the right tap at 500 returns to the left line: 500 + 300 = 800 at 0.5, the
    // right again at 1000, then the left at 1300 at 0.25; stopping at 1400 cuts off the right echo
    // due at 1500.
    const Output out = impulseResponse(settings(DelayType::Cross, 300, 200, 0.5f, 1.0f), 1400);
    EXPECT_EQ(echoes(out.left), (Echoes{{0, 1.0f}, {300, 1.0f}, {800, 0.5f}, {1300, 0.25f}}));
    EXPECT_EQ(echoes(out.right), (Echoes{{500, 1.0f}, {1000, 0.5f}}));
}

TEST(PartDelayTest, MonoDelayFeedsTheSumAndReturnsBothTapsToBothSides) {
    // The mono type feeds both lines and returns each tap at level 0.5 to both sides; the only dry
    // impulse is the left one at 0.
    const Output out = impulseResponse(settings(DelayType::Mono, 100, 250, 0.0f, 0.5f), 400);
    const Echoes expected{{100, 0.5f}, {250, 0.5f}};
    EXPECT_EQ(echoes(out.right), expected);
    EXPECT_EQ(echoes(out.left), (Echoes{{0, 1.0f}, {100, 0.5f}, {250, 0.5f}}));
}

TEST(PartDelayTest, ACutoffAbove22kHzLeavesTheTapsUnfiltered) {
    // fromFrequency(22050) gives gain 1 and feedback 0, so the tap passes an impulse unchanged:
    // exactly 1 at 50 and nothing after.
    const OnePole bypass = OnePole::fromFrequency(22050.0);
    EXPECT_EQ(bypass.gain, 1.0f);
    EXPECT_EQ(bypass.feedback, 0.0f);
    const Output open =
        impulseResponse(settings(DelayType::Stereo, 50, 50, 0.0f, 1.0f, 22050.0), 60);
    EXPECT_EQ(open.left[50], 1.0f);
    EXPECT_LT(std::fabs(open.left[51]), 1e-9f);
    // Below the limit the tap is a one-pole low-pass: the echo is spread out.
    const Output damped =
        impulseResponse(settings(DelayType::Stereo, 50, 50, 0.0f, 1.0f, 5000.0), 60);
    const OnePole lp = OnePole::fromFrequency(5000.0);
    // At 5000 Hz the first tap sample is the gain, and the next is -gain * feedback.
    EXPECT_NEAR(damped.left[50], lp.gain, 1e-6f);
    EXPECT_NEAR(damped.left[51], -lp.gain * lp.feedback, 1e-6f);
}

TEST(PartDelayTest, LengthsStayWithinTheLine) {
    struct Case {
        float ticks;
        double samplesPerTick;
        int length;
    };
    // 120 bpm at 44100 Hz: 229.6875 samples per tick; a quarter note is 96 ticks.
    for (const Case& c : {Case{96, 229.6875, 22050}, Case{24, 229.6875, 5513},
                          Case{96, 459.375, PartDelay::kLongest}, Case{8, 0.01, 1}}) {
        EXPECT_EQ(PartDelay::syncedLength(c.ticks, c.samplesPerTick), c.length) << c.ticks;
    }
    // Free lengths clamp the same way: time 0 gives 1, and a time of 5.0 gives kLongest.
    EXPECT_EQ(PartDelay::freeLength(0.0f), 1);
    EXPECT_EQ(PartDelay::freeLength(EffectParams::delayTime(127, false)), 32117);
    EXPECT_EQ(PartDelay::freeLength(5.0f), PartDelay::kLongest);
}

TEST(PartDelayTest, ClearEmptiesTheLines) {
    auto delay = std::make_unique<PartDelay>();
    // Feedback 0.9 with a 3000 Hz low-pass fills both lines with a slowly fading signal before
    // Clear.
    const auto s = settings(DelayType::Stereo, 100, 100, 0.9f, 1.0f, 3000.0);
    for (int i = 0; i < 1000; ++i) {
        if (i % 32 == 0) delay->Control(s);
        float l = 0.5f, r = -0.5f;
        delay->Process(l, r);
    }
    delay->Clear();
    float peak = 0.0f;
    for (int i = 0; i < 1000; ++i) {
        if (i % 32 == 0) delay->Control(s);
        float l = 0.0f, r = 0.0f;
        delay->Process(l, r);
        peak = std::max({peak, std::fabs(l), std::fabs(r)});
    }
    // After Clear, 1000 silent samples stay below 1e-9, so Clear empties both the lines and the
    // taps' filter memories.
    EXPECT_LT(peak, 1e-9f);
}

}  // namespace
}  // namespace orlo
