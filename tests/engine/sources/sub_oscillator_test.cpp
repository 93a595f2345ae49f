// The sub-oscillator: six counters dividing oscillator 1's half period.
#include "engine/sources/sub_oscillator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orlo {
namespace {

// Oscillator 1 at exactly 100 samples per half period.
constexpr std::uint32_t kHundredSampleHalfPeriod = (1u << 24) / 100;

TEST(SubOscillatorTest, StaysAtWm1MinusOneWhileOscillatorOneIsStopped) {
    for (float wm1 : {-0.5f, 0.0f, 0.98f}) {
        SubOscillator sub;
        sub.Init();
        sub.Control(kHundredSampleHalfPeriod, wm1);  // running first, then stopped
        sub.Control(0, wm1);
        for (int n = 0; n < 5000; ++n) ASSERT_FLOAT_EQ(sub.Next(), wm1 - 1.0f) << wm1;
    }
}

TEST(SubOscillatorTest, IsSilentBeforeItsFirstIncrement) {
    SubOscillator sub;
    sub.Init();
    for (int n = 0; n < 1000; ++n) ASSERT_EQ(sub.Next(), -1.0f);
}

// Thresholds: period A_k = k h, width B_k = k ((h round(256 (WM1 + 1))) >> 9).
// Sample n (counting from 1 after a reset) carries 0.333 for every counter past its width.
TEST(SubOscillatorTest, PulsesFollowTheCounterThresholds) {
    struct Case {
        float wm1;
        int sample;
        float expected;
    };
    const Case cases[] = {
        {0.0f, 1, -1.0f},     {0.0f, 50, -1.0f},    {0.0f, 51, -0.667f},   {0.0f, 100, -0.667f},
        {0.0f, 101, -0.334f}, {0.0f, 102, -0.667f}, {0.0f, 151, -0.334f},  {0.5f, 75, -0.5f},
        {0.5f, 76, -0.167f},  {-1.0f, 1, -0.002f},  {-1.0f, 101, -0.002f},
    };
    for (const Case& c : cases) {
        SubOscillator sub;
        sub.Init();
        sub.Control(kHundredSampleHalfPeriod, c.wm1);
        float out = 0.0f;
        for (int n = 1; n <= c.sample; ++n) out = sub.Next();
        EXPECT_NEAR(out, c.expected, 1e-5) << "WM1 " << c.wm1 << " sample " << c.sample;
    }
}

TEST(SubOscillatorTest, AverageLevelFollowsThePulseWidths) {
    for (float wm1 : {-0.6f, 0.0f, 0.7f}) {
        SubOscillator sub;
        sub.Init();
        sub.Control(kHundredSampleHalfPeriod, wm1);
        double expected = wm1 - 1.0;
        for (int k = 0; k < SubOscillator::kDividers; ++k) {
            const double period = sub.period(k) + 1.0;  // a counter runs 1 .. A_k + 1
            expected += 0.333 * (period - sub.width(k)) / period;
        }
        double sum = 0.0;
        const int samples = 600600;  // long against every counter cycle (101 .. 601 samples)
        for (int n = 0; n < samples; ++n) sum += sub.Next();
        EXPECT_NEAR(sum / samples, expected, 2e-3) << wm1;
    }
}

TEST(SubOscillatorTest, WidthStaysInsideThePeriodForAnyModulatedWm1) {
    for (float wm1 : {-7.0f, 3.0f, std::nanf("")}) {
        SubOscillator sub;
        sub.Init();
        sub.Control(kHundredSampleHalfPeriod, wm1);
        for (int k = 0; k < SubOscillator::kDividers; ++k) EXPECT_LE(sub.width(k), sub.period(k));
    }
}

}  // namespace
}  // namespace orlo
