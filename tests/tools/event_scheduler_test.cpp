/*
 * Drives EventScheduler the way a host loop does. songEvents builds note-ons whose second data
 * byte records each event's place in the song. play asks takeBlock for consecutive blocks and
 * turns each returned VstMidiEvent back into an absolute frame. The tests then compare those
 * frames and ids with the input. The cases cover many block sizes, events exactly on a block
 * boundary, events past the last block, and one block carrying 300 events.
 */
#include "tools/render/event_scheduler.h"

#include <gtest/gtest.h>

#include <vector>

namespace orlo::render {
namespace {

// One delivered event, reduced to what the tests compare: where it landed and which song event it
// was.
struct Received {
    int64_t frame;  // block start + deltaFrames
    int id;         // data 1 of the message: its place in the song
};

// Event i gets status 0x90, key i and velocity 100, so the key byte identifies the event; the cast
// wraps ids past 255, so event 300 gets key 44.
std::vector<ScheduledEvent> songEvents(const std::vector<int64_t>& frames) {
    std::vector<ScheduledEvent> events;
    for (size_t i = 0; i < frames.size(); ++i) {
        events.push_back({frames[i], {0x90, static_cast<uint8_t>(i), 100}});
    }
    return events;
}

// Plays `totalFrames` in blocks of `blockSize` and collects what each block
// carried, checking every event's fields and deltaFrames bounds on the way.
std::vector<Received> play(EventScheduler& scheduler, int64_t totalFrames, int32_t blockSize) {
    std::vector<Received> received;
    for (int64_t start = 0; start < totalFrames; start += blockSize) {
        // The last block may be short: with 1000 frames in blocks of 33, the block at 990 carries
        // 10 frames, and deltaFrames must stay below that.
        const auto frames = static_cast<int32_t>(std::min<int64_t>(blockSize, totalFrames - start));
        const vst2::VstEvents& list = scheduler.takeBlock(start, frames);
        for (int32_t i = 0; i < list.numEvents; ++i) {
            const auto* midi = reinterpret_cast<const vst2::VstMidiEvent*>(list.events[i]);
            EXPECT_EQ(midi->type, vst2::kVstMidiType);
            EXPECT_EQ(midi->byteSize, static_cast<int32_t>(sizeof(vst2::VstMidiEvent)));
            EXPECT_GE(midi->deltaFrames, 0);
            EXPECT_LT(midi->deltaFrames, frames);
            EXPECT_EQ(static_cast<uint8_t>(midi->midiData[0]), 0x90);
            // Absolute frame is block start plus deltaFrames: frame 229 in blocks of 100 arrives
            // in the block at 200 with deltaFrames 29.
            received.push_back({start + midi->deltaFrames, midi->midiData[1]});
        }
    }
    return received;
}

TEST(EventScheduler, EveryEventArrivesOnceAtItsFrameForAnyBlockSize) {
    // The pairs 0, 0 and 100, 100 check that events on one frame keep song order. Frames 31 to 33,
    // 99 to 101 and 511 to 512 sit on the edges of the block sizes below, and 999 is the last
    // frame played.
    const std::vector<int64_t> frames{0, 0, 5, 31, 32, 33, 99, 100, 100, 101, 229, 511, 512, 999};
    // Size 1 gives one list per frame; 4096 gives a single block longer than all 1000 frames.
    for (int32_t blockSize : {1, 7, 31, 32, 33, 100, 512, 4096}) {
        SCOPED_TRACE(blockSize);
        EventScheduler scheduler(songEvents(frames));
        const std::vector<Received> received = play(scheduler, 1000, blockSize);
        ASSERT_EQ(received.size(), frames.size());
        for (size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(received[i].frame, frames[i]);
            EXPECT_EQ(received[i].id, static_cast<int>(i));  // file order, also on one frame
        }
        // Every event was handed out, so none may be left queued.
        EXPECT_EQ(scheduler.remaining(), 0u);
    }
}

TEST(EventScheduler, AnEventOnABlockBoundaryStartsTheNextBlock) {
    EventScheduler scheduler(songEvents({99, 100, 100}));
    // Frame 100 is the end of the block 0 to 99, so the events there must open the next block with
    // deltaFrames 0 rather than land in this one.
    const vst2::VstEvents& first = scheduler.takeBlock(0, 100);
    ASSERT_EQ(first.numEvents, 1);
    EXPECT_EQ(reinterpret_cast<const vst2::VstMidiEvent*>(first.events[0])->deltaFrames, 99);
    const vst2::VstEvents& second = scheduler.takeBlock(100, 100);
    ASSERT_EQ(second.numEvents, 2);
    for (int i = 0; i < 2; ++i) {
        const auto* midi = reinterpret_cast<const vst2::VstMidiEvent*>(second.events[i]);
        EXPECT_EQ(midi->deltaFrames, 0);
        EXPECT_EQ(midi->midiData[1], i + 1);
    }
}

TEST(EventScheduler, EventsAfterTheLastBlockAreNotSent) {
    EventScheduler scheduler(songEvents({10, 50}));
    // Blocks of 16 cover frames 0 to 49, the last one being 48 to 49, so the event at 10 arrives
    // and the one at 50 stays queued.
    EXPECT_EQ(play(scheduler, 50, 16).size(), 1u);
    EXPECT_EQ(scheduler.remaining(), 1u);
}

TEST(EventScheduler, AListGrowsForABlockWithManyEvents) {
    // 300 events on frame 3, plus one at 700 that falls in the second block of 512.
    std::vector<int64_t> frames(300, 3);
    frames.push_back(700);
    EventScheduler scheduler(songEvents(frames));
    const vst2::VstEvents& list = scheduler.takeBlock(0, 512);
    ASSERT_EQ(list.numEvents, 300);
    for (int i = 0; i < 300; ++i) {
        // midiData holds char, so the expected id is masked to a byte and cast to char the same
        // way.
        EXPECT_EQ(reinterpret_cast<const vst2::VstMidiEvent*>(list.events[i])->midiData[1],
                  static_cast<char>(i & 0xFF))
            << i;
    }
    EXPECT_EQ(scheduler.takeBlock(512, 512).numEvents, 1);
}

}  // namespace
}  // namespace orlo::render
