// The audio path never allocates or frees: a whole render through the
// plug-in's audio entry, with MIDI and time information, is counted.
#include <gtest/gtest.h>

#include "host/settings_store.h"
#include "shell/synth_plugin.h"
#include "support/allocation_counter.h"
#include "test_host.h"

namespace orlo::test {
namespace {

TEST(RealtimeSafety, RenderingTenSecondsAllocatesNothing) {
    TestHost host;
    host.dispatch(vst2::effMainsChanged, 0, 1);
    host.provideTime = true;
    host.time.sampleRate = 44100;
    host.time.tempo = 120;
    host.time.flags = vst2::kVstTransportChanged | vst2::kVstTransportPlaying |
                      vst2::kVstPpqPosValid | vst2::kVstTempoValid;
    host.tempoAnswer = 1200000;

    // Buffers (and the test host's request log) are prepared outside the
    // counted region.
    host.requests.reserve(100000);
    std::vector<std::vector<float>> buffers(16, std::vector<float>(4096));
    std::vector<float*> outputs;
    for (auto& b : buffers) outputs.push_back(b.data());
    vst2::VstMidiEvent note{vst2::kVstMidiType,
                            sizeof(vst2::VstMidiEvent),
                            5,
                            0,
                            0,
                            0,
                            {char(0x90), 60, 100, 0},
                            0,
                            0,
                            0,
                            0};
    vst2::VstEvents events{1, 0, {reinterpret_cast<vst2::VstEvent*>(&note), nullptr}};

    AllocationCounter::start();
    for (int frames = 0, call = 0; frames < 441000; ++call) {
        const int length = 1 + (call * 997) % 4096;
        host.time.ppqPos = frames / 22050.0;
        host.effect()->dispatcher(host.effect(), vst2::effProcessEvents, 0, 0, &events, 0.0f);
        host.effect()->processReplacing(host.effect(), nullptr, outputs.data(), length);
        frames += length;
    }
    EXPECT_EQ(AllocationCounter::stop(), 0);
}

TEST(RealtimeSafety, OverloadSilencesTheCallAndHoldsForNineMore) {
    TestHost host;
    SynthPlugin& plugin = *static_cast<SynthPlugin*>(vst2::EffectBase::fromEffect(host.effect()));
    // At an absurd working rate a one-block call's budget is 8 ns: every check
    // is over budget. Nine such calls still render; the tenth is silenced.
    settingsStore().setSampleRate(4.0e9);
    for (int call = 1; call <= 9; ++call) {
        host.process(32);
        EXPECT_FALSE(plugin.cpuLoadMeter().holding()) << call;
    }
    host.process(32);
    EXPECT_TRUE(plugin.cpuLoadMeter().holding());
    EXPECT_EQ(plugin.engine().blockCounter(), 10);
    // The next nine calls stop after their first sub-block, whatever the timing.
    settingsStore().setSampleRate(44100);
    for (int call = 1; call <= 9; ++call) {
        host.process(64 * 32);
        EXPECT_EQ(plugin.engine().blockCounter(), 10 + call);
        EXPECT_TRUE(host.allFramesWritten(64 * 32));
    }
    EXPECT_FALSE(plugin.cpuLoadMeter().holding());
    host.process(64 * 32);
    EXPECT_EQ(plugin.engine().blockCounter(), 19 + 64);
}

TEST(RealtimeSafety, OfflineRendersAreNeverSilenced) {
    TestHost host;
    host.processLevel = vst2::kVstProcessLevelOffline;
    SynthPlugin& plugin = *static_cast<SynthPlugin*>(vst2::EffectBase::fromEffect(host.effect()));
    settingsStore().setSampleRate(4.0e9);
    for (int call = 0; call < 30; ++call) host.process(64 * 32);
    settingsStore().setSampleRate(44100);
    EXPECT_EQ(plugin.engine().blockCounter(), 30 * 64);
    EXPECT_FALSE(plugin.cpuLoadMeter().holding());
}

}  // namespace
}  // namespace orlo::test
