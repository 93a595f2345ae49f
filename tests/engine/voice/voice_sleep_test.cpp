// Silent voices sleep: once a voice's key is up, a released envelope holds its
// volume at rest and its output stayed below -120 dBFS for a sub-block, it is
// no longer rendered until it sounds again. Each case plays the same script
// through two engines, one letting silent voices sleep and one rendering
// every voice in full, and compares their outputs sample by sample: they
// must agree within -100 dB, while voices do fall silent (or, where the
// volume is not held at rest, never do).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine_fixture.h"
#include "engine/voice/voice_test_program.h"

namespace orlo {
namespace {

using test::levelEnvelopeProgram;
using test::makeEngine;
using test::setParam;
using test::Setting;
using test::source;

constexpr float kAgreement = 1e-5f;  // -100 dB
constexpr int kBlocks = 900;

struct SleepCase {
    std::string name;
    std::vector<Setting> extra;  // on top of the level-envelope program
    bool fallsSilent;
};

std::ostream& operator<<(std::ostream& os, const SleepCase& c) {
    return os << c.name;
}

struct Rendering {
    std::vector<float> out;
    int silentVoiceBlocks = 0;  // sub-blocks x voices marked silent
};

// Part 0 (three voices) plays two chords that reuse its slots, part 1 (two
// voices, rendering at half the rate) a bass note; then the level envelope
// loses its slot while every voice is silent, so the voices sound again.
Rendering play(const SleepCase& c, bool sleep) {
    auto engine = makeEngine();
    engine->setVoiceSleep(sleep);
    test::setVoiceLayout(*engine, {3, 2});
    for (int part : {0, 1}) test::loadProgram(*engine, part, levelEnvelopeProgram(), c.extra);
    setParam(*engine, 1, ParamId::SampleDivide, 1);
    Rendering run;
    std::vector<float> block(SynthEngine::kBlockSamples);
    for (int b = 0; b < kBlocks; ++b) {
        if (b == 0) {
            for (int key : {48, 55, 60}) engine->noteOn(0, key, 100);
            engine->noteOn(1, 36, 90);
        }
        if (b == 60) {
            for (int key : {48, 55, 60}) engine->noteOff(0, key, 64);
            engine->noteOff(1, 36, 64);
        }
        if (b == 400) {
            for (int key : {50, 57, 62}) engine->noteOn(0, key, 110);
        }
        if (b == 430) {
            for (int key : {50, 57, 62}) engine->noteOff(0, key, 64);
        }
        if (b == 800) setParam(*engine, 0, modSourceId(1), 0);  // the slot is off
        engine->controlBlock();
        engine->renderBlock(block.data());
        run.out.insert(run.out.end(), block.begin(), block.end());
        for (int s = 0; s < engine->voiceCount(); ++s) {
            run.silentVoiceBlocks += engine->voice(s).control.silent;
        }
    }
    return run;
}

class VoiceSleepTest : public ::testing::TestWithParam<SleepCase> {};

TEST_P(VoiceSleepTest, SleepingRendersWhatFullRenderingDoesWithin100dB) {
    const SleepCase& c = GetParam();
    const Rendering sleeping = play(c, true);
    const Rendering full = play(c, false);
    ASSERT_EQ(sleeping.out.size(), full.out.size());
    float worst = 0.0f;
    size_t worstAt = 0;
    for (size_t i = 0; i < full.out.size(); ++i) {
        const float d = std::fabs(sleeping.out[i] - full.out[i]);
        if (d > worst) {
            worst = d;
            worstAt = i;
        }
    }
    EXPECT_LE(worst, kAgreement) << "at frame " << worstAt / SynthEngine::kChannels;
    // Both engines mark the same voices silent; only one of them skips them.
    EXPECT_EQ(sleeping.silentVoiceBlocks, full.silentVoiceBlocks);
    if (c.fallsSilent) {
        EXPECT_GT(sleeping.silentVoiceBlocks, 1000);
    } else {
        EXPECT_EQ(sleeping.silentVoiceBlocks, 0);
    }
    // The script sounds after every silent stretch: the last chord and the
    // voices woken when the envelope lost its slot.
    const auto loud = [](const std::vector<float>& out, int firstBlock, int lastBlock) {
        float peak = 0.0f;
        for (int i = firstBlock * SynthEngine::kBlockSamples;
             i < lastBlock * SynthEngine::kBlockSamples; ++i) {
            peak = std::max(peak, std::fabs(out[i]));
        }
        return peak;
    };
    EXPECT_GT(loud(sleeping.out, 400, 430), 1e-2f);
    EXPECT_GT(loud(sleeping.out, 810, kBlocks), 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, VoiceSleepTest,
    ::testing::Values(SleepCase{"level_envelope", {}, true},
                      // Every source whose state carries from one note to the next: synced
                      // and frequency-modulated oscillators with wave modulation, the
                      // sub-oscillator, the spectrum oscillator, pink noise read by a
                      // "Random" LFO on the pitch, and the processors after them.
                      SleepCase{
                          "every_source_and_processor",
                          test::plus(test::everySourceSettings(),
                                     {{ParamId::ShaperInput, source(SourceSlot::RingModulator)},
                                      {ParamId::WaveDelayInput1, source(SourceSlot::Shaper)},
                                      {ParamId::Filter2Input, source(SourceSlot::WaveDelay)},
                                      {ParamId::FormantInput, source(SourceSlot::Filter2)},
                                      {ParamId::AmpInputB, source(SourceSlot::FormantFilter)},
                                      {ParamId::Lfo1Wave, 6},  // Random
                                      {ParamId::Lfo1Rate, 90},
                                      {modSourceId(2), 9},  // LFO 1
                                      {modDestId(2), 0},    // Pitch
                                      {modAmountId(2), 80},
                                      {ParamId::Glide, 40}}),
                          true},
                      SleepCase{"part_effects_on",
                                {{ParamId::DistortionOn, 1},
                                 {ParamId::DistortionDrive, 40},
                                 {ParamId::DistortionTone, 64},
                                 {ParamId::DistortionCutoff, 100},
                                 {ParamId::DistortionLevel, 100},
                                 {ParamId::DelayOn, 1},
                                 {ParamId::DelayTime1, 30},
                                 {ParamId::DelayTime2, 40},
                                 {ParamId::DelayFeedback, 80},
                                 {ParamId::DelayLevel, 90},
                                 {ParamId::ChorusOn, 1},
                                 {ParamId::ChorusRate, 40},
                                 {ParamId::ChorusDepth, 60},
                                 {ParamId::ChorusDelay, 40},
                                 {ParamId::ChorusLevel, 90}},
                                true},
                      // Envelope 1 toggled by LFO 2 can rise again by itself: it never
                      // holds the volume at rest.
                      SleepCase{"lfo_triggered_level_envelope",
                                {{ParamId::Eg1Trigger, 4}, {ParamId::Lfo2Rate, 100}},
                                false},
                      // Without a slot from an envelope to the volume nothing holds it.
                      SleepCase{"no_level_envelope", {{modSourceId(1), 0}}, false}),
    [](const ::testing::TestParamInfo<SleepCase>& info) { return info.param.name; });

}  // namespace
}  // namespace orlo
