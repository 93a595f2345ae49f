// MIDI routing: channels, key zones, sequencer parts, timing to sub-blocks,
// panic, transport and clock.
#include "performance/controller_map.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/synth_engine.h"

namespace orlo {
namespace {

// FakeMidiHost records every callback the controller map makes so tests can inspect what reached
// the host, and answers partSequencerActive from a flag array that tests set by hand.
class FakeMidiHost : public MidiHost {
  public:
    void midiProgramChange(int part, int program) override {
        programChanges.push_back({part, program});
    }
    void midiTransport(Transport message) override { transport.push_back(message); }
    // sequencerParts starts all false, so every part plays its voices until a test raises its
    // flag.
    bool partSequencerActive(int part) const override { return sequencerParts[part]; }
    void midiClockTempo(double beatsPerMinute) override { tempo = beatsPerMinute; }
    void setPartValue(int part, ValueSpace space, int index, float value) override {
        // The space is stored as a plain int so the tests can compare it against integer literals.
        values.push_back({part, static_cast<int>(space), index, value});
    }

    struct Value {
        int part;
        int space;
        int index;
        float value;
    };
    std::vector<Value> values;
    std::vector<std::pair<int, int>> programChanges;
    std::vector<Transport> transport;
    std::array<bool, 16> sequencerParts{};
    double tempo = 0.0;
};

class ControllerMapTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fresh engine per test keeps voices and part settings from leaking between tests; the
        // map is built from this engine and the host only after reset.
        engine = std::make_unique<SynthEngine>();
        engine->reset();
        map = std::make_unique<ControllerMap>(*engine, host);
        // Parts 0 and 1 with four voices each, on channels 1 and 2.
        engine->applyPartSetting(0, toIndex(PartSetting::Voices), 4);
        engine->applyPartSetting(1, toIndex(PartSetting::Voices), 4);
    }

    // Runs sub-blocks as the audio driver does.
    void run(int blocks) {
        // Each step advances the map by one sub-block before the engine's control block, so
        // anything the map dispatches in that step is in place when the block runs.
        for (int i = 0; i < blocks; ++i) {
            map->blockStep();
            engine->controlBlock();
        }
    }
    void send(uint8_t status, uint8_t data1, uint8_t data2, int delta = 0) {
        // A full queue makes queueEvent return false; the ASSERT fails the test and returns from
        // this helper.
        ASSERT_TRUE(map->queueEvent(packEvent(status, data1, data2), delta));
    }
    bool sounding(int part, int key) const {
        // A negative slot means no voice holds the key for that part.
        return engine->voices().slotHoldingKey(part, key) >= 0;
    }
    int gatedVoices() const {
        int count = 0;
        for (int slot = 0; slot < engine->voiceCount(); ++slot)
            count += engine->voice(slot).control.gate ? 1 : 0;
        return count;
    }

    FakeMidiHost host;
    std::unique_ptr<SynthEngine> engine;
    std::unique_ptr<ControllerMap> map;
};

TEST_F(ControllerMapTest, KeyZoneLetsInKeysAboveLowUpToHigh) {
    // The rows show the low bound is exclusive and the high bound inclusive: with 60 and 72, keys
    // 61 to 72 play, while 60 and 73 do not.
    engine->applyPartSetting(0, toIndex(PartSetting::KeyLow), 60);
    engine->applyPartSetting(0, toIndex(PartSetting::KeyHigh), 72);
    const struct {
        int key;
        bool plays;
    } rows[] = {{59, false}, {60, false}, {61, true}, {66, true}, {72, true}, {73, false}};
    for (const auto& row : rows) {
        EXPECT_EQ(map->inKeyZone(0, row.key), row.plays) << row.key;
        // Three sub-blocks are needed for an event at frame 0 to dispatch: its boundary plus two
        // of look-ahead. The key is released afterwards so each row starts with no voice held.
        send(0x90, static_cast<uint8_t>(row.key), 100);
        run(3);
        EXPECT_EQ(sounding(0, row.key), row.plays) << row.key;
        send(0x80, static_cast<uint8_t>(row.key), 0);
        run(3);
    }
}

TEST_F(ControllerMapTest, ZoneWithLowNotBelowHighHoldsEveryKey) {
    // Each zone has a low bound not below the high bound, including 0 to 0, and every such zone
    // lets all keys through.
    const struct { int low, high; } zones[] = {{0, 0}, {72, 60}, {64, 64}};
    for (const auto& zone : zones) {
        engine->applyPartSetting(0, toIndex(PartSetting::KeyLow), static_cast<float>(zone.low));
        engine->applyPartSetting(0, toIndex(PartSetting::KeyHigh), static_cast<float>(zone.high));
        for (int key : {0, 64, 127}) EXPECT_TRUE(map->inKeyZone(0, key)) << zone.low << key;
    }
}

TEST_F(ControllerMapTest, ChannelMessagesReachEveryPartOnTheirChannel) {
    engine->applyPartSetting(1, toIndex(PartSetting::MidiChannel), 0);  // both parts on channel 1
    send(0x90, 64, 100);
    send(0x91, 67, 100);  // channel 2: nobody listens now
    run(3);
    EXPECT_TRUE(sounding(0, 64));
    EXPECT_TRUE(sounding(1, 64));
    EXPECT_FALSE(sounding(0, 67));
    EXPECT_FALSE(sounding(1, 67));
}

TEST_F(ControllerMapTest, SequencerPartGetsKeysOnlyInItsKeyboardState) {
    // With the sequencer active on part 0, the note-on reaches only the keyboard state and no
    // voice. After the note-off, the key is Remembered rather than Up.
    host.sequencerParts[0] = true;
    send(0x90, 60, 90);
    run(3);
    EXPECT_FALSE(sounding(0, 60));
    EXPECT_TRUE(map->keyboard().isHeld(0, 60));
    send(0x80, 60, 0);
    run(3);
    EXPECT_EQ(map->keyboard().state(0, 60), KeyboardState::Remembered);
}

TEST_F(ControllerMapTest, Controller123OnAnyChannelReleasesEveryPart) {
    // One note on each of channels 1 and 2 gates two voices, one per part.
    send(0x90, 60, 100);
    send(0x91, 62, 100);
    run(3);
    ASSERT_EQ(gatedVoices(), 2);
    send(0xB9, 123, 0);  // channel 10: no part listens
    run(3);
    EXPECT_EQ(gatedVoices(), 0);
}

// An event waits for the first sub-block boundary at or after its frame, then
// two more sub-blocks of look-ahead; events that meet at one boundary keep
// their arrival order.
TEST_F(ControllerMapTest, EventsOfOneSubBlockDispatchTogetherInArrivalOrder) {
    // With 32-frame sub-blocks, frame 0 reaches its boundary after three steps, frames 1 to 32
    // after four and frame 33 after five, which is what the run calls below check.
    send(0x90, 60, 10, 0);
    send(0x90, 61, 20, 1);  // the next boundary, with 62 and 63
    send(0x90, 62, 30, 17);
    send(0x90, 63, 40, 32);
    send(0x90, 64, 50, 33);  // the boundary after
    run(2);
    EXPECT_FALSE(map->keyboard().isHeld(0, 60));  // two sub-blocks of look-ahead
    run(1);
    EXPECT_TRUE(map->keyboard().isHeld(0, 60));
    EXPECT_FALSE(map->keyboard().isHeld(0, 61));
    run(1);
    for (int key : {61, 62, 63}) EXPECT_TRUE(map->keyboard().isHeld(0, key)) << key;
    EXPECT_FALSE(map->keyboard().isHeld(0, 64));
    int key = 0, velocity = 0;
    // takeNewKey yields the key that arrived last among those dispatched together, so 63 wins over
    // 61 and 62.
    ASSERT_TRUE(map->keyboard().takeNewKey(0, key, velocity));
    EXPECT_EQ(key, 63);  // the last of the three by arrival
    run(1);
    EXPECT_TRUE(map->keyboard().isHeld(0, 64));
}

// Frames the driver rendered ahead with the previous call lie before the next
// sub-block: an event among them is due at that sub-block's boundary.
TEST_F(ControllerMapTest, CarriedFramesCountBeforeTheNextSubBlock) {
    const struct {
        int delta;
        int carried;
        int blocks;  // sub-blocks until it is held
    } rows[] = {{0, 0, 3},   {0, 31, 3}, {30, 31, 3}, {31, 31, 3},
                {32, 31, 4}, {40, 8, 4}, {41, 8, 5},  {-5, 10, 3}};
    for (const auto& row : rows) {
        const uint8_t key = 70;
        // The rows fit a frame offset of delta minus carried. For example, 40 - 8 = 32 lands at
        // the second boundary and needs four steps, 41 - 8 = 33 needs five, and -5 - 10 = -15
        // still counts as due at the first boundary.
        ASSERT_TRUE(map->queueEvent(packEvent(0x90, key, 100), row.delta, row.carried));
        run(row.blocks - 1);
        EXPECT_FALSE(map->keyboard().isHeld(0, key)) << row.delta << " " << row.carried;
        run(1);
        EXPECT_TRUE(map->keyboard().isHeld(0, key)) << row.delta << " " << row.carried;
        // Releasing and draining the key keeps the next row from finding it already held.
        send(0x80, key, 0);
        run(3);
    }
}

TEST_F(ControllerMapTest, MidiStopReleasesAllVoicesWhileTransportIsFollowed) {
    // With clock-follow off, a MIDI Start still reaches the host, but Stop only releases the gated
    // voices.
    map->setClockFollow(false);
    send(0x90, 60, 100);
    run(3);
    send(0xFA, 0, 0);
    send(0xFC, 0, 0);
    run(3);
    EXPECT_EQ(gatedVoices(), 0);
    ASSERT_EQ(host.transport.size(), 1u);  // stop without clock-follow leaves the sequencer
    EXPECT_EQ(host.transport[0], MidiHost::Transport::Start);

    // Once the transport is no longer followed, Stop leaves the newly played note gated.
    map->setTransportFollow(false);
    send(0x90, 60, 100);
    send(0xFC, 0, 0);
    run(3);
    EXPECT_EQ(gatedVoices(), 1);
}

TEST_F(ControllerMapTest, ProgramChangeGoesToTheListeningPart) {
    // Status 0xC1 is a program change on channel 2, which part 1 listens to.
    send(0xC1, 17, 0);
    run(3);
    ASSERT_EQ(host.programChanges.size(), 1u);
    EXPECT_EQ(host.programChanges[0], std::make_pair(1, 17));
}

TEST_F(ControllerMapTest, AFullQueueDropsTheNewestEvents) {
    int accepted = 0;
    for (int i = 0; i < 300; ++i)
        accepted += map->queueEvent(packEvent(0x90, static_cast<uint8_t>(i & 0x7F), 1), 0) ? 1 : 0;
    EXPECT_EQ(accepted, MidiEventQueue::kCapacity - 1);
    EXPECT_EQ(map->pendingEvents(), 255);
}

TEST_F(ControllerMapTest, MidiClockSetsTheSequencerTempo) {
    // 24 clocks per quarter at 120 bpm: one clock every 20.833 ms, which is
    // 28.7 sub-blocks of 32 frames at 44100 Hz.
    const double blocksPerClock = 44100.0 / 48.0 / 32.0;
    double next = 0.0;
    int64_t block = 0;
    for (int clock = 0; clock < 48; ++clock) {
        // Each clock is sent at the whole sub-block below its ideal time, so clocks land at 0, 28,
        // 57 and so on. The spacing varies between 28 and 29 blocks, which the 3 bpm tolerance
        // absorbs.
        while (block < static_cast<int64_t>(next)) {
            run(1);
            ++block;
        }
        send(0xF8, 0, 0);
        next += blocksPerClock;
    }
    // These extra steps let the last clock get through the look-ahead before the tempo is checked.
    run(4);
    EXPECT_NEAR(host.tempo, 120.0, 3.0);
    EXPECT_GT(map->midiTickIncrement(), 0.0);
}

TEST_F(ControllerMapTest, OnScreenKeyboardPlaysTheGivenPart) {
    // An on-screen note names its part directly instead of going through a channel, and it sounds
    // after a single step.
    ASSERT_TRUE(map->queueKeyboardNote(1, 70, true));
    run(1);
    EXPECT_TRUE(sounding(1, 70));
    EXPECT_TRUE(map->keyboard().isHeld(1, 70));
    ASSERT_TRUE(map->queueKeyboardNote(1, 70, false));
    run(1);
    EXPECT_FALSE(sounding(1, 70));
    // Part 16 is out of range, so the note is refused.
    EXPECT_FALSE(map->queueKeyboardNote(16, 70, true));
}

// ---- Learned controllers -----------------------------------------------------------

constexpr int kCutoff = toIndex(ParamId::Filter1Cutoff);

TEST_F(ControllerMapTest, ALearnedControllerDrivesItsValueInEveryListeningPart) {
    // Learning is armed for the cutoff in space 0. The next controller message binds its number
    // and, in the same dispatch, drives the value: 64 becomes 64/127.
    map->assignments().learn(0, kCutoff);
    send(0xB1, 7, 64);  // channel 2: part 1 only
    run(3);
    ASSERT_EQ(host.values.size(), 1u);
    EXPECT_EQ(host.values[0].part, 1);
    EXPECT_EQ(host.values[0].space, 0);
    EXPECT_EQ(host.values[0].index, kCutoff);
    EXPECT_FLOAT_EQ(host.values[0].value, 64.0f / 127.0f);
    EXPECT_FALSE(map->assignments().learning());

    // With both parts on channel 1, one controller message yields one value per part, and 127 maps
    // to exactly 1.0.
    engine->applyPartSetting(1, toIndex(PartSetting::MidiChannel), 0);  // both parts on channel 1
    host.values.clear();
    send(0xB0, 7, 127);
    run(3);
    ASSERT_EQ(host.values.size(), 2u);
    // The sum only checks that parts 0 and 1 each appear once, without depending on their order.
    EXPECT_EQ(host.values[0].part + host.values[1].part, 1);  // parts 0 and 1
    EXPECT_FLOAT_EQ(host.values[1].value, 1.0f);
}

TEST_F(ControllerMapTest, ControllersOutsideTheMapNeverLearn) {
    map->assignments().learn(0, kCutoff);
    // None of these numbers binds while learning, and none drives a value. A space of -1 marks a
    // controller as unassigned.
    for (int number : {32, 122, 123, 124, 125, 126, 127}) {
        send(0xB0, static_cast<uint8_t>(number), 10);
        run(3);
        EXPECT_TRUE(map->assignments().learning()) << number;
        EXPECT_EQ(map->assignments().target(number).space, -1) << number;
    }
    EXPECT_TRUE(host.values.empty());
    send(0xB0, 121, 10);  // the highest controller the map sees
    run(3);
    EXPECT_EQ(map->assignments().target(121), (ControllerTarget{0, kCutoff}));
}

TEST_F(ControllerMapTest, ForgetUnbindsEveryControllerOfTheValue) {
    // Learning twice binds both controller 7 and controller 10 to the cutoff, and controller 11 is
    // then bound to volume.
    for (int number : {7, 10}) {
        map->assignments().learn(0, kCutoff);
        send(0xB0, static_cast<uint8_t>(number), 1);
        run(3);
    }
    map->assignments().learn(0, toIndex(ParamId::Volume));
    send(0xB0, 11, 1);
    run(3);
    map->assignments().forget(0, kCutoff);
    host.values.clear();
    // After forget, only controller 11 still drives a value.
    for (int number : {7, 10, 11}) send(0xB0, static_cast<uint8_t>(number), 5);
    run(3);
    ASSERT_EQ(host.values.size(), 1u);
    EXPECT_EQ(host.values[0].index, toIndex(ParamId::Volume));
}

TEST(ControllerAssignments, TheMapFileHoldsSpacesThenIndexesLittleEndian) {
    ControllerAssignments assignments;
    EXPECT_FALSE(assignments.changed());
    // arrived(7) completes the pending learn and marks the assignments as changed.
    assignments.learn(2, 300);
    assignments.arrived(7);
    EXPECT_TRUE(assignments.changed());
    // The image holds two bytes per controller for the spaces, starting at offset 0, then two
    // bytes per controller for the indexes, starting at offset 256. 300 is 0x12C, so it is stored
    // as 0x2C then 0x01.
    const auto image = assignments.fileImage();
    EXPECT_EQ(image[2 * 7], 2);
    EXPECT_EQ(image[2 * 7 + 1], 0);
    EXPECT_EQ(image[256 + 2 * 7], 300 & 0xFF);
    EXPECT_EQ(image[256 + 2 * 7 + 1], 300 >> 8);
    EXPECT_EQ(image[0], 0xFF);  // controller 0 unassigned: -1
    EXPECT_EQ(image[1], 0xFF);

    ControllerAssignments loaded;
    // Loading a full image restores the targets and clears the changed flag.
    ASSERT_TRUE(loaded.load(image));
    EXPECT_EQ(loaded.target(7), (ControllerTarget{2, 300}));
    EXPECT_EQ(loaded.target(8).space, -1);
    EXPECT_FALSE(loaded.changed());
    // An image one byte short of 512 is refused, and the targets loaded earlier stay.
    EXPECT_FALSE(loaded.load(std::span(image).first(511)));
    EXPECT_EQ(loaded.target(7), (ControllerTarget{2, 300}));
}

}  // namespace
}  // namespace orlo
