// The standalone program's audio call against a stand-in plug-in: MIDI lands
// in the piece of the call it belongs to when the call is longer than the
// plug-in's block, every piece gets the transport's time at its start, the
// outputs reach the stream's channels (silence where the plug-in has none),
// and the call allocates nothing.
#include "tools/standalone/audio_bridge.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "tests/support/allocation_counter.h"
#include "tests/tools/tool_test_files.h"

namespace orlo::standalone {
namespace {

using render::testing::readText;
using render::testing::ScopedVariable;
using render::testing::ScratchFolder;

constexpr double kRate = 48000.0;
constexpr std::int32_t kBlock = 256;
constexpr int kChannels = 18;  // two more than the plug-in has

struct Stream {
    explicit Stream(std::int32_t frames)
        : buffers(kChannels, std::vector<float>(static_cast<std::size_t>(frames), -1.0f)) {
        for (auto& buffer : buffers) pointers.push_back(buffer.data());
    }
    std::vector<std::vector<float>> buffers;
    std::vector<float*> pointers;
};

void receive(MidiInbox& inbox, std::vector<unsigned char> bytes, std::int64_t timeNs) {
    inbox.receive(bytes.data(), bytes.size(), timeNs);
}

TEST(AudioBridge, SplitsALongCallIntoBlocksWithTheirMidiAndTransport) {
    ScratchFolder folder;
    ScopedVariable log("FAKE_PLUGIN_LOG", folder.file("plugin.log"));
    render::PluginHost plugin(kRate, kBlock);
    plugin.setRealtime(true);
    plugin.load(FAKE_PLUGIN);
    HostTransport transport(kRate, 120.0);
    transport.setPlaying(true);
    MidiInbox inbox;
    AudioBridge bridge(plugin, transport, {&inbox}, kRate, kBlock);

    Stream first(kBlock);
    bridge.render(first.pointers.data(), kChannels, kBlock);
    // Both arrive during the first call: one at its very start, one (stamped
    // later than the second call begins) at the second call's last frame.
    receive(inbox, {0x90, 60, 100}, 0);
    receive(inbox, {0x80, 60, 0}, std::numeric_limits<std::int64_t>::max());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // longer than 600 frames
    Stream second(600);
    bridge.render(second.pointers.data(), kChannels, 600);
    plugin.close();

    const std::string text = readText(folder.file("plugin.log"));
    // The second call: pieces of 256, 256 and 88 frames starting at 256,
    // 512 and 768, a quarter note being 24000 frames at 120 BPM.
    for (const char* piece : {"block 256 256 pos 256 ppq 0.010666667", "block 512 256 pos 512",
                              "block 768 88 pos 768 ppq 0.032000000"}) {
        EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text;
    }
    EXPECT_NE(text.find("event 256 0 90 3c 64"), std::string::npos) << text;
    EXPECT_NE(text.find("event 855 87 80 3c 00"), std::string::npos) << text;
    // Real-time process level (2) in every audio call.
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("block ")) {
            EXPECT_TRUE(line.ends_with(" level 2")) << line;
        }
    }

    for (int c = 0; c < kChannels; ++c) {
        const float expected = c < 16 ? static_cast<float>(c + 1) / 20.0f : 0.0f;
        EXPECT_EQ(second.buffers[static_cast<std::size_t>(c)].front(), expected) << c;
        EXPECT_EQ(second.buffers[static_cast<std::size_t>(c)].back(), expected) << c;
    }
}

TEST(AudioBridge, AllocatesNothingInTheAudioCall) {
    render::PluginHost plugin(kRate, kBlock);
    plugin.setRealtime(true);
    plugin.setRecordsAutomation(false);
    plugin.load(FAKE_PLUGIN);
    HostTransport transport(kRate, 120.0);
    transport.setPlaying(true);
    MidiInbox inbox;
    AudioBridge bridge(plugin, transport, {&inbox}, kRate, kBlock);
    Stream stream(1000);
    bridge.render(stream.pointers.data(), kChannels, 1000);  // first touches
    for (int note = 0; note < 40; ++note) receive(inbox, {0x90, 60, 100}, note);

    test::AllocationCounter::start();
    bridge.render(stream.pointers.data(), kChannels, 1000);
    bridge.render(stream.pointers.data(), kChannels, 1000);
    EXPECT_EQ(test::AllocationCounter::stop(), 0);
}

}  // namespace
}  // namespace orlo::standalone
