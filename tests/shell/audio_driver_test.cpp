// The audio block driver: host calls of any length served from whole 32-frame
// sub-blocks, the host's tempo and transport, and the overlapping-call guard.
#include <gtest/gtest.h>

#include <cmath>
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
    EXPECT_EQ(plugin().sequencerStartBlock(), 0 + 55125 / 32);  // block 1722
    EXPECT_FALSE(plugin().controllerMap()->transportFollow());

    // Block 1722 is the 1723rd sub-block: nothing before it.
    host.process(1721 * 32);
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
    EXPECT_EQ(plugin().sequencerStartBlock(), plugin().engine().blockCounter() - 1 + 77175 / 32);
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
