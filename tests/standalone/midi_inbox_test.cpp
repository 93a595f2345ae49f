// MIDI from an input's thread to the audio call: which messages pass, where
// in the call they land, their order, and what a full list or ring does.
#include "tools/standalone/midi_inbox.h"

#include <gtest/gtest.h>

#include <thread>

namespace orlo::standalone {
namespace {

constexpr double kRate = 48000.0;
constexpr std::int64_t kCallNs = 10'000'000;  // 480 frames at 48 kHz

void receive(MidiInbox& inbox, std::vector<unsigned char> bytes, std::int64_t timeNs) {
    inbox.receive(bytes.data(), bytes.size(), timeNs);
}

TEST(MidiInbox, PassesChannelMessagesOnlyAndCountsTheRest) {
    MidiInbox inbox;
    receive(inbox, {0x90, 60, 100}, 0);
    receive(inbox, {0xC3, 5}, 0);           // program change: one data byte
    receive(inbox, {0xF8}, 0);              // clock
    receive(inbox, {0xF0, 1, 2, 0xF7}, 0);  // system exclusive
    receive(inbox, {0x90, 60}, 0);          // a data byte short
    receive(inbox, {0x40, 1, 2}, 0);        // no status byte
    receive(inbox, {0xB0, 0xFF, 0x80}, 0);  // data bytes kept to 7 bits
    MidiEventList list;
    inbox.collect(-1, kCallNs, 480, kRate, list);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(static_cast<unsigned char>(list.at(0).midiData[0]), 0x90);
    EXPECT_EQ(static_cast<unsigned char>(list.at(1).midiData[0]), 0xC3);
    EXPECT_EQ(list.at(1).midiData[1], 5);
    EXPECT_EQ(list.at(1).midiData[2], 0);
    EXPECT_EQ(list.at(2).midiData[1], 0x7F);
    EXPECT_EQ(list.at(2).midiData[2], 0x00);
    EXPECT_EQ(inbox.dropped(), 4u);
}

TEST(MidiInbox, PlacesMessagesAsFarIntoTheCallAsTheyArrivedIntoThePreviousOne) {
    struct Case {
        std::int64_t arrivalNs;  // after the previous call began
        std::int32_t frame;
    };
    const Case cases[] = {
        {0, 0},
        {1'000'000, 48},    // 1 ms
        {5'000'000, 240},   // the middle
        {9'990'000, 479},   // the last frame
        {12'000'000, 479},  // after this call began: still in it, at its end
        {-3'000'000, 0},    // before the previous call: at its start
    };
    for (const Case& c : cases) {
        MidiInbox inbox;
        MidiEventList list;
        const std::int64_t previous = 50'000'000;
        receive(inbox, {0x90, 60, 1}, previous + c.arrivalNs);
        inbox.collect(previous, previous + kCallNs, 480, kRate, list);
        ASSERT_EQ(list.size(), 1);
        EXPECT_EQ(list.at(0).deltaFrames, c.frame) << c.arrivalNs;
    }
}

TEST(MidiEventList, KeepsFrameOrderAcrossInputsAndSlicesByFrames) {
    MidiInbox first;
    MidiInbox second;
    receive(first, {0x90, 1, 1}, 1'000'000);
    receive(first, {0x90, 2, 1}, 6'000'000);
    receive(second, {0x90, 3, 1}, 3'000'000);
    receive(second, {0x90, 4, 1}, 6'000'000);
    MidiEventList list;
    first.collect(0, kCallNs, 480, kRate, list);
    second.collect(0, kCallNs, 480, kRate, list);
    ASSERT_EQ(list.size(), 4);
    const int keys[] = {1, 3, 2, 4};  // equal frames keep the order they were added in
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list.at(i).midiData[1], keys[i]);
        EXPECT_EQ(list.events().events[i], reinterpret_cast<const vst2::VstEvent*>(&list.at(i)));
    }

    MidiEventList slice;
    list.sliceInto(256, 224, slice);  // frames 256..479 of the call
    ASSERT_EQ(slice.size(), 2);
    EXPECT_EQ(slice.at(0).deltaFrames, 288 - 256);
    EXPECT_EQ(slice.at(0).midiData[1], 2);
}

TEST(MidiInbox, AFullListLeavesTheRestForTheNextCallAndAFullRingDropsTheNewest) {
    MidiInbox inbox;
    for (std::size_t i = 0; i < MidiInbox::kCapacity + 5; ++i) {
        const unsigned char key = static_cast<unsigned char>(i & 0x7F);
        receive(inbox, {0x90, key, 1}, 0);
    }
    EXPECT_EQ(inbox.dropped(), 5u);
    MidiEventList list;
    inbox.collect(-1, kCallNs, 480, kRate, list);
    EXPECT_EQ(list.size(), MidiEventList::kCapacity);
    list.clear();
    inbox.collect(-1, kCallNs, 480, kRate, list);
    EXPECT_EQ(list.size(), static_cast<int>(MidiInbox::kCapacity) - MidiEventList::kCapacity);
    EXPECT_EQ(list.at(0).midiData[1], MidiEventList::kCapacity & 0x7F);
}

TEST(MidiInbox, CarriesMessagesFromAnotherThreadInOrder) {
    MidiInbox inbox;
    constexpr int kMessages = 5000;
    std::thread sender([&] {
        for (int i = 0; i < kMessages;) {
            const unsigned char bytes[] = {0xB0, static_cast<unsigned char>(i & 0x7F),
                                           static_cast<unsigned char>((i >> 7) & 0x7F)};
            const auto before = inbox.dropped();
            inbox.receive(bytes, 3, 0);
            if (inbox.dropped() == before) {
                ++i;
            } else {
                std::this_thread::yield();  // full: send it again
            }
        }
    });
    int received = 0;
    MidiEventList list;
    while (received < kMessages) {
        list.clear();
        inbox.collect(-1, 0, 64, kRate, list);
        for (int e = 0; e < list.size(); ++e, ++received) {
            ASSERT_EQ(list.at(e).midiData[1] | list.at(e).midiData[2] << 7, received);
        }
    }
    sender.join();
}

}  // namespace
}  // namespace orlo::standalone
