// The spectrum oscillator: pitch, modes, detune, level choice and crossfade, morph.
#include "engine/sources/spectrum_oscillator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "engine/dsp/pitch.h"
#include "engine/dsp/pitch_sums.h"
#include "engine/signal_analysis.h"
#include "engine/values/oscillator_params.h"

namespace orlo {
namespace {

constexpr int kBlock = 32;
constexpr int kFullRate = 5;

// Inverts the pitch scale: one pitch unit spans 16 octaves above kPitchZeroHz, so one octave is
// 1/16 and doubling hz adds 0.0625.
float pitchForHz(double hz) {
    return static_cast<float>(std::log2(hz / kPitchZeroHz) / 16.0);
}

class SpectrumOscillatorTest : public ::testing::Test {
  protected:
    SpectrumOscillatorTest()
        : set1_(std::make_unique<SpectrumTable>()), set2_(std::make_unique<SpectrumTable>()) {
        set1_->Init();  // a plain sine on every level
        set2_->Init();
        osc_.Init(Wavetables::instance());
    }

    // Makes set 2 the second partial alone (an octave-up sine on low levels).
    void useOctaveForSet2() {
        // Only band 2 is set, to 127, and the bands are fixed, so set 2 holds the second partial
        // alone.
        std::array<std::uint8_t, SpectrumTable::kBands> bands{};
        bands[2] = 127;
        SpectrumBuildSettings settings;
        settings.fixedBands = true;
        ASSERT_TRUE(set2_->Build(bands, settings, 44100.0));
    }

    // Control runs at the start of every 32-sample sub-block with the fixture's two sets, then
    // Next draws one sample at a time.
    std::vector<float> render(const SpectrumControl& control, int samples) {
        std::vector<float> out;
        for (int n = 0; n < samples; ++n) {
            if (n % kBlock == 0) osc_.Control(control, *set1_, *set2_, kFullRate);
            out.push_back(osc_.Next());
        }
        return out;
    }

    std::unique_ptr<SpectrumTable> set1_;
    std::unique_ptr<SpectrumTable> set2_;
    SpectrumOscillator osc_;
};

TEST_F(SpectrumOscillatorTest, Key69WithCentredTuningPlays440Hz) {
    SpectrumControl control;
    // The tracking term is multiplied by zero, so only the base, fine-tune and semitone terms set
    // the pitch; mode 8 runs a single sub-oscillator, and a sine's crossings are counted over one
    // second. A relative error of 0.001 allows 0.44 Hz at 440 Hz.
    control.pitch =
        basePitch(48) + fineTunePitch(50) + spectrumSemitonePitch(48) + trackAmount(1) * 0.0f;
    control.mode = 8;
    const std::vector<float> out = render(control, 44100);
    EXPECT_NEAR(test::frequencyByCrossings(out, 44100.0) / 440.0, 1.0, 0.001);
}

// With no detune and no mode offsets every sub-oscillator plays the same
// sample, so a mode's output is the single one times its summing chain.
TEST_F(SpectrumOscillatorTest, ModesSumTheirSubOscillatorsWithFixedWeights) {
    // Each gain is the mode's chain of summing stages: mode 6 adds two equal samples and scales by
    // 0.91; mode 5 adds a third and scales by 0.87, giving (1.82 + 1) * 0.87 = 2.4534; mode 0
    // keeps adding one sample and scaling, through 1.05, 0.95 and 0.97.
    const std::pair<int, double> cases[] = {
        {8, 1.0},
        {6, 2.0 * 0.91},
        {5, (2.0 * 0.91 + 1.0) * 0.87},
        {0, ((((2.0 * 0.91 + 1.0) * 0.87 + 1.0) * 1.05 + 1.0) * 0.95 + 1.0) * 0.97},
    };
    SpectrumControl control;
    control.pitch = pitchForHz(220.0);
    for (const auto& [mode, gain] : cases) {
        control.mode = 8;
        // Reset before each render, so the single and the summed runs start from zero phases and
        // stay sample-aligned.
        osc_.Reset();
        const std::vector<float> single = render(control, 500);
        control.mode = mode;
        osc_.Reset();
        const std::vector<float> all = render(control, 500);
        for (int n = 0; n < 500; ++n) ASSERT_NEAR(all[n], single[n] * gain, 1e-5) << mode;
    }
}

TEST_F(SpectrumOscillatorTest, ModesSetRunningCountAndFrequencyRatios) {
    struct Case {
        int mode;
        int running;
        std::array<double, 6> ratios;  // of sub-oscillator k to sub-oscillator 1
    };
    // Ratios are of each sub-oscillator's increment to the first one's; sub-oscillators beyond the
    // running count expect 1 and are checked all the same.
    const Case cases[] = {
        {0, 6, {1, 1, 1, 1, 1, 1}},           {1, 6, {1, 0.5, 1, 0.5, 1, 0.5}},
        {2, 6, {1, 0.5, 0.25, 1, 0.5, 0.25}}, {3, 6, {1, 0.5, 0.25, 1.0 / 3, 1.0 / 16, 1.0 / 5}},
        {4, 4, {1, 0.5, 1, 0.5, 1, 1}},       {5, 3, {1, 1, 1, 1, 1, 1}},
        {6, 2, {1, 1, 1, 1, 1, 1}},           {7, 2, {1, 0.5, 1, 1, 1, 1}},
        {8, 1, {1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SpectrumOscillator::runningCount(c.mode), c.running);
        SpectrumControl control;
        control.pitch = pitchForHz(1000.0);
        control.mode = c.mode;
        osc_.Control(control, *set1_, *set2_, kFullRate);
        osc_.Control(control, *set1_, *set2_, kFullRate);
        for (int k = 0; k < SpectrumOscillator::kSubOscillators; ++k) {
            EXPECT_NEAR(static_cast<double>(osc_.increment(k)) / osc_.increment(0), c.ratios[k],
                        1e-4)
                << "mode " << c.mode << " sub " << k;
        }
    }
}

TEST_F(SpectrumOscillatorTest, DetuneMovesEachSubOscillatorByItsFactor) {
    const double factors[6] = {0.51, -0.51, 0.0, -1.01, 0.71, 0.3};
    SpectrumControl control;
    control.pitch = pitchForHz(500.0);
    control.detune = spectrumDetune(127);  // 1/16: the widest spread
    osc_.Control(control, *set1_, *set2_, kFullRate);
    osc_.Control(control, *set1_, *set2_, kFullRate);
    const double centre = Wavetables::instance().spectrumIncrement(control.pitch);
    // Detune 1/16 times 16 gives one octave per unit of factor, so sub-oscillator 0 (factor 0.51)
    // runs at 2^0.51, about 1.42 times the centre increment, and sub-oscillator 3 (factor -1.01)
    // at about 0.497 times.
    for (int k = 0; k < 6; ++k) {
        EXPECT_NEAR(osc_.increment(k) / centre, std::exp2(16.0 * control.detune * factors[k]), 2e-3)
            << k;
    }
}

TEST_F(SpectrumOscillatorTest, LevelFollowsPitchAndSpectrum) {
    struct Case {
        float pitch;
        float spectrum;
        int level;
    };
    // Level 0 starts at pitch 0.4375 and each level is 1/128 of pitch higher (an eighth of an
    // octave), so 0.4453125 is level 1 and 0.9296875 is 63; 0.3 clamps to 0, 1.0 clamps to 63 and
    // NaN gives 0. A lower spectrum value raises the level: at pitch 0.6, spectrum 0.5 gives 46
    // and spectrum 0 gives 63.
    const Case cases[] = {
        {0.4375f, 1.0f, 0}, {0.4453125f, 1.0f, 1}, {0.3f, 1.0f, 0},  {0.9296875f, 1.0f, 63},
        {1.0f, 1.0f, 63},   {0.6f, 0.0f, 63},      {0.6f, 0.5f, 46}, {std::nanf(""), 1.0f, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SpectrumOscillator::levelFor(c.pitch, c.spectrum), c.level)
            << c.pitch << " " << c.spectrum;
    }
}

// Levels are looked at on every other sub-block; a change crossfades over the
// next two sub-blocks and is complete at the following look.
TEST_F(SpectrumOscillatorTest, LevelChangeCrossfadesOverTwoSubBlocks) {
    SpectrumControl control;
    // The extra half places the pitch in the middle of level 10's step, away from either boundary.
    control.pitch = 0.4375f + 10.5f / 128.0f;  // level 10
    control.mode = 8;
    osc_.Control(control, *set1_, *set2_, kFullRate);  // first: no crossfade
    EXPECT_EQ(osc_.level(0), 10);
    EXPECT_EQ(osc_.next_level(0), 10);
    // This Control is not a look, so next_level stays 10 even though the pitch now maps to 20.
    control.pitch = 0.4375f + 20.5f / 128.0f;  // level 20, arriving on a block without a look
    osc_.Control(control, *set1_, *set2_, kFullRate);
    EXPECT_EQ(osc_.next_level(0), 10);
    for (int n = 0; n < kBlock; ++n) osc_.Next();
    // This Control is a look: level stays 10 while next_level becomes 20, and the crossfade runs
    // across the next two sub-blocks.
    osc_.Control(control, *set1_, *set2_, kFullRate);  // a look: crossfade starts
    EXPECT_EQ(osc_.level(0), 10);
    EXPECT_EQ(osc_.next_level(0), 20);
    for (int n = 0; n < kBlock; ++n) osc_.Next();
    // After one 32-sample sub-block of the two-sub-block fade the crossfade reads 0.5; after 64
    // samples it reads 1.0, and the next look then sets level to 20 as well.
    EXPECT_NEAR(osc_.crossfade(0), 0.5f, 1e-5);
    osc_.Control(control, *set1_, *set2_, kFullRate);
    for (int n = 0; n < kBlock; ++n) osc_.Next();
    EXPECT_NEAR(osc_.crossfade(0), 1.0f, 1e-5);
    osc_.Control(control, *set1_, *set2_, kFullRate);
    EXPECT_EQ(osc_.level(0), 20);
    EXPECT_EQ(osc_.next_level(0), 20);
}

// With set 1 a sine and set 2 its octave, morph m must give 0.333 * ((1 - m) sin t + m sin 2t),
// where t is taken from sub-oscillator 0's phase.
TEST_F(SpectrumOscillatorTest, MorphBlendsTheTwoSpectra) {
    useOctaveForSet2();
    for (float morph : {0.0f, 0.25f, 1.0f}) {
        SpectrumControl control;
        control.pitch = pitchForHz(200.0);
        control.mode = 8;
        control.morph = morph;
        osc_.Reset();
        for (int n = 0; n < 400; ++n) {
            if (n % kBlock == 0) osc_.Control(control, *set1_, *set2_, kFullRate);
            const float out = osc_.Next();
            if (n < kBlock) continue;  // the morph ramp from 0 settles in one sub-block
            // The phase counts 16777216 (2^24) steps per full cycle.
            const double t = 2.0 * std::numbers::pi * osc_.phase(0) / 16777216.0;
            const double expected =
                0.333 * ((1.0 - morph) * std::sin(t) + morph * std::sin(2.0 * t));
            ASSERT_NEAR(out, expected, 1e-3) << morph << " " << n;
        }
    }
}

// Every band set to 2, with free and with fixed bands, must still give a tone whose RMS matches a
// sine of peak 0.333 (about 0.2355) at low, middle and high pitches.
TEST_F(SpectrumOscillatorTest, SpectrumWithEveryBandBelowThreeStillSounds) {
    std::array<std::uint8_t, SpectrumTable::kBands> bands{};
    bands.fill(2);
    for (bool fixed : {false, true}) {
        SpectrumBuildSettings settings;
        settings.fixedBands = fixed;
        ASSERT_TRUE(set1_->Build(bands, settings, 44100.0));
        ASSERT_TRUE(set2_->Build(bands, settings, 44100.0));
        for (double hz : {30.0, 440.0, 5000.0}) {
            SpectrumControl control;
            control.pitch = pitchForHz(hz);
            control.mode = 8;
            osc_.Reset();
            EXPECT_NEAR(test::rms(render(control, 8192)), 0.333 / std::sqrt(2.0), 0.01) << hz;
        }
    }
}

// Reset must zero all six phases, and the next Control must take the level for the new pitch at
// once, with level equal to next_level rather than starting a crossfade.
TEST_F(SpectrumOscillatorTest, ResetZeroesPhasesAndSkipsTheCrossfade) {
    SpectrumControl control;
    control.pitch = 0.5f;
    render(control, 300);
    osc_.Reset();
    for (int k = 0; k < 6; ++k) EXPECT_EQ(osc_.phase(k), 0u);
    control.pitch = 0.7f;
    osc_.Control(control, *set1_, *set2_, kFullRate);
    EXPECT_EQ(osc_.level(0), osc_.next_level(0));
    EXPECT_EQ(osc_.level(0), SpectrumOscillator::levelFor(0.7f, 1.0f));
}

}  // namespace
}  // namespace orlo
