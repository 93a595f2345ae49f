// One LFO: increments, waves, wraps, "S&H", "Random" and the output smoother.
#include "engine/modulation/lfo.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/tables/wavetables.h"

namespace orlo {
namespace {

constexpr double kCycle = 16777216.0;  // 2^24
constexpr int kBlock = 32;

const LfoWaves& waves() {
    return LfoWaves::instance();
}

LfoInputs inputs(LfoWave wave, std::uint32_t increment) {
    LfoInputs in;
    in.wave = wave;
    in.increment = increment;
    return in;
}

// The increment of one cycle per clock tick at a tempo, 96 ticks per quarter
// note, as the MIDI layer hands it over: 2^24 x 32 / samples per tick.
double tickIncrement(double bpm, double rate) {
    const double samplesPerTick = rate * 60.0 / (bpm * 96.0);
    return kCycle * kBlock / samplesPerTick;
}

TEST(LfoTest, FreeRateFollowsThePitchScale) {
    Wavetables::init();
    struct Case {
        float rate;
        double increment;
    };
    const Case cases[] = {{0.0f, 128.0}, {0.5f, 32768.0}, {0.25f, 2048.0}, {1.0f, 8388608.0}};
    for (const Case& c : cases) {
        EXPECT_NEAR(LfoState::freeIncrement(c.rate) / c.increment, 1.0, 1e-3) << c.rate;
    }
    EXPECT_EQ(LfoState::freeIncrement(-4.0f), 128u);
}

// The increment an LFO keeps for its last rate follows every change of the
// rate's bits, including a NaN and a sign of zero, whatever came before.
TEST(LfoTest, KeptFreeIncrementFollowsEveryRate) {
    Wavetables::init();
    const float rates[] = {0.5f, 0.5f, 0.25f, 0.2500001f, 0.0f, -0.0f, 1.0f,
                           NAN,  NAN,  0.75f, 0.75f,      0.3f, -4.0f, 0.5f};
    LfoState lfo;
    for (const float rate : rates) {
        EXPECT_EQ(lfo.freeIncrementOf(rate), LfoState::freeIncrement(rate)) << rate;
    }
    LfoState other;  // a fresh state at the rate 0 finds its increment too
    EXPECT_EQ(other.freeIncrementOf(0.0f), LfoState::freeIncrement(0.0f));
}

TEST(LfoTest, TempoSyncedQuarterAt120BpmCyclesEvery22050Samples) {
    const std::uint32_t inc =
        LfoState::syncedIncrement(1.0f / 96.0f, tickIncrement(120.0, 44100.0));
    LfoState lfo;
    int wraps = 0;
    int lastWrap = 0;
    const int blocks = 689 * 40 + 100;  // about forty cycles
    for (int n = 1; n <= blocks; ++n) {
        if (lfo.run(inputs(LfoWave::Sine, inc), waves())) {
            ++wraps;
            lastWrap = n;
        }
    }
    ASSERT_GE(wraps, 40);
    EXPECT_NEAR(static_cast<double>(lastWrap) * kBlock / wraps, 22050.0, kBlock / 40.0 + 1.0);
    EXPECT_NEAR(kCycle / inc * kBlock, 22050.0, 1.0);
    EXPECT_EQ(LfoState::syncedIncrement(-0.1f, 1e6), 0u);
}

TEST(LfoTest, TableWavesAreReadAtTheAdvancedPhase) {
    LfoState lfo;
    const std::uint32_t inc = 1u << 20;  // 16 sub-blocks per cycle
    for (int n = 1; n <= 20; ++n) {
        const bool wrapped = lfo.run(inputs(LfoWave::Sine, inc), waves());
        EXPECT_EQ(wrapped, n == 16) << n;
        EXPECT_EQ(lfo.phase, (static_cast<std::uint32_t>(n) * inc) & LfoState::kPhaseMask);
        EXPECT_EQ(lfo.value, waves().read(LfoWave::Sine, lfo.phase));
    }
}

TEST(LfoTest, SampleAndHoldTakesThePreviousLfoAtWrapsOnly) {
    LfoState lfo;
    LfoInputs in = inputs(LfoWave::SampleHold, 1u << 21);  // 8 sub-blocks per cycle
    for (int n = 1; n <= 24; ++n) {
        in.previousValue = 0.01f * n;
        const bool wrapped = lfo.run(in, waves());
        const float expected = n < 8 ? 0.0f : 0.01f * (n / 8 * 8);
        EXPECT_FLOAT_EQ(lfo.value, expected) << n;
        EXPECT_EQ(wrapped, n % 8 == 0);
    }
}

TEST(LfoTest, RandomSlidesToItsNoiseSampleOverOneCycle) {
    LfoState lfo;
    lfo.phase = LfoState::kPhaseMask - 10;  // wraps at the first sub-block
    lfo.value = 0.2f;
    LfoInputs in = inputs(LfoWave::Random, 1u << 20);  // 16 sub-blocks per cycle
    in.pink = -0.6f;
    ASSERT_TRUE(lfo.run(in, waves()));
    in.pink = 5.0f;  // read only at wraps
    for (int n = 2; n <= 16; ++n) {
        lfo.run(in, waves());
        EXPECT_NEAR(lfo.value, 0.2f - 0.8f * n / 16.0f, 1e-5f) << n;
    }
}

TEST(LfoTest, OutputFollowsValueTimesLevel) {
    LfoState lfo;
    LfoInputs in = inputs(LfoWave::Square, 0);
    in.level = 0.5f;
    lfo.run(in, waves());  // phase 0: the square's -1
    EXPECT_FLOAT_EQ(lfo.output, -0.5f * LfoState::kOutputSmoothing);
    for (int n = 0; n < 200; ++n) lfo.run(in, waves());
    EXPECT_NEAR(lfo.output, -0.5f, 1e-6f);
}

TEST(LfoTest, KeyModesAreVoiceAndKey) {
    EXPECT_FALSE(syncsToKeys(LfoSync::Part));
    EXPECT_FALSE(syncsToKeys(LfoSync::Midi));
    EXPECT_TRUE(syncsToKeys(LfoSync::Voice));
    EXPECT_TRUE(syncsToKeys(LfoSync::Key));
}

}  // namespace
}  // namespace orlo
