// The master reverb: prime line and diffuser lengths from "Size",
// "Structure" and "Fusion" at several sample rates, the gains from "Time",
// the measured decay of an impulse, "endless", and every preset's output.
#include "engine/effects/master_reverb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/tables/prime_table.h"
#include "engine/values/effect_params.h"
#include "params/effect_presets.h"

namespace orlo {
namespace {

// Follows a preset's path: each byte goes through masterSetting into its cell, and settingsOf then
// reads the cells. One byte feeds both predelay and time.
MasterReverb::Settings settingsFromBytes(int predelayAndTime, int size, int structure, int fusion,
                                         int damping) {
    MasterParams master;
    const std::pair<MasterSetting, int> bytes[] = {
        {MasterSetting::ReverbPredelay, predelayAndTime},
        {MasterSetting::ReverbTime, predelayAndTime},
        {MasterSetting::ReverbSize, size},
        {MasterSetting::ReverbStructure, structure},
        {MasterSetting::ReverbFusion, fusion},
        {MasterSetting::ReverbDamping, damping},
    };
    for (const auto& [setting, byte] : bytes) {
        master.current[toIndex(setting)] =
            EffectParams::masterSetting(setting, static_cast<float>(byte));
    }
    return MasterReverb::settingsOf(master);
}

// Builds settings directly in their own units, bypassing the byte conversions. A predelay of 1 is
// the shortest, so the tail starts right after the impulse.
MasterReverb::Settings plainSettings(float time, float size, float structure, float fusion,
                                     float damping) {
    MasterReverb::Settings s;
    s.predelay = 1;
    s.time = time;
    s.size = size;
    s.structure = structure;
    s.fusion = fusion;
    s.damping = damping;
    return s;
}

// Squared output (both sides) of n samples after a unit impulse into the sends.
std::vector<double> impulseEnergy(MasterReverb& reverb, int n) {
    std::vector<double> energy(n);
    for (int i = 0; i < n; ++i) {
        // Only the left send receives the impulse; the right send stays at zero throughout.
        const StereoFrame y = reverb.Process(i == 0 ? 1.0f : 0.0f, 0.0f);
        energy[i] = static_cast<double>(y.left) * y.left + static_cast<double>(y.right) * y.right;
    }
    return energy;
}

// Reverberation time by Schroeder's backward integration: the slope of the
// decay curve between -5 and -35 dB, extended to 60 dB.
double decayTime(const std::vector<double>& energy, double rate) {
    std::vector<double> curve(energy.size());
    double sum = 0.0;
    // Walks backwards so that curve[i] is the energy from i to the end. For example, energy {4, 2,
    // 1} gives {7, 3, 1}. The "i-- > 0" form stops correctly for an unsigned index.
    for (std::size_t i = energy.size(); i-- > 0;) curve[i] = (sum += energy[i]);
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int count = 0;
    for (std::size_t i = 0; i < curve.size(); ++i) {
        // Each level is relative to the total energy curve[0], so the curve starts at 0 dB and
        // falls monotonically.
        const double db = 10.0 * std::log10(curve[i] / curve[0]);
        // Only the -5 to -35 dB stretch is fitted, which skips the onset and the noise floor at
        // the tail end.
        if (db > -5.0 || db < -35.0) continue;
        const double t = static_cast<double>(i) / rate;
        sx += t;
        sy += db;
        sxx += t * t;
        sxy += t * db;
        ++count;
    }
    // Least-squares slope of dB against seconds over the points kept.
    const double slope = (count * sxy - sx * sy) / (count * sxx - sx * sx);  // dB per second
    // Extrapolates the fitted slope to a 60 dB fall. For example, a slope of -40 dB/s gives 1.5 s.
    return -60.0 / slope;
}

// atLeast returns the smallest prime at or above n. Any n below 2, including negatives, gives 2,
// and a prime maps to itself.
TEST(PrimeTableTest, GivesTheSmallestPrimeAtOrAbove) {
    const PrimeTable& primes = PrimeTable::instance();
    struct Case {
        int n;
        int prime;
    };
    for (const Case& c : {Case{-4, 2}, Case{0, 2}, Case{2, 2}, Case{3, 3}, Case{4, 5}, Case{90, 97},
                          Case{2048, 2053}, Case{16380, 16381}, Case{16381, 16381}}) {
        EXPECT_EQ(primes.atLeast(c.n), c.prime) << c.n;
    }
    EXPECT_TRUE(PrimeTable::isPrime(16381));
    EXPECT_FALSE(PrimeTable::isPrime(16383));
    // Sweeps every seventh n up to kLargest, so the whole table is checked without testing each
    // entry.
    for (int n = 0; n <= PrimeTable::kLargest; n += 7) {
        const int p = primes.atLeast(n);
        ASSERT_TRUE(PrimeTable::isPrime(p) && p >= n) << n;
    }
}

TEST(MasterReverbTest, LengthsArePrimesFromSizeStructureAndFusion) {
    auto reverb = std::make_unique<MasterReverb>();
    reverb->Configure(plainSettings(2.0f, 20.0f, 0.8f, 0.5f, 0.0f), 44100);
    // 44100 * 20 / 340 = 2594.1 -> 2609; 0.894 of it 2319.1 -> 2333.
    const int expected[MasterReverb::kLines] = {2609, 2333, 2087, 1867, 1669, 1493};
    for (int k = 0; k < MasterReverb::kLines; ++k) {
        EXPECT_EQ(reverb->lineLength(k), expected[k]) << k;
    }
    // Left chain from 1024, each 0.79 of the previous; right from 955.5, each 0.8.
    const int left[] = {1031, 821, 653, 521, 419, 331};
    const int right[] = {967, 773, 619, 499, 401, 331};
    for (int i = 0; i < MasterReverb::kDiffusers; ++i) {
        EXPECT_EQ(reverb->diffuserLength(0, i), left[i]) << i;
        EXPECT_EQ(reverb->diffuserLength(1, i), right[i]) << i;
        EXPECT_NEAR(reverb->diffuserCoefficient(i), 0.7 * std::pow(0.96, i), 1e-6) << i;
    }
}

TEST(MasterReverbTest, GainsTakeSixtyDecibelsOverTheTimeAtTheFirstLine) {
    auto reverb = std::make_unique<MasterReverb>();
    reverb->Configure(plainSettings(1.5f, 30.0f, 0.7f, 0.3f, 0.2f), 48000);
    const double g = std::pow(0.001, reverb->lineLength(0) / (1.5 * 48000.0));
    for (int k = 0; k < MasterReverb::kLines; ++k) {
        EXPECT_NEAR(reverb->lineGain(k), k % 2 == 0 ? -g : g, 1e-6) << k;
    }
}

// Length scales with rate × size: 44100·100/340 ≈ 12971 rounds up to 12973, and 96 kHz at size 50
// matches 48 kHz at size 100. At 88.2 kHz and 96 kHz with size 100 the length passes the table's
// end and is capped at 16381.
TEST(MasterReverbTest, TheSampleRateScalesTheLinesAndTheLongestPrimeCapsThem) {
    struct Case {
        unsigned rate;
        float size;
        int first;
    };
    for (const Case& c :
         {Case{44100, 100.0f, 12973}, Case{48000, 100.0f, 14143}, Case{96000, 50.0f, 14143},
          Case{88200, 100.0f, 16381}, Case{96000, 100.0f, 16381}}) {
        auto reverb = std::make_unique<MasterReverb>();
        reverb->Configure(plainSettings(1.0f, c.size, 1.0f, 0.5f, 0.0f), c.rate);
        EXPECT_EQ(reverb->lineLength(0), c.first) << c.rate << " " << c.size;
        for (int k = 0; k < MasterReverb::kLines; ++k) {
            EXPECT_LE(reverb->lineLength(k), PrimeTable::kLargest);
            EXPECT_TRUE(PrimeTable::isPrime(reverb->lineLength(k)));
        }
    }
}

// At 44.1 kHz a 441-sample predelay is 10 ms. The first sample with energy above 1e-12 must be
// exactly sample 441.
TEST(MasterReverbTest, PredelayDelaysTheReverbByItsLength) {
    auto reverb = std::make_unique<MasterReverb>();
    MasterReverb::Settings s = plainSettings(1.0f, 10.0f, 0.9f, 0.0f, 0.0f);
    s.predelay = 441;
    reverb->Configure(s, 44100);
    const std::vector<double> energy = impulseEnergy(*reverb, 600);
    const auto first =
        std::find_if(energy.begin(), energy.end(), [](double e) { return e > 1e-12; });
    EXPECT_EQ(first - energy.begin(), 441);
}

// A time byte converted through reverbTime, paired with a room size.
struct DecayCase {
    int timeByte;
    float size;
};

class ReverbDecayTest : public testing::TestWithParam<DecayCase> {};

// The gains are set for the first line's length; full "Structure" keeps
// every line at it or at the second line's (0.894 of it), and the decay lands
// near 0.95 of "Time" (shorter structures shorten it further). No damping;
// times long against the diffusers' own tail and many passes of line 1.
TEST_P(ReverbDecayTest, ImpulseEnergyFallsSixtyDecibelsWithinTheTime) {
    const DecayCase& c = GetParam();
    const float time = EffectParams::reverbTime(static_cast<float>(c.timeByte));
    auto reverb = std::make_unique<MasterReverb>();
    reverb->Configure(plainSettings(time, c.size, 1.0f, 0.4f, 0.0f), 44100);
    // Renders twice the expected time, so the -35 dB point falls inside the buffer.
    const std::vector<double> energy = impulseEnergy(*reverb, static_cast<int>(2.0 * time * 44100));
    // The measured decay must be within 10% of the set time.
    EXPECT_NEAR(decayTime(energy, 44100.0), time, 0.1 * time) << "time " << time;
}

INSTANTIATE_TEST_SUITE_P(Times, ReverbDecayTest,
                         testing::Values(DecayCase{50, 25.0f}, DecayCase{50, 40.0f},
                                         DecayCase{55, 10.0f}, DecayCase{60, 40.0f}));

// Byte 127 must map to the endless time. The second between 9 and 10 s must then hold no less than
// 3 dB under the energy of the second between 1 and 2 s.
TEST(MasterReverbTest, EndlessTimeDoesNotDecay) {
    ASSERT_EQ(EffectParams::reverbTime(127), EffectParams::kEndlessSeconds);
    auto reverb = std::make_unique<MasterReverb>();
    reverb->Configure(plainSettings(EffectParams::kEndlessSeconds, 50.0f, 1.0f, 0.4f, 0.0f), 44100);
    const std::vector<double> energy = impulseEnergy(*reverb, 10 * 44100);
    auto windowEnergy = [&](double from) {
        const int start = static_cast<int>(from * 44100);
        double e = 0.0;
        for (int i = start; i < start + 44100; ++i) e += energy[i];
        return e;
    };
    const double early = windowEnergy(1.0);
    const double late = windowEnergy(9.0);
    EXPECT_GT(10.0 * std::log10(late / early), -3.0);
}

// After Clear, a new impulse's first sample must show no remaining tail. The next 20000 samples
// must then stay bounded.
TEST(MasterReverbTest, ClearSilencesEveryLine) {
    auto reverb = std::make_unique<MasterReverb>();
    reverb->Configure(plainSettings(5.0f, 40.0f, 0.9f, 0.8f, 0.3f), 44100);
    impulseEnergy(*reverb, 20000);
    reverb->Clear();
    // Energy here is at most the input's direct path; the tail from before Clear must be gone.
    const std::vector<double> energy = impulseEnergy(*reverb, 1);  // the impulse just entered
    EXPECT_LT(energy[0], 1e-20);
    for (int i = 0; i < 20000; ++i) {
        const StereoFrame y = reverb->Process(0.0f, 0.0f);
        ASSERT_LT(std::fabs(y.left) + std::fabs(y.right), 10.0f);
    }
}

class ReverbPresetTest : public testing::TestWithParam<int> {};

// Each preset is rendered at 44.1 and 96 kHz with one second of noise and then two of silence. Its
// peak must lie between 0.01 and 8.
TEST_P(ReverbPresetTest, RendersBoundedFiniteOutput) {
    const EffectPreset& preset = EffectPresets::reverb()[GetParam()];
    const auto& v = preset.values;
    for (unsigned rate : {44100u, 96000u}) {
        auto reverb = std::make_unique<MasterReverb>();
        // Preset bytes in order: predelay and time, size, structure, fusion, damping.
        reverb->Configure(settingsFromBytes(v[0], v[1], v[2], v[3], v[4]), rate);
        std::uint32_t noise = 7;
        float peak = 0.0f;
        for (int i = 0; i < 3 * 44100; ++i) {
            noise = noise * 1664525u + 1013904223u;
            const float x = i < 44100 ? static_cast<float>(noise >> 8) / 16777216.0f - 0.5f : 0.0f;
            const StereoFrame y = reverb->Process(x, -0.5f * x);
            ASSERT_TRUE(std::isfinite(y.left) && std::isfinite(y.right)) << preset.name << " " << i;
            peak = std::max({peak, std::fabs(y.left), std::fabs(y.right)});
        }
        EXPECT_LT(peak, 8.0f) << preset.name << " at " << rate;
        EXPECT_GT(peak, 0.01f) << preset.name << " at " << rate;
    }
}

INSTANTIATE_TEST_SUITE_P(All, ReverbPresetTest, testing::Range(0, kEffectPresetCount));

}  // namespace
}  // namespace orlo
