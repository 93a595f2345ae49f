// The voice's sound sources played through the engine: pitch of every
// oscillator on the rendered output, ratio mode, FM, hard sync, the spectrum
// sets, "Phase", sample-rate division and the skipping of unused sources.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine_fixture.h"
#include "engine/signal_analysis.h"
#include "engine/sources/part_wave_sets.h"

namespace orlo {
namespace {

using test::setParam;

// Sample rate that SetUp gives the engine; the crossing counts, the test::fft bin mapping in
// magnitudeAt and every expected Hz assume this rate, so changing it means changing them together.
constexpr double kRate = 44100.0;
constexpr int kSine = 4;
constexpr int kSawtooth = 0;
// Rendered before each note so that the level ramps no longer change the signal being measured.
constexpr int kSettleBlocks = 1200;  // part and master levels reach their targets
constexpr int kStartBlocks = 10;     // the first increment ramps from 0

// A case's name as a test name: letters and digits, the rest '_'.
template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    // Test names may hold only letters, digits and '_'; for example "osc2 semitone +7" becomes
    // "osc2_semitone__7".
    std::string name = info.param.name;
    for (char& ch : name) {
        // The cast to unsigned char keeps std::isalnum defined for characters outside the basic
        // set.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
}

// One parameter write: the parameter and the stored value set() hands to setParam for part 0.
struct Setting {
    ParamId id;
    float stored;
};

// One voice in part 0 with every tuning control centred, tracking on, the
// amplifier at 0 dB in the centre, playing `source` through amplifier input A.
class VoiceSourcesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The rate comes first so that the layout and the parameters below are set up at the rate
        // the tests measure against.
        engine_->sampleRateChanged(static_cast<unsigned>(kRate));
        test::setVoiceLayout(*engine_, {1});
        // Every case's expected pitch rests on these values: with a semitone at 48, a tune at 50
        // and tracking on, key 69 plays 440 Hz, and each semitone step away from 48 moves the
        // pitch by a factor of 2^(1/12).
        const std::vector<Setting> centred = {
            {ParamId::BaseSemitone, 48},
            {ParamId::BaseFine, 50},
            {ParamId::Osc1Semitone, 48},
            {ParamId::Osc1Tune, 50},
            {ParamId::Osc2Semitone, 48},
            {ParamId::Osc2Tune, 50},
            {ParamId::Osc3Semitone, 48},
            {ParamId::Osc3Tune, 50},
            {ParamId::Osc1Track, 1},
            {ParamId::Osc2Track, 1},
            {ParamId::Osc3Track, 1},
            {ParamId::SpectrumTrack, 1},
            {ParamId::SpectrumSemitone, 48},
            {ParamId::SpectrumAmount, 127},
            {ParamId::Osc1WaveMod, 64},
            {ParamId::Volume, 64},
            {ParamId::Pan, 64},
        };
        set(centred);
    }

    // Writes are applied in list order, so a later entry for the same parameter overrides an
    // earlier one, and the ratio-mode cases rely on this order.
    void set(const std::vector<Setting>& settings) {
        for (const Setting& s : settings) setParam(*engine_, 0, s.id, s.stored);
    }
    void set(ParamId id, float stored) { setParam(*engine_, 0, id, stored); }
    // The source slot is stored as its numeric value in amplifier input A, which replaces whatever
    // the fixture routed before.
    void route(SourceSlot source) { set(ParamId::AmpInputA, static_cast<float>(source)); }

    // Left channel of output pair 0 for `blocks` sub-blocks.
    std::vector<float> render(int blocks) {
        // One interleaved sub-block of kBlockFrames frames with kChannels values each; index n *
        // kChannels is the left sample of frame n.
        std::vector<float> out(SynthEngine::kBlockSamples);
        std::vector<float> left;
        left.reserve(static_cast<std::size_t>(blocks) * SynthEngine::kBlockFrames);
        for (int b = 0; b < blocks; ++b) {
            // controlBlock runs before each renderBlock, so parameter and note changes made
            // between render calls take effect in the very next sub-block.
            engine_->controlBlock();
            engine_->renderBlock(out.data());
            for (int n = 0; n < SynthEngine::kBlockFrames; ++n) {
                left.push_back(out[n * SynthEngine::kChannels]);
            }
        }
        return left;
    }

    // Plays key for a while and answers the frequency of what follows the start.
    double playedFrequency(int key) {
        // Sequence: settle the levels with no note, start key 69 or another key at velocity 100,
        // skip the blocks in which the increment ramps up from 0, then count crossings over 700
        // sub-blocks.
        render(kSettleBlocks);
        engine_->noteOn(0, key, 100);
        render(kStartBlocks);
        return test::frequencyByCrossings(render(700), kRate);
    }

    const Voice& voice() const { return engine_->voice(0); }

    // A fresh engine for every test, so no parameter, note or phase carries over from one case to
    // the next.
    std::unique_ptr<SynthEngine> engine_ = test::makeEngine();
};

// ---- Pitch ------------------------------------------------------------------------

struct PitchCase {
    const char* name;
    SourceSlot source;
    // Applied after route() and on top of the centred SetUp values.
    std::vector<Setting> settings;
    int key;
    // Expected frequency; the check allows 0.1 % of it, for example ±0.44 Hz at 440 Hz.
    double hz;
};

class SourcePitchTest : public VoiceSourcesTest, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(SourcePitchTest, PlaysItsFrequencyOnTheOutput) {
    const PitchCase& c = GetParam();
    route(c.source);
    set(c.settings);
    const double hz = playedFrequency(c.key);
    EXPECT_NEAR(hz, c.hz, c.hz * 0.001) << c.name;
}

// Worked cases: Osc2Semitone 55 is 7 above 48, giving 440 × 2^(7/12) ≈ 659.26 Hz; BaseSemitone 36
// is 12 below, halving 440 to 220; with Osc1Track 0 key 81 still plays 440 Hz; the SampleDivide
// cases expect the pitch to be unchanged.
INSTANTIATE_TEST_SUITE_P(
    Sources, SourcePitchTest,
    ::testing::Values(
        PitchCase{"osc1", SourceSlot::Osc1, {{ParamId::Osc1Wave, kSine}}, 69, 440.0},
        PitchCase{"osc2", SourceSlot::Osc2, {{ParamId::Osc2Wave, kSine}}, 69, 440.0},
        PitchCase{"osc3", SourceSlot::Osc3, {{ParamId::Osc3Wave, kSine}}, 69, 440.0},
        PitchCase{"spectrum", SourceSlot::SpectrumOscillator, {}, 69, 440.0},
        PitchCase{"osc1 sawtooth", SourceSlot::Osc1, {{ParamId::Osc1Wave, kSawtooth}}, 69, 440.0},
        PitchCase{"osc1 key 81", SourceSlot::Osc1, {{ParamId::Osc1Wave, kSine}}, 81, 880.0},
        PitchCase{"spectrum key 57", SourceSlot::SpectrumOscillator, {}, 57, 220.0},
        PitchCase{"osc2 semitone +7",
                  SourceSlot::Osc2,
                  {{ParamId::Osc2Wave, kSine}, {ParamId::Osc2Semitone, 55}},
                  69,
                  440.0 * std::pow(2.0, 7.0 / 12.0)},
        PitchCase{"base semitone -12",
                  SourceSlot::Osc3,
                  {{ParamId::Osc3Wave, kSine}, {ParamId::BaseSemitone, 36}},
                  69,
                  220.0},
        PitchCase{"no tracking",
                  SourceSlot::Osc1,
                  {{ParamId::Osc1Wave, kSine}, {ParamId::Osc1Track, 0}},
                  81,
                  440.0},
        PitchCase{"sample 1/2",
                  SourceSlot::Osc1,
                  {{ParamId::Osc1Wave, kSine}, {ParamId::SampleDivide, 1}},
                  69,
                  440.0},
        PitchCase{"sample 1/4",
                  SourceSlot::Osc1,
                  {{ParamId::Osc1Wave, kSine}, {ParamId::SampleDivide, 2}},
                  69,
                  440.0},
        PitchCase{"spectrum sample 1/2",
                  SourceSlot::SpectrumOscillator,
                  {{ParamId::SampleDivide, 1}},
                  69,
                  440.0}),
    caseName<PitchCase>);

// Ratio mode ("FM" on): "Semitone" picks harmonic b div 6 + 1 of the base
// pitch and "Tune" 100 reaches the next harmonic; switching the mode converts
// both stored values again, in whichever order they arrived.
struct RatioCase {
    const char* name;
    // Written in this order after the sine is chosen, so each case also tests the order in which
    // the mode and the tuning arrive.
    std::vector<Setting> writes;
    double hz;
};

class RatioModeTest : public VoiceSourcesTest, public ::testing::WithParamInterface<RatioCase> {};

TEST_P(RatioModeTest, TunesToHarmonicsOfTheBasePitch) {
    const RatioCase& c = GetParam();
    route(SourceSlot::Osc1);
    set(ParamId::Osc1Wave, kSine);
    set(c.writes);
    // Key 69 gives a base pitch of 440 Hz, and each case's expected value is a harmonic of it or,
    // with the mode off, a transposition of it.
    EXPECT_NEAR(playedFrequency(69), c.hz, c.hz * 0.001) << c.name;
}

// Semitone 12 gives 12 div 6 + 1 = 3, so 3 × 440 = 1320 Hz, and Tune 100 reaches 4 × 440 = 1760
// Hz; with the mode off again, 12 is 36 semitones below 48, so 440 / 2^3 = 55 Hz.
INSTANTIATE_TEST_SUITE_P(
    Orders, RatioModeTest,
    ::testing::Values(
        RatioCase{
            "third harmonic",
            {{ParamId::Osc1RatioMode, 1}, {ParamId::Osc1Semitone, 12}, {ParamId::Osc1Tune, 0}},
            1320.0},
        RatioCase{
            "mode switched on last",
            {{ParamId::Osc1Semitone, 12}, {ParamId::Osc1Tune, 0}, {ParamId::Osc1RatioMode, 1}},
            1320.0},
        RatioCase{
            "tune 100 reaches the fourth",
            {{ParamId::Osc1RatioMode, 1}, {ParamId::Osc1Semitone, 12}, {ParamId::Osc1Tune, 100}},
            1760.0},
        RatioCase{"mode switched off again",
                  {{ParamId::Osc1RatioMode, 1},
                   {ParamId::Osc1Semitone, 12},
                   {ParamId::Osc1Tune, 50},
                   {ParamId::Osc1RatioMode, 0}},
                  55.0}),
    caseName<RatioCase>);

TEST_F(VoiceSourcesTest, PlaysTheSamePitchAtAnotherSampleRate) {
    // Replaces the rate set in SetUp, so the oscillator increment has to be derived again from
    // 48000 for 440 Hz to come out.
    engine_->sampleRateChanged(48000);
    route(SourceSlot::Osc1);
    set(ParamId::Osc1Wave, kSine);
    render(kSettleBlocks);
    engine_->noteOn(0, 69, 100);
    render(kStartBlocks);
    // The measurement must use the same 48000 rate; the tolerance of 0.44 Hz is 0.1 % of 440.
    EXPECT_NEAR(test::frequencyByCrossings(render(700), 48000.0), 440.0, 0.44);
}

// ---- Wave modulation -----------------------------------------------------------------

// With "WM" on a sine becomes sin(x + w) - sin(x), whose amplitude is
// 2 sin(w / 2): twice the sine at half a cycle (amount 0, byte 64), and the
// 1 % limit (never 0) at either end of the amount.
struct WmCase {
    const char* name;
    SourceSlot source;
    ParamId wave;
    ParamId wmSwitch;
    ParamId wmAmount;
    float amountByte;
    // Expected ratio of the RMS with WM on to the RMS of the plain sine; for a sine this is 2
    // sin(w / 2).
    double gain;  // against the plain sine
};

class WaveModulationTest : public VoiceSourcesTest, public ::testing::WithParamInterface<WmCase> {
  protected:
    double rmsWith(bool wmOn) {
        // The note is already playing when this runs, so each call changes the settings in the
        // middle of the same note.
        const WmCase& c = GetParam();
        set({{c.wave, kSine}, {c.wmSwitch, wmOn ? 1.0f : 0.0f}, {c.wmAmount, c.amountByte}});
        // Skipped so that the measurement starts only after the new switch and amount have taken
        // effect.
        render(kStartBlocks);
        return test::rms(render(300));
    }
};

TEST_P(WaveModulationTest, SubtractsACopyShiftedByTheAmount) {
    const WmCase& c = GetParam();
    route(c.source);
    render(kSettleBlocks);
    engine_->noteOn(0, 69, 100);
    // Plain sine measured first, then WM switched on in the same note, so both RMS values come
    // from the same pitch and level.
    const double plain = rmsWith(false);
    // A 3 % margin, for example 2.0 ± 0.06.
    EXPECT_NEAR(rmsWith(true) / plain, c.gain, c.gain * 0.03) << c.name;
}

// w = 2π × 0.01, so 2 sin(π × 0.01) ≈ 0.0628: the gain at the 1 % limit.
const double kOnePercentGain = 2.0 * std::sin(std::numbers::pi * 0.01);

// Amount byte 64 gives half a cycle (gain 2), while bytes 0 and 127 both land on the 1 % limit
// instead of on zero shift.
INSTANTIATE_TEST_SUITE_P(
    Amounts, WaveModulationTest,
    ::testing::Values(WmCase{"osc1 half cycle", SourceSlot::Osc1, ParamId::Osc1Wave,
                             ParamId::Osc1WaveModOn, ParamId::Osc1WaveMod, 64, 2.0},
                      WmCase{"osc1 lowest", SourceSlot::Osc1, ParamId::Osc1Wave,
                             ParamId::Osc1WaveModOn, ParamId::Osc1WaveMod, 0, kOnePercentGain},
                      WmCase{"osc1 highest", SourceSlot::Osc1, ParamId::Osc1Wave,
                             ParamId::Osc1WaveModOn, ParamId::Osc1WaveMod, 127, kOnePercentGain},
                      WmCase{"osc2 half cycle", SourceSlot::Osc2, ParamId::Osc2Wave,
                             ParamId::Osc2WaveModOn, ParamId::Osc2WaveMod, 64, 2.0}),
    caseName<WmCase>);

// ---- Modulation between oscillators --------------------------------------------

// Magnitude of the strongest bin within two bins of hz, Hann-windowed.
double magnitudeAt(const std::vector<float>& signal, double hz) {
    // Power-of-two length for test::fft; only the first 16384 samples are read, so signal must
    // hold at least that many. Each bin is 44100 / 16384 ≈ 2.69 Hz wide.
    const std::size_t n = 16384;
    std::vector<std::complex<double>> x(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Hann window, which keeps leakage from the strong carrier from hiding a weak sideband, or
        // its absence, in nearby bins.
        const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / (n - 1));
        x[i] = w * signal[i];
    }
    test::fft(x);
    // Nearest bin to hz: for example 440 × 16384 / 44100 ≈ 163.47 rounds to bin 163. hz must map
    // to bin 2 or higher for the ±2 search below.
    const auto bin = static_cast<std::size_t>(std::lround(hz * n / kRate));
    double peak = 0.0;
    // Taking the strongest of five bins absorbs the rounding above and the spread of the window.
    for (std::size_t k = bin - 2; k <= bin + 2; ++k) peak = std::max(peak, std::abs(x[k]));
    return peak;
}

struct FmCase {
    const char* name;
    SourceSlot carrier;
    // The modulator is 7 semitones above the centred 48 (stored 55), giving 440 × 2^(7/12) ≈
    // 659.26 Hz.
    std::vector<Setting> patch;  // carrier at 440 Hz, modulator at 659.26 Hz
    ParamId index;
};

class FrequencyModulationTest : public VoiceSourcesTest,
                                public ::testing::WithParamInterface<FmCase> {
  protected:
    // Level of the sum sideband (440 + 659.26 Hz) against the carrier, in dB.
    double sidebandDb(float fmIndex) {
        // Both calls in one test share the fixture's engine: the second call writes the new index,
        // settles again and starts a new note before measuring.
        const FmCase& c = GetParam();
        route(c.carrier);
        set(c.patch);
        set(c.index, fmIndex);
        render(kSettleBlocks);
        engine_->noteOn(0, 69, 100);
        render(kStartBlocks);
        const std::vector<float> out = render(520);
        // Sum sideband at 440 + 659.26 ≈ 1099.26 Hz, which exists only when the carrier is
        // frequency-modulated.
        const double sideband = magnitudeAt(out, 440.0 + 440.0 * std::pow(2.0, 7.0 / 12.0));
        // Ratio in dB against the carrier peak at 440 Hz, so the note level cancels out.
        return 20.0 * std::log10(sideband / magnitudeAt(out, 440.0));
    }
};

TEST_P(FrequencyModulationTest, AddsSidebandsOnlyWithAnIndex) {
    // With index 0 the sideband has to be at least 70 dB down, and with index 24 within 20 dB of
    // the carrier.
    EXPECT_LT(sidebandDb(0.0f), -70.0) << GetParam().name;
    EXPECT_GT(sidebandDb(24.0f), -20.0) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Pairs, FrequencyModulationTest,
                         ::testing::Values(FmCase{"osc3 from osc2",
                                                  SourceSlot::Osc3,
                                                  {{ParamId::Osc3Wave, kSine},
                                                   {ParamId::Osc2Wave, kSine},
                                                   {ParamId::Osc2Semitone, 55},
                                                   {ParamId::Osc3FmSource, 2}},
                                                  ParamId::Osc3FmIndex},
                                           FmCase{"osc2 from osc1",
                                                  SourceSlot::Osc2,
                                                  {{ParamId::Osc2Wave, kSine},
                                                   {ParamId::Osc1Wave, kSine},
                                                   {ParamId::Osc1Semitone, 55},
                                                   {ParamId::Osc2FmSource, 1}},
                                                  ParamId::Osc2FmIndex}),
                         caseName<FmCase>);

TEST_F(VoiceSourcesTest, HardSyncLocksOscillator2ToOscillator1) {
    route(SourceSlot::Osc2);
    // Oscillator 1 runs only while some input selects it.
    set({{ParamId::Osc1Wave, kSine},
         {ParamId::MixerSource1, static_cast<float>(SourceSlot::Osc1)},
         {ParamId::Osc2Wave, kSawtooth},
         {ParamId::Osc2Semitone, 53},
         {ParamId::Osc2Sync, 1}});
    render(kSettleBlocks);
    engine_->noteOn(0, 69, 100);
    render(kStartBlocks);
    const std::vector<float> out = render(600);
    // Synced, the output repeats with oscillator 1's period (440 Hz) instead
    // of its own (587 Hz).
    const double own = magnitudeAt(out, 440.0 * std::pow(2.0, 5.0 / 12.0));
    // The 440 Hz component must be more than four times the one at osc2's own pitch.
    EXPECT_GT(magnitudeAt(out, 440.0), 4.0 * own);
    EXPECT_NEAR(test::frequencyByCrossings(out, kRate), 440.0, 0.44);
}

// ---- Spectrum sets -------------------------------------------------------------------

// Spectrum 1 holds the second partial alone and spectrum 2 the third, so
// "Morph" moves the spectrum oscillator from 880 Hz to 1320 Hz.
struct MorphCase {
    const char* name;
    float morphByte;
    double hz;
};

class SpectrumMorphTest : public VoiceSourcesTest,
                          public ::testing::WithParamInterface<MorphCase> {};

TEST_P(SpectrumMorphTest, PlaysTheRebuiltSpectra) {
    route(SourceSlot::SpectrumOscillator);
    set(ParamId::SpectrumMode, 8);  // one oscillator
    set(ParamId::SpectrumFix, 1);   // partial k reads band k
    set(ParamId::SpectrumMorph, GetParam().morphByte);
    // One spectrum is built for each set: set 0 holds only band 2 and set 1 only band 3, at full
    // level, all other bands at 0.
    for (int set = 0; set < 2; ++set) {
        std::array<std::uint8_t, 128> bands{};
        bands[2 + set] = 127;
        engine_->applySpectrum(0, set, bands);
    }
    const double hz = GetParam().hz;
    // Morph 0 plays set 0, giving 2 × 440 = 880 Hz; morph 127 plays set 1, giving 3 × 440 = 1320
    // Hz.
    EXPECT_NEAR(playedFrequency(69), hz, hz * 0.001);
}

INSTANTIATE_TEST_SUITE_P(Morphs, SpectrumMorphTest,
                         ::testing::Values(MorphCase{"spectrum 1", 0.0f, 880.0},
                                           MorphCase{"spectrum 2", 127.0f, 1320.0}),
                         caseName<MorphCase>);

TEST_F(VoiceSourcesTest, SpectrumWritesForAnUnknownPartOrSetChangeNothing) {
    std::array<std::uint8_t, 128> bands{};
    bands[2] = 127;
    // One segment offset of set 0 is sampled as a marker; any of the writes below that reached
    // part 0 set 0 would be expected to change it.
    const float before = engine_->part(0).spectrumSets[0]->level(30)[10].offset;
    // Part -1, part 16 and set 2 are each expected to be ignored.
    engine_->applySpectrum(-1, 0, bands);
    engine_->applySpectrum(16, 0, bands);
    engine_->applySpectrum(0, 2, bands);
    EXPECT_EQ(engine_->part(0).spectrumSets[0]->level(30)[10].offset, before);
}

TEST(PartWaveSetsTest, ANewRateRebuildsOnlyTheSetsBuiltFromBands) {
    auto spectra = std::make_unique<PartWaveSets>();
    std::array<std::uint8_t, 128> bands{};
    // Bands ramp from 0 to 127, so the rebuilt table depends on its content and differs at a new
    // rate.
    for (int b = 0; b < 128; ++b) bands[b] = static_cast<std::uint8_t>(b);
    const SpectrumBuildSettings settings;
    ASSERT_TRUE(spectra->rebuild(3, 0, bands, settings, 44100.0));
    // Held by value, so the old offsets stay for comparison after the rebuild; rebuilt and
    // untouched below are references into the live tables.
    const SpectrumTable::Level builtAt44k = spectra->table(3, 0).level(40);
    // Set 1 is never built from bands here and keeps its initial table.
    const SpectrumTable::Level sine = spectra->table(3, 1).level(40);

    // Only set 0 of part 3 was built from bands, so only it may change at 96000 Hz; the
    // comparisons look only at each segment's offset.
    spectra->rebuildForRate(3, settings, 96000.0);
    const SpectrumTable::Level& rebuilt = spectra->table(3, 0).level(40);
    EXPECT_FALSE(std::equal(rebuilt.begin(), rebuilt.end(), builtAt44k.begin(),
                            [](WaveSegment a, WaveSegment b) { return a.offset == b.offset; }));
    const SpectrumTable::Level& untouched = spectra->table(3, 1).level(40);
    EXPECT_TRUE(std::equal(untouched.begin(), untouched.end(), sine.begin(),
                           [](WaveSegment a, WaveSegment b) { return a.offset == b.offset; }));
    // A rate of 0 and part 16 must both be refused, returning false.
    EXPECT_FALSE(spectra->rebuild(3, 0, bands, settings, 0.0));
    EXPECT_FALSE(spectra->rebuild(16, 0, bands, settings, 44100.0));
}

// ---- Voice start with "Phase" ----------------------------------------------------------

struct PhaseCase {
    const char* name;
    SourceSlot source;
    bool phaseOn;
};

class PhaseResetTest : public VoiceSourcesTest, public ::testing::WithParamInterface<PhaseCase> {};

TEST_P(PhaseResetTest, RestartsEveryNoteTheSameWayOnlyWhenOn) {
    const PhaseCase& c = GetParam();
    route(c.source);
    set({{ParamId::Osc1PhaseReset, c.phaseOn ? 1.0f : 0.0f},
         {ParamId::Osc3FmSource, 2},
         {ParamId::Osc3FmIndex, 20},
         {ParamId::Osc2Semitone, 55}});
    render(kSettleBlocks);
    engine_->noteOn(0, 69, 100);
    // Twelve sub-blocks from the first note-on, compared sample for sample with the same span
    // after the second.
    const std::vector<float> first = render(12);
    engine_->noteOff(0, 69, 0);
    // Seven sub-blocks of release before the same key starts again in the same voice.
    render(7);
    engine_->noteOn(0, 69, 100);
    const std::vector<float> second = render(12);
    if (c.phaseOn) {
        // Exact equality on the float vectors: with Phase on, both starts must be bit-identical,
        // noise included.
        EXPECT_EQ(first, second) << c.name;
    } else {
        // With Phase off, the second note continues from where the running phases or noise state
        // reached, so the two starts differ.
        EXPECT_NE(first, second) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sources, PhaseResetTest,
    ::testing::Values(PhaseCase{"osc1", SourceSlot::Osc1, true},
                      PhaseCase{"osc3 with FM", SourceSlot::Osc3, true},
                      PhaseCase{"spectrum", SourceSlot::SpectrumOscillator, true},
                      PhaseCase{"sub-oscillator", SourceSlot::SubOscillator, true},
                      PhaseCase{"white noise", SourceSlot::WhiteNoise, true},
                      PhaseCase{"osc1, phase off", SourceSlot::Osc1, false},
                      PhaseCase{"white noise, phase off", SourceSlot::WhiteNoise, false}),
    caseName<PhaseCase>);

// ---- Every source and the ModuleMask ------------------------------------------------------

struct SourceCase {
    const char* name;
    SourceSlot source;
};

class SourceLevelTest : public VoiceSourcesTest,
                        public ::testing::WithParamInterface<SourceCase> {};

TEST_P(SourceLevelTest, EverySourceSoundsThroughTheAmplifier) {
    route(GetParam().source);
    render(kSettleBlocks);
    // Key 57 (220 Hz with the centred tuning); every sample must be finite and the RMS above
    // 0.005.
    engine_->noteOn(0, 57, 100);
    render(kStartBlocks);
    const std::vector<float> out = render(200);
    for (float s : out) ASSERT_TRUE(std::isfinite(s));
    EXPECT_GT(test::rms(out), 0.005);
}

INSTANTIATE_TEST_SUITE_P(Sources, SourceLevelTest,
                         ::testing::Values(SourceCase{"osc1", SourceSlot::Osc1},
                                           SourceCase{"osc2", SourceSlot::Osc2},
                                           SourceCase{"osc3", SourceSlot::Osc3},
                                           SourceCase{"white noise", SourceSlot::WhiteNoise},
                                           SourceCase{"pink noise", SourceSlot::PinkNoise},
                                           SourceCase{"sub", SourceSlot::SubOscillator},
                                           SourceCase{"spectrum", SourceSlot::SpectrumOscillator}),
                         caseName<SourceCase>);

TEST_F(VoiceSourcesTest, SourcesThatNoInputSelectsStandStill) {
    // Only osc1 is selected by any input, so every other source is expected to stay untouched.
    route(SourceSlot::Osc1);
    engine_->noteOn(0, 69, 100);
    render(20);
    const VoiceSources& s = voice().sources;
    // Osc1's phase has advanced after 20 sub-blocks, while the unselected oscillators and the
    // spectrum oscillator stay at phase 0, and the sub-oscillator and pink noise leave their bus
    // cells at 0.
    EXPECT_NE(s.oscillator(0).phase(), 0u);
    EXPECT_EQ(s.oscillator(1).phase(), 0u);
    EXPECT_EQ(s.oscillator(2).phase(), 0u);
    EXPECT_EQ(s.spectrum().phase(0), 0u);
    EXPECT_EQ(voice().state.bus[SourceSlot::SubOscillator], 0.0f);
    EXPECT_EQ(voice().state.bus[SourceSlot::PinkNoise], 0.0f);
}

TEST_F(VoiceSourcesTest, TheOpenCellCarriesNoiseFarBelowHearing) {
    route(SourceSlot::Osc1);
    float largest = 0.0f;
    // No note is played; the Open cell is read after each sub-block and its largest magnitude is
    // kept.
    for (int b = 0; b < 20; ++b) {
        render(1);
        largest = std::max(largest, std::abs(voice().state.bus[SourceSlot::Open]));
    }
    // Nonzero on at least one read, yet below 1e-9 in magnitude on every read.
    EXPECT_GT(largest, 0.0f);
    EXPECT_LT(largest, 1e-9f);
}

}  // namespace
}  // namespace orlo
