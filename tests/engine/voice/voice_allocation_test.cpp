// Voice allocation: the partition of the 64 slots among the parts, note on
// and off with round-robin stealing, mono and unison with their key
// priorities and fallback, the sustain pedal, pre-fade marks and voice start.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine_fixture.h"

namespace orlo {
namespace {

using test::FakeHeldKeys;
using test::gatedSlots;
using test::makeEngine;
using test::setParam;
using test::setVoiceLayout;
using test::setVoices;
using test::slotsOwned;

// ---- Partition -----------------------------------------------------------------

struct PartitionCase {
    const char* name;
    std::vector<int> voices;    // "Voices" of parts 0.., the rest 0
    std::vector<int> received;  // slots each of those parts ends with
    int voiceCount;
};

class PartitionTest : public testing::TestWithParam<PartitionCase> {};

// Sets the layout, then checks three things: the total slot count, each listed part's slots, and
// that a part is active exactly when it received at least one slot. It also requires every slot
// from voiceCount up to kVoices to have no owner, so slots past the layout never keep an old part.
TEST_P(PartitionTest, GivesEachPartItsSlotsUntilTheSixtyFourRunOut) {
    const PartitionCase& c = GetParam();
    auto engine = makeEngine();
    setVoiceLayout(*engine, c.voices);
    EXPECT_EQ(engine->voiceCount(), c.voiceCount);
    for (std::size_t p = 0; p < c.received.size(); ++p) {
        EXPECT_EQ(slotsOwned(*engine, static_cast<int>(p)), c.received[p]) << "part " << p;
        EXPECT_EQ(engine->partActive(static_cast<int>(p)), c.received[p] > 0) << "part " << p;
    }
    for (int s = engine->voiceCount(); s < SynthEngine::kVoices; ++s) {
        EXPECT_EQ(engine->voice(s).owner, Voice::kUnassigned) << "slot " << s;
    }
}

// The cases cover several layouts. In SecondPartCut, part 1 asks for 40 but only 64 - 32 = 32
// slots remain. In NoSlotLeft, part 0 takes all 64, so part 1 gets 0 and goes inactive. In
// ZeroVoicesInactive, parts with no voices use six slots in all and stay inactive. In
// SixteenByFour, sixteen parts of four fill the 64 exactly.
INSTANTIATE_TEST_SUITE_P(Layouts, PartitionTest,
                         testing::Values(PartitionCase{"SecondPartCut", {32, 40}, {32, 32}, 64},
                                         PartitionCase{
                                             "ZeroVoicesInactive", {0, 4, 0, 2}, {0, 4, 0, 2}, 6},
                                         PartitionCase{"NoSlotLeft", {64, 8}, {64, 0}, 64},
                                         PartitionCase{"SixteenByFour", std::vector<int>(16, 4),
                                                       std::vector<int>(16, 4), 64}),
                         [](const auto& info) { return info.param.name; });

// Part 1 asks for no voices, so part 2's three slots follow part 0's two straight away: owners 0,
// 0, 2, 2, 2.
TEST(PartitionTest, SlotsAreConsecutiveInPartOrder) {
    auto engine = makeEngine();
    setVoiceLayout(*engine, {2, 0, 3});
    const int expected[] = {0, 0, 2, 2, 2};
    for (int s = 0; s < 5; ++s) EXPECT_EQ(engine->voice(s).owner, expected[s]) << "slot " << s;
}

// {40, 40, 8} already uses all 64 slots, with part 1 receiving only 24 and part 2 none. fitVoices
// writes those received counts back into each part's voices, so part 2 drops to 0 voices and goes
// inactive while the total stays at 64.
TEST(PartitionTest, FitCutsThePartsThatDoNotFitAndStopsTheRest) {
    auto engine = makeEngine();
    setVoiceLayout(*engine, {40, 40, 8});
    ASSERT_EQ(engine->voiceCount(), 64);
    engine->fitVoices();
    EXPECT_EQ(engine->partVoices(0), 40);
    EXPECT_EQ(engine->partVoices(1), 24);
    EXPECT_EQ(engine->partVoices(2), 0);
    EXPECT_FALSE(engine->partActive(2));
    EXPECT_EQ(engine->voiceCount(), 64);
}

// A fresh engine has only part 0 active, with four slots. The tests below that fill "four voices"
// and the ones that use part 3 as an inactive part rely on this.
TEST(PartitionTest, ResetPutsFourVoicesInPartZero) {
    auto engine = makeEngine();
    EXPECT_EQ(engine->voiceCount(), 4);
    EXPECT_EQ(engine->partVoices(0), 4);
    EXPECT_TRUE(engine->partActive(0));
    EXPECT_FALSE(engine->partActive(1));
}

TEST(PartitionTest, ASlotMovedToAnotherPartHoldsNoKey) {
    auto engine = makeEngine();
    setVoiceLayout(*engine, {2, 2});
    engine->noteOn(1, 60, 100);
    ASSERT_EQ(gatedSlots(*engine, 1).size(), 1u);
    // Part 0 now takes no slots, so the slot that held part 1's key 60 is handed out again. The
    // checks require that no gate and no key lookup survive the move.
    setVoices(*engine, 0, 0);  // part 1 moves to slots 0 and 1
    EXPECT_TRUE(gatedSlots(*engine, 1).empty());
    EXPECT_EQ(engine->voices().slotHoldingKey(1, 60), -1);
}

// ---- Polyphonic note on and off ---------------------------------------------------

TEST(NoteOnTest, RepeatingAHeldKeyStartsNoSecondVoice) {
    auto engine = makeEngine();
    engine->noteOn(0, 60, 100);
    // The same key again at another velocity must not take a second slot while the first still
    // holds it.
    engine->noteOn(0, 60, 90);
    EXPECT_EQ(gatedSlots(*engine, 0).size(), 1u);
}

// Part 1 owns slots 1 and 2, and steps shows the expected keys after each note. Key 60 takes slot
// 1 and 62 takes the free slot 2. With both busy, 64 steals slot 1, the slot after slot 2 (the
// last started) wrapping within the part. Then 65 steals slot 2 and 67 steals slot 1. Polyphonic
// steals never start legato.
TEST(NoteOnTest, TwoVoicesStealRoundRobinFromTheSlotAfterTheLastStarted) {
    auto engine = makeEngine();
    setVoiceLayout(*engine, {1, 2});  // part 1 owns slots 1 and 2
    struct Step {
        int key;
        int slot1Key;
        int slot2Key;
    };
    const Step steps[] = {{60, 60, -1}, {62, 60, 62}, {64, 64, 62}, {65, 64, 65}, {67, 67, 65}};
    for (const Step& step : steps) {
        engine->noteOn(1, step.key, 100);
        EXPECT_EQ(engine->voice(1).control.key, step.slot1Key) << "after key " << step.key;
        if (step.slot2Key >= 0) {
            EXPECT_EQ(engine->voice(2).control.key, step.slot2Key) << "after key " << step.key;
        }
        EXPECT_FALSE(engine->voice(1).control.legato);
    }
    // Part 0's slot is never taken, so stealing stays inside the part that plays the note.
    EXPECT_EQ(engine->voice(0).owner, 0);
    EXPECT_FALSE(engine->voice(0).control.gate);
}

// With all four voices sounding, releasing 62 frees its slot. nextFreeSlot names that slot in
// advance, and the next key must land there instead of stealing. Key 60 must still be held
// afterwards.
TEST(NoteOnTest, AFreedSlotIsTakenBeforeAnyIsStolen) {
    auto engine = makeEngine();  // four voices
    for (int key : {60, 62, 64, 65}) engine->noteOn(0, key, 100);
    engine->noteOff(0, 62, 0);
    const int expected = engine->voices().nextFreeSlot(0);
    engine->noteOn(0, 67, 100);
    EXPECT_EQ(engine->voices().slotHoldingKey(0, 67), expected);
    EXPECT_EQ(gatedSlots(*engine, 0).size(), 4u);
    EXPECT_GE(engine->voices().slotHoldingKey(0, 60), 0);
}

// With every slot gated, nextFreeSlot reports -1. The slot stealSlot names beforehand must be the
// one the next note actually takes.
TEST(NoteOnTest, LookAheadNamesTheSlotTheNoteWillSteal) {
    auto engine = makeEngine();
    for (int key : {60, 62, 64, 65}) engine->noteOn(0, key, 100);
    EXPECT_EQ(engine->voices().nextFreeSlot(0), -1);
    const int victim = engine->voices().stealSlot(0);
    engine->noteOn(0, 70, 100);
    EXPECT_EQ(engine->voices().slotHoldingKey(0, 70), victim);
}

// A note on with velocity 0 on a held key is treated as its release, leaving no slot gated.
TEST(NoteOnTest, VelocityZeroReleasesLikeANoteOff) {
    auto engine = makeEngine();
    engine->noteOn(0, 60, 100);
    engine->noteOn(0, 60, 0);
    EXPECT_TRUE(gatedSlots(*engine, 0).empty());
}

// Under the default layout part 3 owns no slots, so its notes start nothing.
TEST(NoteOnTest, AnInactivePartStartsNothing) {
    auto engine = makeEngine();
    engine->noteOn(3, 60, 100);
    EXPECT_TRUE(gatedSlots(*engine, 3).empty());
}

// These are parts -1 and 16 (parts run 0 to 15, as SixteenByFour shows), keys -1 and 128 outside
// the MIDI range, part 99 for the note off, and slots -1 and 64 for pre-fade. Each must be
// ignored.
TEST(NoteOnTest, OutOfRangeEventsChangeNothing) {
    auto engine = makeEngine();
    engine->noteOn(-1, 60, 100);
    engine->noteOn(16, 60, 100);
    engine->noteOn(0, 128, 100);
    engine->noteOn(0, -1, 100);
    engine->noteOff(99, 60, 0);
    engine->prefadeVoice(64, false);
    engine->prefadeVoice(-1, false);
    EXPECT_TRUE(gatedSlots(*engine, 0).empty());
}

// ---- Voice start ------------------------------------------------------------------

struct VelocityCase {
    int velocity;
    // The velocity over 127, e.g. 64 gives 64/127. The two curve fields hold the expected values
    // of the stored curves, compared to within 1e-5.
    float linear;
    float curveA;
    float curveB;
};

class VoiceStartTest : public testing::TestWithParam<VelocityCase> {};

TEST_P(VoiceStartTest, StoresVelocityAndItsTwoCurves) {
    const VelocityCase& c = GetParam();
    auto engine = makeEngine();
    engine->noteOn(0, 69, c.velocity);
    // The voice is found by its key, so the check does not depend on which slot the note took.
    const VoiceControl& v = engine->voice(engine->voices().slotHoldingKey(0, 69)).control;
    EXPECT_NEAR(v.velocity, c.linear, 1e-6);
    EXPECT_NEAR(v.velocityCurveA, c.curveA, 1e-5);
    EXPECT_NEAR(v.velocityCurveB, c.curveB, 1e-5);
    EXPECT_FLOAT_EQ(v.keyPitch, 0.0f);  // key 69 is the pitch origin
}

INSTANTIATE_TEST_SUITE_P(Velocities, VoiceStartTest,
                         testing::Values(VelocityCase{127, 1.0f, 0.0f, 0.999f},
                                         VelocityCase{1, 1.0f / 127, 0.998944f, 0.052939f},
                                         VelocityCase{64, 64.0f / 127, 0.967505f, 0.969226f}));

// Key 81 is twelve semitones above the origin 69, so keyPitch = 12 / 192 = 0.0625.
TEST(VoiceStartTest, KeyPitchIsOneHundredNinetySecondPerSemitone) {
    auto engine = makeEngine();
    engine->noteOn(0, 81, 100);
    const Voice& v = engine->voice(engine->voices().slotHoldingKey(0, 81));
    EXPECT_FLOAT_EQ(v.control.keyPitch, 12.0f / 192.0f);
}

TEST(VoiceStartTest, StartsKeyEnvelopesAndSingleOnlyWhenNotLegato) {
    auto engine = makeEngine();
    setVoices(*engine, 0, 1);
    setParam(*engine, 0, ParamId::Eg2Trigger, 2);  // "Key single"
    setParam(*engine, 0, ParamId::Eg3Trigger, 3);  // "LFO 1": ignores keys
    setParam(*engine, 0, ParamId::Eg1Delay, 50);   // 100 ms: 137 sub-blocks at 44100 Hz
    engine->noteOn(0, 60, 100);
    // env is a reference to the slot's live state, so the checks after the second start read the
    // new values.
    const auto& env = engine->voice(0).control.envelopes;
    EXPECT_EQ(env[0].stage, EnvelopeStage::Delay);
    EXPECT_EQ(env[0].delayCount, 137);
    EXPECT_FLOAT_EQ(env[0].target, 1.2f);
    EXPECT_EQ(env[0].punchCount, 30);
    EXPECT_EQ(env[1].stage, EnvelopeStage::Delay);
    EXPECT_EQ(env[2].stage, EnvelopeStage::Off);

    // soundOff stops every envelope, so the next press is a fresh start that runs the
    // single-trigger envelope again. The legato press after it must leave that envelope where the
    // first start put it.
    engine->soundOff(0);
    engine->noteOn(0, 60, 100);
    engine->noteOn(0, 64, 100);  // mono "Last key": legato restart
    EXPECT_TRUE(engine->voice(0).control.legato);
    EXPECT_EQ(env[1].stage, EnvelopeStage::Delay);  // from the first start only
}

// ---- Mono priorities and fallback --------------------------------------------------

enum class Action { Press, Lift };

struct KeyStep {
    Action action;
    int key;
    // The expected gate after the step: false once the mono slot is released.
    int soundingKey;  // the mono slot's key afterwards
    bool gate;
};

struct PriorityCase {
    const char* name;
    // The KeyPriority value as the cases use it: 0 last key, 1 low key, 2 high key.
    int priority;
    std::vector<KeyStep> steps;
};

class MonoPriorityTest : public testing::TestWithParam<PriorityCase> {};

TEST_P(MonoPriorityTest, PlaysAndFallsBackByPriority) {
    const PriorityCase& c = GetParam();
    auto engine = makeEngine();
    // held is the engine's record of the keys still down. It is updated before each event reaches
    // the engine, which is what lets the mono slot fall back on release.
    FakeHeldKeys held;
    engine->setHeldKeys(&held);
    setVoices(*engine, 0, 1);
    setParam(*engine, 0, ParamId::KeyPriority, static_cast<float>(c.priority));
    for (const KeyStep& step : c.steps) {
        // The MIDI layer updates its key state before the event reaches the engine.
        if (step.action == Action::Press) {
            held.press(0, step.key);
            engine->noteOn(0, step.key, 100);
        } else {
            held.lift(0, step.key);
            engine->noteOff(0, step.key, 40);
        }
        const VoiceControl& v = engine->voice(0).control;
        EXPECT_EQ(v.key, step.soundingKey)
            << (step.action == Action::Press ? "press " : "lift ") << step.key;
        EXPECT_EQ(v.gate, step.gate) << "after key " << step.key;
    }
}

// Each step gives the key the single slot sounds afterwards and its gate. Under HighKey and
// LowKey, lifting the sounding key falls back to the best key still held, while lifting any other
// key changes nothing. Under LastKey, lifting the sounding key releases the voice even though
// other keys are held.
INSTANTIATE_TEST_SUITE_P(
    Priorities, MonoPriorityTest,
    testing::Values(PriorityCase{"HighKey",
                                 2,
                                 {{Action::Press, 60, 60, true},
                                  {Action::Press, 55, 60, true},  // lower: nothing changes
                                  {Action::Press, 67, 67, true},
                                  {Action::Lift, 67, 60, true},  // falls back to the highest held
                                  {Action::Lift, 60, 55, true},
                                  {Action::Lift, 55, 55, false}}},
                    PriorityCase{"LowKey",
                                 1,
                                 {{Action::Press, 60, 60, true},
                                  {Action::Press, 67, 60, true},  // higher: nothing changes
                                  {Action::Press, 55, 55, true},
                                  {Action::Lift, 55, 60, true},  // falls back to the lowest held
                                  {Action::Lift, 67, 60, true},  // not sounding: nothing changes
                                  {Action::Lift, 60, 60, false}}},
                    PriorityCase{
                        "LastKey",
                        0,
                        {{Action::Press, 60, 60, true},
                         {Action::Press, 55, 55, true},
                         {Action::Press, 67, 67, true},
                         {Action::Lift, 67, 67, false}}}),  // released although 60 and 55 are held
    [](const auto& info) { return info.param.name; });

// Under high key, 67 takes over from 60. Lifting 67 falls back to 60 as a legato restart whose
// velocity comes from the note off: 127 / 127 = 1.0.
TEST(MonoFallbackTest, RestartsLegatoWithTheNoteOffVelocity) {
    auto engine = makeEngine();
    FakeHeldKeys held;
    engine->setHeldKeys(&held);
    setVoices(*engine, 0, 1);
    setParam(*engine, 0, ParamId::KeyPriority, 2);
    held.press(0, 60);
    engine->noteOn(0, 60, 100);
    held.press(0, 67);
    engine->noteOn(0, 67, 100);
    held.lift(0, 67);
    engine->noteOff(0, 67, 127);
    const VoiceControl& v = engine->voice(0).control;
    EXPECT_EQ(v.key, 60);
    EXPECT_TRUE(v.legato);
    EXPECT_FLOAT_EQ(v.velocity, 1.0f);
}

// With no held-key record wired in, the fallback has nothing to return to, so lifting the sounding
// key drops the gate.
TEST(MonoFallbackTest, WithoutHeldKeysTheVoiceReleases) {
    auto engine = makeEngine();  // no held-key source wired
    setVoices(*engine, 0, 1);
    setParam(*engine, 0, ParamId::KeyPriority, 2);
    engine->noteOn(0, 60, 100);
    engine->noteOn(0, 67, 100);
    engine->noteOff(0, 67, 0);
    EXPECT_FALSE(engine->voice(0).control.gate);
}

// noteOnRetriggers and noteOffFallsBack predict the outcome of an event before it is sent. Under
// high key with 60 down, a lower 55 would not retrigger but a higher 67 would, and lifting 60 has
// nothing to fall back to.
TEST(MonoLookAheadTest, PredictsRetriggerAndFallbackBeforeTheEventArrives) {
    auto engine = makeEngine();
    FakeHeldKeys held;
    engine->setHeldKeys(&held);
    setVoices(*engine, 0, 1);
    setParam(*engine, 0, ParamId::KeyPriority, 2);  // "High key"
    held.press(0, 60);
    engine->noteOn(0, 60, 100);
    EXPECT_FALSE(engine->noteOnRetriggers(0, 55));
    EXPECT_TRUE(engine->noteOnRetriggers(0, 67));
    EXPECT_FALSE(engine->noteOffFallsBack(0, 60));  // nothing else held

    held.press(0, 67);
    engine->noteOn(0, 67, 100);
    // The release of 67 is still ahead: 67 counts as held, 60 is the fallback.
    EXPECT_TRUE(engine->noteOffFallsBack(0, 67));

    // Under last key every press retriggers, even a key as low as 10, and a release never falls
    // back.
    setParam(*engine, 0, ParamId::KeyPriority, 0);  // "Last key" never falls back
    EXPECT_FALSE(engine->noteOffFallsBack(0, 67));
    EXPECT_TRUE(engine->noteOnRetriggers(0, 10));
}

// The default part is polyphonic with four voices, so neither prediction applies even with two
// keys held.
TEST(MonoLookAheadTest, PolyphonicPartsNeitherRetriggerNorFallBack) {
    auto engine = makeEngine();
    FakeHeldKeys held;
    engine->setHeldKeys(&held);
    held.press(0, 60);
    held.press(0, 64);
    engine->noteOn(0, 60, 100);
    EXPECT_FALSE(engine->noteOnRetriggers(0, 64));
    EXPECT_FALSE(engine->noteOffFallsBack(0, 60));
}

// ---- Unison -------------------------------------------------------------------------

TEST(UnisonTest, EveryFreeSlotOfThePartStartsTheKeyWithItsOwnDetune) {
    // With key 69, each slot's keyPitch is its detune alone. At full spread each detune stays
    // within 0.0625 (twelve semitones at 1/192 each), and the slots must differ by more than 1e-4.
    auto engine = makeEngine();  // four voices in part 0
    setParam(*engine, 0, ParamId::Unison, 1);
    setParam(*engine, 0, ParamId::UnisonSpread, 127);
    engine->noteOn(0, 69, 100);
    ASSERT_EQ(gatedSlots(*engine, 0).size(), 4u);
    float lowest = 1.0f, highest = -1.0f;
    for (int s = 0; s < 4; ++s) {
        const VoiceControl& v = engine->voice(s).control;
        EXPECT_EQ(v.key, 69);
        EXPECT_LE(std::fabs(v.keyPitch), 0.0625f);
        lowest = std::min(lowest, v.keyPitch);
        highest = std::max(highest, v.keyPitch);
    }
    EXPECT_GT(highest - lowest, 1e-4f);
}

TEST(UnisonTest, SpreadZeroPlaysInTune) {
    auto engine = makeEngine();
    setParam(*engine, 0, ParamId::Unison, 1);
    engine->noteOn(0, 69, 100);
    for (int s = 0; s < 4; ++s) EXPECT_FLOAT_EQ(engine->voice(s).control.keyPitch, 0.0f);
}

// The detune draws come from the engine's random source. Equal seeds must give equal pitches for
// all four slots, and seeds 7 and 8 must differ.
TEST(UnisonTest, DetuneIsReproducibleFromTheEngineSeed) {
    auto detunes = [](std::uint32_t seed) {
        auto engine = makeEngine();
        engine->seedRandom(seed);
        setParam(*engine, 0, ParamId::Unison, 1);
        setParam(*engine, 0, ParamId::UnisonSpread, 100);
        engine->noteOn(0, 60, 100);
        std::vector<float> pitches;
        for (int s = 0; s < 4; ++s) pitches.push_back(engine->voice(s).control.keyPitch);
        return pitches;
    };
    EXPECT_EQ(detunes(7), detunes(7));
    EXPECT_NE(detunes(7), detunes(8));
}

// The default key priority is last key, so 64 moves all four unison slots to itself legato, and
// releasing it releases every slot at once.
TEST(UnisonTest, ANewKeyRestartsEverySlotLegatoAndItsReleaseStopsThemAll) {
    auto engine = makeEngine();
    setParam(*engine, 0, ParamId::Unison, 1);
    engine->noteOn(0, 60, 100);
    engine->noteOn(0, 64, 100);  // "Last key"
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(engine->voice(s).control.key, 64);
        EXPECT_TRUE(engine->voice(s).control.legato);
    }
    engine->noteOff(0, 64, 0);
    EXPECT_TRUE(gatedSlots(*engine, 0).empty());
}

TEST(UnisonTest, SwitchingUnisonOnCutsTheSoundingVoices) {
    auto engine = makeEngine();
    engine->noteOn(0, 60, 100);  // slot 0
    engine->noteOn(0, 62, 100);  // slot 1
    setParam(*engine, 0, ParamId::Unison, 1);
    engine->noteOn(0, 64, 100);  // takes the free slots 2 and 3, cutting 0 and 1
    EXPECT_EQ(gatedSlots(*engine, 0), (std::vector<int>{2, 3}));
    for (int s : {0, 1}) {
        // Each cut slot has every envelope Off, not merely released, so nothing of the old keys
        // goes on sounding.
        for (const EnvelopeState& e : engine->voice(s).control.envelopes) {
            EXPECT_EQ(e.stage, EnvelopeStage::Off) << "slot " << s;
        }
    }
    for (int s : {2, 3}) EXPECT_EQ(engine->voice(s).control.key, 64);
}

// ---- Release, pedal, sound off -------------------------------------------------------

TEST(ReleaseTest, SustainPedalHoldsEnvelopesUntilLifted) {
    // With the pedal down, the note off drops the gate but envelope 1 stays in its Delay stage
    // from the note on. Lifting the pedal then moves every envelope to Release toward 1e-9.
    auto engine = makeEngine();
    engine->noteOn(0, 60, 100);
    const int slot = engine->voices().slotHoldingKey(0, 60);
    engine->sustainPedal(0, true);
    engine->noteOff(0, 60, 0);
    const VoiceControl& v = engine->voice(slot).control;
    EXPECT_FALSE(v.gate);
    EXPECT_EQ(v.envelopes[0].stage, EnvelopeStage::Delay);
    engine->sustainPedal(0, false);
    for (const EnvelopeState& e : v.envelopes) {
        EXPECT_EQ(e.stage, EnvelopeStage::Release);
        EXPECT_FLOAT_EQ(e.target, 1e-9f);
    }
}

TEST(ReleaseTest, OnlyKeyTriggeredEnvelopesRelease) {
    auto engine = makeEngine();
    // An envelope triggered by an LFO is left to that LFO: the note off releases envelope 1 but
    // leaves envelope 4 Off.
    setParam(*engine, 0, ParamId::Eg4Trigger, 6);  // "LFO 4"
    engine->noteOn(0, 60, 100);
    const int slot = engine->voices().slotHoldingKey(0, 60);
    engine->noteOff(0, 60, 0);
    const auto& env = engine->voice(slot).control.envelopes;
    EXPECT_EQ(env[0].stage, EnvelopeStage::Release);
    EXPECT_EQ(env[3].stage, EnvelopeStage::Off);  // left to its LFO
}

TEST(ReleaseTest, AllNotesOffReleasesEveryPart) {
    auto engine = makeEngine();
    // Three parts of two slots each, one key in each. allNotesOff must clear the gates in all
    // three parts.
    setVoiceLayout(*engine, {2, 2, 2});
    for (int p = 0; p < 3; ++p) engine->noteOn(p, 60, 100);
    engine->allNotesOff();
    for (int p = 0; p < 3; ++p) EXPECT_TRUE(gatedSlots(*engine, p).empty()) << "part " << p;
}

TEST(ReleaseTest, SoundOffStopsEveryEnvelopeOfThePartOnly) {
    auto engine = makeEngine();
    setVoiceLayout(*engine, {2, 2});
    engine->noteOn(0, 60, 100);
    engine->noteOn(1, 60, 100);
    const int slot = engine->voices().slotHoldingKey(0, 60);
    // soundOff on part 0 forces each of its envelopes Off at level 1e-9, while part 1's slot stays
    // gated.
    engine->soundOff(0);
    const Voice& v0 = engine->voice(slot);
    EXPECT_FALSE(v0.control.gate);
    for (const EnvelopeState& e : v0.control.envelopes) {
        EXPECT_EQ(e.stage, EnvelopeStage::Off);
        EXPECT_FLOAT_EQ(e.level, 1e-9f);
    }
    EXPECT_EQ(gatedSlots(*engine, 1).size(), 1u);
}

TEST(PressureTest, ChannelPressureReachesEverySlotPolyPressureOnlyTheKey) {
    auto engine = makeEngine();
    engine->noteOn(0, 60, 100);
    engine->noteOn(0, 64, 100);
    // Channel pressure 127 gives every gated slot a pressure of 127 / 127 = 1.0. Pressure curve B
    // at 127 is expected to be 0.999, the same value velocity curve B takes at 127.
    engine->channelPressure(0, 127);
    for (int s : gatedSlots(*engine, 0)) EXPECT_FLOAT_EQ(engine->voice(s).control.pressure, 1.0f);
    // Poly pressure changes only the slot holding key 64; key 60 keeps 1.0.
    engine->polyPressure(0, 64, 0);
    EXPECT_FLOAT_EQ(engine->voice(engine->voices().slotHoldingKey(0, 64)).control.pressure, 0.0f);
    EXPECT_FLOAT_EQ(engine->voice(engine->voices().slotHoldingKey(0, 60)).control.pressure, 1.0f);
    EXPECT_NEAR(engine->voice(engine->voices().slotHoldingKey(0, 60)).control.pressureCurveB,
                0.999f, 1e-5);
}

// ---- Pre-fade ------------------------------------------------------------------------

TEST(PrefadeTest, ConditionalMarkOnlyWhenARestartResetsSound) {
    // A conditional mark (true) takes effect only when some envelope restarts with "Key reset", so
    // it is ignored at first and sets mark 1 once envelope 2 uses that trigger. An unconditional
    // mark (false) sets mark 1 whatever the triggers.
    auto engine = makeEngine();
    engine->prefadeVoice(1, true);
    EXPECT_EQ(engine->voice(1).control.prefadeMark, 0);
    setParam(*engine, 0, ParamId::Eg2Trigger, 1);  // "Key reset"
    engine->prefadeVoice(1, true);
    EXPECT_EQ(engine->voice(1).control.prefadeMark, 1);
    engine->prefadeVoice(2, false);
    EXPECT_EQ(engine->voice(2).control.prefadeMark, 1);
}

TEST(PrefadeTest, MarkedSlotFadesOutThenClearsAndFadesInAfterItsStart) {
    // The mark follows this order. Mark 1 makes the next controlBlock aim the slot's volume at
    // kPrefadeLevel. A note landing on the marked slot turns the mark to 2. The next controlBlock
    // clears it to 0 while the volume still aims at the pre-fade level. Only the block after that
    // aims back at the part's volume, which exceeds 1 at Volume 127.
    auto engine = makeEngine();
    setParam(*engine, 0, ParamId::Volume, 127);
    const int slot = engine->voices().nextFreeSlot(0);
    engine->prefadeVoice(slot, false);
    engine->controlBlock();
    const AmplifierState& amp = engine->voice(slot).state.amplifier;
    EXPECT_FLOAT_EQ(amp.volume.target(), VoiceProcessor::kPrefadeLevel);

    engine->noteOn(0, 60, 100);
    ASSERT_EQ(engine->voices().slotHoldingKey(0, 60), slot);
    EXPECT_EQ(engine->voice(slot).control.prefadeMark, 2);
    engine->controlBlock();
    EXPECT_EQ(engine->voice(slot).control.prefadeMark, 0);
    EXPECT_FLOAT_EQ(amp.volume.target(), VoiceProcessor::kPrefadeLevel);
    engine->controlBlock();
    EXPECT_GT(amp.volume.target(), 1.0f);  // back to the part's volume
}

}  // namespace
}  // namespace orlo
