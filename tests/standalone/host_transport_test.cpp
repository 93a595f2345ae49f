// The standalone host's transport as the plug-in sees it through its time
// request: positions in samples and quarter notes, the bar, the tempo and
// the playing and transport-changed flags.
#include "tools/standalone/host_transport.h"

#include <gtest/gtest.h>

namespace orlo::standalone {
namespace {

constexpr double kRate = 48000.0;

// Before setPlaying the position stays at 0 even though endBlock reports 512 frames per block; the
// tempo and rate are still reported.
TEST(HostTransport, StandsStillAtTheStartUntilPlayed) {
    HostTransport transport(kRate, 120.0);
    for (int block = 0; block < 3; ++block) {
        const vst2::VstTimeInfo& info = transport.beginBlock();
        EXPECT_EQ(info.samplePos, 0.0);
        EXPECT_EQ(info.ppqPos, 0.0);
        EXPECT_EQ(info.flags & (vst2::kVstTransportPlaying | vst2::kVstTransportChanged), 0);
        EXPECT_EQ(info.tempo, 120.0);
        EXPECT_EQ(info.sampleRate, kRate);
        transport.endBlock(512);
    }
}

// At 90 BPM a quarter note lasts 2/3 s, which is 32000 samples at 48000 Hz.
TEST(HostTransport, PlayingMovesByTheTempoAndReportsTheChangeOnce) {
    HostTransport transport(kRate, 90.0);
    transport.setPlaying(true);
    const vst2::VstTimeInfo first = transport.beginBlock();
    EXPECT_NE(first.flags & vst2::kVstTransportPlaying, 0);
    EXPECT_NE(first.flags & vst2::kVstTransportChanged, 0);
    // 24000 / 32000 = 0.75 quarter notes.
    transport.endBlock(24000);  // half a second: 0.75 quarter notes at 90 BPM

    const vst2::VstTimeInfo second = transport.beginBlock();
    // The changed flag appears only in the first block after a play-state change.
    EXPECT_EQ(second.flags & vst2::kVstTransportChanged, 0);
    EXPECT_EQ(second.samplePos, 24000.0);
    EXPECT_DOUBLE_EQ(second.ppqPos, 0.75);
    // 192000 samples / 32000 = 6 quarter notes, added to the earlier 0.75.
    transport.endBlock(24000 * 8);  // four more seconds: 6.75 quarter notes, bar 2

    const vst2::VstTimeInfo third = transport.beginBlock();
    EXPECT_DOUBLE_EQ(third.ppqPos, 6.75);
    // In 4/4 the bars start at quarters 0, 4, 8 and so on, so position 6.75 lies in the bar that
    // starts at 4.
    EXPECT_EQ(third.barStartPos, 4.0);
    EXPECT_EQ(third.timeSigNumerator, 4);
    EXPECT_EQ(third.timeSigDenominator, 4);
    const int valid =
        vst2::kVstPpqPosValid | vst2::kVstTempoValid | vst2::kVstBarsValid | vst2::kVstTimeSigValid;
    EXPECT_EQ(third.flags & valid, valid);
}

// At 120 BPM a quarter note is 24000 samples, so 48000 samples are two quarter notes.
TEST(HostTransport, StopKeepsThePositionAndReturnToStartClearsIt) {
    HostTransport transport(kRate, 120.0);
    transport.setPlaying(true);
    transport.beginBlock();
    transport.endBlock(48000);  // two quarter notes
    // Stopping is a play-state change too, so the next block reports the changed flag again.
    transport.togglePlaying();
    const vst2::VstTimeInfo stopped = transport.beginBlock();
    EXPECT_EQ(stopped.flags & vst2::kVstTransportPlaying, 0);
    EXPECT_NE(stopped.flags & vst2::kVstTransportChanged, 0);
    EXPECT_DOUBLE_EQ(stopped.ppqPos, 2.0);
    transport.endBlock(48000);
    // A stopped transport ignores the frames passed to endBlock.
    EXPECT_DOUBLE_EQ(transport.beginBlock().ppqPos, 2.0);  // stopped: no movement
    transport.returnToStart();
    const vst2::VstTimeInfo start = transport.beginBlock();
    EXPECT_EQ(start.ppqPos, 0.0);
    EXPECT_EQ(start.samplePos, 0.0);
}

// A tempo set inside a block takes effect only at the next beginBlock; the current block keeps
// moving at the old tempo.
TEST(HostTransport, TempoChangesApplyFromTheNextBlockWithinLimits) {
    HostTransport transport(kRate, 120.0);
    transport.setPlaying(true);
    transport.beginBlock();
    transport.setTempo(60.0);
    // At 120 BPM the 48000 samples give 2.0 quarter notes, not the 1.0 that 60 BPM would give.
    transport.endBlock(48000);  // this block ran at 120: two quarter notes
    const vst2::VstTimeInfo info = transport.beginBlock();
    EXPECT_DOUBLE_EQ(info.ppqPos, 2.0);
    EXPECT_EQ(info.tempo, 60.0);
    // Values outside the range are clamped to kMaxTempo or kMinTempo.
    transport.setTempo(1000.0);
    EXPECT_EQ(transport.tempo(), HostTransport::kMaxTempo);
    transport.setTempo(1.0);
    EXPECT_EQ(transport.tempo(), HostTransport::kMinTempo);
    // After NaN the tempo still reads kMinTempo, the value the previous call set, so a NaN never
    // becomes the tempo.
    transport.setTempo(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(transport.tempo(), HostTransport::kMinTempo);
}

}  // namespace
}  // namespace orlo::standalone
