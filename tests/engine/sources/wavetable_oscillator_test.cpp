// Oscillators 1..3: pitch, level choice, wave modulation, FM, hard sync, ramps.
#include "engine/sources/wavetable_oscillator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/dsp/pitch.h"
#include "engine/dsp/pitch_sums.h"
#include "engine/signal_analysis.h"
#include "engine/tables/wave_recipes.h"
#include "engine/values/oscillator_params.h"

namespace orlo {
namespace {

// Sample rate that every render here is measured against, except the 48 kHz test, which passes its
// own rate.
constexpr double kRate = 44100.0;
// Dividing a phase by this gives its fraction of a cycle, so 2^24 is half a cycle and 8388608 a
// quarter.
constexpr double kCycle = 33554432.0;  // 2^25 phase steps
// Controls are applied every 32 samples, both in render and in the hand-written loops below.
constexpr int kBlock = 32;
// 1 << 5 is 32, so a ramp started by Control finishes within one kBlock; shifts 4 and 3 used later
// give 16- and 8-sample ramps.
constexpr int kFullRate = 5;  // ramp shift for 32 samples

// One pitch unit is 16 octaves above kPitchZeroHz, so doubling hz adds 1/16 = 0.0625 to the
// result.
float pitchForHz(double hz) {
    return static_cast<float>(std::log2(hz / kPitchZeroHz) / 16.0);
}

// Phase becomes a cycle fraction plus offsetCycles, so an offset of 0.25 turns the reference into
// a cosine and 0.5 into a negated sine.
double sineOfPhase(std::uint32_t phase, double offsetCycles = 0.0) {
    return std::sin(2.0 * std::numbers::pi * (phase / kCycle + offsetCycles));
}

// The enumerator value is the index into osc_. kOsc1 is rendered through NextSyncSource, the
// others through NextFm.
enum class Role { kOsc1, kOsc2, kOsc3 };

class OscillatorTest : public ::testing::Test {
  protected:
    // Each oscillator must be bound to the shared tables before its first Control.
    void SetUp() override {
        for (WavetableOscillator& osc : osc_) osc.Init(tables_);
    }

    // Only the wave pointer and pitch are set; every other field keeps OscillatorControl's
    // defaults.
    OscillatorControl control(int wave, float pitch) const {
        OscillatorControl c;
        c.wave = &tables_.wave(wave);
        c.pitch = pitch;
        return c;
    }

    // Renders with a control step every 32 samples.
    std::vector<float> render(Role role, const OscillatorControl& c, int samples, float fm = 0.0f) {
        // The role's numeric value selects the oscillator, so each role keeps its own phase across
        // calls in one test.
        WavetableOscillator& osc = osc_[static_cast<int>(role)];
        std::vector<float> out;
        for (int n = 0; n < samples; ++n) {
            // The control lands at samples 0, 32, 64 and so on, and each ramp completes before the
            // next one.
            if (n % kBlock == 0) osc.Control(c, kFullRate);
            // Null targets let oscillator 1 run without writing any sync cell; the others read the
            // fixed fm source value.
            out.push_back(role == Role::kOsc1 ? osc.NextSyncSource(nullptr, nullptr)
                                              : osc.NextFm(fm));
        }
        return out;
    }

    // Every fixture and the lookups in the tests share this one table instance.
    const Wavetables& tables_ = Wavetables::instance();
    WavetableOscillator osc_[3];
};

// Part pitch sums from centred program bytes; key 69 adds no key pitch.
PitchSums centredSums(float rateOffset = 0.0f, int semitoneByte = 48, int tuneByte = 50,
                      bool ratio = false) {
    // Inputs come from the helper's byte arguments, and every oscillator slot gets the same
    // semitone and tune values through fill.
    PitchSums::Inputs in;
    in.baseSemitone = basePitch(48);
    in.baseFine = fineTunePitch(50);
    in.rateOffset = rateOffset;
    in.oscillatorSemitone.fill(oscillatorSemitonePitch(semitoneByte, ratio));
    in.oscillatorTune.fill(oscillatorTunePitch(tuneByte, semitoneByte, ratio));
    return PitchSums::From(in);
}

// 192 is 12 * 16, so one semitone is 1/192 of a pitch unit; key 69 minus 69 gives zero.
constexpr float kKey69Pitch = (69 - 69) / 192.0f;

TEST_F(OscillatorTest, Key69WithCentredTuningPlays440HzOnEveryOscillator) {
    const PitchSums sums = centredSums();
    for (Role role : {Role::kOsc1, Role::kOsc2, Role::kOsc3}) {
        const int k = static_cast<int>(role);
        const float pitch =
            PitchSums::VoicePitch(sums.oscillator[k], trackAmount(1), kKey69Pitch, 0.0f);
        OscillatorControl c = control(kWaveSawtooth, pitch);
        // The FM depth is nonzero for oscillators 2 and 3, but render's fm argument stays 0. The
        // FM path therefore runs without moving the pitch.
        c.fmIndex = role == Role::kOsc1 ? 0.0f : fmIndex(64);  // FM path on, source silent
        const std::vector<float> out = render(role, c, 44100);
        const double hz = test::frequencyByCrossings(out, kRate);
        EXPECT_NEAR(hz / 440.0, 1.0, 0.001) << "oscillator " << k + 1;
    }
}

// The tables are made for 44100 Hz; the part's rate offset keeps the pitch at
// other rates (log2(44100 / rate) / 16).
TEST_F(OscillatorTest, RateOffsetKeeps440HzAt48kHz) {
    // 44100 / 48000 = 0.91875, so the offset is log2(0.91875) / 16, about -0.0076, which lowers
    // the table pitch to match the higher rate.
    const float offset = static_cast<float>(std::log2(44100.0 / 48000.0) / 16.0);
    const float pitch =
        PitchSums::VoicePitch(centredSums(offset).oscillator[0], trackAmount(1), kKey69Pitch, 0.0f);
    const std::vector<float> out = render(Role::kOsc1, control(kWaveSawtooth, pitch), 48000);
    EXPECT_NEAR(test::frequencyByCrossings(out, 48000.0) / 440.0, 1.0, 0.001);
}

TEST_F(OscillatorTest, RatioModePlaysHarmonicsOfTheBasePitch) {
    struct Case {
        int semitoneByte;
        int tuneByte;
        double hz;
    };
    // In ratio mode, byte 6 doubles the base frequency, byte 12 triples it and byte 18 with tune
    // 100 gives five times. Tune 50 at byte 12 lands at 440 * sqrt(12), about 1524 Hz.
    const Case cases[] = {{0, 0, 440.0},
                          {6, 0, 880.0},
                          {12, 0, 1320.0},
                          {18, 100, 2200.0},
                          {12, 50, 440.0 * std::sqrt(12.0)}};
    for (const Case& c : cases) {
        const PitchSums sums = centredSums(0.0f, c.semitoneByte, c.tuneByte, true);
        const float pitch =
            PitchSums::VoicePitch(sums.oscillator[1], trackAmount(1), kKey69Pitch, 0.0f);
        // The same oscillator is reused across cases, so its phase is cleared first.
        osc_[1].Reset();
        const std::vector<float> out = render(Role::kOsc2, control(kWaveSine, pitch), 44100);
        EXPECT_NEAR(test::frequencyByCrossings(out, kRate) / c.hz, 1.0, 0.001) << c.semitoneByte;
    }
}

// At 80 Hz the target increment stays under 65536 and level 0 is used. That reading is a plain
// falling ramp, +0.998 at phase 0 down to -0.998 at the wrap.
TEST_F(OscillatorTest, LowIncrementsReadTheNaiveWave) {
    const OscillatorControl c = control(kWaveSawtooth, pitchForHz(80.0));
    WavetableOscillator& osc = osc_[0];
    for (int n = 0; n < 2000; ++n) {
        if (n % kBlock == 0) osc.Control(c, kFullRate);
        const float out = osc.NextSyncSource(nullptr, nullptr);
        ASSERT_LT(osc.target_increment(), 65536u);
        ASSERT_EQ(osc.level(), 0);
        ASSERT_NEAR(out, 0.998 * (1.0 - 2.0 * osc.phase() / kCycle), 1e-4) << n;
    }
}

// 11025 Hz is a quarter of kRate. From there up, level 15 is used and even the sawtooth reads as a
// pure sine.
TEST_F(OscillatorTest, FromQuarterRateEveryWaveReadsASine) {
    for (double hz : {11025.0, 15000.0, 22050.0}) {
        const OscillatorControl c = control(kWaveSawtooth, pitchForHz(hz));
        WavetableOscillator& osc = osc_[0];
        // The loop reuses osc_[0] for each frequency, so its phase is reset between them.
        osc.Reset();
        for (int n = 0; n < 256; ++n) {
            if (n % kBlock == 0) osc.Control(c, kFullRate);
            const float out = osc.NextSyncSource(nullptr, nullptr);
            ASSERT_EQ(osc.level(), 15);
            ASSERT_NEAR(out, sineOfPhase(osc.phase()), 1e-4) << hz;
        }
    }
}

TEST_F(OscillatorTest, WaveModulationOffsetIsLimitedToOneAndNinetyNinePercent) {
    // The offset grows as (amount + 1) / 2 of the 2^25 cycle: -0.5 gives 8388608 and 0 gives
    // 16777216. It is clamped at 335544 (1 %) and 33218886 (near 99 %). NaN and amounts below -1
    // take the lower clamp.
    const std::pair<float, std::uint32_t> cases[] = {
        {-1.0f, 335544},         {-2.5f, 335544},           {wmAmount(0), 335544},
        {std::nanf(""), 335544}, {0.0f, 16777216},          {-0.5f, 8388608},
        {1.0f, 33218886},        {wmAmount(127), 33218886}, {40.0f, 33218886},
    };
    for (const auto& [amount, offset] : cases) {
        EXPECT_EQ(WavetableOscillator::wmOffsetFor(amount), offset) << amount;
    }
}

// At amount -1 the two readings of a falling ramp stay 1 % of a cycle apart:
// the output is the small constant step of the ramp, never silence.
TEST_F(OscillatorTest, WaveModulationAtAmountMinusOneHoldsOnePercent) {
    OscillatorControl c = control(kWaveSawtooth, pitchForHz(80.0));
    c.wmOn = true;
    c.wmAmount = -1.0f;
    WavetableOscillator& osc = osc_[0];
    int onStep = 0;
    const int samples = 20000;
    for (int n = 0; n < samples; ++n) {
        if (n % kBlock == 0) osc.Control(c, kFullRate);
        const float out = osc.NextSyncSource(nullptr, nullptr);
        // The first block is skipped while the offset and increment ramp in from their initial
        // values.
        if (n >= kBlock) {
            ASSERT_EQ(osc.wm_offset(), WavetableOscillator::kWmMin);
            // The two readings of a 0.998 falling ramp 1 % apart differ by 0.998 * 2 * 0.01 =
            // 0.01996. Samples at that level are counted.
            if (std::abs(out - (-0.998 * 2.0 * 0.01)) < 1e-4) ++onStep;
        }
    }
    // The other 2 % leaves room for the samples where the two readings sit on opposite sides of
    // the ramp's wrap.
    EXPECT_GT(onStep, 0.98 * samples);
}

TEST_F(OscillatorTest, FmShiftsTheReadingPhaseByDepthTimesSource) {
    OscillatorControl c = control(kWaveSine, pitchForHz(500.0));
    c.fmIndex = 0.25f;
    // A source value that moves the reading by a quarter cycle turns the sine into a cosine.
    const float source = 8388608.0f / WavetableOscillator::fmDepthFor(c.fmIndex);
    WavetableOscillator& osc = osc_[1];
    for (int n = 0; n < 1000; ++n) {
        if (n % kBlock == 0) osc.Control(c, kFullRate);
        const float out = osc.NextFm(source);
        // After the first block the FM depth ramp has finished, so the shift is fully in place.
        if (n >= kBlock) {
            ASSERT_NEAR(out, sineOfPhase(osc.phase(), 0.25), 1e-3) << n;
        }
    }
}

TEST_F(OscillatorTest, WaveModulationReaderIgnoresFm) {
    OscillatorControl c = control(kWaveSine, pitchForHz(500.0));
    c.fmIndex = 0.25f;
    c.wmOn = true;
    c.wmAmount = 0.0f;  // second reading half a cycle away
    const float source = 8388608.0f / WavetableOscillator::fmDepthFor(c.fmIndex);
    WavetableOscillator& osc = osc_[1];
    for (int n = 0; n < 1000; ++n) {
        if (n % kBlock == 0) osc.Control(c, kFullRate);
        const float out = osc.NextFm(source);
        // The second reading stays half a cycle from the unmodulated phase while the first is
        // moved a quarter cycle by FM; the output subtracts the first from the second.
        const double expected = sineOfPhase(osc.phase(), 0.5) - sineOfPhase(osc.phase(), 0.25);
        if (n >= kBlock) {
            ASSERT_NEAR(out, expected, 2e-3) << n;
        }
    }
}

TEST_F(OscillatorTest, NegativeFmIndexActsAsZero) {
    // Oscillators 2 and 3 start from the same Init state and get the same fm input, so any effect
    // of the negative index would break the exact equality.
    EXPECT_EQ(WavetableOscillator::fmDepthFor(-0.5f), 0.0f);
    OscillatorControl c = control(kWaveSawtooth, pitchForHz(300.0));
    c.fmIndex = -0.5f;
    const std::vector<float> modulated = render(Role::kOsc2, c, 500, 0.8f);
    c.fmIndex = 0.0f;
    EXPECT_EQ(modulated, render(Role::kOsc3, c, 500, 0.8f));
}

TEST_F(OscillatorTest, FmDepthRampsAcrossTheSubBlock) {
    OscillatorControl c = control(kWaveSine, pitchForHz(300.0));
    WavetableOscillator& osc = osc_[1];
    // The first Control settles the depth at 0, and the second sets a target of 1.0 that ramps
    // over 32 samples.
    osc.Control(c, kFullRate);
    c.fmIndex = 1.0f;
    osc.Control(c, kFullRate);
    for (int n = 0; n < 16; ++n) osc.NextFm(0.0f);
    // After 16 of 32 samples the linear ramp is halfway. Dividing by kFmDepthPerIndex expresses
    // the depth as an index.
    EXPECT_NEAR(osc.fm_depth() / WavetableOscillator::kFmDepthPerIndex, 0.5, 1e-5);
    for (int n = 0; n < 16; ++n) osc.NextFm(0.0f);
    EXPECT_NEAR(osc.fm_depth() / WavetableOscillator::kFmDepthPerIndex, 1.0, 1e-5);
}

TEST_F(OscillatorTest, IncrementRampsLinearlyAndLandsOnItsTarget) {
    for (int shift : {5, 4, 3}) {
        WavetableOscillator& osc = osc_[0];
        osc.Reset();
        // Calling Control a second time lands the running increment on the 200 Hz target, as the
        // final check below shows, so the next ramp starts from `from`.
        osc.Control(control(kWaveSawtooth, pitchForHz(200.0)), shift);
        osc.Control(control(kWaveSawtooth, pitchForHz(200.0)), shift);
        const std::uint32_t from = osc.target_increment();
        osc.Control(control(kWaveSawtooth, pitchForHz(1234.5)), shift);
        const std::uint32_t to = osc.target_increment();
        const int samples = 1 << shift;
        for (int n = 0; n < samples / 2; ++n) osc.NextSyncSource(nullptr, nullptr);
        // The tolerance of `samples` steps allows for the per-sample step being rounded.
        EXPECT_NEAR(static_cast<double>(osc.increment()), (from + to) / 2.0, samples) << shift;
        for (int n = samples / 2; n < samples; ++n) osc.NextSyncSource(nullptr, nullptr);
        EXPECT_NEAR(static_cast<double>(osc.increment()), to, samples) << shift;
        osc.Control(control(kWaveSawtooth, pitchForHz(1234.5)), shift);
        // The next Control sets the increment exactly to the target, dropping any leftover
        // rounding.
        EXPECT_EQ(osc.increment(), to) << shift;
    }
}

// The control step keeps the increment of the last pitch; every pitch in a
// run with repeats, returns to earlier pitches, a reset, the signed zeros,
// NaN and values beyond the table must still give the table's increment and level.
TEST_F(OscillatorTest, EveryControlTakesTheIncrementAndLevelOfItsOwnPitch) {
    const float a4 = pitchForHz(440.0);
    const float high = pitchForHz(9000.0);
    const std::vector<float> pitches = {
        0.0f, a4,    a4,   high,          a4,   -0.0f, 0.0f, 0.0f,
        2.0f, -1.0f, high, std::nanf(""), high, a4,    a4,   std::nextafter(a4, 1.0f)};
    WavetableOscillator& osc = osc_[1];
    OscillatorControl c = control(0, 0.0f);
    for (std::size_t i = 0; i < pitches.size(); ++i) {
        // The reset falls between two zero pitches, so the same pitch is requested both before and
        // after it.
        if (i == 7) osc.Reset();
        c.pitch = pitches[i];
        osc.Control(c, kFullRate);
        // Expected values come straight from the table, and the level is taken from that
        // increment.
        const std::uint32_t expected = tables_.oscillatorIncrement(pitches[i]);
        EXPECT_EQ(osc.target_increment(), expected) << "step " << i;
        EXPECT_EQ(osc.level(), Wavetables::levelForIncrement(expected)) << "step " << i;
    }
}

// The first control after Init reads the table too, whatever the pitch.
TEST_F(OscillatorTest, TheFirstControlAfterInitTakesItsPitchsIncrement) {
    for (float pitch : {0.0f, pitchForHz(440.0), pitchForHz(15000.0)}) {
        WavetableOscillator osc;
        osc.Init(tables_);
        // Wave index 3 is used here; only the increment and level are checked, not the output.
        osc.Control(control(3, pitch), kFullRate);
        EXPECT_EQ(osc.target_increment(), tables_.oscillatorIncrement(pitch)) << pitch;
        EXPECT_EQ(osc.level(), Wavetables::levelForIncrement(osc.target_increment())) << pitch;
    }
}

TEST_F(OscillatorTest, ControlWithoutAWaveKeepsTheCurrentWave) {
    WavetableOscillator& osc = osc_[0];
    osc.Control(control(kWaveSine, pitchForHz(300.0)), kFullRate);
    // Left default-constructed, keep sets no wave, so the sine installed above must still be the
    // one read.
    OscillatorControl keep;
    keep.pitch = pitchForHz(300.0);
    for (int n = 0; n < 200; ++n) {
        if (n % kBlock == 0) osc.Control(keep, kFullRate);
        const float out = osc.NextSyncSource(nullptr, nullptr);
        ASSERT_NEAR(out, sineOfPhase(osc.phase()), 1e-4);
    }
}

// Oscillator 1 at exactly 128 samples per cycle: a synced oscillator restarts
// from oscillator 1's phase at every wrap and so repeats every 128 samples.
TEST_F(OscillatorTest, SyncRestartsFromOscillatorOnesWrapPhase) {
    WavetableOscillator& master = osc_[0];
    WavetableOscillator& synced = osc_[1];
    WavetableOscillator& free = osc_[2];
    // 2^25 / 2^18 = 128 samples per cycle for the master.
    const OscillatorControl masterControl = control(kWaveSawtooth, 0.625f);  // 2^18 steps
    const OscillatorControl slaveControl = control(kWaveSawtooth, pitchForHz(1000.0));
    std::vector<float> syncedOut;
    std::vector<float> freeOut;
    int wraps = 0;
    for (int n = 0; n < 4096; ++n) {
        if (n % kBlock == 0) {
            master.Control(masterControl, kFullRate);
            synced.Control(slaveControl, kFullRate);
            free.Control(slaveControl, kFullRate);
        }
        // A wrap is detected when the master's phase falls below its previous value.
        const std::uint32_t before = master.phase();
        // The master writes into synced's cell only; free never receives a sync phase.
        master.NextSyncSource(synced.sync_cell(), nullptr);
        syncedOut.push_back(synced.NextFm(0.0f));
        freeOut.push_back(free.NextFm(0.0f));
        // Wraps in the first 64 samples are ignored while the ramps settle.
        if (master.phase() < before && n > 2 * kBlock) {
            ++wraps;
            EXPECT_NE(master.phase(), 0u);
            // After a wrap the synced oscillator starts from the master's phase and has already
            // taken one step of its own increment.
            EXPECT_EQ(synced.phase(),
                      (master.phase() + synced.increment()) & Wavetables::kPhaseMask);
        }
    }
    ASSERT_EQ(master.increment(), 262144u);
    EXPECT_GT(wraps, 20);
    // Because it restarts every 128 samples, the synced output repeats exactly with that period
    // after sample 256.
    for (int n = 256; n + 128 < 4096; ++n) ASSERT_EQ(syncedOut[n], syncedOut[n + 128]) << n;
    int differences = 0;
    // Running free at 1000 Hz, the third oscillator does not complete a whole number of cycles in
    // 128 samples, so its output differs from one 128-sample span to the next.
    for (int n = 256; n + 128 < 4096; ++n) differences += freeOut[n] != freeOut[n + 128];
    EXPECT_GT(differences, 1000);
}

TEST_F(OscillatorTest, SyncSourceWritesBothTargetCells) {
    // The cells start at distinct nonzero values so a missing write would show.
    std::uint32_t cellA = 7;
    std::uint32_t cellB = 9;
    WavetableOscillator& master = osc_[0];
    master.Control(control(kWaveSawtooth, pitchForHz(5000.0)), kFullRate);
    for (int n = 0; n < 100; ++n) {
        const std::uint32_t before = master.phase();
        master.NextSyncSource(&cellA, &cellB);
        // The loop stops at the first wrap, when both cells should hold the master's new phase.
        if (master.phase() < before) break;
    }
    EXPECT_EQ(cellA, master.phase());
    EXPECT_EQ(cellB, master.phase());
}

TEST(OscillatorPhaseOffsetTest, RoundsToNearestAndStaysDefinedForAnyInput) {
    // Halves round away from zero: 2.5 gives 3, and -2.5 gives -3 stored as its two's-complement
    // bit pattern.
    EXPECT_EQ(WavetableOscillator::roundPhaseOffset(2.5f), 3u);
    EXPECT_EQ(WavetableOscillator::roundPhaseOffset(-2.5f), static_cast<std::uint32_t>(-3));
    EXPECT_EQ(WavetableOscillator::roundPhaseOffset(0.49f), 0u);
    // Inputs far out of range are clamped to plus or minus 2^30.
    EXPECT_EQ(WavetableOscillator::roundPhaseOffset(1e20f), 1u << 30);
    EXPECT_EQ(WavetableOscillator::roundPhaseOffset(-1e20f),
              static_cast<std::uint32_t>(-(1 << 30)));
    // For NaN only the masked phase bits are checked, and they must be zero.
    EXPECT_EQ(WavetableOscillator::roundPhaseOffset(std::nanf("")) & Wavetables::kPhaseMask, 0u);
}

// A sleeping voice skips whole sub-blocks: with the pitch gliding (the
// increment ramping inside each sub-block, across the phase wrap), the phase
// ends where sample-by-sample stepping leaves it, at full and divided rates.
TEST_F(OscillatorTest, SkippingSubBlocksKeepsThePhaseOfSteppingThem) {
    for (int shift : {5, 4, 3}) {
        WavetableOscillator& stepped = osc_[1];
        WavetableOscillator& skipped = osc_[2];
        stepped.Reset();
        skipped.Reset();
        for (int block = 0; block < 200; ++block) {
            // The pitch rises 37 Hz per block, so each sub-block ramps to a new increment.
            OscillatorControl c = control(kWaveSawtooth, pitchForHz(30.0 + 37.0 * block));
            c.wmOn = true;
            c.wmAmount = 0.3f;
            stepped.Control(c, shift);
            skipped.Control(c, shift);
            for (int n = 0; n < (1 << shift); ++n) stepped.NextFm(0.0f);
            // Skip must advance the phase over the same ramped increments that NextFm steps
            // through, without producing output.
            skipped.Skip(1 << shift);
            ASSERT_EQ(skipped.phase(), stepped.phase()) << "shift " << shift << ", block " << block;
        }
    }
}

}  // namespace
}  // namespace orlo
