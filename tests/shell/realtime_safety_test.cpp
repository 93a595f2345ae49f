// The audio path never allocates, frees, locks or opens a file: a whole
// render through the plug-in's audio entry, with MIDI (program changes
// included) and time information, is counted.
#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>

#include "host/settings_store.h"
#include "shell/synth_plugin.h"
#include "support/allocation_counter.h"
#include "support/blocking_call_counter.h"
#include "test_host.h"

namespace orlo::test {
namespace {

SynthPlugin& pluginOf(TestHost& host) {
    return *static_cast<SynthPlugin*>(vst2::EffectBase::fromEffect(host.effect()));
}

// The counter sees what it must, or a clean render would prove nothing.
TEST(RealtimeSafety, TheCounterSeesLocksAndFileOpens) {
    std::mutex mutex;
    BlockingCallCounter::start();
    mutex.lock();
    mutex.unlock();
    std::FILE* file = std::fopen("/proc/self/stat", "r");
    const long counted = BlockingCallCounter::stop();
    if (file) std::fclose(file);
    EXPECT_EQ(counted, 2);
}

TEST(RealtimeSafety, RenderingTenSecondsAllocatesLocksAndOpensNothing) {
    TestHost host;
    host.processLevel = vst2::kVstProcessLevelRealtime;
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
    // Now and then a program change on another channel: loading it (bank
    // file, spectrum builds) is the loader thread's work.
    vst2::VstMidiEvent change = note;
    change.midiData[0] = char(0xC1);
    change.midiData[1] = 5;
    vst2::VstEvents changes{1, 0, {reinterpret_cast<vst2::VstEvent*>(&change), nullptr}};

    AllocationCounter::start();
    BlockingCallCounter::start();
    for (int frames = 0, call = 0; frames < 441000; ++call) {
        const int length = 1 + (call * 997) % 4096;
        host.time.ppqPos = frames / 22050.0;
        vst2::VstEvents* list = call % 25 == 12 ? &changes : &events;
        host.effect()->dispatcher(host.effect(), vst2::effProcessEvents, 0, 0, list, 0.0f);
        host.effect()->processReplacing(host.effect(), nullptr, outputs.data(), length);
        frames += length;
    }
    EXPECT_EQ(BlockingCallCounter::stop(), 0);
    EXPECT_EQ(AllocationCounter::stop(), 0);
    pluginOf(host).waitForProgramLoads();
    EXPECT_EQ(pluginOf(host).programStore().partProgram(1), 5);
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
