// MIDI program changes leave the audio thread: the loader's own thread takes
// them in order, and the plug-in loads in place only when rendering offline.
#include "shell/program_loader.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "shell/synth_plugin.h"
#include "test_host.h"

namespace orlo::test {
namespace {

// Twenty posts cycle through parts with k % 16, so post 17 must arrive as (1, 17). Handling is
// checked to be in post order and on a thread other than the test's.
TEST(ProgramLoader, HandlesChangesInOrderOnItsOwnThread) {
    std::mutex mutex;
    std::vector<std::pair<int, int>> handled;
    std::vector<std::thread::id> threads;
    ProgramLoader loader([&](int part, int program) {
        std::lock_guard lock(mutex);
        handled.emplace_back(part, program);
        threads.push_back(std::this_thread::get_id());
    });
    for (int k = 0; k < 20; ++k) ASSERT_TRUE(loader.post(k % 16, k));
    loader.waitUntilIdle();

    // The callback writes handled and threads under this mutex, so reading them takes the same
    // lock.
    std::lock_guard lock(mutex);
    ASSERT_EQ(handled.size(), 20u);
    for (int k = 0; k < 20; ++k) EXPECT_EQ(handled[k], std::make_pair(k % 16, k));
    for (std::thread::id id : threads) EXPECT_NE(id, std::this_thread::get_id());
}

// The callback blocks until release is set. The first post is taken out of the queue, the next
// kCapacity posts fill it, and 999 is refused. On destruction the queued ones are still handled,
// so programs holds 0..kCapacity in order and no 999.
TEST(ProgramLoader, AFullQueueDropsTheNewestAndKeepsTheRest) {
    constexpr int kCapacity = static_cast<int>(ProgramLoader::kCapacity);
    std::atomic<bool> started{false};
    std::atomic<bool> release{false};
    std::vector<int> programs;  // written by the loader's thread only
    {
        ProgramLoader loader([&](int, int program) {
            started = true;
            while (!release.load()) std::this_thread::yield();
            programs.push_back(program);
        });
        ASSERT_TRUE(loader.post(0, 0));
        while (!started.load()) std::this_thread::yield();  // the first is taken out
        for (int k = 1; k <= kCapacity; ++k) ASSERT_TRUE(loader.post(0, k)) << k;
        EXPECT_FALSE(loader.post(0, 999));
        release = true;
    }  // the destructor handles what was queued before the thread ends
    ASSERT_EQ(programs.size(), static_cast<std::size_t>(kCapacity + 1));
    for (int k = 0; k <= kCapacity; ++k) EXPECT_EQ(programs[k], k);
}

SynthPlugin& pluginOf(TestHost& host) {
    return *static_cast<SynthPlugin*>(vst2::EffectBase::fromEffect(host.effect()));
}

void sendProgramChange(TestHost& host, int channel, int program) {
    vst2::VstMidiEvent change{};
    change.type = vst2::kVstMidiType;
    change.byteSize = sizeof(vst2::VstMidiEvent);
    // Status 0xC0 combined with the channel makes a program change on that channel; it has only
    // one data byte. The following process call delivers the event during a render.
    change.midiData[0] = static_cast<char>(0xC0 | channel);
    change.midiData[1] = static_cast<char>(program);
    vst2::VstEvents events{1, 0, {reinterpret_cast<vst2::VstEvent*>(&change), nullptr}};
    host.dispatch(vst2::effProcessEvents, 0, 0, &events);
    host.process(256);
}

// At real-time level the load happens elsewhere, so the test waits for program loads before
// checking part 3. The part is left unheld, and the change is reported as made by MIDI.
TEST(MidiProgramChange, ARealTimeCallLeavesTheLoadToTheLoader) {
    TestHost host;
    host.processLevel = vst2::kVstProcessLevelRealtime;
    sendProgramChange(host, 3, 7);
    pluginOf(host).waitForProgramLoads();
    EXPECT_EQ(pluginOf(host).programStore().partProgram(3), 7);
    EXPECT_FALSE(pluginOf(host).engine().held(3));
    EXPECT_TRUE(pluginOf(host).takeProgramChangedByMidi());
}

TEST(MidiProgramChange, AnOfflineRenderLoadsInPlace) {
    TestHost host;
    host.processLevel = vst2::kVstProcessLevelOffline;
    sendProgramChange(host, 5, 9);
    // At offline level the program is already in place when the render call returns.
    EXPECT_EQ(pluginOf(host).programStore().partProgram(5), 9);  // no waiting
}

}  // namespace
}  // namespace orlo::test
