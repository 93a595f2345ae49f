// The audio block driver: host calls of any length served from whole 32-frame
// sub-blocks, the host's tempo and transport, and the overlapping-call guard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/synth_engine.h"
#include "performance/controller_map.h"
#include "performance/sequencer_store.h"
#include "shell/bar_position.h"
#include "shell/synth_plugin.h"
#include "test_host.h"

namespace orlo::test {
namespace {

SynthPlugin& pluginOf(TestHost& host) {
    return *static_cast<SynthPlugin*>(vst2::EffectBase::fromEffect(host.effect()));
}

TEST(AudioDriver, CarriesFramesBetweenCallsOfOddLengths) {
    TestHost host;
    SynthPlugin& plugin = pluginOf(host);
    const struct {
        int frames;
        int64_t blocksAfter;
        int carryAfter;
    } calls[] = {{100, 4, 28}, {20, 4, 8}, {40, 5, 0}, {0, 5, 0}, {32, 6, 0}};
    for (const auto& call : calls) {
        host.process(call.frames);
        EXPECT_EQ(plugin.engine().blockCounter(), call.blocksAfter) << call.frames;
        EXPECT_EQ(plugin.carryCount(), call.carryAfter) << call.frames;
        EXPECT_TRUE(host.allFramesWritten(call.frames));
        EXPECT_TRUE(host.guardsIntact());
    }
}

TEST(AudioDriver, ZeroFramesWithNothingCarriedRendersAndWritesNothing) {
    TestHost host;
    host.process(0);
    EXPECT_EQ(pluginOf(host).engine().blockCounter(), 0);
    EXPECT_TRUE(host.guardsIntact());
}

TEST(AudioDriver, AnyPatternOfHostBlockSizesYieldsExactlyTheFramesAsked) {
    TestHost host;
    SynthPlugin& plugin = pluginOf(host);
    const std::vector<int> pattern = {1, 31, 33, 4096, 40000, 1, 32768, 32769, 5, 65536, 7};
    int64_t served = 0;
    for (int frames : pattern) {
        host.process(frames);
        served += frames;
        ASSERT_TRUE(host.allFramesWritten(frames)) << frames;
        ASSERT_TRUE(host.guardsIntact()) << frames;
        // Everything rendered was either handed out or is still carried.
        EXPECT_EQ(plugin.engine().blockCounter() * 32 - plugin.carryCount(), served);
        EXPECT_LT(plugin.carryCount(), 32);
    }
}

TEST(AudioDriver, OverlappingCallReturnsWithOutputsUntouched) {
    TestHost host;
    std::vector<float> inner(64, TestHost::kUntouched);
    std::vector<float*> innerOutputs(16, inner.data());
    int innerCalls = 0;
    host.duringAudioCall = [&] {
        if (innerCalls++ > 0) return;
        host.effect()->processReplacing(host.effect(), nullptr, innerOutputs.data(), 64);
        host.effect()->process(host.effect(), nullptr, innerOutputs.data(), 64);
    };
    host.process(64);
    EXPECT_EQ(innerCalls, 1);
    for (float v : inner) EXPECT_EQ(v, TestHost::kUntouched);
    EXPECT_EQ(pluginOf(host).engine().blockCounter(), 2);
    EXPECT_TRUE(host.allFramesWritten(64));
}

TEST(AudioDriver, AccumulatingEntryAlsoWritesRatherThanAdds) {
    TestHost host;
    std::vector<std::vector<float>> buffers(16, std::vector<float>(40, 7.0f));
    std::vector<float*> outputs;
    for (auto& b : buffers) outputs.push_back(b.data());
    host.effect()->process(host.effect(), nullptr, outputs.data(), 40);
    // Nothing plays: whatever the engine gives is far below the 7.0 that adding
    // to the buffers would leave.
    for (const auto& b : buffers)
        for (float v : b) EXPECT_LT(std::fabs(v), 0.01f);
}

TEST(AudioDriver, HostTempoSetsTheSequencerTempo) {
    TestHost host;
    host.tempoAnswer = 120 * 10000;
    host.process(32);
    EXPECT_DOUBLE_EQ(pluginOf(host).sequencerStore()->tempo(), 120.0);
    host.tempoAnswer = 0;  // unknown: tempo unchanged
    host.process(32);
    EXPECT_DOUBLE_EQ(pluginOf(host).sequencerStore()->tempo(), 120.0);
    host.tempoAnswer = 1375000;
    host.process(32);
    EXPECT_DOUBLE_EQ(pluginOf(host).sequencerStore()->tempo(), 137.5);
    EXPECT_DOUBLE_EQ(pluginOf(host).engine().tempo(), 137.5);  // synced delays follow
}

// ---- MIDI timing that does not depend on the host's block size --------------

struct TimedEvent {
    int frame;  // from the start of the render
    std::uint8_t status, data1, data2;
};

// Renders `frames` frames of the master pair in calls of `block` frames,
// handing each event to the plug-in with the call that holds its frame.
std::vector<float> renderInCalls(std::span<const TimedEvent> song, int frames, int block) {
    TestHost host;
    host.processLevel = vst2::kVstProcessLevelOffline;
    std::vector<float> out;
    out.reserve(static_cast<std::size_t>(2 * frames));
    for (int start = 0; start < frames; start += block) {
        const int length = std::min(block, frames - start);
        for (const TimedEvent& e : song) {
            if (e.frame < start || e.frame >= start + length) continue;
            vst2::VstMidiEvent event{};
            event.type = vst2::kVstMidiType;
            event.byteSize = sizeof(vst2::VstMidiEvent);
            event.deltaFrames = e.frame - start;
            event.midiData[0] = static_cast<char>(e.status);
            event.midiData[1] = static_cast<char>(e.data1);
            event.midiData[2] = static_cast<char>(e.data2);
            vst2::VstEvents list{1, 0, {reinterpret_cast<vst2::VstEvent*>(&event), nullptr}};
            host.dispatch(vst2::effProcessEvents, 0, 0, &list);
        }
        host.process(length);
        for (int i = 0; i < length; ++i) {
            out.push_back(host.sample(0, i));
            out.push_back(host.sample(1, i));
        }
    }
    return out;
}

// Frames rendered ahead for one call are rendered before the next call's
// events are known; an event still lands on the first sub-block boundary at
// or after its frame (two sub-blocks later, for the look-ahead), so calls of
// any length give the same samples.
TEST(AudioDriver, MidiEventsGiveTheSameSamplesForAnyHostBlockSize) {
    const TimedEvent song[] = {
        {3, 0x90, 60, 100},   {100, 0x90, 64, 90},  {1001, 0xE0, 0, 80}, {1500, 0x80, 60, 0},
        {2047, 0xB0, 1, 127}, {2048, 0x90, 67, 70}, {3333, 0x80, 64, 0}, {4000, 0x90, 72, 110},
        {4001, 0x80, 67, 0},  {5555, 0xE0, 0, 64},  {6000, 0x80, 72, 0},
    };
    constexpr int kFrames = 8000;
    const std::vector<float> reference = renderInCalls(song, kFrames, 32);
    ASSERT_NE(reference, renderInCalls({}, kFrames, 32));
    for (const int block : {512, 1000, 64, 37, 333, 1, 4096}) {
        const std::vector<float> out = renderInCalls(song, kFrames, block);
        int differing = 0;
        for (std::size_t i = 0; i < out.size(); ++i) differing += out[i] != reference[i];
        EXPECT_EQ(differing, 0) << "calls of " << block << " frames";
    }
}

// A note between two boundaries plays exactly as one on the later boundary.
TEST(AudioDriver, ANoteBetweenSubBlockBoundariesPlaysFromTheNextOne) {
    const auto noteAt = [](int frame, int block) {
        const TimedEvent note[] = {{frame, 0x90, 60, 100}, {frame + 320, 0x80, 60, 0}};
        return renderInCalls(note, 1024, block);
    };
    const struct {
        int frame;
        int boundary;
    } rows[] = {{1, 32}, {31, 32}, {33, 64}, {95, 96}, {96, 96}, {97, 128}};
    for (const auto& row : rows) {
        const std::vector<float> expected = noteAt(row.boundary, 32);
        ASSERT_NE(expected, noteAt(row.boundary - 32, 32)) << row.boundary;
        for (const int block : {32, 1000, 7}) {
            EXPECT_EQ(noteAt(row.frame, block), expected)
                << "note at " << row.frame << ", calls of " << block;
        }
    }
}

// ---- Bar-aligned sequencer start ---------------------------------------------

vst2::VstTimeInfo timeAt(double ppq, double barStart, int numerator = 4, double tempo = 120.0) {
    vst2::VstTimeInfo time{};
    time.sampleRate = 44100.0;
    time.ppqPos = ppq;
    time.barStartPos = barStart;
    time.tempo = tempo;
    time.timeSigNumerator = numerator;
    time.timeSigDenominator = 4;
    time.flags =
        vst2::kVstPpqPosValid | vst2::kVstBarsValid | vst2::kVstTimeSigValid | vst2::kVstTempoValid;
    return time;
}

TEST(SamplesToNextBar, FollowsTheHostPosition) {
    const struct {
        vst2::VstTimeInfo time;
        int64_t expected;
    } rows[] = {
        {timeAt(9.5, 8.0), 55125},            // 2.5 quarters at 2 beats/s
        {timeAt(8.0, 8.0), 0},                // exactly on the bar start
        {timeAt(4.5, 4.0, 3), 55125},         // 3/4: one bar is three quarters
        {timeAt(9.5, 8.0, 4, 60.0), 110250},  // half the tempo, twice the samples
        {timeAt(9.5, 8.0, 0), 55125},         // a zero numerator means four quarters
        {timeAt(21.0, 8.0), 66150},           // a stale bar start wraps into one bar
        {timeAt(20.0, 8.0), 0},               // ... and a bar line of it counts as one
        {timeAt(1e300, 0.0), 0},              // absurd positions finish, whatever they give
    };
    for (const auto& row : rows) {
        const int64_t samples = samplesToNextBar(row.time);
        if (row.time.ppqPos > 1e100)
            EXPECT_GE(samples, 0);
        else
            EXPECT_EQ(samples, row.expected) << row.time.ppqPos;
    }
}

TEST(SamplesToNextBar, MissingFieldsFallBackTo120BpmAnd44) {
    vst2::VstTimeInfo time = timeAt(1.0, 0.0, 3, 90.0);
    time.flags = vst2::kVstPpqPosValid;  // no tempo, bars or signature
    EXPECT_EQ(samplesToNextBar(time), 3 * 44100 / 2);
}

class SequencerStart : public ::testing::Test {
  protected:
    void SetUp() override {
        host.provideTime = true;
        host.time = timeAt(9.5, 8.0);
    }
    SynthPlugin& plugin() { return pluginOf(host); }
    void startTransport() {
        host.time.flags |= vst2::kVstTransportChanged | vst2::kVstTransportPlaying;
        host.process(32);
        host.time.flags &= ~vst2::kVstTransportChanged;
    }
    TestHost host;
};

TEST_F(SequencerStart, WaitsForTheNextBar) {
    startTransport();
    EXPECT_TRUE(plugin().sequencerStartPending());
    // The bar lies 55125 = 1722 x 32 + 21 frames ahead: the first boundary
    // at or after it starts sub-block 1723.
    EXPECT_EQ(plugin().sequencerStartBlock(), 1723);
    EXPECT_FALSE(plugin().controllerMap()->transportFollow());

    // Block 1723 is the 1724th sub-block: nothing before it.
    host.process(1722 * 32);
    EXPECT_EQ(plugin().sequencerStore()->startCount(), 0);
    host.process(32);
    EXPECT_EQ(plugin().sequencerStore()->startCount(), 1);
    EXPECT_FALSE(plugin().sequencerStartPending());
    host.process(32);
    EXPECT_EQ(plugin().sequencerStartBlock(), -1);
    EXPECT_EQ(plugin().sequencerStore()->startCount(), 1);
}

TEST_F(SequencerStart, OnTheBarStartItStartsAtTheNextSubBlock) {
    host.time = timeAt(8.0, 8.0);
    startTransport();
    EXPECT_EQ(plugin().sequencerStore()->startCount(), 1);
}

TEST_F(SequencerStart, NothingStartsUntilThePositionPassesFourQuarters) {
    host.time = timeAt(2.0, 0.0);
    startTransport();
    EXPECT_TRUE(plugin().sequencerStartPending());
    EXPECT_EQ(plugin().sequencerStartBlock(), -1);
    host.time.ppqPos = 4.0;
    host.process(64 * 32);
    EXPECT_EQ(plugin().sequencerStore()->startCount(), 0);
    host.time = timeAt(4.5, 4.0);
    host.process(32);  // start block computed now: 3.5 quarters ahead
    EXPECT_EQ(plugin().sequencerStartBlock(),
              plugin().engine().blockCounter() - 1 + (77175 + 31) / 32);
}

// The bar's place in the stream of frames decides, not where the host's calls
// begin: frames carried from a call of odd length lie before the next
// sub-block.
TEST_F(SequencerStart, TheStartBlockDoesNotDependOnTheHostsCallLengths) {
    for (const int before : {0, 100, 20, 31, 33, 64}) {
        TestHost other;
        other.provideTime = true;
        other.time = timeAt(9.5, 8.0);  // the bar 55125 frames after the call's first frame
        if (before > 0) other.process(before);
        other.time.flags |= vst2::kVstTransportChanged | vst2::kVstTransportPlaying;
        other.process(32);
        const int64_t bar = before + 55125;
        EXPECT_EQ(pluginOf(other).sequencerStartBlock(), (bar + 31) / 32) << before;
    }
}

TEST_F(SequencerStart, TransportStopStopsTheSequencers) {
    host.time = timeAt(8.0, 8.0);
    startTransport();
    ASSERT_TRUE(plugin().sequencerStore()->running());
    host.time.flags = (host.time.flags | vst2::kVstTransportChanged) & ~vst2::kVstTransportPlaying;
    host.process(32);
    EXPECT_FALSE(plugin().sequencerStore()->running());
    EXPECT_FALSE(plugin().sequencerStartPending());
}

TEST_F(SequencerStart, WithoutTimeInformationMidiTransportStaysFollowed) {
    host.provideTime = false;
    host.process(64);
    EXPECT_TRUE(plugin().controllerMap()->transportFollow());
    EXPECT_FALSE(plugin().sequencerStartPending());
}

}  // namespace
}  // namespace orlo::test
