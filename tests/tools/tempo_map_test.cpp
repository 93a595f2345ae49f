/*
 * Tests TempoMap, which converts beats (ppq) to seconds and frames through a list of tempo changes
 * and finds bar starts through a list of time-signature changes. timeInfoAt fills a VST2 time-info
 * record for a frame with its sample position, ppq position, tempo, bar start, signature and a
 * fixed set of flags. The tests follow a single tempo change at beat 8 block by block and
 * round-trip beats through seconds. They also check that a change at the same beat replaces the
 * earlier one, check bar starts in 3/4 and across signature changes, and check that invalid input
 * throws and leaves the map as it was.
 */
#include "tools/render/tempo_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace orlo::render {
namespace {

constexpr double kRate = 44100.0;
constexpr int kBlock = 512;
// Every time-info record must carry exactly these flags: playing, with a valid ppq position,
// tempo, bars and time signature.
constexpr int32_t kPlayingFlags = vst2::kVstTransportPlaying | vst2::kVstPpqPosValid |
                                  vst2::kVstTempoValid | vst2::kVstBarsValid |
                                  vst2::kVstTimeSigValid;

// 120 BPM for the first 8 beats (4 s), then 150 BPM.
TempoMap tempoChangeAtBeat8() {
    TempoMap map;
    map.setTempo(0.0, 120.0);
    map.setTempo(8.0, 150.0);
    return map;
}

double expectedPpq(double seconds) {
    return seconds < 4.0 ? seconds * 2.0 : 8.0 + (seconds - 4.0) * 2.5;
}

TEST(TempoMap, TimeInfoAtBlockStartsFollowsATempoChange) {
    const TempoMap map = tempoChangeAtBeat8();
    // Covers 10 s in 512-frame steps, so block starts fall on both sides of the change at 4 s
    // (frame 176400).
    for (int64_t block = 0; block * kBlock < 10 * 44100; ++block) {
        const int64_t frame = block * kBlock;
        const double seconds = static_cast<double>(frame) / kRate;
        const vst2::VstTimeInfo info = map.timeInfoAt(frame, kRate);
        SCOPED_TRACE(frame);
        EXPECT_EQ(info.samplePos, static_cast<double>(frame));
        EXPECT_EQ(info.sampleRate, kRate);
        EXPECT_NEAR(info.ppqPos, expectedPpq(seconds), 1e-9);
        EXPECT_EQ(info.tempo, seconds < 4.0 ? 120.0 : 150.0);
        // A 4/4 bar is 4 beats, so the bar start is ppq rounded down to a multiple of 4; ppq 13
        // gives 12.
        EXPECT_NEAR(info.barStartPos, std::floor(expectedPpq(seconds) / 4.0) * 4.0, 1e-9);
        EXPECT_EQ(info.timeSigNumerator, 4);
        EXPECT_EQ(info.timeSigDenominator, 4);
        EXPECT_EQ(info.flags, kPlayingFlags);
    }
}

TEST(TempoMap, SecondsAndFramesFollowTheTempoMap) {
    const TempoMap map = tempoChangeAtBeat8();
    EXPECT_DOUBLE_EQ(map.secondsAt(8.0), 4.0);
    EXPECT_DOUBLE_EQ(map.secondsAt(18.0), 8.0);  // 10 beats at 150 BPM take 4 s
    // beatAt is the inverse of secondsAt: 8 s comes back as beat 18.
    EXPECT_DOUBLE_EQ(map.beatAt(8.0), 18.0);
    // Beat 18 is 8 s, which at 44100 Hz is 352800 frames.
    EXPECT_EQ(map.frameAt(18.0, kRate), 8 * 44100);
    // Beat 1/3 at the default 120 BPM is 1/6 s, or 8000 frames at 48000 Hz. The result must be
    // exact even though 1/3 has no exact binary form.
    EXPECT_EQ(map.frameAt(1.0 / 3.0, 48000.0), 8000);
    // Beats before, on and after the change must round-trip within 1e-12.
    for (double beat : {0.0, 0.3, 7.999, 8.0, 12.25, 100.0}) {
        EXPECT_NEAR(map.beatAt(map.secondsAt(beat)), beat, 1e-12);
    }
}

TEST(TempoMap, DefaultsAre120BpmAndFourFour) {
    const TempoMap map;
    const vst2::VstTimeInfo info = map.timeInfoAt(3 * 44100, kRate);
    // 3 s at the default 120 BPM is beat 6, which lies in the bar that starts at beat 4.
    EXPECT_DOUBLE_EQ(info.ppqPos, 6.0);
    EXPECT_EQ(info.tempo, 120.0);
    EXPECT_DOUBLE_EQ(info.barStartPos, 4.0);
    EXPECT_EQ(info.timeSigNumerator, 4);
    EXPECT_EQ(info.timeSigDenominator, 4);
}

TEST(TempoMap, ATempoChangeAtTheSameBeatReplacesThePreviousOne) {
    TempoMap map;
    map.setTempo(4.0, 60.0);
    map.setTempo(4.0, 240.0);
    // Only 240 BPM holds from beat 4: 4 beats at 120 BPM take 2 s, then 4 beats at 240 BPM take 1
    // s.
    EXPECT_DOUBLE_EQ(map.secondsAt(8.0), 2.0 + 1.0);
    EXPECT_EQ(map.tempoAt(5.0), 240.0);
}

// One expected bar start and signature for a ppq position.
struct BarCase {
    double ppq;
    double barStart;
    int numerator;
    int denominator;
};

TEST(TempoMap, BarsInThreeFour) {
    TempoMap map;
    map.setTimeSignature(0.0, 3, 4);
    // Bars are 3 beats long: 2.999 still lies in the first bar, and 100.2 lies in the bar starting
    // at 99 (33 × 3).
    const BarCase cases[] = {{0.0, 0.0, 3, 4}, {2.999, 0.0, 3, 4}, {3.0, 3.0, 3, 4},
                             {4.5, 3.0, 3, 4}, {6.0, 6.0, 3, 4},   {100.2, 99.0, 3, 4}};
    for (const BarCase& c : cases) {
        EXPECT_DOUBLE_EQ(map.barStartAt(c.ppq), c.barStart) << c.ppq;
    }
}

TEST(TempoMap, BarsRestartAtEachTimeSignature) {
    TempoMap map;
    map.setTimeSignature(8.0, 3, 4);  // after two bars of the default 4/4
    map.setTimeSignature(14.0, 6, 8);
    // Bars count from each signature change, not from beat 0. The 6/8 bars from beat 14 are 3
    // beats long, so beat 17 starts the next bar.
    const BarCase cases[] = {{7.99, 4.0, 4, 4},  {8.0, 8.0, 3, 4},   {10.9, 8.0, 3, 4},
                             {11.0, 11.0, 3, 4}, {13.5, 11.0, 3, 4}, {14.0, 14.0, 6, 8},
                             {16.9, 14.0, 6, 8}, {17.0, 17.0, 6, 8}};
    for (const BarCase& c : cases) {
        SCOPED_TRACE(c.ppq);
        EXPECT_DOUBLE_EQ(map.barStartAt(c.ppq), c.barStart);
        EXPECT_EQ(map.timeSignatureAt(c.ppq).numerator, c.numerator);
        EXPECT_EQ(map.timeSignatureAt(c.ppq).denominator, c.denominator);
    }
}

TEST(TempoMap, ThreeFourBarsAtBlockStarts) {
    TempoMap map;
    map.setTempo(0.0, 100.0);
    map.setTimeSignature(0.0, 3, 4);
    for (int64_t frame = 0; frame < 20 * 48000; frame += 1000) {
        const vst2::VstTimeInfo info = map.timeInfoAt(frame, 48000.0);
        // At 100 BPM a frame at 48000 Hz is frame / 48000 s, and each second holds 100/60 beats.
        const double ppq = static_cast<double>(frame) / 48000.0 * 100.0 / 60.0;
        SCOPED_TRACE(frame);
        EXPECT_NEAR(info.ppqPos, ppq, 1e-9);
        // The 1e-9 nudge keeps a ppq that lands just below a multiple of 3 from being floored into
        // the previous bar.
        EXPECT_NEAR(info.barStartPos, std::floor(ppq / 3.0 + 1e-9) * 3.0, 1e-9);
        EXPECT_EQ(info.timeSigNumerator, 3);
        EXPECT_EQ(info.timeSigDenominator, 4);
    }
}

TEST(TempoMap, RefusesImpossibleTemposAndSignatures) {
    TempoMap map;
    // Zero, negative, NaN and infinite tempos must all throw.
    for (double bpm : {0.0, -10.0, std::nan(""), HUGE_VAL}) {
        EXPECT_THROW(map.setTempo(0.0, bpm), std::invalid_argument) << bpm;
    }
    // A negative beat position is refused even when the tempo is valid.
    EXPECT_THROW(map.setTempo(-1.0, 120.0), std::invalid_argument);
    // A zero numerator, a zero denominator, and denominators 3 and 128 must all throw.
    const std::pair<int, int> signatures[] = {{0, 4}, {3, 0}, {3, 3}, {4, 128}};
    for (const auto& [numerator, denominator] : signatures) {
        EXPECT_THROW(map.setTimeSignature(0.0, numerator, denominator), std::invalid_argument);
    }
    EXPECT_EQ(map.tempoAt(0.0), 120.0);  // nothing changed
    EXPECT_EQ(map.timeSignatureAt(0.0).numerator, 4);
}

}  // namespace
}  // namespace orlo::render
