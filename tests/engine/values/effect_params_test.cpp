// Stored effect values into engine units: the part effects' program
// parameters and the master effect settings.
#include "engine/values/effect_params.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/dsp/one_pole.h"

namespace orlo {
namespace {

// One conversion: a parameter, its stored byte and the expected engine value.
struct ConversionCase {
    ParamId id;
    float byte;
    float value;
};

class EffectConversionTest : public testing::TestWithParam<ConversionCase> {};

// The tolerance is 1e-5 relative plus 1e-7 absolute, so expectations of zero can still pass.
TEST_P(EffectConversionTest, ConvertsTheStoredValue) {
    const ConversionCase& c = GetParam();
    ASSERT_TRUE(EffectParams::converts(c.id));
    EXPECT_NEAR(EffectParams::convert(c.id, c.byte), c.value, std::fabs(c.value) * 1e-5 + 1e-7)
        << toIndex(c.id) << " byte " << c.byte;
}

// One-pole feedback coefficient for a cutoff at 44100 Hz. t is 1 at 0 Hz, giving -1, and t grows
// with frequency, which moves the result toward zero.
float onePole(double hz) {
    const double t = 2.0 - std::cos(2.0 * std::numbers::pi * hz / 44100.0);
    return static_cast<float>(std::sqrt(t * t - 1.0) - t);
}

// Switches turn any nonzero byte into 1, and DistortionType clamps 9 to 3. The distortion cutoff
// runs from 40 to 10240 Hz, eight octaves over 127 bytes; the delay cutoff is 345 Hz at 0 and
// three octaves up, 2760 Hz, at 64. ChorusFeedback maps 0, 64 and 127 to -0.99, 0 and about 0.975.
INSTANTIATE_TEST_SUITE_P(
    Ids, EffectConversionTest,
    testing::Values(
        ConversionCase{ParamId::DistortionOn, 0, 0}, ConversionCase{ParamId::DistortionOn, 5, 1},
        ConversionCase{ParamId::DelayOn, 127, 1}, ConversionCase{ParamId::ChorusOn, 1, 1},
        ConversionCase{ParamId::DistortionType, 3, 3},
        ConversionCase{ParamId::DistortionType, 9, 3},
        ConversionCase{ParamId::DistortionCutoff, 0, onePole(40.0)},
        ConversionCase{ParamId::DistortionCutoff, 127, onePole(10240.0)},
        ConversionCase{ParamId::DistortionTone, 45, 45 / 127.0f},
        ConversionCase{ParamId::DistortionLevel, 0, 0.1f},
        ConversionCase{ParamId::DistortionLevel, 127, 1.0f},
        ConversionCase{ParamId::DistortionDrive, 0, 0.25118864f * 0.03125f},
        ConversionCase{ParamId::DistortionDrive, 127, 1000.0f * 0.03125f},
        ConversionCase{ParamId::DelayType, 2, 2}, ConversionCase{ParamId::DelayTime1, 127, 0.9801f},
        ConversionCase{ParamId::DelayTime2, 58, 0.20441791f},
        ConversionCase{ParamId::DelayFeedback, 127, 0.99f},
        ConversionCase{ParamId::DelayLevel, 62, 62 / 127.0f},
        ConversionCase{ParamId::DelayCutoff, 0, onePole(345.0)},
        ConversionCase{ParamId::DelayCutoff, 64, onePole(2760.0)},
        ConversionCase{ParamId::DelayTempoSync, 1, 1}, ConversionCase{ParamId::ChorusType, 1, 1},
        ConversionCase{ParamId::ChorusRate, 127, 0.8f},
        ConversionCase{ParamId::ChorusSpread, 70, 70},
        ConversionCase{ParamId::ChorusDelay, 0, 2e-05f},
        ConversionCase{ParamId::ChorusDelay, 127, 1.00002f},
        ConversionCase{ParamId::ChorusDepth, 60, 0.10544903f},
        ConversionCase{ParamId::ChorusFeedback, 0, -0.99f},
        ConversionCase{ParamId::ChorusFeedback, 64, 0.0f},
        ConversionCase{ParamId::ChorusFeedback, 127, 0.9745312f},
        ConversionCase{ParamId::ChorusLevel, 127, 1.0f}));

// With sync on, the note index round(10 b / 127) picks a tick length. Byte 6 gives 0.47, which
// rounds to 0 (8 ticks); byte 7 gives 0.55, which rounds to 1 (12 ticks); byte 64 gives 5.04,
// which rounds to 5 (36 ticks).
TEST(EffectParamsTest, SyncedDelayTimesAreNoteLengthsInTicks) {
    struct Case {
        float byte;
        float ticks;
    };
    // Note value round(10 b / 127): 0 "1/32t" (8 ticks) .. 10 "1/4" (96).
    for (const Case& c : {Case{0, 8}, Case{6, 8}, Case{7, 12}, Case{64, 36}, Case{127, 96}}) {
        EXPECT_EQ(EffectParams::delayTime(c.byte, true), c.ticks) << c.byte;
    }
}

// converts must refuse Volume and these indexes.
TEST(EffectParamsTest, OtherIdsAreNotEffectParameters) {
    for (ParamId id : {ParamId::Volume, paramIdFromIndex(297), paramIdFromIndex(314),
                       paramIdFromIndex(318), paramIdFromIndex(277)}) {
        EXPECT_FALSE(EffectParams::converts(id)) << toIndex(id);
    }
}

// A master setting, its stored byte and the expected value.
struct MasterCase {
    MasterSetting setting;
    float byte;
    float value;
};

class MasterConversionTest : public testing::TestWithParam<MasterCase> {};

TEST_P(MasterConversionTest, ConvertsTheStoredValue) {
    const MasterCase& c = GetParam();
    EXPECT_NEAR(EffectParams::masterSetting(c.setting, c.byte), c.value,
                std::fabs(c.value) * 1e-5 + 1e-7)
        << toIndex(c.setting) << " byte " << c.byte;
}

// ReverbPredelay runs from 1 to 4411, and ReverbTime rises from 0.05 at 0 to 0.05 * 6208.4 at 126,
// while 127 selects kEndlessSeconds. Structure, Fusion, Damping and ChorusFeedback carry a 1e-7
// offset on top of their scaled byte.
INSTANTIATE_TEST_SUITE_P(
    Settings, MasterConversionTest,
    testing::Values(MasterCase{MasterSetting::ReverbPredelay, 0, 1},
                    MasterCase{MasterSetting::ReverbPredelay, 127, 4411},
                    MasterCase{MasterSetting::ReverbPredelay, 57, 1980},
                    MasterCase{MasterSetting::ReverbTime, 0, 0.05f},
                    MasterCase{MasterSetting::ReverbTime, 50, 1.6f},
                    MasterCase{MasterSetting::ReverbTime, 126, 0.05f * 6208.3766f},
                    MasterCase{MasterSetting::ReverbTime, 127, EffectParams::kEndlessSeconds},
                    MasterCase{MasterSetting::ReverbSize, 0, 1},
                    MasterCase{MasterSetting::ReverbSize, 127, 100},
                    MasterCase{MasterSetting::ReverbStructure, 0, 1e-7f},
                    MasterCase{MasterSetting::ReverbFusion, 127, 1.0000001f},
                    MasterCase{MasterSetting::ReverbDamping, 64, 64 / 127.0f + 1e-7f},
                    MasterCase{MasterSetting::ChorusRate, 127, 0.8f},
                    MasterCase{MasterSetting::ChorusSpread, 127, 0.1f},
                    MasterCase{MasterSetting::ChorusDelay, 127, 1.0f},
                    MasterCase{MasterSetting::ChorusDepth, 64, 0.12797607f},
                    MasterCase{MasterSetting::ChorusFeedback, 0, 1e-7f},
                    MasterCase{MasterSetting::ChorusFeedback, 127, 0.9900001f},
                    MasterCase{MasterSetting::ReverbOn, 1, 1},
                    MasterCase{MasterSetting::ChorusPreset, 12, 12}));

// Audible cutoffs give a feedback strictly between -1 and 0 and a gain of 1 + feedback. From
// 22000.5 Hz up, fromFrequency returns gain 1 and feedback 0, so the signal passes through
// unchanged.
TEST(OnePoleTest, HasUnityGainAtZeroHertzAndIsBypassedAbove22kHz) {
    for (double hz : {20.0, 345.0, 5000.0, 21999.0}) {
        const OnePole p = OnePole::fromFrequency(hz);
        EXPECT_LT(p.feedback, 0.0f) << hz;
        EXPECT_GT(p.feedback, -1.0f) << hz;
        EXPECT_FLOAT_EQ(p.gain, 1.0f + p.feedback) << hz;
    }
    for (double hz : {22000.5, 22080.0, 1e6}) {
        const OnePole p = OnePole::fromFrequency(hz);
        EXPECT_EQ(p.gain, 1.0f);
        EXPECT_EQ(p.feedback, 0.0f);
    }
}

}  // namespace
}  // namespace orlo
