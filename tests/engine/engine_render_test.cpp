// The audio cycle: control and render steps with every voice sounding, the
// block counter, and rendering without touching the heap.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "engine/engine_fixture.h"
#include "support/allocation_counter.h"

namespace orlo {
namespace {

using test::AllocationCounter;
using test::makeEngine;
using test::setParam;

// Sixteen parts of four voices, every voice holding a key, every module and
// effect that a program can switch on switched on.
void startAllVoices(SynthEngine& engine) {
    for (int p = 0; p < SynthEngine::kParts; ++p) test::setVoices(engine, p, 4);
    for (int p = 0; p < SynthEngine::kParts; ++p) {
        setParam(engine, p, ParamId::MixerSource4, 1);
        setParam(engine, p, ParamId::AmpInputA, 7);
        // Every sound source: oscillators 2 and 3 with FM and sync, the
        // sub-oscillator, the spectrum oscillator and pink noise.
        setParam(engine, p, ParamId::MixerSource1, 2);
        setParam(engine, p, ParamId::MixerSource2, 3);
        setParam(engine, p, ParamId::MixerSource3, 11);
        setParam(engine, p, ParamId::Osc2FmSource, 16);
        setParam(engine, p, ParamId::Osc3FmSource, 5);
        setParam(engine, p, ParamId::Osc2FmIndex, 30);
        setParam(engine, p, ParamId::Osc2Sync, 1);
        setParam(engine, p, ParamId::Osc1PhaseReset, static_cast<float>(p % 2));
        // Filter 1, the shaper and the wave delay (fed back into itself) run
        // too, with resonance and a limited wave delay.
        setParam(engine, p, ParamId::WaveDelayInput1, 9);
        setParam(engine, p, ParamId::WaveDelayInput2, 10);
        setParam(engine, p, ParamId::RingInputB, 8);
        setParam(engine, p, ParamId::Filter1Reso, 100);
        setParam(engine, p, ParamId::VoiceLimit, 1);
        for (ParamId id : {ParamId::RingInputA, ParamId::ShaperInput, ParamId::Filter1Input,
                           ParamId::Filter2Input, ParamId::FormantInput, ParamId::AmpInputB}) {
            setParam(engine, p, id, static_cast<float>(6 + toIndex(id) % 10));
        }
        setParam(engine, p, ParamId::Overdrive, 40);
        setParam(engine, p, ParamId::Volume, 100);
        for (ParamId id : {ParamId::DistortionOn, ParamId::DelayOn, ParamId::ChorusOn}) {
            setParam(engine, p, id, 1);
        }
        setParam(engine, p, ParamId::SampleDivide, static_cast<float>(p % 3));
        for (int k = 0; k < 4; ++k) engine.noteOn(p, 48 + 5 * k, 100);
        engine.applyPartSetting(p, toIndex(PartSetting::ReverbSend), 100);
        engine.applyPartSetting(p, toIndex(PartSetting::ChorusSend), 100);
    }
    // The master reverb and chorus with their returns.
    for (MasterSetting s : {MasterSetting::ReverbOn, MasterSetting::ChorusOn}) {
        engine.applyMasterSetting(toIndex(s), 1);
    }
    for (MasterSetting s : {MasterSetting::ReverbReturn, MasterSetting::ChorusReturn,
                            MasterSetting::ReverbTime, MasterSetting::ReverbSize}) {
        engine.applyMasterSetting(toIndex(s), 64);
    }
}

TEST(EngineRenderTest, ASecondWithEveryVoiceSoundingAllocatesNothing) {
    auto engine = makeEngine();
    startAllVoices(*engine);
    ASSERT_EQ(engine->voiceCount(), SynthEngine::kVoices);
    std::vector<float> out(SynthEngine::kBlockSamples);
    const int blocks = 44100 / SynthEngine::kBlockFrames + 1;

#if defined(__SSE__)
    const unsigned callersMode = _mm_getcsr();
#endif
    AllocationCounter::start();
    for (int b = 0; b < blocks; ++b) {
        // A reverb setting recomputes the reverb at the next sub-block.
        if (b == blocks / 2) engine->applyMasterSetting(toIndex(MasterSetting::ReverbSize), 90);
        engine->controlBlock();
        engine->renderBlock(out.data());
    }
    const long allocations = AllocationCounter::stop();

    EXPECT_EQ(allocations, 0);
    for (float s : out) ASSERT_TRUE(std::isfinite(s));
    EXPECT_EQ(engine->blockCounter(), blocks);
#if defined(__SSE__)
    // The engine flushes denormals only while it renders: the host's own
    // floating-point mode is what it was.
    EXPECT_EQ(_mm_getcsr(), callersMode);
#endif
}

TEST(EngineRenderTest, NotesAndSettingsOnTheAudioPathAllocateNothing) {
    auto engine = makeEngine();
    startAllVoices(*engine);
    AllocationCounter::start();
    for (int p = 0; p < SynthEngine::kParts; ++p) {
        engine->noteOn(p, 90, 64);
        engine->noteOff(p, 48, 0);
        engine->controlChange(p, 1, 100);
        engine->pitchBend(p, 0, 80);
        engine->channelPressure(p, 30);
        engine->sustainPedal(p, true);
        engine->sustainPedal(p, false);
        engine->prefadeVoice(4 * p, false);
    }
    engine->allNotesOff();
    engine->soundOff(-1);
    EXPECT_EQ(AllocationCounter::stop(), 0);
}

TEST(EngineRenderTest, ResetRestartsTheBlockCounter) {
    auto engine = makeEngine();
    std::vector<float> out(SynthEngine::kBlockSamples, 1.0f);
    engine->controlBlock();
    engine->renderBlock(out.data());
    EXPECT_EQ(engine->blockCounter(), 1);
    engine->reset();
    EXPECT_EQ(engine->blockCounter(), 0);
}

}  // namespace
}  // namespace orlo
