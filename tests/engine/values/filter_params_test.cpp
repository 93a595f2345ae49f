// Program byte to engine value conversions of the ring modulator, mixer, wave
// delay, shaper, filters and formant filter.
#include "engine/values/filter_params.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/processors/formant_filter.h"
#include "engine/processors/multimode_filter.h"

namespace orlo {
namespace {

// An offset added to the continuous values, so a zero byte converts to 1e-7, not 0; choice values
// such as types and shapes don't carry it.
constexpr double kBias = 1e-7;

struct Case {
    ParamId id;
    float stored;
    double expected;
};

// Most values are byte / 127. Drive spans 10^-0.5 to 10^1.5, or -10 to +30 dB, so byte 31.75, a
// quarter of the way, is 0 dB. Semitone is (byte - 48) / 192, tune is centred on 50 with 100
// giving 1/192, and the type and shape choices clamp at 7 and 15.
TEST(FilterParamsTest, ConvertsStoredBytesToEngineValues) {
    const Case cases[] = {
        {ParamId::Filter1Cutoff, 127, 1.0 + kBias},
        {ParamId::Filter2Cutoff, 76, 76 / 127.0 + kBias},
        {ParamId::Filter1Reso, 0, kBias},
        {ParamId::Filter2Shift, 64, 64 / 127.0 + kBias},
        {ParamId::Filter1Track, 64, 64 / 127.0 + kBias},
        {ParamId::Filter2Track, 127, 1.0 + kBias},
        {ParamId::Filter1Drive, 0, std::pow(10.0, -0.5) + kBias},
        {ParamId::Filter2Drive, 127, std::pow(10.0, 1.5) + kBias},
        {ParamId::Filter1Drive, 31.75f, 1.0 + kBias},  // 0 dB
        {ParamId::Filter1Type, 6, 6},
        {ParamId::Filter2Type, 3, 3},
        {ParamId::Filter1Type, 100, 7},
        {ParamId::MixerLevel1, 45, 45 / 127.0 + kBias},
        {ParamId::MixerLevel5, 0, kBias},
        {ParamId::ShaperLevel, 127, 1.0 + kBias},
        {ParamId::ShaperShape, 12, 12},
        {ParamId::ShaperShape, 40, 15},
        {ParamId::WaveDelayLevel, 64, 64 / 127.0 + kBias},
        {ParamId::WaveDelayCutoff, 0, kBias},
        {ParamId::WaveDelayFeedback, 127, 1.0 + kBias},
        {ParamId::WaveDelayTrack, 1, 1.0 + kBias},
        {ParamId::WaveDelayTrack, 0, kBias},
        {ParamId::VoiceLimit, 1, 1.0 + kBias},
        {ParamId::WaveDelaySemitone, 60, 12 / 192.0 + kBias},
        {ParamId::WaveDelaySemitone, 0, -48 / 192.0 + kBias},
        {ParamId::WaveDelayTune, 100, 1 / 192.0 + kBias},
        {ParamId::WaveDelayTune, 50, kBias},
        {ParamId::Formant1Freq, 49, 49 / 127.0 + kBias},
        {ParamId::Formant3Level, 85, 85 / 127.0 + kBias},
        {ParamId::FormantDepth, 127, 1.0 + kBias},
        {ParamId::FormantType, 1, 1},
        {ParamId::FormantType, 0, 0},
    };
    for (const Case& c : cases) {
        const auto v = voiceProcessorParamValue(c.id, c.stored);
        ASSERT_TRUE(v.has_value()) << toIndex(c.id);
        // A relative tolerance, so large drive values are held to the same precision as small
        // ones.
        EXPECT_NEAR(*v, c.expected, 2e-6 * (1 + std::abs(c.expected)))
            << toIndex(c.id) << " " << c.stored;
    }
}

// Ids of other modules give no value at all, rather than a converted number.
TEST(FilterParamsTest, LeavesOtherModulesIdsAlone) {
    for (ParamId id : {ParamId::Volume, ParamId::Osc1Wave, ParamId::Filter1Input,
                       ParamId::RingInputA, ParamId::Lfo1Rate, ParamId::WaveDelayFm}) {
        EXPECT_FALSE(voiceProcessorParamValue(id, 10).has_value()) << toIndex(id);
    }
}

// Choice converters round and clamp: -3 and NaN give 0, and 6.6 gives the top type, 7. The
// *FromValue functions map any float to a member, including 1e30 and NaN.
TEST(FilterParamsTest, ChoicesStayInsideTheirMenus) {
    EXPECT_EQ(filterTypeValue(-3), 0.0f);
    EXPECT_EQ(filterTypeValue(std::nanf("")), 0.0f);
    EXPECT_EQ(filterTypeValue(6.6f), 7.0f);
    EXPECT_EQ(shaperCurveValue(127), 15.0f);
    EXPECT_EQ(formantTypeValue(5), 1.0f);
    // What the filters read from a type cell, whatever it holds.
    EXPECT_EQ(filterTypeFromValue(3.4f), FilterType::Notch12);
    EXPECT_EQ(filterTypeFromValue(1e30f), FilterType::LowPass18);
    EXPECT_EQ(filterTypeFromValue(std::nanf("")), FilterType::LowPass24);
    EXPECT_EQ(formantTypeFromValue(1.0f), FormantType::Notch);
}

}  // namespace
}  // namespace orlo
