// Wave delay: tuning of the loop against the note, fractional reading,
// damping, feedback levels, the limiter and the voice-start length.
#include "engine/processors/wave_delay.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/dsp/pitch.h"
#include "engine/frequency_response.h"
#include "engine/tables/soft_clip_tables.h"
#include "engine/tables/wave_delay_tables.h"

namespace orlo {
namespace {

constexpr double kRate = 44100.0;
constexpr int kFullRate = 5;

float keyPitch(int key) {
    return kPitchA440 + static_cast<float>(key - 69) / 192.0f;
}

double noteHz(int key) {
    return 440.0 * std::exp2((key - 69) / 12.0);
}

class WaveDelayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SoftClipTables::init();
        WaveDelayTables::init();
        delay_.Init();
        line_.fill(0.0f);
    }

    // Runs the delay with input A on the "(open)" cell, fed from `input`.
    std::vector<float> run(const WaveDelayControl& c, const std::vector<float>& input,
                           int samples) {
        std::vector<float> out;
        for (int n = 0; n < samples; ++n) {
            if (n % 32 == 0) delay_.Control(c, kFullRate);
            bus_[SourceSlot::Open] = n < static_cast<int>(input.size()) ? input[n] : 0.0f;
            out.push_back(delay_.Process(line_, bus_, limiter_));
        }
        return out;
    }

    WaveDelay delay_;
    WaveDelay::Line line_{};
    VoiceBus bus_;
    const SoftClipTables::Table& limiter_ = SoftClipTables::instance()[SoftClip::C];
};

// A plucked loop (input B = the wave delay's own output) sounds the note:
// its period matches the key within 0.1 % over the keyboard, bright or damped.
TEST_F(WaveDelayTest, TheLoopPeriodFollowsTheKey) {
    delay_.inputA = SourceSlot::Open;
    delay_.inputB = SourceSlot::WaveDelay;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    for (int key : {33, 45, 57, 69, 81, 93}) {
        for (float cutoff : {0.0f, 0.5f, 1.0f}) {
            SetUp();
            delay_.inputA = SourceSlot::Open;
            delay_.inputB = SourceSlot::WaveDelay;
            WaveDelayControl c;
            c.pitch = keyPitch(key);
            c.cutoff = cutoff;
            c.feedback = 1.0f;
            c.level = 1.0f;
            delay_.Start(c.pitch);
            const double period = kRate / noteHz(key);
            std::vector<float> burst(static_cast<std::size_t>(period));
            for (float& v : burst) v = noise(random);
            const auto out = run(c, burst, 12288);
            const std::vector<float> tail(out.begin() + 4096, out.end());
            const double measured = test::periodBySpectrum(tail, period);
            EXPECT_NEAR(measured / period, 1.0, 0.001) << "key " << key << " cutoff " << cutoff;
        }
    }
}

// Without feedback an impulse comes out spread over the two samples around
// the fractional length, centred (with the damping's half) on length + d.
TEST_F(WaveDelayTest, AnImpulseReturnsAfterTheFractionalLength) {
    delay_.inputA = SourceSlot::Open;
    delay_.inputB = SourceSlot::Filter1;  // a silent cell
    WaveDelayControl c;
    c.pitch = keyPitch(57);
    c.cutoff = 0.3f;
    c.level = 1.0f;
    delay_.Control(c, kFullRate);
    delay_.Start(c.pitch);
    const float length = delay_.length().value();
    const float d = WaveDelay::dampingFor(c.cutoff, 0);
    ASSERT_NE(length, std::floor(length));
    const auto out = run(c, {1.0f}, 1024);
    double sum = 0.0;
    double centre = 0.0;
    for (std::size_t n = 0; n < out.size(); ++n) {
        sum += out[n];
        centre += n * static_cast<double>(out[n]);
    }
    EXPECT_NEAR(sum, 1.0, 1e-4);
    EXPECT_NEAR(centre / sum, length + d, 1e-3);
    EXPECT_EQ(out[static_cast<int>(length) - 1], 0.0f);
    EXPECT_EQ(out[static_cast<int>(length) + 3], 0.0f);
}

TEST_F(WaveDelayTest, LengthIsOnePeriodLessTheDampingDelay) {
    const WaveDelayTables& t = WaveDelayTables::instance();
    for (int key : {21, 60, 69, 108}) {
        const double period = kRate / noteHz(key);
        EXPECT_NEAR(t.length(keyPitch(key)) / period, 1.0, 1e-4) << key;
        EXPECT_NEAR(WaveDelay::lengthFor(keyPitch(key), 0.3f), t.length(keyPitch(key)) - 0.3f,
                    1e-3);
    }
    // Below about 21.5 Hz the line is full: 2047 samples.
    EXPECT_FLOAT_EQ(t.length(0.0f), 2047.0f);
    EXPECT_FLOAT_EQ(t.length(-1.0f), 2047.0f);
    EXPECT_FLOAT_EQ(WaveDelay::lengthFor(std::nanf(""), 0.0f), 2047.0f);
    EXPECT_GE(WaveDelay::lengthFor(3.0f, 0.52f), 1.0f);
}

// Voice start: the length jumps to the note (no ramp) and later sub-blocks
// ramp from there.
TEST_F(WaveDelayTest, AVoiceStartSetsTheLengthAtOnce) {
    WaveDelayControl c;
    c.pitch = keyPitch(40);
    c.cutoff = 0.2f;
    delay_.Control(c, kFullRate);
    delay_.Start(keyPitch(76));
    const float expected = WaveDelay::lengthFor(keyPitch(76), WaveDelay::dampingFor(0.2f, 0));
    EXPECT_FLOAT_EQ(delay_.length().value(), expected);
    EXPECT_FLOAT_EQ(delay_.length().target(), expected);
    c.pitch = keyPitch(76);
    delay_.Control(c, kFullRate);
    EXPECT_FLOAT_EQ(delay_.length().value(), expected);
}

TEST_F(WaveDelayTest, DampingAndFeedbackFollowTheDecayCurve) {
    const auto e = [](double u) {
        const double t = 0.005 * std::exp2(128.0 * u / 10.6666667);
        return std::exp(std::log(0.2) / (441.0 * t));
    };
    struct Case {
        float value;
        int sample;
    };
    const Case cases[] = {{0.0f, 0}, {0.25f, 0}, {0.5f, 1}, {0.75f, 2}, {1.0f, 0}};
    for (const Case& k : cases) {
        const double u = k.value + 0.0416667 * k.sample;
        EXPECT_NEAR(WaveDelay::dampingFor(k.value, k.sample), 1.0 - e(u), 2e-3) << k.value;
        EXPECT_NEAR(WaveDelay::feedbackLevelFor(k.value, k.sample), std::min(e(u), 1.0), 2e-3);
        if (k.value > 0.0f) {
            EXPECT_NEAR(WaveDelay::feedbackLevelFor(-k.value, k.sample), -std::min(e(u), 1.0),
                        2e-3);
        }
    }
    EXPECT_LE(WaveDelay::feedbackLevelFor(5.0f, 2), 1.0f);
    EXPECT_GE(WaveDelay::feedbackLevelFor(-5.0f, 2), -1.0f);
}

// "Limit" passes the output through soft-clip table C: at most 0.95, with
// small signals unchanged.
// The control step keeps the targets of its last inputs. Along a run that
// changes each input alone (and back), the rate division too, with a voice
// start and a new Init between, every step must aim where a fresh delay aims.
TEST_F(WaveDelayTest, EveryControlAimsAtTheTargetsOfItsOwnInputs) {
    struct Step {
        float pitch, cutoff, feedback;
        int divide;
        bool init = false;  // Init before this step
    };
    const float a = keyPitch(57);
    const float b = keyPitch(81);
    const std::vector<Step> steps = {
        {a, 0.5f, 0.8f, 0},  {a, 0.5f, 0.8f, 0},          {b, 0.5f, 0.8f, 0},
        {a, 0.5f, 0.8f, 0},  {a, 0.9f, 0.8f, 0},          {a, 0.5f, 0.8f, 0},
        {a, 0.5f, -0.8f, 0}, {a, 0.5f, 0.8f, 0},          {a, 0.5f, 0.8f, 1},
        {a, 0.5f, 0.8f, 2},  {a, 0.5f, 0.8f, 0},          {a, 0.5f, 0.8f, 0, true},
        {b, 0.2f, 0.3f, 1},  {b, 0.2f, 0.3f, 1},          {b, 0.2f, -0.0f, 1},
        {b, 0.2f, 0.0f, 1},  {b, std::nanf(""), 0.0f, 1}, {b, 0.2f, 0.0f, 1},
    };
    auto bits = [](float x) { return std::bit_cast<std::uint32_t>(x); };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        if (s.init) delay_.Init();
        if (i == 6) delay_.Start(s.pitch);
        WaveDelayControl c;
        c.pitch = s.pitch;
        c.cutoff = s.cutoff;
        c.feedback = s.feedback;
        c.level = 0.5f;
        c.sampleDivide = s.divide;
        delay_.Control(c, kFullRate);
        WaveDelay fresh;
        fresh.Init();
        fresh.Control(c, kFullRate);
        EXPECT_EQ(bits(delay_.damping().target()), bits(fresh.damping().target())) << i;
        EXPECT_EQ(bits(delay_.length().target()), bits(fresh.length().target())) << i;
        EXPECT_EQ(bits(delay_.levelB().target()), bits(fresh.levelB().target())) << i;
    }
}

TEST_F(WaveDelayTest, TheLimiterHoldsTheOutputBelow095) {
    delay_.inputA = SourceSlot::Open;
    delay_.inputB = SourceSlot::Filter1;
    WaveDelayControl c;
    c.pitch = keyPitch(69);
    c.cutoff = 1.0f;
    c.level = 1.0f;
    c.limit = true;
    std::vector<float> input(400, 3.0f);
    input[300] = 0.01f;
    input[301] = 0.01f;
    const auto out = run(c, input, 600);
    float peak = 0.0f;
    for (float v : out) peak = std::max(peak, std::abs(v));
    EXPECT_NEAR(peak, 0.95f, 1e-3f);
    // The two small samples come back one period (100.2 samples) later.
    EXPECT_NEAR(out[401], 0.01f, 5e-4f);
}

}  // namespace
}  // namespace orlo
