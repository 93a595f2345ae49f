// Voices whose routing allows it run each module over the whole sub-block
// before the next, several voices side by side. Each case plays the same
// script through two engines, one running modules in turn and one running
// every voice sample by sample, and requires identical output, sample for
// sample; the table names whether the routing lets the voices run in turn
// (then the voices of a part also share the routing their lanes run on).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "engine/engine_fixture.h"
#include "engine/voice/voice_lanes.h"
#include "engine/voice/voice_test_program.h"

namespace orlo {
namespace {

using test::levelEnvelopeProgram;
using test::makeEngine;
using test::setParam;
using test::Setting;
using test::source;

constexpr int kBlocks = 120;

// The level-envelope program with oscillator 2 in the mixer, its "FM in"
// left "(open)" as a new program has it (here with an FM index), and LFO 1
// on the pitch.
std::vector<Setting> baseProgram() {
    using P = ParamId;
    std::vector<Setting> program = levelEnvelopeProgram();
    program.insert(program.end(), {{P::MixerSource2, source(SourceSlot::Osc2)},
                                   {P::Osc2Semitone, 67},
                                   {P::Osc2FmIndex, 90},
                                   {P::Filter1Type, 0},
                                   {P::Filter1Reso, 70},
                                   {P::Filter2Type, 3},
                                   {modSourceId(2), 9},  // LFO 1
                                   {modDestId(2), 0},    // Pitch
                                   {modAmountId(2), 90},
                                   {P::Lfo1Rate, 100}});
    return program;
}

// Every module in one chain, each reading one before it.
std::vector<Setting> everyModule() {
    return {{ParamId::MixerSource3, source(SourceSlot::Osc3)},
            {ParamId::MixerSource4, source(SourceSlot::SubOscillator)},
            {ParamId::MixerSource5, source(SourceSlot::SpectrumOscillator)},
            {ParamId::RingInputA, source(SourceSlot::WhiteNoise)},
            {ParamId::RingInputB, source(SourceSlot::Osc1)},
            {ParamId::Osc3FmSource, source(SourceSlot::Osc1)},
            {ParamId::Osc3FmIndex, 60},
            {ParamId::Osc1WaveModOn, 1},
            {ParamId::Osc1WaveMod, 90},
            {ParamId::WaveDelayInput1, source(SourceSlot::Mixer)},
            {ParamId::WaveDelayInput2, source(SourceSlot::WaveDelay)},
            {ParamId::ShaperInput, source(SourceSlot::WaveDelay)},
            {ParamId::Filter1Input, source(SourceSlot::Shaper)},
            {ParamId::Filter2Input, source(SourceSlot::Filter1)},
            {ParamId::FormantInput, source(SourceSlot::Filter2)},
            {ParamId::AmpInputA, source(SourceSlot::FormantFilter)},
            {ParamId::AmpInputB, source(SourceSlot::RingModulator)},
            {ParamId::Crossfade, 40},
            {ParamId::Overdrive, 40},
            {ParamId::Lfo2Wave, 6}};  // Random: pink noise runs
}

struct TurnCase {
    std::string name;
    std::vector<Setting> extra;  // on top of the base program
    int sampleDivide;            // part 0's "Sample": 0 full rate, 1 half, 2 quarter
    bool inTurn;                 // the routing lets the voices run their modules in turn
    int voices = 7;              // part 0's voices
    int notes = 7;               // keys of part 0's first chord
    int groups = 2;              // lane groups of part 0's widest turn (when in turn)
};

std::ostream& operator<<(std::ostream& os, const TurnCase& c) {
    return os << c.name;
}

struct Rendering {
    std::vector<float> out;
    int voicesInTurn = 0;  // sounding voices x sub-blocks whose routing runs in turn
    // Sub-blocks in which part 0's voices that run in turn differ in the
    // routing their lanes share (they would not run side by side).
    int splitGroups = 0;
    VoiceProcessor::TurnCounts counts;
};

// Part 0's first chord: the first `notes` of these keys.
std::vector<int> chord(int notes) {
    constexpr std::array<int, 16> kKeys = {48, 52, 55, 60, 64, 67, 72, 74,
                                           76, 79, 81, 84, 86, 88, 91, 93};
    return {kKeys.begin(), kKeys.begin() + notes};
}

// Part 0 (seven voices side by side, or as many as the case gives) plays a
// chord (of seven notes, or as many as the case gives), part 1 (two voices) a
// bass line; the chord is released and a second one steals voices while the
// first ones still ring.
Rendering play(const TurnCase& c, bool inTurn) {
    auto engine = makeEngine();
    engine->setModulesInTurn(inTurn);
    test::setVoiceLayout(*engine, {c.voices, 2});
    for (int part : {0, 1}) test::loadProgram(*engine, part, baseProgram(), c.extra);
    setParam(*engine, 0, ParamId::SampleDivide, static_cast<float>(c.sampleDivide));
    Rendering run;
    std::vector<float> block(SynthEngine::kBlockSamples);
    for (int b = 0; b < kBlocks; ++b) {
        if (b == 0) {
            for (int key : chord(c.notes)) engine->noteOn(0, key, 100);
            engine->noteOn(1, 36, 90);
        }
        if (b == 50) {
            for (int key : chord(c.notes)) engine->noteOff(0, key, 64);
            engine->noteOff(1, 36, 64);
            engine->noteOn(1, 43, 90);
        }
        if (b == 60) {
            for (int key : {50, 57, 62, 69}) engine->noteOn(0, key, 110);
        }
        engine->controlBlock();
        engine->renderBlock(block.data());
        run.out.insert(run.out.end(), block.begin(), block.end());
        const Voice* first = nullptr;
        bool split = false;
        for (int s = 0; s < engine->voiceCount(); ++s) {
            const Voice& v = engine->voice(s);
            if (v.owner < 0 || v.control.silent) continue;
            const bool voiceInTurn = VoiceProcessor::runsInTurn(v, engine->part(v.owner));
            run.voicesInTurn += voiceInTurn;
            if (v.owner != 0 || !voiceInTurn) continue;
            if (first == nullptr) first = &v;
            split = split || VoiceLanes::routingOf(v) != VoiceLanes::routingOf(*first);
        }
        run.splitGroups += split;
    }
    run.counts = engine->turnCounts();
    return run;
}

class ModulesInTurnTest : public ::testing::TestWithParam<TurnCase> {};

// Sets the process-wide choice of eight-wide kernels for one rendering.
class WideLanes {
  public:
    explicit WideLanes(bool on) { VoiceLanes::setWideLanes(on); }
    ~WideLanes() { VoiceLanes::setWideLanes(true); }
    WideLanes(const WideLanes&) = delete;
    WideLanes& operator=(const WideLanes&) = delete;
};

// In turn, with the kernels eight lanes wide where the processor has them and
// with every kernel four lanes wide.
TEST_P(ModulesInTurnTest, RendersExactlyWhatSampleBySampleRenders) {
    const TurnCase& c = GetParam();
    const Rendering sampleBySample = play(c, false);
    EXPECT_EQ(sampleBySample.counts.voices, 0u);
    for (const bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "eight lanes wide where the processor has them" : "four lanes wide");
        const WideLanes choice(wide);
        const Rendering inTurn = play(c, true);
        ASSERT_EQ(inTurn.out.size(), sampleBySample.out.size());
        for (size_t i = 0; i < inTurn.out.size(); ++i) {
            ASSERT_EQ(inTurn.out[i], sampleBySample.out[i]) << "at frame " << i / 2;
        }
        EXPECT_GT(*std::max_element(inTurn.out.begin(), inTurn.out.end()), 1e-2f);
        const VoiceProcessor::TurnCounts& counts = inTurn.counts;
        if (c.inTurn) {
            EXPECT_GT(inTurn.voicesInTurn, 9 * kBlocks / 2);
            EXPECT_EQ(inTurn.splitGroups, 0);
            // The voices whose routing allows it ran in turn (and the ones that
            // fell silent in their last sub-block), part 0's as wide as the
            // case's groups.
            EXPECT_GE(counts.voices, static_cast<std::uint64_t>(inTurn.voicesInTurn));
            EXPECT_GT(counts.turnsOfGroups[c.groups], 0u);
            for (int g = c.groups + 1; g <= VoiceLanes::kMaxGroups; ++g) {
                EXPECT_EQ(counts.turnsOfGroups[g], 0u) << g << " groups";
            }
            const std::uint64_t turns =
                std::accumulate(counts.turnsOfGroups.begin(), counts.turnsOfGroups.end(), 0ull);
            EXPECT_EQ(counts.wideTurns, VoiceLanes::wideLanes() ? turns : 0u);
        } else {
            EXPECT_EQ(inTurn.voicesInTurn, 0);
            EXPECT_EQ(counts.voices, 0u);
        }
    }
}

// The machine that runs the tests has AVX2, so both widths above are compared;
// elsewhere the eight-wide kernels must stay off.
TEST(WideLanesTest, RunWhereTheProcessorHasAvx2AndCanBeSwitchedOff) {
    __builtin_cpu_init();
    EXPECT_EQ(VoiceLanes::wideLanes(), __builtin_cpu_supports("avx2") != 0);
    {
        const WideLanes off(false);
        EXPECT_FALSE(VoiceLanes::wideLanes());
    }
    EXPECT_EQ(VoiceLanes::wideLanes(), __builtin_cpu_supports("avx2") != 0);
}

INSTANTIATE_TEST_SUITE_P(
    Routings, ModulesInTurnTest,
    ::testing::Values(
        TurnCase{"new_program_routing", {}, 0, true}, TurnCase{"half_rate", {}, 1, true},
        TurnCase{"quarter_rate", {}, 2, true},
        // Eleven notes on ten voices side by side: groups of four, four
        // and two.
        TurnCase{"groups_of_four_four_and_two", {}, 0, true, 10, 7, 3},
        // Sixteen voices in one turn (four groups of four), then thirteen
        // (the last group of one) and the stolen ones.
        TurnCase{"sixteen_voices_in_four_groups", {}, 0, true, 16, 16, 4},
        TurnCase{"thirteen_voices", {}, 1, true, 13, 13, 4},
        // The formant filter in both forms, on sixteen voices.
        TurnCase{"formant_peaks",
                 {{ParamId::FormantInput, source(SourceSlot::Mixer)},
                  {ParamId::Formant1Reso, 60},
                  {ParamId::Formant3Freq, 90},
                  {ParamId::Formant3Level, 80},
                  {ParamId::FormantDepth, 100},
                  {ParamId::Filter1Input, source(SourceSlot::FormantFilter)}},
                 0,
                 true,
                 16,
                 16,
                 4},
        TurnCase{"formant_notches",
                 {{ParamId::FormantType, 1},
                  {ParamId::FormantInput, source(SourceSlot::Filter1)},
                  {ParamId::Formant1Reso, 40},
                  {ParamId::Formant2Reso, 70},
                  {ParamId::FormantDepth, 90},
                  {ParamId::AmpInputA, source(SourceSlot::FormantFilter)}},
                 0,
                 true,
                 5,
                 7,
                 2},
        TurnCase{"every_module", everyModule(), 0, true},
        // The same on thirteen voices: the last group of one stands
        // alone in an eight-wide set.
        TurnCase{"every_module_on_thirteen_voices", everyModule(), 0, true, 13, 13, 4},
        // Both filters in series, in each form their lanes run.
        TurnCase{"pole_filters_in_series",
                 {{ParamId::Filter1Type, 6},
                  {ParamId::Filter2Type, 7},
                  {ParamId::Filter2Reso, 90},
                  {ParamId::Filter2Input, source(SourceSlot::Filter1)},
                  {ParamId::AmpInputA, source(SourceSlot::Filter2)}},
                 0,
                 true},
        TurnCase{"two_pole_filters_in_series",
                 {{ParamId::Filter1Type, 4},
                  {ParamId::Filter2Type, 5},
                  {ParamId::Filter2Reso, 90},
                  {ParamId::Filter2Input, source(SourceSlot::Filter1)},
                  {ParamId::AmpInputA, source(SourceSlot::Filter2)}},
                 1,
                 true},
        TurnCase{"band_and_high_pass_in_series",
                 {{ParamId::Filter1Type, 2},
                  {ParamId::Filter2Type, 1},
                  {ParamId::Filter2Cutoff, 20},
                  {ParamId::Overdrive, 127},
                  {ParamId::Filter2Input, source(SourceSlot::Filter1)},
                  {ParamId::AmpInputA, source(SourceSlot::Filter2)}},
                 0,
                 true},
        // Wave modulation on every oscillator, oscillator 2 modulated by
        // oscillator 1 and oscillator 3 by oscillator 2.
        TurnCase{"wave_modulation_and_fm_between_oscillators",
                 {{ParamId::Osc1WaveModOn, 1},
                  {ParamId::Osc1WaveMod, 20},
                  {ParamId::Filter1Cutoff, 120},
                  {ParamId::Overdrive, 120},
                  {ParamId::Osc2WaveModOn, 1},
                  {ParamId::Osc2WaveMod, 100},
                  {ParamId::Osc3WaveModOn, 1},
                  {ParamId::Osc3WaveMod, 64},
                  {ParamId::Osc2FmSource, source(SourceSlot::Osc1)},
                  {ParamId::Osc3FmSource, source(SourceSlot::Osc2)},
                  {ParamId::Osc3FmIndex, 70},
                  {ParamId::MixerSource3, source(SourceSlot::Osc3)}},
                 0,
                 true},
        // The spectrum oscillator (six detuned sub-oscillators) and the
        // sub-oscillator in the mixer.
        TurnCase{"spectrum_and_sub_oscillators",
                 {{ParamId::MixerSource3, source(SourceSlot::SpectrumOscillator)},
                  {ParamId::MixerSource4, source(SourceSlot::SubOscillator)},
                  {ParamId::SpectrumMode, 3},
                  {ParamId::SpectrumDetune, 90}},
                 0,
                 true},
        // Keys spread over the spectrum oscillator's levels (a lower
        // "Spectrum") and stolen voices glide to their new keys: its
        // sub-oscillators crossfade between levels, some lanes at a time.
        TurnCase{"spectrum_glides_across_levels",
                 {{ParamId::MixerSource3, source(SourceSlot::SpectrumOscillator)},
                  {ParamId::SpectrumMode, 2},
                  {ParamId::SpectrumAmount, 64},
                  {ParamId::Glide, 70}},
                 0,
                 true,
                 12,
                 12,
                 3},
        // The key sets mixer input 1's level, different in every lane, and
        // LFO 1 moves input 5's (through submix 4-5) from sub-block to
        // sub-block.
        TurnCase{"mixer_levels_per_voice_and_moving",
                 {{ParamId::MixerSource5, source(SourceSlot::SubOscillator)},
                  {modSourceId(3), 1},  // Keytrack
                  {modDestId(3), 8},    // Mixer input 1 level
                  {modAmountId(3), 100},
                  {modSourceId(4), 9},  // LFO 1
                  {modDestId(4), 12},   // Mixer input 5 level
                  {modAmountId(4), 70}},
                 0,
                 true},
        // The amplifier's overdrive and bit reduction, and a crossfade
        // between input A and the same cell (which reads the blocked value).
        TurnCase{"overdrive_and_bit_reduction",
                 {{ParamId::Overdrive, 110}, {ParamId::BitReduce, 6}},
                 0,
                 true},
        TurnCase{"crossfade_with_the_same_cell",
                 {{ParamId::AmpInputB, source(SourceSlot::Filter1)}, {ParamId::Crossfade, 64}},
                 2,
                 true},
        // The wave delay reads the shaper, which comes after it (the heaviest
        // program's chain): one sample of delay.
        TurnCase{"wave_delay_reads_the_shaper",
                 {{ParamId::ShaperInput, source(SourceSlot::Mixer)},
                  {ParamId::WaveDelayInput1, source(SourceSlot::Shaper)},
                  {ParamId::Filter1Input, source(SourceSlot::WaveDelay)}},
                 0,
                 true},
        // The wave delay reads filter 1, which reads the shaper: filter 1
        // cannot run ahead of the wave delay.
        TurnCase{"a_late_cell_whose_module_cannot_run_ahead",
                 {{ParamId::ShaperInput, source(SourceSlot::Mixer)},
                  {ParamId::Filter1Input, source(SourceSlot::Shaper)},
                  {ParamId::WaveDelayInput1, source(SourceSlot::Filter1)},
                  {ParamId::Filter2Input, source(SourceSlot::WaveDelay)},
                  {ParamId::AmpInputA, source(SourceSlot::Filter2)}},
                 0,
                 false},
        // Filter 1 reads filter 2, which comes after it and reads the mixer:
        // filter 2 runs ahead, filter 1 hears it one sample late.
        TurnCase{"filter_1_reads_filter_2",
                 {{ParamId::Filter2Input, source(SourceSlot::Mixer)},
                  {ParamId::Filter1Input, source(SourceSlot::Filter2)}},
                 0,
                 true},
        // Filter 1 and filter 2 read each other: a feedback loop.
        TurnCase{"feedback_loop",
                 {{ParamId::Filter2Input, source(SourceSlot::Filter1)},
                  {ParamId::Filter1Input, source(SourceSlot::Filter2)},
                  {ParamId::MixerSource3, source(SourceSlot::Filter1)},
                  {ParamId::AmpInputB, source(SourceSlot::Mixer)},
                  {ParamId::Crossfade, 60}},
                 0,
                 false},
        // Oscillator 1 restarts oscillator 2 at its wraps.
        TurnCase{"hard_sync", {{ParamId::Osc2Sync, 1}}, 0, false},
        // The amplifier writes its input A back into "(open)", which
        // oscillator 2 reads for FM before the noise sets it.
        TurnCase{"amplifier_writes_the_open_cell",
                 {{ParamId::AmpInputA, source(SourceSlot::Open)},
                  {ParamId::AmpInputB, source(SourceSlot::Filter1)},
                  {ParamId::Crossfade, 100}},
                 0,
                 false},
        // Oscillator 3 frequency-modulated by pink noise, which comes later.
        TurnCase{"fm_from_pink_noise",
                 {{ParamId::MixerSource3, source(SourceSlot::Osc3)},
                  {ParamId::Osc3FmSource, source(SourceSlot::PinkNoise)},
                  {ParamId::Osc3FmIndex, 100}},
                 0,
                 false}),
    [](const ::testing::TestParamInfo<TurnCase>& info) { return info.param.name; });

}  // namespace
}  // namespace orlo
