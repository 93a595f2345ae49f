// The effects inside the output stage and the engine: the "On" switches,
// reverb sends without the reverb, the master chorus's return, clearing the
// effect lines, the tempo and "MIDI" switch of the synced delay, the reverb's
// recomputation on settings and rate, and the master effect conversions.
#include "engine/effects/part_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/effects/output_stage.h"
#include "engine/engine_fixture.h"
#include "engine/tables/prime_table.h"
#include "engine/values/effect_params.h"
#include "params/effect_presets.h"

namespace orlo {
namespace {

using test::makeEngine;
using test::setParam;

// An output stage with part 0 playing: the stage and the parts on the heap.
struct StageFixture {
    // Builds a stage where only part 0 plays, every part has its modules switched off at full
    // level and centre pan, both master returns are at 1, and the reverb and chorus hold preset 0;
    // each fixture starts from the same seed, so renders repeat exactly.
    StageFixture()
        : stage(std::make_unique<OutputStage>()),
          parts(std::make_unique<OutputStage::Parts>()),
          out(OutputStage::kFrames * OutputStage::kChannels) {
        active.fill(false);
        active[0] = true;
        // Volume 1 and centre pan keep the master pair from scaling or skewing the parts.
        master.current[toIndex(MasterSetting::Volume)] = 1.0f;
        master.current[toIndex(MasterSetting::Pan)] = 0.5f;
        for (Part& p : *parts) {
            // The AllOff mask keeps each part's effects out unless a test clears a bit.
            p.moduleMask = VoiceModule::AllOff;
            p.mixer.values[toIndex(PartSetting::Level)] = 1.0f;
            p.mixer.values[toIndex(PartSetting::Pan)] = 0.5f;
        }
        setMaster(toIndex(MasterSetting::ReverbReturn), 1.0f);
        setMaster(toIndex(MasterSetting::ChorusReturn), 1.0f);
        const EffectPreset& reverb = EffectPresets::reverb()[0];
        // Each target maps a master setting to an index in the preset's values; the byte there
        // goes through masterSetting like an incoming setting.
        for (const auto& t : EffectPresets::kReverbTargets) {
            setMasterByte(t.setting, reverb.values[t.valueIndex]);
        }
        const EffectPreset& chorus = EffectPresets::chorus()[0];
        for (const auto& t : EffectPresets::kChorusTargets) {
            setMasterByte(t.setting, chorus.values[t.valueIndex]);
        }
        // The settings were written straight into master.current, so the stage is asked to rebuild
        // the reverb from them.
        stage->requestReverbUpdate();
    }
    // Writes the current value directly, with no ramp, so it takes effect on the next render.
    void setMaster(int setting, float value) { master.current[setting] = value; }
    void setMasterByte(MasterSetting s, float byte) {
        master.current[toIndex(s)] = EffectParams::masterSetting(s, byte);
    }
    Part& part() { return (*parts)[0]; }
    void setSends(float reverb, float chorus) {
        part().mixer.values[toIndex(PartSetting::ReverbSend)] = reverb;
        part().mixer.values[toIndex(PartSetting::ChorusSend)] = chorus;
    }
    void setEffect(ParamId id, float byte) {
        // Converts a stored byte into the part's current value, as it would be held after a
        // program change.
        part().params.current[toIndex(id)] = EffectParams::convert(id, byte);
    }
    // Renders blocks of noise (or silence) on part 0; returns pair 0, interleaved.
    std::vector<float> render(int blocks, bool noise = true) {
        std::vector<float> pair0;
        for (int b = 0; b < blocks; ++b) {
            for (StereoFrame& f : part().buffer) {
                seed = seed * 1664525u + 1013904223u;
                const float x = noise ? static_cast<float>(seed >> 8) / 16777216.0f - 0.5f : 0.0f;
                f = {x, -0.5f * x};
            }
            stage->render(*parts, active, master, out.data());
            for (int n = 0; n < OutputStage::kFrames; ++n) {
                // Only the first output pair, interleaved left and right, is kept.
                pair0.push_back(out[n * OutputStage::kChannels]);
                pair0.push_back(out[n * OutputStage::kChannels + 1]);
            }
        }
        return pair0;
    }

    std::unique_ptr<OutputStage> stage;
    std::unique_ptr<OutputStage::Parts> parts;
    std::array<bool, OutputStage::kParts> active{};
    MasterParams master;
    std::vector<float> out;
    std::uint32_t seed = 1;
};

struct SendCase {
    bool reverbOn;
    bool chorusOn;
    float reverbSend;
    float chorusSend;
};

// A fresh fixture per case means equal settings give identical sample vectors, which lets the
// tests compare with EXPECT_EQ.
std::vector<float> renderWithSends(const SendCase& c) {
    StageFixture f;
    f.setMaster(toIndex(MasterSetting::ReverbOn), c.reverbOn ? 1.0f : 0.0f);
    f.setMaster(toIndex(MasterSetting::ChorusOn), c.chorusOn ? 1.0f : 0.0f);
    f.setSends(c.reverbSend, c.chorusSend);
    return f.render(400);
}

TEST(MasterEffectsTest, WithTheReverbOffReverbSendsHaveNoEffect) {
    // With both effects off, a reverb send of 1 leaves the output equal to the dry render.
    const auto dry = renderWithSends({false, false, 0.0f, 0.0f});
    EXPECT_EQ(renderWithSends({false, false, 1.0f, 0.0f}), dry);
    // The master pair then carries the dry part and the chorus only.
    EXPECT_EQ(renderWithSends({false, true, 1.0f, 0.7f}),
              renderWithSends({false, true, 0.0f, 0.7f}));
    // Switching the reverb on, or the chorus with a 0.7 send, must change the output, so the equal
    // results above come from the switches and not from silent effects.
    EXPECT_NE(renderWithSends({true, false, 1.0f, 0.0f}), dry);
    EXPECT_NE(renderWithSends({false, true, 0.0f, 0.7f}), dry);
}

TEST(MasterEffectsTest, TheReverbTailOutlastsTheInputAndStaysFinite) {
    StageFixture f;
    f.setMaster(toIndex(MasterSetting::ReverbOn), 1.0f);
    f.setSends(1.0f, 0.0f);
    // 200 blocks of noise load the reverb; the 200 silent blocks after them must still peak above
    // 1e-3 and stay finite.
    f.render(200);
    const auto tail = f.render(200, false);
    float peak = 0.0f;
    for (float s : tail) {
        ASSERT_TRUE(std::isfinite(s));
        peak = std::max(peak, std::fabs(s));
    }
    EXPECT_GT(peak, 1e-3f);
}

TEST(PartEffectsTest, AnEffectRunsOnlyWhileItsMaskBitIsClear) {
    // Delay times at byte 20 and level 127 only change the output when the DelayEffect bit is
    // cleared from the mask.
    const auto withDelay = [](bool on) {
        StageFixture f;
        f.setEffect(ParamId::DelayTime1, 20);
        f.setEffect(ParamId::DelayTime2, 20);
        f.setEffect(ParamId::DelayLevel, 127);
        if (on) f.part().moduleMask = VoiceModule::AllOff & ~VoiceModule::DelayEffect;
        return f.render(100);
    };
    const auto dry = StageFixture().render(100);
    EXPECT_EQ(withDelay(false), dry);
    EXPECT_NE(withDelay(true), dry);
}

TEST(PartEffectsTest, ClearingAPartsEffectsSilencesItsDelayLines) {
    StageFixture f;
    f.part().moduleMask = VoiceModule::AllOff & ~VoiceModule::DelayEffect;
    f.setEffect(ParamId::DelayTime1, 30);
    f.setEffect(ParamId::DelayTime2, 40);
    // Feedback byte 120 keeps the lines ringing after the input stops, so the silence after
    // clearEffectMemories(0) comes from the clear.
    f.setEffect(ParamId::DelayFeedback, 120);
    f.setEffect(ParamId::DelayLevel, 127);
    f.render(100);
    const auto ringing = f.render(100, false);
    EXPECT_GT(*std::max_element(ringing.begin(), ringing.end()), 1e-3f);
    f.stage->clearEffectMemories(0);
    for (float s : f.render(100, false)) ASSERT_LT(std::fabs(s), 1e-9f);
}

TEST(PartEffectsTest, TheHeldChorusSpreadIsTheSmallPartSpread) {
    auto engine = makeEngine();
    // A spread byte of 100 is written, yet after one block part 0 holds kPartChorusSpread.
    setParam(*engine, 0, ParamId::ChorusSpread, 100);
    setParam(*engine, 0, ParamId::ChorusOn, 1);
    std::vector<float> out(SynthEngine::kBlockSamples);
    engine->controlBlock();
    engine->renderBlock(out.data());
    EXPECT_FLOAT_EQ(engine->part(0).params.value(ParamId::ChorusSpread),
                    EffectParams::kPartChorusSpread);
}

// ---- The engine's effect values ------------------------------------------------------------

void renderOneBlock(SynthEngine& engine) {
    std::vector<float> out(SynthEngine::kBlockSamples);
    engine.controlBlock();
    engine.renderBlock(out.data());
}

TEST(EngineEffectsTest, SyncedDelayLengthsFollowTheTempo) {
    auto engine = makeEngine();
    setParam(*engine, 0, ParamId::DelayOn, 1);
    setParam(*engine, 0, ParamId::DelayTempoSync, 1);
    setParam(*engine, 0, ParamId::DelayTime1, 127);  // "1/4": 96 ticks
    setParam(*engine, 0, ParamId::DelayTime2, 64);   // "1/16-": 36 ticks
    const unsigned rate = engine->sampleRate();
    // A tempo of -5 leaves 90 in place; the length per tick is rate * 60 / (tempo * 96), since a
    // quarter note is 96 ticks.
    for (double tempo : {120.0, 90.0, -5.0}) {
        engine->setTempo(tempo);
        renderOneBlock(*engine);
        const double held = tempo > 0.0 ? tempo : 90.0;  // a tempo not above 0 is ignored
        const double perTick = rate * 60.0 / (held * 96.0);
        const PartDelay& delay = engine->outputStage().effects(0)->delay;
        EXPECT_EQ(delay.lengthLeft(), PartDelay::syncedLength(96, perTick)) << tempo;
        EXPECT_EQ(delay.lengthRight(), PartDelay::syncedLength(36, perTick)) << tempo;
    }
    // A quarter note at 90 beats per minute: 2/3 s.
    EXPECT_EQ(engine->outputStage().effects(0)->delay.lengthLeft(),
              static_cast<int>(std::lround(rate * 60.0 / 90.0)));
}

TEST(EngineEffectsTest, TheMidiSwitchConvertsTheStoredDelayTimesAgain) {
    auto engine = makeEngine();
    // The stored byte is converted again whenever the sync switch flips: free time, then ticks,
    // then free time once more.
    const auto time1 = [&] { return engine->part(0).params.value(ParamId::DelayTime1); };
    setParam(*engine, 0, ParamId::DelayTime1, 64);
    EXPECT_FLOAT_EQ(time1(), EffectParams::delayTime(64, false));
    setParam(*engine, 0, ParamId::DelayTempoSync, 1);
    EXPECT_FLOAT_EQ(time1(), 36.0f);  // note value 5, "1/16-"
    setParam(*engine, 0, ParamId::DelayTime1, 127);
    EXPECT_FLOAT_EQ(time1(), 96.0f);
    setParam(*engine, 0, ParamId::DelayTempoSync, 0);
    EXPECT_FLOAT_EQ(time1(), EffectParams::delayTime(127, false));
}

TEST(EngineEffectsTest, TheReverbRecomputesOnASettingAndOnARateChange) {
    auto engine = makeEngine();
    const unsigned rate = engine->sampleRate();
    engine->applyMasterSetting(toIndex(MasterSetting::ReverbSize), 127);  // 100 m
    engine->applyMasterSetting(toIndex(MasterSetting::ReverbTime), 50);   // 1.6 s
    renderOneBlock(*engine);
    const MasterReverb& reverb = engine->outputStage().reverb();
    // The first line is the smallest prime of at least rate * 100 / 340 samples; at 48000 Hz,
    // 14117.6 truncates to 14117 before the prime is looked up.
    const auto firstLine = [](unsigned r) {
        return PrimeTable::instance().atLeast(static_cast<int>(r * 100.0 / 340.0));
    };
    EXPECT_EQ(reverb.lineLength(0), firstLine(rate));
    // The line gain is negative, with magnitude 0.001^(length / (1.6 * rate)): a 60 dB drop over
    // 1.6 s.
    EXPECT_NEAR(-reverb.lineGain(0), std::pow(0.001, firstLine(rate) / (1.6 * rate)), 1e-6);
    // A new sample rate alone must rebuild the line lengths on the next block.
    engine->sampleRateChanged(48000);
    renderOneBlock(*engine);
    EXPECT_EQ(reverb.lineLength(0), firstLine(48000));
}

TEST(EngineEffectsTest, MasterEffectSettingsAreConvertedWhenWritten) {
    auto engine = makeEngine();
    const MasterParams& m = engine->master();
    // Bytes of 127 convert on write: the chorus delay's target becomes 1, the rate 0.8, the
    // predelay 4411 samples and ReverbOn 1.
    engine->applyMasterSetting(toIndex(MasterSetting::ChorusDelay), 127);
    engine->applyMasterSetting(toIndex(MasterSetting::ChorusRate), 127);
    engine->applyMasterSetting(toIndex(MasterSetting::ReverbPredelay), 127);
    engine->applyMasterSetting(toIndex(MasterSetting::ReverbOn), 1);
    EXPECT_FLOAT_EQ(m.target[toIndex(MasterSetting::ChorusDelay)], 1.0f);  // smoothed
    EXPECT_FLOAT_EQ(m.value(MasterSetting::ChorusRate), 0.8f);
    EXPECT_FLOAT_EQ(m.value(MasterSetting::ReverbPredelay), 4411.0f);
    EXPECT_FLOAT_EQ(m.value(MasterSetting::ReverbOn), 1.0f);
    renderOneBlock(*engine);
    // After one block, the reverb uses the converted 4411-sample predelay.
    EXPECT_EQ(engine->outputStage().reverb().predelay(), 4411);
}

}  // namespace
}  // namespace orlo
