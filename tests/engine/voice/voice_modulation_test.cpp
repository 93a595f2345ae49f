// Modulation inside the engine: envelopes, LFOs, pitch, the matrix and the 8D
// controller driven through parameter writes, notes and control steps.
#include "engine/voice/voice_modulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "engine/engine_fixture.h"
#include "engine/tables/envelope_tables.h"
#include "engine/values/modulation_params.h"
#include "params/fake_value_world.h"
#include "params/mod_amount.h"
#include "params/parameter_table.h"
#include "support/allocation_counter.h"

namespace orlo {
namespace {

using test::makeEngine;
using test::setParam;
using test::setVoices;
using MP = ModulationParams;

// Samples in one sub-block, as these tests count them. The punch test's 30 held steps come to 30 *
// 32 = 960 samples, and the tempo test divides 22050 by 32 to get about 689 steps per cycle.
constexpr int kBlock = 32;

// Runs only the control step, once for each block, and renders no audio. A count of zero or less
// does nothing.
void run(SynthEngine& e, int blocks) {
    for (int n = 0; n < blocks; ++n) e.controlBlock();
}

// Returns a reference into the engine's voice, so a test can keep it and see its later values
// after each run call.
const VoiceControl& control(const SynthEngine& e, int slot) {
    return e.voice(slot).control;
}

// Writes the source, destination and amount of matrix slot `slot` on part 0 as stored values.
void setSlot(SynthEngine& e, int slot, int source, int destination, int amount) {
    setParam(e, 0, modSourceId(slot), static_cast<float>(source));
    setParam(e, 0, modDestId(slot), static_cast<float>(destination));
    setParam(e, 0, modAmountId(slot), static_cast<float>(amount));
}

// The depth the engine should apply for this amount byte, found through the converter picked by
// destination and source. Tests multiply a source's value by it to predict a modulated cell.
float depthOf(int destination, int source, int amount) {
    return ModAmount::convert(ModAmount::converterFor(destination, source), amount).depth;
}

// ---- Envelopes -----------------------------------------------------------------------

TEST(VoiceModulationTest, AttackZeroReachesFullLevelInOneSubBlock) {
    auto e = makeEngine();
    setParam(*e, 0, ParamId::Eg1Sustain, 100);
    e->noteOn(0, 60, 100);
    // Finds the slot the engine gave key 60 of part 0, because voice allocation decides where the
    // note lands.
    const int slot = e->voices().slotHoldingKey(0, 60);
    run(*e, 1);
    // Exact equality: a zero attack reaches 1.0 within a single control step.
    EXPECT_EQ(control(*e, slot).envelopes[0].level, 1.0f);
}

TEST(VoiceModulationTest, PunchHoldsFullLevelFor960Samples) {
    for (auto [punch, held] : {std::pair{1, 30}, {0, 0}}) {
        auto e = makeEngine();
        setParam(*e, 0, ParamId::Eg1Decay, 20);
        setParam(*e, 0, ParamId::Eg1Punch, static_cast<float>(punch));
        e->noteOn(0, 60, 100);
        const int slot = e->voices().slotHoldingKey(0, 60);
        // Run one step so the attack finishes; it is not counted as held.
        run(*e, 1);  // the attack reaches 1
        int blocks = 0;
        // Counts the steps after the attack during which the level stays at exactly 1. The cap of
        // 100 stops a level that never leaves 1 from looping forever.
        for (run(*e, 1); control(*e, slot).envelopes[0].level == 1.0f && blocks < 100; run(*e, 1)) {
            ++blocks;
        }
        // With punch 1 the level holds for 30 steps, 30 * 32 = 960 samples; with punch 0 the decay
        // starts at once.
        EXPECT_EQ(blocks * kBlock, held * kBlock) << "punch " << punch;
    }
}

// An envelope decays onto its sustain level plus the sustain modulation, and
// keeps that sustain while it releases (its relative level reads it).
TEST(VoiceModulationTest, DecaySettlesOnTheModulatedSustainWhichTheReleaseKeeps) {
    constexpr int kSustainSlot = 3;
    for (const bool modulated : {false, true}) {
        auto e = makeEngine();
        setParam(*e, 0, ParamId::Eg2Decay, 10);
        setParam(*e, 0, ParamId::Eg2Sustain, 64);
        setParam(*e, 0, ParamId::Eg2Release, 100);
        if (modulated) setSlot(*e, kSustainSlot, 3, 28, 100);  // velocity on "EG2 S"
        e->noteOn(0, 60, 100);
        const int slot = e->voices().slotHoldingKey(0, 60);
        // 400 steps is long enough for a decay of 10 to settle.
        run(*e, 400);
        const VoiceControl& c = control(*e, slot);
        // kEgSustain + 1 picks EG 2's sustain cell, which is added to the stored sustain.
        const float sustain =
            c.modulation[ModCell::kEgSustain + 1] + e->part(0).params.value(ParamId::Eg2Sustain);
        EXPECT_EQ(modulated, c.modulation[ModCell::kEgSustain + 1] != 0.0f);
        // The settled level is reached while still in Decay; the check expects no separate sustain
        // stage.
        EXPECT_EQ(c.envelopes[1].stage, EnvelopeStage::Decay);
        EXPECT_EQ(c.envelopes[1].sustain, sustain) << "modulated " << modulated;
        EXPECT_NEAR(c.envelopes[1].level, sustain, 1e-4f) << "modulated " << modulated;
        e->noteOff(0, 60, 64);
        // 20 steps into a long release.
        run(*e, 20);
        EXPECT_EQ(c.envelopes[1].stage, EnvelopeStage::Release);
        EXPECT_EQ(c.envelopes[1].sustain, sustain) << "modulated " << modulated;
        // The level falls below the sustain, while the sustain field itself stays as it was.
        EXPECT_LT(c.envelopes[1].level, sustain);
    }
}

// Decay from full level to 20 % takes the time the table gives for the
// decay byte plus "Time", within one sub-block ("Time" also lengthens the
// attack, which is not counted).
TEST(VoiceModulationTest, EnvelopeTimesMatchTheTableAtSeveralSettings) {
    const EnvelopeTables& tables = EnvelopeTables::instance();
    struct Case {
        float decay;
        float time;
    };
    for (const Case& c : {Case{20, 64}, Case{45, 64}, Case{64, 64}, Case{45, 100}, Case{80, 20}}) {
        auto e = makeEngine();
        setParam(*e, 0, ParamId::Eg1Decay, c.decay);
        setParam(*e, 0, ParamId::EgTimeScale, c.time);
        e->noteOn(0, 60, 100);
        const int slot = e->voices().slotHoldingKey(0, 60);
        while (control(*e, slot).envelopes[0].stage != EnvelopeStage::Decay) run(*e, 1);
        const float u = MP::unit(c.decay) + MP::timeScale(c.time);
        // The test treats each step as keeping 1 - coefficient of the level, so falling from 1 to
        // 0.2 takes log(0.2) / log(1 - k) steps. For k = 0.01 that is -1.609 / -0.01005, about 160
        // steps.
        const double expected = std::log(0.2) / std::log(1.0 - tables.timeCoefficient(u));
        int blocks = 0;
        // The 1,000,000 cap ends the loop if the level never falls to 0.2.
        while (control(*e, slot).envelopes[0].level > 0.2f && blocks < 1000000) {
            run(*e, 1);
            ++blocks;
        }
        // Counted to the whole step, so one step of slack is allowed.
        EXPECT_NEAR(blocks, expected, 1.0) << "decay " << c.decay << " time " << c.time;
    }
}

// EG 2 triggered by "LFO 2" toggles at every wrap of LFO 2: release, restart,
// release ..., whether or not keys are played.
TEST(VoiceModulationTest, Lfo2TriggeredEnvelopeAlternatesRestartAndReleaseEachCycle) {
    auto e = makeEngine();
    setParam(*e, 0, ParamId::Eg2Trigger, 4);  // "LFO 2"
    setParam(*e, 0, ParamId::Eg2Attack, 40);
    setParam(*e, 0, ParamId::Lfo2Rate, 88);  // about 60 sub-blocks per cycle
    // Slot 0 is read with no key held at first, so the LFO alone drives EG 2.
    const VoiceControl& v = control(*e, 0);
    std::vector<bool> releasing;
    // LFO phases are unsigned 32-bit values. A wrap shows up as the phase getting smaller than on
    // the previous step.
    std::uint32_t phase = v.lfos[1].phase;
    for (int n = 0; n < 700; ++n) {
        // The note on and note off in the middle of the run must not break the alternation.
        if (n == 150) e->noteOn(0, 60, 100);
        if (n == 200) e->noteOff(0, 60, 0);
        const bool before = v.envelopes[1].stage == EnvelopeStage::Release;
        run(*e, 1);
        const bool after = v.envelopes[1].stage == EnvelopeStage::Release;
        const bool wrapped = v.lfos[1].phase < phase;
        phase = v.lfos[1].phase;
        if (wrapped) {
            releasing.push_back(after);
        } else if (before != after) {
            ADD_FAILURE() << "EG 2 changed release state between wraps at block " << n;
        }
    }
    // At about 60 steps per cycle, 700 steps give roughly 11 wraps, so at least 10 are required.
    ASSERT_GE(releasing.size(), 10u);
    for (std::size_t i = 0; i < releasing.size(); ++i) {
        EXPECT_EQ(releasing[i], i % 2 == 0) << "wrap " << i;  // off -> release first
    }
}

// A key release reaches EG 1 even while EG 3 waits for its LFO in the off
// stage: the note does not hang.
TEST(VoiceModulationTest, ReleaseEndsTheNoteWhileAnLfoTriggeredEg3IsOff) {
    auto e = makeEngine();
    setParam(*e, 0, ParamId::Eg3Trigger, 5);  // "LFO 3", at the slowest rate
    setParam(*e, 0, ParamId::Eg1Sustain, 100);
    setParam(*e, 0, ParamId::Eg1Release, 10);
    e->noteOn(0, 60, 100);
    const int slot = e->voices().slotHoldingKey(0, 60);
    // After 10 steps the slowest LFO 3 has not wrapped, so EG 3 is still Off.
    run(*e, 10);
    ASSERT_EQ(control(*e, slot).envelopes[2].stage, EnvelopeStage::Off);
    e->noteOff(0, 60, 0);
    // The note off moves EG 1 to Release at once, without waiting for a control step.
    EXPECT_EQ(control(*e, slot).envelopes[0].stage, EnvelopeStage::Release);
    run(*e, 200);
    // With a release of 10, 200 steps take the level below 1e-3.
    EXPECT_LT(control(*e, slot).envelopes[0].level, 1e-3f);
    EXPECT_EQ(control(*e, slot).envelopes[2].stage, EnvelopeStage::Off);  // left to its LFO
}

TEST(VoiceModulationTest, ReleaseLeavesSilencedEnvelopesOff) {
    auto e = makeEngine();
    e->noteOn(0, 60, 100);
    const int slot = e->voices().slotHoldingKey(0, 60);
    run(*e, 5);
    // After sound off, releasing the slot must not move any envelope into Release.
    e->soundOff(0);
    e->releaseVoice(slot);
    for (const EnvelopeState& env : control(*e, slot).envelopes) {
        EXPECT_EQ(env.stage, EnvelopeStage::Off);
    }
}

TEST(VoiceModulationTest, ChangingATriggerResetsThatEnvelopeOfThePartsVoices) {
    auto e = makeEngine();
    setParam(*e, 0, ParamId::Eg1Sustain, 100);
    e->noteOn(0, 60, 100);
    const int slot = e->voices().slotHoldingKey(0, 60);
    run(*e, 5);
    // Writing the value it already has does not reset the envelope, so EG 1 stays in Decay.
    setParam(*e, 0, ParamId::Eg1Trigger, 0);  // unchanged
    EXPECT_EQ(control(*e, slot).envelopes[0].stage, EnvelopeStage::Decay);
    // A new trigger value resets EG 1 of the part's voices at once, to Off at level 0, while EG 2
    // carries on.
    setParam(*e, 0, ParamId::Eg1Trigger, 3);
    EXPECT_EQ(control(*e, slot).envelopes[0].stage, EnvelopeStage::Off);
    EXPECT_EQ(control(*e, slot).envelopes[0].level, 0.0f);
    EXPECT_EQ(control(*e, slot).envelopes[1].stage, EnvelopeStage::Decay);
}

// ---- LFOs ----------------------------------------------------------------------------

TEST(VoiceModulationTest, SampleAndHoldOnLfo1SamplesLfo4) {
    auto e = makeEngine();
    setParam(*e, 0, ParamId::Lfo1Wave, 5);  // "S&H"
    setParam(*e, 0, ParamId::Lfo1Rate, 90);
    setParam(*e, 0, ParamId::Lfo4Wave, 0);
    setParam(*e, 0, ParamId::Lfo4Rate, 75);
    const VoiceControl& v = control(*e, 0);
    int wraps = 0;
    std::set<float> held;
    for (int n = 0; n < 1000; ++n) {
        const float lfo4 = v.lfos[3].value;  // LFO 1 runs first: it sees this one
        const float lfo1 = v.lfos[0].value;
        const std::uint32_t phase = v.lfos[0].phase;
        run(*e, 1);
        // On LFO 1's wrap its value becomes LFO 4's value from before the step. Between wraps it
        // holds the value it had.
        if (v.lfos[0].phase < phase) {
            ++wraps;
            EXPECT_EQ(v.lfos[0].value, lfo4) << n;
            held.insert(v.lfos[0].value);
        } else {
            EXPECT_EQ(v.lfos[0].value, lfo1) << n;
        }
    }
    // At least 10 wraps and 5 distinct held values show it samples a moving source rather than
    // holding a constant.
    EXPECT_GE(wraps, 10);
    EXPECT_GE(held.size(), 5u);
}

// Tempo-synced "1/4" at 120 beats per minute: one cycle per quarter note.
TEST(VoiceModulationTest, TempoSyncedQuarterCompletesACycleEvery22050Samples) {
    auto e = makeEngine();
    setParam(*e, 0, ParamId::Lfo1Rate, 55);  // "1/4", written before its sync as a program is
    setParam(*e, 0, ParamId::Lfo1Sync, 1);   // "MIDI"
    // 44100 * 60 / (120 * 96) = 229.6875 samples per tick, so the 96 ticks of a quarter note at
    // 120 bpm come to 22050 samples.
    e->setTickPeriod(44100.0 * 60.0 / (120.0 * 96.0));
    const VoiceControl& v = control(*e, 0);
    // One step first, so the phase read below is a stepped one.
    run(*e, 1);
    std::uint32_t phase = v.lfos[0].phase;
    int wraps = 0;
    int first = -1;
    int last = -1;
    // 689 * 30 = 20670 steps, about 30 cycles of roughly 689 steps each.
    for (int n = 1; n <= 689 * 30; ++n) {
        run(*e, 1);
        if (v.lfos[0].phase < phase) {
            if (first < 0) first = n;
            last = n;
            ++wraps;
        }
        phase = v.lfos[0].phase;
    }
    ASSERT_GE(wraps, 20);
    // Wraps are seen only to the step, so the cycle length is averaged from the first wrap to the
    // last. For example, 29 cycles over 19980 steps give 19980 * 32 / 29 = 22048 samples.
    const double samplesPerCycle = static_cast<double>(last - first) * kBlock / (wraps - 1);
    EXPECT_NEAR(samplesPerCycle, 22050.0, 2.0);

    setParam(*e, 0, ParamId::Lfo1Sync, 0);  // free again: the rate byte is a frequency
    // Free running, the rate reads as the plain fraction of the byte: 55 / 127.
    EXPECT_FLOAT_EQ(e->part(0).params.value(ParamId::Lfo1Rate), 55.0f / 127.0f);
}

TEST(VoiceModulationTest, LeavingKeySyncRestartsThePartsLfosTogether) {
    auto e = makeEngine();
    setParam(*e, 0, ParamId::Lfo2Sync, 3);  // "Key"
    setParam(*e, 0, ParamId::Lfo2Rate, 80);
    // Key sync and two notes 7 steps apart give the voices different LFO 2 phases.
    e->noteOn(0, 60, 100);
    run(*e, 7);
    e->noteOn(0, 64, 100);
    run(*e, 3);
    setParam(*e, 0, ParamId::Lfo2Sync, 0);
    // Leaving key sync puts LFO 2 of each of the first four slots back at phase 0, held notes or
    // not.
    for (int s = 0; s < 4; ++s) EXPECT_EQ(control(*e, s).lfos[1].phase, 0u) << s;
}

TEST(VoiceModulationTest, SequencerStartRestartsMidiSyncedLfos) {
    auto e = makeEngine();
    setParam(*e, 0, ParamId::Lfo3Sync, 1);
    setParam(*e, 0, ParamId::Lfo3Rate, 60);
    run(*e, 13);
    e->restartMidiSyncedLfos();
    // The restart shows after the next control step, with the phase at 0.
    run(*e, 1);
    EXPECT_EQ(control(*e, 0).lfos[2].phase, 0u);
    EXPECT_NE(control(*e, 0).lfos[0].phase, 0u);  // free LFOs run on
}

// ---- Pitch ---------------------------------------------------------------------------

TEST(VoiceModulationTest, PitchWheelBendsByTheBendRange) {
    auto e = makeEngine();
    setParam(*e, 0, ParamId::BendRange, 12);
    setParam(*e, 0, ParamId::PitchWheel, 128);  // full up
    e->noteOn(0, 69, 100);
    run(*e, 1);
    const int slot = e->voices().slotHoldingKey(0, 69);
    // Pitch is measured from key 69, so with key 69 the played pitch is the bend alone: 12 steps
    // of kBendPerStep.
    EXPECT_NEAR(control(*e, slot).playedPitch, 12 * MP::kBendPerStep, 1e-6f);
}

// Mono, "fingered": the first note jumps to its pitch, a legato note glides.
// With "Glissando" the pitch the oscillators get moves in semitones.
TEST(VoiceModulationTest, GlissandoMovesInSemitoneSteps) {
    for (bool glissando : {true, false}) {
        auto e = makeEngine();
        // One voice, so the second note is legato on the same voice.
        setVoices(*e, 0, 1);
        setParam(*e, 0, ParamId::Fingered, 1);
        setParam(*e, 0, ParamId::Glide, 60);
        setParam(*e, 0, ParamId::GlideType, glissando ? 1.0f : 0.0f);
        e->noteOn(0, 60, 100);
        run(*e, 1);
        const VoiceControl& v = control(*e, 0);
        // Key 60 is 9 semitones below key 69, and the test counts 1/192 per semitone, so it reads
        // -9/192 with no glide.
        EXPECT_FLOAT_EQ(v.playedPitch, -9.0f / 192.0f);
        e->noteOn(0, 72, 100);  // legato
        std::set<int> semitones;
        bool offGrid = false;
        float previous = v.playedPitch;
        for (int n = 0; n < 2000; ++n) {
            run(*e, 1);
            const float steps = v.playedPitch * 192.0f;
            // Any value more than 1e-3 away from a whole semitone marks the glide as continuous.
            offGrid |= std::fabs(steps - std::round(steps)) > 1e-3f;
            semitones.insert(static_cast<int>(std::lround(steps)));
            // Gliding up, the pitch never falls back between steps.
            EXPECT_GE(v.playedPitch, previous);
            previous = v.playedPitch;
        }
        // The glide ends at key 72, +3 semitones from key 69.
        EXPECT_NEAR(v.playedPitch, 3.0f / 192.0f, 1e-4f);
        EXPECT_EQ(offGrid, !glissando);
        // Rounding a continuous glide also passes every semitone, so both modes give 13 values
        // from -9 to +3.
        EXPECT_EQ(semitones.size(), 13u) << "glissando " << glissando;  // -9 .. +3
    }
}

TEST(VoiceModulationTest, NormalFingeringGlidesIntoEveryNote) {
    auto e = makeEngine();
    setParam(*e, 0, ParamId::Glide, 50);
    e->noteOn(0, 69, 100);
    const int slot = e->voices().slotHoldingKey(0, 69);
    // 400 steps let the glide settle on key 69 before the release.
    run(*e, 400);
    e->noteOff(0, 69, 0);
    run(*e, 1);
    const float from = control(*e, slot).playedPitch;
    // Four voices round robin: the slot plays again four notes later.
    for (int k : {70, 71, 72, 81}) e->noteOn(0, k, 100);
    run(*e, 1);
    const float after = control(*e, slot).playedPitch;
    // After one step the pitch lies above key 69 and below key 81 (12/192), so it glides from the
    // old pitch instead of jumping.
    EXPECT_GT(after, from);
    EXPECT_LT(after, 12.0f / 192.0f);
}

// Filter cutoffs track the played pitch (1.6 cutoff units per pitch unit);
// in a one-voice part the tracking and the smoothed key values follow at 0.15.
TEST(VoiceModulationTest, CutoffsTrackThePlayedPitch) {
    for (int voices : {4, 1}) {
        auto e = makeEngine();
        setVoices(*e, 0, voices);
        setParam(*e, 0, ParamId::Filter1Cutoff, 64);
        setParam(*e, 0, ParamId::Filter1Track, 127);
        e->noteOn(0, 93, 100);
        const int slot = e->voices().slotHoldingKey(0, 93);
        run(*e, 1);
        const PartParams& p = e->part(0).params;
        const VoiceControl& v = control(*e, slot);
        // A one-voice part moves only 0.15 of the way in the first step; other parts take the
        // whole value.
        const float follow = voices == 1 ? 0.15f : 1.0f;
        // Key 93 is 24 semitones above key 69, so 24/192 = 0.125 in full, or 0.15 * 0.125 =
        // 0.01875 in one voice.
        const float tracking = follow * 24.0f / 192.0f;
        EXPECT_FLOAT_EQ(v.trackingPitch, tracking);
        EXPECT_NEAR(
            v.params[toIndex(ParamId::Filter1Cutoff)],
            p.value(ParamId::Filter1Cutoff) + p.value(ParamId::Filter1Track) * tracking * 1.6f,
            1e-6f);
        // The smoothed velocity follows the same way: 100/127, or 0.15 of it.
        EXPECT_FLOAT_EQ(v.modulation[ModCell::kSmoothVelocity], follow * 100.0f / 127.0f);
    }
}

// ---- Matrix ----------------------------------------------------------------------------

TEST(VoiceModulationTest, NewProgramSlotOneShapesTheVolumeWithEg1) {
    auto e = makeEngine();
    setParam(*e, 0, ParamId::Volume, 100);
    // Source 5 into destination 22, the volume, at full amount.
    setSlot(*e, 1, 5, 22, 127);
    setParam(*e, 0, ParamId::Eg1Sustain, 64);
    e->noteOn(0, 60, 100);
    const int slot = e->voices().slotHoldingKey(0, 60);
    run(*e, 50);  // EG 1 at sustain
    const VoiceControl& v = control(*e, slot);
    const float volume = e->part(0).params.value(ParamId::Volume);
    // The volume is scaled, not offset: the effective value over the stored value equals EG 1's
    // level times the slot's depth.
    EXPECT_NEAR(v.params[toIndex(ParamId::Volume)] / volume,
                v.envelopes[0].level * depthOf(22, 5, 127), 1e-5f);
}

// Slot 1 (mod wheel) scales the amount of slot k (pitch wheel -> pan) for
// each k of 11..20: the pan moves only as far as the wheel lets it.
TEST(VoiceModulationTest, ASlotWhoseDestinationIsAnAmountScalesIt) {
    for (int k = 11; k <= 20; ++k) {
        for (float wheel : {0.0f, 64.0f, 127.0f}) {
            auto e = makeEngine();
            setParam(*e, 0, ParamId::Pan, 64);
            setParam(*e, 0, ParamId::PitchWheel, 128);  // pitch wheel at +1
            setParam(*e, 0, ParamId::ModWheel, wheel);
            // Destinations 45 to 54 are the amounts of slots 11 to 20, so slot 1's wheel scales
            // slot k.
            setSlot(*e, 1, 13, 45 + (k - 11), 127);
            // Slot k routes the pitch wheel (14) to pan (23).
            setSlot(*e, k, 14, 23, 96);
            run(*e, 1);
            const PartParams& p = e->part(0).params;
            const float moved =
                control(*e, 0).params[toIndex(ParamId::Pan)] - p.value(ParamId::Pan);
            // The expected offset is the product of both sources and both depths, so a wheel at 0
            // leaves the pan where it was.
            const float expected = p.value(ParamId::PitchWheel) * depthOf(23, 14, 96) *
                                   p.value(ParamId::ModWheel) * depthOf(45 + (k - 11), 13, 127);
            EXPECT_NEAR(moved, expected, 1e-6f) << "slot " << k << " wheel " << wheel;
        }
    }
}

TEST(VoiceModulationTest, SequencerControlIsASourceOfItsPart) {
    auto e = makeEngine();
    setSlot(*e, 2, 20, 23, 127);  // "Sequ.Control" -> pan
    e->setSequencerControl(0, 0.5f);
    // Part 1's control value must not reach part 0's voices; only the 0.5 counts.
    e->setSequencerControl(1, 1.0f);
    run(*e, 1);
    const PartParams& p = e->part(0).params;
    EXPECT_NEAR(control(*e, 0).params[toIndex(ParamId::Pan)] - p.value(ParamId::Pan),
                0.5f * depthOf(23, 20, 127), 1e-6f);
}

TEST(VoiceModulationTest, PitchModulationReachesTheOscillatorsCells) {
    auto e = makeEngine();
    setParam(*e, 0, ParamId::PitchWheel, 128);
    setSlot(*e, 1, 14, 0, 100);  // pitch wheel -> pitch
    setSlot(*e, 2, 14, 3, 76);   // -> oscillator 2 pitch
    setSlot(*e, 3, 14, 19, 90);  // -> wave-delay pitch
    setSlot(*e, 4, 14, 55, 30);  // -> spectrum pitch
    run(*e, 1);
    const PitchModulation& m = control(*e, 0).pitchModulation;
    const float wheel = e->part(0).params.value(ParamId::PitchWheel);
    EXPECT_FLOAT_EQ(m.global, wheel * depthOf(0, 14, 100));
    EXPECT_FLOAT_EQ(m.oscillator[1], wheel * depthOf(3, 14, 76));
    // Only oscillator 2's destination (3) is used, so oscillator 1's cell stays 0. The global
    // pitch is kept in its own cell.
    EXPECT_EQ(m.oscillator[0], 0.0f);
    EXPECT_FLOAT_EQ(m.waveDelay, wheel * depthOf(19, 14, 90));
    EXPECT_FLOAT_EQ(m.spectrum, wheel * depthOf(55, 14, 30));
}

// ---- 8D ------------------------------------------------------------------------------

TEST(VoiceModulationTest, EightDPositionsMoveEvery100SubBlocksAtTheirSpeed) {
    auto e = makeEngine();
    setParam(*e, 0, ParamId::EightDSpeed, 64);
    // Written without the immediate flag, 127 only sets a target, and the position stays at 0.5.
    e->applyProgramParam(0, eightDPositionId(3), 127, false);
    e->applyProgramParam(2, eightDPositionId(3), 127, false);  // part 2 has no voices
    EXPECT_EQ(e->eightDPosition(0, 3), 0.5f);
    run(*e, 99);
    EXPECT_EQ(e->eightDPosition(0, 3), 0.5f);
    // Positions move only every 100th step, by c of the distance to the target: 0.5 + (1 - 0.5) *
    // c.
    run(*e, 1);
    const float c = MP::eightDSpeed(64);
    EXPECT_FLOAT_EQ(e->eightDPosition(0, 3), 0.5f + 0.5f * c);
    // Part 2 has no voices, and its position does not move.
    EXPECT_EQ(e->eightDPosition(2, 3), 0.5f);
    // With the immediate flag the position jumps straight to the value written.
    e->applyProgramParam(0, eightDPositionId(5), 0, true);
    EXPECT_EQ(e->eightDPosition(0, 5), 0.0f);
}

// The parameter table offsets an assigned parameter by its dimension's
// position when 512 is written.
TEST(VoiceModulationTest, WritingTheRefreshAppliesTheEightDOffsets) {
    auto e = makeEngine();
    test::FakeStore store;
    // Four voices for part 0 in the fake store.
    store.parts[0][toIndex(PartSetting::Voices)] = 4;
    ParameterTable table;
    table.connect(&store, e.get());
    store.records[0][ParamId::Eg1Attack] = 40;
    // Assigns Eg1Attack to dimension index 2 with amount 32.
    EightDAssignment::write(store.records[0], 0, {2, toIndex(ParamId::Eg1Attack), 32});
    table.setProgramValue(0, eightDPositionId(2), 1.0f, true);  // dimension 3 at 1.0
    table.setProgramValue(0, ParamId::EightDRefresh, 0.0f);
    // The stored 40/127 plus the position's distance from 0.5 (1.0 - 0.5) times 32/64: 0.31496 +
    // 0.25 = 0.56496.
    const float expected = (40.0f / 127.0f + 0.5f * 32.0f / 64.0f);
    EXPECT_NEAR(e->part(0).params.value(ParamId::Eg1Attack), expected, 1e-5f);
}

// ---- Real time -------------------------------------------------------------------------

TEST(VoiceModulationTest, EveryModulationFeatureRunsWithoutAllocating) {
    auto e = makeEngine();
    // 32 voices in each of two parts, which fills the 64 slots checked at the end.
    setVoices(*e, 0, 32);
    setVoices(*e, 1, 32);
    for (int p = 0; p < 2; ++p) {
        for (int k = 1; k <= 20; ++k) {
            // Sources 1 to 20, and destinations (k * 13) % 84 spread over 0 to 83.
            setParam(*e, p, modSourceId(k), static_cast<float>(k % 21));
            setParam(*e, p, modDestId(k), static_cast<float>((k * 13) % 84));
            setParam(*e, p, modAmountId(k), static_cast<float>(20 + 5 * k));
        }
        for (int l = 0; l < 4; ++l) {
            // Waves 3 to 6, sync modes 0 to 3, and triggers 2 to 5 across the four LFOs and
            // envelopes.
            setParam(*e, p, MP::lfoParam(ParamId::Lfo1Wave, l), static_cast<float>(3 + l));
            setParam(*e, p, MP::lfoParam(ParamId::Lfo1Sync, l), static_cast<float>(l));
            setParam(*e, p, MP::lfoParam(ParamId::Lfo1Rate, l), 90);
            setParam(*e, p, MP::envelopeParam(ParamId::Eg1Trigger, l), static_cast<float>(l + 2));
        }
        setParam(*e, p, ParamId::GlideType, 1);
        setParam(*e, p, ParamId::Glide, 40);
        setParam(*e, p, ParamId::EightDSpeed, 10);
    }
    std::vector<float> out(SynthEngine::kBlockSamples);
    // Counting starts after setup, so only the playback loop is measured.
    test::AllocationCounter::start();
    for (int n = 0; n < 2000; ++n) {
        if (n % 50 == 0) e->noteOn(n % 2, 40 + n % 40, 100);
        // C++ remainder keeps the dividend's sign: at n = 0 the key is 40 + (-100 % 40) = 40 - 20
        // = 20.
        if (n % 70 == 0) e->noteOff(n % 2, 40 + (n - 100) % 40, 0);
        e->setSequencerControl(0, static_cast<float>(n % 7) / 7.0f);
        // Control step first, then render, as in one block of real playback.
        e->controlBlock();
        e->renderBlock(out.data());
    }
    EXPECT_EQ(test::AllocationCounter::stop(), 0);
    for (int s = 0; s < 64; ++s) {
        // Every parameter cell of all 64 slots must be finite after the run.
        for (float x : control(*e, s).params) ASSERT_TRUE(std::isfinite(x)) << s;
    }
}

}  // namespace
}  // namespace orlo
