// The MIDI event ring and the editor-notes ring: order, empty and full.
#include "performance/midi_event_queue.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/spsc_ring.h"

namespace orlo {
namespace {

// The queue has two read cursors. The look-ahead cursor walks through all five events without
// consuming them for the due cursor, which then reads the same five, each with due 7.
TEST(MidiEventQueue, ReadersSeeEventsInArrivalOrder) {
    MidiEventQueue queue;
    for (uint32_t i = 0; i < 5; ++i) ASSERT_TRUE(queue.push(packEvent(0x90, 60 + i, 100), 7, 1.0f));
    for (uint32_t i = 0; i < 5; ++i) {
        QueuedEvent* ahead = queue.peekAhead();
        ASSERT_NE(ahead, nullptr);
        EXPECT_EQ(eventData1(ahead->word), 60 + i);
        queue.advanceAhead();
    }
    EXPECT_EQ(queue.peekAhead(), nullptr);
    for (uint32_t i = 0; i < 5; ++i) {
        const QueuedEvent* due = queue.peekDue();
        ASSERT_NE(due, nullptr);
        EXPECT_EQ(eventData1(due->word), 60 + i);
        EXPECT_EQ(due->due, 7);
        queue.advanceDue();
    }
    EXPECT_EQ(queue.peekDue(), nullptr);
}

TEST(MidiEventQueue, AFullRingDropsTheNewestEvent) {
    MidiEventQueue queue;
    // The ring accepts kCapacity - 1 events, and the next push is refused.
    for (int i = 0; i < MidiEventQueue::kCapacity - 1; ++i)
        ASSERT_TRUE(queue.push(packEvent(0x90, i & 0x7F, 1), i, 0.0f)) << i;
    EXPECT_FALSE(queue.push(packEvent(0x80, 1, 1), 999, 0.0f));
    EXPECT_EQ(queue.pending(), 255);
    // The oldest is still first; the dropped one never appears.
    EXPECT_EQ(queue.peekDue()->due, 0);
    queue.advanceDue();
    EXPECT_TRUE(queue.push(packEvent(0x80, 2, 2), 1000, 0.0f));
    int64_t last = -1;
    while (const QueuedEvent* event = queue.peekDue()) {
        EXPECT_NE(event->due, 999);
        last = event->due;
        queue.advanceDue();
    }
    EXPECT_EQ(last, 1000);
}

TEST(MidiEventQueue, LookAheadNeverFallsBehindDispatch) {
    MidiEventQueue queue;
    queue.push(packEvent(0x90, 60, 1), 1, 0.0f);
    queue.push(packEvent(0x90, 61, 1), 2, 0.0f);
    // Advancing the due cursor past an event the look-ahead had not seen moves the look-ahead
    // along as well, so it starts at 61.
    queue.advanceDue();  // dispatched before the look-ahead saw it
    ASSERT_NE(queue.peekAhead(), nullptr);
    EXPECT_EQ(eventData1(queue.peekAhead()->word), 61);
    queue.clear();
    EXPECT_EQ(queue.peekAhead(), nullptr);
    EXPECT_EQ(queue.peekDue(), nullptr);
    EXPECT_EQ(queue.pending(), 0);
}

TEST(MidiEventQueue, EventWordPacking) {
    const EventWord word = packEvent(0x93, 64, 127);
    // The status is in the low byte, data1 in the next and data2 above: 0x93 | 0x40 << 8 | 0x7F <<
    // 16 = 0x7F4093. The channel is the status's low nibble, 3.
    EXPECT_EQ(word, 0x7F4093u);
    EXPECT_EQ(eventStatus(word), 0x93);
    EXPECT_EQ(eventChannel(word), 3);
    EXPECT_EQ(eventData1(word), 64);
    EXPECT_EQ(eventData2(word), 127);
}

TEST(SpscRing, EmptyAndFull) {
    SpscRing<int, 4> ring;
    int item = 0;
    EXPECT_TRUE(ring.empty());
    EXPECT_FALSE(ring.pop(item));
    // This ring holds all four items, and once full, a push is refused.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(ring.push(i));
    EXPECT_FALSE(ring.push(99));  // full: the unread items stay
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(ring.pop(item));
        EXPECT_EQ(item, i);
    }
    EXPECT_FALSE(ring.pop(item));
}

TEST(SpscRing, PassesEveryItemInOrderBetweenTwoThreads) {
    SpscRing<uint32_t, 64> ring;
    constexpr uint32_t kItems = 200000;
    // The producer retries while the ring is full and the consumer retries while it is empty.
    // 200000 items through 64 slots check that order holds across threads.
    std::thread producer([&] {
        for (uint32_t i = 0; i < kItems;)
            if (ring.push(i)) ++i;
    });
    uint32_t expected = 0;
    while (expected < kItems) {
        uint32_t item;
        if (!ring.pop(item)) continue;
        ASSERT_EQ(item, expected);
        ++expected;
    }
    producer.join();
    EXPECT_TRUE(ring.empty());
}

}  // namespace
}  // namespace orlo
