// Sleeping voices park: once a sleeping voice's control step has changed
// nothing but its LFOs, its envelopes and the cells only its processors read,
// twice in a row, in a part whose inputs stayed the same and allow it, it
// runs only its LFOs and envelopes until the part or the voice is touched.
// Each case plays one script through two engines, one parking and one
// running every sleeping voice's control step in full, and requires the same
// output bit for bit, parking where it may (and never where an LFO, an
// LFO-triggered envelope or an envelope on a pitch reaches the sound), and no
// voice still parked right after anything that touches its part or record.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/engine_fixture.h"
#include "engine/voice/voice_test_program.h"

namespace orlo {
namespace {

using test::levelEnvelopeProgram;
using test::makeEngine;
using test::plus;
using test::setParam;
using test::Setting;
using test::source;

constexpr int kBlocks = 700;
constexpr int kChord = 0;     // part 0 plays a three-note chord at block 0, released at 40
constexpr int kSecond = 500;  // and another chord on the same voices here
constexpr int kTouch = 300;   // where cases touch the sleeping voices or their part
constexpr int kSlotLfo = 2;   // the slot the cases route LFOs through
constexpr int kBass = 1;      // part 1: one voice, a held-then-released bass note

struct Action {
    int block;
    std::function<void(SynthEngine&)> act;
};

enum class Parks { Yes, Never };
// Whether parked voices of part 0 gather their sources' skips
// (VoiceSources::skipsAdd) for a while, never do, or either.
enum class Gathers { Either, Yes, Never };

struct ParkingCase {
    std::string name;
    std::vector<Setting> extra;  // on top of the level-envelope program, both parts
    std::vector<Action> actions;
    Parks parks;
    // Blocks after whose control step no voice of part 0 may be parked.
    std::vector<int> unparkedAfter;
    bool firstChord = true;  // part 0 plays the chord at block 0
    int second = kSecond;    // and the second chord here
    // Blocks after whose control step all three voices of part 0 are parked.
    std::vector<int> parkedAfter = {};
    Gathers gathers = Gathers::Either;
    // Parked voices of part 0 run their LFOs as table waves alone for a while.
    bool tableLfos = false;
};

std::ostream& operator<<(std::ostream& os, const ParkingCase& c) {
    return os << c.name;
}

struct Rendering {
    std::vector<float> out;
    std::vector<int> parked;  // voices of part 0 parked after each block's control step
    int parkedVoiceBlocks = 0;
    int gatheringVoiceBlocks = 0;  // voices of part 0 with skips gathered after a block
    int tableLfoVoiceBlocks = 0;   // voices of part 0 parked with table-wave LFOs alone
};

void chord(SynthEngine& engine, std::initializer_list<int> keys, bool on) {
    for (int key : keys) on ? engine.noteOn(0, key, 100) : engine.noteOff(0, key, 64);
}

Rendering play(const ParkingCase& c, bool parking) {
    auto engine = makeEngine();
    engine->setVoiceParking(parking);
    test::setVoiceLayout(*engine, {3, 1});
    for (int part : {0, 1}) test::loadProgram(*engine, part, levelEnvelopeProgram(), c.extra);
    Rendering run;
    std::vector<float> block(SynthEngine::kBlockSamples);
    for (int b = 0; b < kBlocks; ++b) {
        if (b == kChord) {
            if (c.firstChord) chord(*engine, {48, 55, 60}, true);
            engine->noteOn(kBass, 36, 90);
        }
        if (b == kChord + 40) {
            chord(*engine, {48, 55, 60}, false);
            engine->noteOff(kBass, 36, 64);
        }
        if (b == c.second) chord(*engine, {60, 67, 74}, true);
        if (b == c.second + 30) chord(*engine, {60, 67, 74}, false);
        if (b == kSecond + 60) engine->noteOn(kBass, 38, 90);
        for (const Action& a : c.actions) {
            if (a.block == b) a.act(*engine);
        }
        engine->controlBlock();
        int parked = 0;
        for (int s = 0; s < engine->voiceCount(); ++s) {
            const Voice& v = engine->voice(s);
            run.parkedVoiceBlocks += v.control.parking.parked;
            parked += v.owner == 0 && v.control.parking.parked;
            run.tableLfoVoiceBlocks += v.owner == 0 && v.control.parking.parked &&
                                       v.control.parking.planned &&
                                       v.control.parking.plan.lfoTables;
        }
        run.parked.push_back(parked);
        engine->renderBlock(block.data());
        for (int s = 0; s < engine->voiceCount(); ++s) {
            const Voice& v = engine->voice(s);
            run.gatheringVoiceBlocks += v.owner == 0 && v.control.parking.skippedSamples != 0;
        }
        run.out.insert(run.out.end(), block.begin(), block.end());
    }
    return run;
}

class VoiceParkingTest : public ::testing::TestWithParam<ParkingCase> {};

TEST_P(VoiceParkingTest, ParkingRendersWhatTheFullControlStepDoesBitForBit) {
    const ParkingCase& c = GetParam();
    const Rendering parked = play(c, true);
    const Rendering full = play(c, false);
    ASSERT_EQ(parked.out.size(), full.out.size());
    size_t firstDifference = parked.out.size();
    for (size_t i = 0; i < parked.out.size(); ++i) {
        if (std::memcmp(&parked.out[i], &full.out[i], sizeof(float)) != 0) {
            firstDifference = i;
            break;
        }
    }
    EXPECT_EQ(firstDifference, parked.out.size())
        << "first differs at block " << firstDifference / SynthEngine::kBlockSamples;
    EXPECT_EQ(full.parkedVoiceBlocks, 0);
    if (c.parks == Parks::Yes) {
        EXPECT_GT(parked.parkedVoiceBlocks, 100);
    } else {
        EXPECT_EQ(parked.parkedVoiceBlocks, 0);
    }
    for (int b : c.unparkedAfter) EXPECT_EQ(parked.parked[b], 0) << "after block " << b;
    for (int b : c.parkedAfter) EXPECT_EQ(parked.parked[b], 3) << "after block " << b;
    EXPECT_EQ(full.gatheringVoiceBlocks, 0);
    if (c.tableLfos) {
        EXPECT_GT(parked.tableLfoVoiceBlocks, 100);
    }
    if (c.gathers == Gathers::Yes) {
        EXPECT_GT(parked.gatheringVoiceBlocks, 100);
    } else if (c.gathers == Gathers::Never) {
        EXPECT_EQ(parked.gatheringVoiceBlocks, 0);
    }
    // Both chords sound: the second one after the voices were parked.
    const auto peak = [&](int first, int last) {
        float p = 0.0f;
        for (int i = first * SynthEngine::kBlockSamples; i < last * SynthEngine::kBlockSamples;
             ++i) {
            p = std::max(p, std::fabs(parked.out[i]));
        }
        return p;
    };
    EXPECT_GT(peak(c.second, c.second + 30), 1e-2f);
}

Action param(int block, ParamId id, float stored) {
    return {block, [id, stored](SynthEngine& e) {
                for (int part : {0, kBass}) setParam(e, part, id, stored);
            }};
}

// A slot that routes LFO 1 to the pitch of every oscillator.
const std::vector<Setting> kLfoToPitch = {
    {modSourceId(kSlotLfo), 9}, {modDestId(kSlotLfo), 0}, {modAmountId(kSlotLfo), 90}};

// The sources whose control state carries from one sub-block to the next,
// the spectrum oscillator tracking the keys (so its look at its levels, which
// alternates, finds a new level at a new note); LFO 1 "Random" reading the
// pink noise, LFO 2 "S&H", both reaching nothing.
const std::vector<Setting> kEverySource = test::plus(
    test::everySourceSettings(), {{ParamId::ShaperInput, source(SourceSlot::RingModulator)},
                                  {ParamId::SpectrumAmount, 64},
                                  {ParamId::SpectrumTrack, 1},
                                  {ParamId::Lfo1Wave, 6},  // Random
                                  {ParamId::Lfo1Rate, 90},
                                  {ParamId::Lfo2Wave, 5},  // S&H
                                  {ParamId::Lfo2Rate, 70}});

// Envelope 2 (with a long release) on filter 1's cutoff and the wave
// delay's pitch, with the wave delay in the chain.
const std::vector<Setting> kEnvelopeToProcessors = {
    {modSourceId(3), 6},
    {modDestId(3), 13},
    {modAmountId(3), 100},
    {modSourceId(5), 6},
    {modDestId(5), 19},
    {modAmountId(5), 90},
    {ParamId::Eg2Release, 90},
    {ParamId::Eg2Sustain, 100},
    {ParamId::WaveDelayInput1, source(SourceSlot::Shaper)},
    {ParamId::Filter2Input, source(SourceSlot::WaveDelay)},
    {ParamId::AmpInputB, source(SourceSlot::Filter2)}};

// Oscillators whose advance while asleep adds up: 2 and 3 in the mix, 3
// frequency-modulated by 1, 1 wave-modulated; LFO 1 "S&H" (of LFO 4), LFO 3 a
// sine. (A "Random" LFO reads the pink noise, which then runs.)
const std::vector<Setting> kPlainSources = {{ParamId::MixerSource2, source(SourceSlot::Osc2)},
                                            {ParamId::MixerSource3, source(SourceSlot::Osc3)},
                                            {ParamId::Osc2Semitone, 71},
                                            {ParamId::Osc3FmSource, source(SourceSlot::Osc1)},
                                            {ParamId::Osc3FmIndex, 70},
                                            {ParamId::Osc1WaveModOn, 1},
                                            {ParamId::Osc1WaveMod, 90},
                                            {ParamId::Lfo1Wave, 5},
                                            {ParamId::Lfo1Rate, 90},
                                            {ParamId::Lfo3Wave, 0},
                                            {ParamId::Lfo3Rate, 70}};

// The same with the amplifier half on its input B, left open.
const std::vector<Setting> kOpenInAmplifier =
    plus(kPlainSources, {{ParamId::AmpInputB, source(SourceSlot::Open)}, {ParamId::Crossfade, 64}});

// The mod wheel on filter 1's cutoff, with LFO 2 a sine.
const std::vector<Setting> kWheelToCutoff = {{modSourceId(3), 13},
                                             {modDestId(3), 13},
                                             {modAmountId(3), 100},
                                             {ParamId::Lfo2Wave, 0},
                                             {ParamId::Lfo2Rate, 80}};

INSTANTIATE_TEST_SUITE_P(
    Scripts, VoiceParkingTest,
    ::testing::Values(
        // The second chord takes over the parked voices: their oscillators carry
        // on from their phases (no phase reset), the LFOs from theirs.
        ParkingCase{"settled_voices_take_a_new_chord",
                    kEverySource,
                    {},
                    Parks::Yes,
                    {kSecond},
                    true,
                    kSecond,
                    {},
                    Gathers::Never},
        // The same a sub-block later: the spectrum oscillator's look at its
        // levels, which alternates, meets the new pitch on the other beat.
        ParkingCase{"settled_voices_take_a_new_chord_a_block_later",
                    kEverySource,
                    {},
                    Parks::Yes,
                    {kSecond + 1},
                    true,
                    kSecond + 1},
        // LFO 1 on the pitch reaches the oscillators: nothing parks.
        ParkingCase{"lfo_on_the_pitch_never_parks", kLfoToPitch, {}, Parks::Never, {}},
        // LFO 2 scales the volume (a level destination): nothing parks.
        ParkingCase{"lfo_on_a_level_never_parks",
                    {{modSourceId(kSlotLfo), 10},
                     {modDestId(kSlotLfo), 22},
                     {modAmountId(kSlotLfo), 100},
                     {ParamId::Lfo2Rate, 80}},
                    {},
                    Parks::Never,
                    {}},
        // "LFO 1*EG 2" on a mixer level reads an LFO product.
        ParkingCase{
            "lfo_product_never_parks",
            {{modSourceId(kSlotLfo), 16}, {modDestId(kSlotLfo), 12}, {modAmountId(kSlotLfo), 100}},
            {},
            Parks::Never,
            {}},
        // Envelope 2 on filter 1's cutoff and the wave delay's pitch, with a
        // long release: the voices park while it still falls, and the chords
        // wake them with their filters where full stepping has them.
        ParkingCase{"envelope_tail_on_processors_parks",
                    plus(kEverySource, kEnvelopeToProcessors),
                    {},
                    Parks::Yes,
                    {kSecond}},
        // The same, woken on other sub-blocks of the tail: by the pressure
        // (which only the amount of a slot to the volume reads) and by the
        // "Trigger" of envelope 3 changing.
        ParkingCase{"envelope_tail_touched_while_parked",
                    plus(plus(kEverySource, kEnvelopeToProcessors),
                         {{modSourceId(4), 4}, {modDestId(4), 22}, {modAmountId(4), 70}}),
                    {{kTouch - 150, [](SynthEngine& e) { e.channelPressure(0, 90); }},
                     param(kTouch, ParamId::Eg3Trigger, 1)},
                    Parks::Yes,
                    {kTouch - 150, kTouch}},
        // Envelope 2 on the pitch reaches the oscillators: nothing parks.
        ParkingCase{
            "envelope_on_the_pitch_never_parks",
            plus(kEverySource, {{modSourceId(3), 6}, {modDestId(3), 0}, {modAmountId(3), 90}}),
            {},
            Parks::Never,
            {}},
        // Envelope 2 toggled by LFO 3's wraps.
        ParkingCase{"lfo_triggered_envelope_never_parks",
                    {{ParamId::Eg2Trigger, 5}, {ParamId::Lfo3Rate, 100}},
                    {},
                    Parks::Never,
                    {}},
        // While parked, the slot starts routing the running LFO 1 to the pitch:
        // the part's inputs changed, so the voices run in full again with the
        // LFO where full stepping has it.
        ParkingCase{"lfo_routed_in_while_parked",
                    kEverySource,
                    {param(kTouch, modSourceId(kSlotLfo), 9), param(kTouch, modDestId(kSlotLfo), 0),
                     param(kTouch, modAmountId(kSlotLfo), 90)},
                    Parks::Yes,
                    {kTouch}},
        // Four table waves (no "S&H" or "Random"), LFO 1 and 3 tempo-synced,
        // under an envelope tail on the processors: the tempo changes while
        // the voices are parked, then LFO 1 is routed to the volume just
        // before the second chord, which sounds the LFOs' outputs at once.
        ParkingCase{"table_lfos_and_a_tempo_change_while_parked",
                    plus(kEnvelopeToProcessors,
                         {{ParamId::Lfo1Wave, 1},
                          {ParamId::Lfo1Sync, 1},
                          {ParamId::Lfo1Rate, 40},
                          {ParamId::Lfo2Wave, 3},
                          {ParamId::Lfo2Rate, 85},
                          {ParamId::Lfo3Wave, 4},
                          {ParamId::Lfo3Sync, 1},
                          {ParamId::Lfo3Rate, 60},
                          {ParamId::Lfo4Wave, 2},
                          {ParamId::Lfo4Rate, 100}}),
                    {{kTouch, [](SynthEngine& e) { e.setTickPeriod(150.0); }},
                     param(kSecond - 2, modSourceId(kSlotLfo), 9),
                     param(kSecond - 2, modDestId(kSlotLfo), 22),
                     param(kSecond - 2, modAmountId(kSlotLfo), 90)},
                    Parks::Yes,
                    {kSecond - 2},
                    true,
                    kSecond,
                    {kTouch - 1, kSecond - 3},
                    Gathers::Either,
                    true},
        // A smoothed value (the cutoff) moves for a while; a plain one (the
        // semitone) steps.
        ParkingCase{"parameter_change_while_parked",
                    kEverySource,
                    {param(kTouch, ParamId::Filter1Cutoff, 40),
                     param(kTouch + 50, ParamId::Osc1Semitone, 67)},
                    Parks::Yes,
                    {kTouch, kTouch + 50}},
        // A whole other program arrives while parked.
        ParkingCase{"program_change_while_parked",
                    {},
                    {{kTouch,
                      [](SynthEngine& e) {
                          for (int part : {0, kBass}) {
                              test::loadProgram(e, part, levelEnvelopeProgram(), kEverySource);
                          }
                      }}},
                    Parks::Yes,
                    {kTouch}},
        // The wheel moves the played pitch of released voices too.
        ParkingCase{"pitch_wheel_while_parked",
                    kEverySource,
                    {{kTouch, [](SynthEngine& e) { e.pitchBend(0, 0, 100); }}},
                    Parks::Yes,
                    {kTouch}},
        // Pressure reaches released voices through a slot to oscillator 3's
        // pitch.
        ParkingCase{
            "pressure_while_parked",
            plus(kEverySource, {{modSourceId(3), 4}, {modDestId(3), 6}, {modAmountId(3), 100}}),
            {{kTouch, [](SynthEngine& e) { e.channelPressure(0, 90); }},
             {kTouch + 100, [](SynthEngine& e) { e.polyPressure(0, 55, 20); }}},
            Parks::Yes,
            {kTouch}},
        // LFO 1 synced to the clock: the tempo changes while parked, then the
        // LFO is routed to the pitch.
        ParkingCase{"tempo_change_while_parked",
                    plus(kEverySource, {{ParamId::Lfo1Sync, 1}, {ParamId::Lfo1Wave, 0}}),
                    {{kTouch, [](SynthEngine& e) { e.setTickPeriod(180.0); }},
                     {kTouch + 20, [](SynthEngine& e) { e.restartMidiSyncedLfos(); }},
                     param(kTouch + 100, modSourceId(kSlotLfo), 9),
                     param(kTouch + 100, modDestId(kSlotLfo), 0),
                     param(kTouch + 100, modAmountId(kSlotLfo), 90)},
                    Parks::Yes,
                    {kTouch + 100}},
        // A glide and a one-voice part's legato glide and smoothed tracking are
        // still moving when the keys go up: the voices park once they stop.
        ParkingCase{"glide_and_one_voice_smoothing_still_moving",
                    plus(kEverySource, {{ParamId::Glide, 25}}),
                    {{kChord + 38, [](SynthEngine& e) { e.noteOn(kBass, 60, 90); }},
                     {kChord + 60, [](SynthEngine& e) { e.noteOff(kBass, 60, 64); }}},
                    Parks::Yes,
                    {kSecond}},
        // Every voice's audio state is released while parked: the sources'
        // ramps start from 0 again.
        ParkingCase{"voices_off_while_parked",
                    kEverySource,
                    {{kTouch, [](SynthEngine& e) { e.allVoicesOff(0); }}},
                    Parks::Yes,
                    {kTouch}},
        // The mod wheel on filter 1's cutoff reaches only the processors: the
        // voices stay parked while it moves, and the second chord finds the
        // cutoff where the wheel left it.
        ParkingCase{"mod_wheel_on_a_processor_cell_while_parked",
                    plus(kEverySource, kWheelToCutoff),
                    {{kTouch, [](SynthEngine& e) { e.controlChange(0, 1, 100); }},
                     {kTouch + 40, [](SynthEngine& e) { e.controlChange(0, 1, 30); }}},
                    Parks::Yes,
                    {kSecond},
                    true,
                    kSecond,
                    {kTouch + 1, kTouch + 10, kTouch + 41, kTouch + 100}},
        // The same, then "LFO 2*ModWheel" is routed to the pitch: its first
        // step reads the product of the wheel the parked voices followed.
        ParkingCase{"lfo_times_wheel_routed_in_after_the_wheel_moved",
                    plus(kEverySource, kWheelToCutoff),
                    {{kTouch, [](SynthEngine& e) { e.controlChange(0, 1, 100); }},
                     param(kTouch + 60, modSourceId(kSlotLfo), 17),
                     param(kTouch + 60, modDestId(kSlotLfo), 0),
                     param(kTouch + 60, modAmountId(kSlotLfo), 90)},
                    Parks::Yes,
                    {kTouch + 60},
                    true,
                    kSecond,
                    {kTouch + 1, kTouch + 30}},
        // The mod wheel on the pitch reaches the oscillators: a move unparks.
        ParkingCase{
            "mod_wheel_on_the_pitch_while_parked",
            plus(kEverySource, {{modSourceId(3), 13}, {modDestId(3), 0}, {modAmountId(3), 100}}),
            {{kTouch, [](SynthEngine& e) { e.controlChange(0, 1, 100); }}},
            Parks::Yes,
            {kTouch},
            true,
            kSecond,
            {kTouch - 1}},
        // Oscillators 2 and 3 (FM from oscillator 1, WM on it) without sync,
        // sub-oscillator, spectrum oscillator or pink noise: parked voices
        // gather their sources' skips and take them when the second chord
        // wakes them.
        ParkingCase{"plain_sources_gather_their_skips",
                    kPlainSources,
                    {},
                    Parks::Yes,
                    {kSecond},
                    true,
                    kSecond,
                    {},
                    Gathers::Yes},
        // Oscillator 3 leaves the mix while parked: the mask changes, the
        // voices take their gathered skips under the old one.
        ParkingCase{"plain_sources_lose_an_oscillator_while_parked",
                    kPlainSources,
                    {param(kTouch, ParamId::MixerSource3, 0)},
                    Parks::Yes,
                    {kTouch},
                    true,
                    kSecond,
                    {},
                    Gathers::Yes},
        // Every voice's audio state is released while parked: the phases
        // start from 0, the noise (which "(open)" inputs read) carries on from
        // where the gathered skips bring it. (Noise in the sound would keep
        // the pink noise running, which does not gather.)
        ParkingCase{"plain_sources_voices_off_while_parked",
                    kPlainSources,
                    {{kTouch, [](SynthEngine& e) { e.allVoicesOff(0); }}},
                    Parks::Yes,
                    {kTouch},
                    true,
                    kSecond,
                    {},
                    Gathers::Yes},
        // The same with the part's voices cleared and the program loaded again
        // (a program load from the host). The amplifier's input B is left
        // open: its floor of the noise, which carries on, is in the sound.
        ParkingCase{"plain_sources_part_cleared_while_parked",
                    kOpenInAmplifier,
                    {{kTouch,
                      [](SynthEngine& e) {
                          e.clearPartVoices(0);
                          test::loadProgram(e, 0, levelEnvelopeProgram(), kOpenInAmplifier);
                      }}},
                    Parks::Yes,
                    {kTouch},
                    true,
                    kSecond,
                    {},
                    Gathers::Yes},
        // Oscillator 1 restarts oscillator 2 at its wraps: sample by sample,
        // never gathered.
        ParkingCase{"synced_oscillator_never_gathers",
                    plus(kPlainSources, {{ParamId::Osc2Sync, 1}}),
                    {},
                    Parks::Yes,
                    {kSecond},
                    true,
                    kSecond,
                    {},
                    Gathers::Never},
        // The envelope on the volume turns to LFO 1's wraps while parked: it
        // no longer holds the volume at rest, and the voices wake with it.
        ParkingCase{"volume_envelope_turns_to_an_lfo_while_parked",
                    kPlainSources,
                    {param(kTouch, ParamId::Eg1Trigger, 3)},
                    Parks::Yes,
                    {kTouch, kTouch + 100}},
        // The voices sleep from the start: part 0 holds no notes for a long
        // time, then plays.
        ParkingCase{
            "part_without_notes_then_a_chord", kEverySource, {}, Parks::Yes, {kSecond}, false}),
    [](const ::testing::TestParamInfo<ParkingCase>& info) { return info.param.name; });

}  // namespace
}  // namespace orlo
