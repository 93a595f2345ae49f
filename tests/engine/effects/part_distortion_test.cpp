// The part distortion: a mono result on both channels for every type, the
// drive compensation of "Tape" and "Tube", the tone stage's low and high
// sides, the output level and the DC blocker.
#include "engine/effects/part_distortion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/dsp/one_pole.h"
#include "engine/values/effect_params.h"

namespace orlo {
namespace {

constexpr double kRate = 44100.0;

PartDistortion::Settings settings(DistortionType type, float drive, double cutoffHz, float tone,
                                  float level = 1.0f) {
    PartDistortion::Settings s;
    s.type = type;
    s.drive = drive;
    s.cutoffFeedback = OnePole::fromFrequency(cutoffHz).feedback;
    s.tone = tone;
    s.level = level;
    return s;
}

// Runs n samples of a sine of amplitude a on both channels (settings fixed,
// so the ramps settle after the first sub-block) and returns the left output.
std::vector<float> runSine(PartDistortion& d, const PartDistortion::Settings& s, double hz, float a,
                           int n) {
    std::vector<float> out(n);
    for (int i = 0; i < n; ++i) {
        if (i % 32 == 0) d.Control(s);
        float l = a * static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * i / kRate));
        float r = l;
        d.Process(l, r);
        out[i] = l;
    }
    return out;
}

// Half the peak-to-peak swing of the second half (past the filters'
// settling); the curves' even terms shift both peaks alike and drop out.
float settledPeak(const std::vector<float>& x) {
    float high = -1e9f, low = 1e9f;
    for (std::size_t i = x.size() / 2; i < x.size(); ++i) {
        high = std::max(high, x[i]);
        low = std::min(low, x[i]);
    }
    return 0.5f * (high - low);
}

class DistortionTypeTest : public testing::TestWithParam<DistortionType> {};

TEST_P(DistortionTypeTest, BothChannelsCarryTheSameSignal) {
    PartDistortion d;
    const auto s = settings(GetParam(), 2.0f, 3000.0, 0.4f);
    std::uint32_t noise = 12345;
    for (int i = 0; i < 4096; ++i) {
        if (i % 32 == 0) d.Control(s);
        noise = noise * 1664525u + 1013904223u;
        float l = 0.7f * static_cast<float>(std::sin(0.01 * i));
        float r = static_cast<float>(noise >> 8) / 16777216.0f - 0.5f;
        d.Process(l, r);
        ASSERT_EQ(l, r) << i;
        ASSERT_TRUE(std::isfinite(l));
    }
}

TEST_P(DistortionTypeTest, StaysBoundedAtFullDrive) {
    PartDistortion d;
    const auto out =
        runSine(d, settings(GetParam(), EffectParams::distortionDrive(127), 5000.0, 0.5f), 200.0,
                1.0f, 8192);
    EXPECT_LT(settledPeak(out), 3.0f);
    EXPECT_GT(settledPeak(out), 0.3f);
}

INSTANTIATE_TEST_SUITE_P(Types, DistortionTypeTest,
                         testing::Values(DistortionType::Distortion, DistortionType::Soft,
                                         DistortionType::Tape, DistortionType::Tube));

TEST(PartDistortionTest, TubeAtWeakDriveKeepsTheLevelOfSmallSignals) {
    // Drive 0.1 is compensated by 1 / 0.11: the channel sum leaves at
    // 0.1 / 0.11 of its level (tube slope 1 at 0; low-pass wide open, tone 0).
    PartDistortion d;
    const auto out =
        runSine(d, settings(DistortionType::Tube, 0.1f, 30000.0, 0.0f), 500.0, 0.01f, 8192);
    EXPECT_NEAR(settledPeak(out), 0.02f * 0.1f / 0.11f, 0.02f * 0.02f);
}

TEST(PartDistortionTest, ToneMovesFromTheLowPassToTwiceTheHighPass) {
    // Tube at drive 1 is nearly linear for small signals; cutoff 1 kHz.
    struct Case {
        float tone;
        double hz;
        float gain;  // output peak / channel-sum peak
        float tolerance;
    };
    for (const Case& c : {Case{0.0f, 50.0, 1.0f, 0.02f}, Case{0.0f, 15000.0, 0.0f, 0.12f},
                          Case{1.0f, 15000.0, 2.0f, 0.1f}, Case{1.0f, 50.0, 0.0f, 0.15f}}) {
        PartDistortion d;
        const auto out =
            runSine(d, settings(DistortionType::Tube, 1.0f, 1000.0, c.tone), c.hz, 0.005f, 16384);
        EXPECT_NEAR(settledPeak(out) / 0.01f, c.gain, c.tolerance) << c.tone << " " << c.hz;
    }
}

TEST(PartDistortionTest, LevelScalesTheOutput) {
    PartDistortion loud, quiet;
    const auto a =
        runSine(loud, settings(DistortionType::Soft, 0.5f, 5000.0, 0.3f, 1.0f), 300.0, 0.5f, 8192);
    const auto b =
        runSine(quiet, settings(DistortionType::Soft, 0.5f, 5000.0, 0.3f, 0.1f), 300.0, 0.5f, 8192);
    EXPECT_NEAR(settledPeak(b) / settledPeak(a), 0.1f, 0.002f);
}

TEST(PartDistortionTest, AConstantInputDiesAwayThroughTheDcBlocker) {
    PartDistortion d;
    const auto s = settings(DistortionType::Tape, 1.0f, 2000.0, 0.0f);
    float l = 0.0f, r = 0.0f;
    for (int i = 0; i < 44100; ++i) {
        if (i % 32 == 0) d.Control(s);
        l = 0.3f;
        r = 0.3f;
        d.Process(l, r);
    }
    EXPECT_LT(std::fabs(l), 1e-4f);
}

TEST(PartDistortionTest, ClearSilencesTheMemories) {
    PartDistortion d;
    const auto s = settings(DistortionType::Distortion, 3.0f, 500.0, 0.5f);
    runSine(d, s, 100.0, 0.8f, 1000);
    d.Clear();
    float l = 0.0f, r = 0.0f;
    d.Control(s);
    d.Process(l, r);
    EXPECT_LT(std::fabs(l), 1e-9f);
}

}  // namespace
}  // namespace orlo
