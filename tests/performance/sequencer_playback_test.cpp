// Pattern playing through the tick clock: directions, lengths, gates and
// legato, the song's loop and end, and the transport. One tick per sub-block
// (see recording_output.h): a note of tick n starts in sub-block n + 1.
#include <gtest/gtest.h>

#include <vector>

#include "performance/recording_output.h"

namespace orlo {
namespace {

using testing::NoteEvent;

// Adds to the shared fixture a way to read the sub-blocks in which a part's notes started.
class SequencerPlayback : public testing::SequencerFixture {
  protected:
    // Sub-block numbers of the part's note starts in recorded order; the first is 1 when tick 0
    // plays right after start().
    std::vector<int64_t> startBlocks(int part = 0) const {
        std::vector<int64_t> blocks;
        for (const NoteEvent& e : output.starts(part)) blocks.push_back(e.block);
        return blocks;
    }
};

// Cases of one pattern on part 0: which keys start, in which sub-blocks.
TEST_F(SequencerPlayback, StepsPlayInOrderAtTheirTicks) {
    struct Case {
        const char* what;
        int start, end;
        std::vector<std::pair<int, int>> lengths;  // (step, length index) changes
        std::vector<int> skipped;
        int blocks;
        std::vector<int> keys;
        std::vector<int64_t> at;
    };
    // Length index 4, the plainPattern default, lasts 24 ticks, so starts fall 24 sub-blocks apart
    // from 1; pattern 5 from 10 to 3 plays notes 70 down to 63 and begins again at 70 in sub-block
    // 193 = 1 + 8 * 24.
    const Case cases[] = {
        {"forwards, sixteenths", 0, 2, {}, {}, 24 * 4, {60, 61, 62, 60}, {1, 25, 49, 73}},
        {"end 3 below start 10 plays backwards and repeats",
         10,
         3,
         {},
         {},
         24 * 9,
         {70, 69, 68, 67, 66, 65, 64, 63, 70},
         {1, 25, 49, 73, 97, 121, 145, 169, 193}},
        {"length index 14 lasts 288 ticks", 0, 1, {{0, 14}}, {}, 300, {60, 61}, {1, 289}},
        {"length index 0 lasts 8 ticks", 0, 1, {{0, 0}}, {}, 40, {60, 61, 60}, {1, 9, 33}},
        {"a skipped step takes no time", 0, 3, {}, {1, 2}, 24 * 3, {60, 63, 60}, {1, 25, 49}},
        {"a skipped start step is passed over", 0, 1, {}, {0}, 24 * 2, {61, 61}, {1, 25}},
    };
    for (const Case& c : cases) {
        // A fresh store and output for each case, so events of earlier cases do not mix in.
        SetUp();
        SequencerPattern& p = plainPattern(5, c.start, c.end);
        // Length overrides go on after plainPattern has given every step index 4.
        for (auto [s, length] : c.lengths) p.steps[s].length = static_cast<std::uint8_t>(length);
        for (int s : c.skipped) p.steps[s].skip = true;
        songOf(0, 5);
        start();
        // Each case's block count reaches past its last expected start.
        step(c.blocks);
        EXPECT_EQ(output.startedKeys(0), c.keys) << c.what;
        EXPECT_EQ(startBlocks(), c.at) << c.what;
    }
}

TEST_F(SequencerPlayback, GateSetsTheReleaseAndGateHundredStartsLegato) {
    struct Case {
        int gate;
        bool muted;
        int64_t releaseBlock;  // of the first step's key
        bool legato;
    };
    // The release happens in the tick's sub-block; legato releases come after
    // the next note has started (sub-block 25, the start of step 1).
    const Case cases[] = {{50, false, 12, false},
                          {25, false, 6, false},
                          {100, false, 25, true},
                          {50, true, -1, false}};
    for (const Case& c : cases) {
        SetUp();
        SequencerPattern& p = plainPattern(5, 0, 3);
        // Gate is a share of the step's 24 ticks: 50 releases at tick 12 and 25 at tick 6, while
        // 100 holds the note until the next one starts legato.
        for (auto& s : p.steps) s.gate = static_cast<std::uint8_t>(c.gate);
        // Only step 0 is muted, so key 60 never starts and no release is found, while step 1 still
        // starts 61.
        p.steps[0].mute = c.muted;
        songOf(0, 5);
        start();
        // Thirty sub-blocks take in step 1's start in sub-block 25.
        step(30);
        // Keeps the first release of key 60, or -1 when there is none.
        int64_t released = -1;
        for (const NoteEvent& e : output.events)
            if (e.kind == NoteEvent::Release && e.key == 60 && released < 0) released = e.block;
        EXPECT_EQ(released, c.releaseBlock) << "gate " << c.gate;
        const auto starts = output.starts(0);
        ASSERT_FALSE(starts.empty());
        // Whatever the gate, the last start is step 1's key 61; only its legato flag differs
        // between cases.
        EXPECT_EQ(starts.back().key, 61);
        EXPECT_EQ(starts.back().legato, c.legato) << "gate " << c.gate;
        if (c.legato) {
            // The new key starts before the old one ends, in the same sub-block.
            std::size_t startAt = 0, releaseAt = 0;
            // Both events fall in sub-block 25, so their order in the recording decides which came
            // first.
            for (std::size_t i = 0; i < output.events.size(); ++i) {
                const NoteEvent& e = output.events[i];
                if (e.kind == NoteEvent::Start && e.key == 61) startAt = i;
                if (e.kind == NoteEvent::Release && e.key == 60) releaseAt = i;
            }
            EXPECT_LT(startAt, releaseAt);
        }
    }
}

TEST_F(SequencerPlayback, SongEndZeroRepeatsPositionZeroOrStops) {
    for (bool loop : {true, false}) {
        SetUp();
        // 32 steps of 24 ticks make 768 ticks, two bars of 384.
        plainPattern(5, 0, 31);  // two bars long
        plainPattern(6, 0, 15);
        for (auto& s : store->pattern(6).steps) s.note = 40;
        songOf(0, 5, 0);
        // The song end stays at 0, so only position 0 plays and pattern 6's note 40 must never
        // appear.
        songOf(0, 6, 1);  // beyond the song end: never played
        store->setLoop(loop);
        start();
        // Two bars and two sub-blocks: enough for the loop case to start pattern 5 again at tick
        // 768, in sub-block 769.
        step(384 * 2 + 2);
        const std::vector<int> keys = output.startedKeys(0);
        ASSERT_GE(keys.size(), 16u);
        if (loop) {
            EXPECT_TRUE(store->running());
            ASSERT_EQ(keys.size(), 33u);
            // Key 76 = 60 + 16 is step 16, played in bar 1 after the song wrapped at the bar line;
            // the wrap does not restart the pattern.
            EXPECT_EQ(keys[16], 76) << "the two-bar pattern plays on through the song wrap";
            // Step 32 brings the 32-step pattern back to step 0.
            EXPECT_EQ(keys[32], 60);
            EXPECT_EQ(store->song().playPosition(), 0);
            EXPECT_EQ(store->value(34, 0), 2.0f) << "song ticks count from the last wrap";
        } else {
            EXPECT_FALSE(store->running()) << "stops at the second bar";
            // Without the loop only the first bar's 16 steps sound before the transport stops.
            EXPECT_EQ(keys.size(), 16u);
        }
        for (int key : keys) EXPECT_NE(key, 40);
    }
}

TEST_F(SequencerPlayback, SongAdvancesEveryBarWithItsTranspositions) {
    plainPattern(5, 0, 15);
    plainPattern(6, 0, 15);
    songOf(0, 5, 0);
    // Position 1 plays pattern 6 transposed by 12, so its first note is 60 + 12.
    store->song().setEntry(0, 1, SongEntry{6, 12, 0});
    // Positions 0..2 make a three-bar song whose last bar is silent before the return to position
    // 0.
    store->song().setSongEnd(2);  // position 2 is empty
    start();
    step(384 * 3 + 2);
    const std::vector<int> keys = output.startedKeys(0);
    // Bar 0: pattern 5; bar 1: pattern 6 an octave up; bar 2: nothing; bar 3
    // loops to position 0.
    ASSERT_EQ(keys.size(), 16u * 2 + 1);
    EXPECT_EQ(keys[0], 60);
    EXPECT_EQ(keys[16], 72);
    EXPECT_EQ(keys[32], 60);
    // Bar 1's first note is tick 384, heard in sub-block 385; position 0 returns at tick 1152,
    // sub-block 1153.
    EXPECT_EQ(startBlocks()[16], 384 + 1);
    EXPECT_EQ(startBlocks()[32], 384 * 3 + 1);
}

TEST_F(SequencerPlayback, StopPausesASecondStopRewindsAndStartContinues) {
    plainPattern(5, 0, 15);
    songOf(0, 5);
    start();
    step(100);
    const int64_t stoppedAt = store->tick();
    // start() plays one sub-block and step(100) a hundred more, leaving the tick at 100.
    ASSERT_EQ(stoppedAt, 100);
    store->stop();
    // Sub-blocks 101..150 pass while stopped; the tick must not move.
    step(50);
    EXPECT_FALSE(store->running());
    EXPECT_EQ(store->tick(), stoppedAt) << "one stop keeps the position";
    const auto& last = output.events.back();
    EXPECT_EQ(last.kind, NoteEvent::Release) << "stop releases the sounding notes";

    output.events.clear();
    // The transport's own start, not the fixture's, so no extra sub-block is stepped here.
    store->start();  // after one stop: continues
    step(30);
    EXPECT_TRUE(store->running());
    EXPECT_EQ(store->tick(), stoppedAt + 29);
    // Tick 101 comes in the second sub-block after the continue (151 + 1);
    // step 5 follows at tick 120.
    ASSERT_EQ(output.startedKeys(0), std::vector<int>{65}) << "the pattern goes on";
    // Tick 101 plays in sub-block 152, so tick 120, step 5 of 24-tick steps, plays 19 sub-blocks
    // later, in 172.
    EXPECT_EQ(output.starts(0)[0].block, 152 + (120 - 101) + 1);

    // Two stops in a row rewind: the tick and the song-tick value of space 34 go back to 0.
    store->stop();
    step(1);
    store->stop();
    step(1);
    EXPECT_EQ(store->tick(), 0) << "a second stop rewinds";
    EXPECT_EQ(store->value(34, 0), 0.0f);
    output.events.clear();
    store->start();  // from the beginning
    step(2);
    EXPECT_EQ(output.startedKeys(0), std::vector<int>{60});
    // Two LFO restarts over this test's three starts.
    EXPECT_EQ(output.lfoRestarts, 2);
}

TEST_F(SequencerPlayback, ContinueWithoutPauseStartsAndStartWhenPausedContinues) {
    plainPattern(5, 0, 15);
    songOf(0, 5);
    // continuePlaying with no pause behind it starts from the beginning and counts one start.
    store->continuePlaying();
    step(1);
    EXPECT_TRUE(store->running());
    EXPECT_EQ(store->startCount(), 1);
    step(30);
    store->stop();
    step(1);
    store->continuePlaying();
    step(1);
    // A continue after a stop keeps startCount at 1 and resumes from tick 30.
    EXPECT_EQ(store->startCount(), 1);
    EXPECT_EQ(store->tick(), 30);
}

TEST_F(SequencerPlayback, PlayFlagsSilenceAPartAndEveryPartFollowsItsTrack) {
    for (int part = 0; part < 16; ++part) {
        plainPattern(part, 0, 15);
        // Part n plays pattern n from its own track.
        songOf(part, part);
    }
    // Only part 3's play flag is cleared.
    store->setPlaying(3, false);
    start();
    step(2);
    for (int part = 0; part < 16; ++part)
        EXPECT_EQ(output.starts(part).size(), part == 3 ? 0u : 1u) << part;
}

TEST_F(SequencerPlayback, StepVelocityAndControllerReachTheOutput) {
    SequencerPattern& p = plainPattern(5, 0, 1);
    p.steps[0].velocity = 64;
    p.steps[0].controller = 127;
    songOf(0, 5);
    start();
    step(2);
    ASSERT_EQ(output.starts(0).size(), 1u);
    // No key is held, so the key velocity is 128 and the step velocity 64 passes through as 128 *
    // 64 / 128 = 64.
    EXPECT_EQ(output.starts(0)[0].velocity, 128 * 64 / 128);  // no key: key velocity 128
    // Controller 127, the top of its range, reaches the output as 1.0.
    EXPECT_FLOAT_EQ(output.controls[0], 1.0f);
}

TEST_F(SequencerPlayback, TheTickLengthGoesToTheEngineUnlessAClockLeads) {
    plainPattern(5, 0, 1);
    songOf(0, 5);
    start();
    step(3);
    // 6144 Hz at 120 beats per minute gives 32 samples a tick; halving the tempo doubles it to 64.
    EXPECT_DOUBLE_EQ(output.tickPeriod, 32.0);
    store->setTempo(60.0);
    step(5);
    EXPECT_DOUBLE_EQ(output.tickPeriod, 64.0);
    // With an external clock the new tempo is not passed on, and the engine keeps 64.
    store->setExternalClock(true);
    store->setTempo(240.0);
    step(5);
    EXPECT_DOUBLE_EQ(output.tickPeriod, 64.0);
}

}  // namespace
}  // namespace orlo
