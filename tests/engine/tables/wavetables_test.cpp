// The oscillator wavetables: band limits, naive forms, recipes, level map,
// increment and sine tables.
#include "engine/tables/wavetables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/signal_analysis.h"
#include "engine/tables/wave_recipe_data.h"
#include "engine/tables/wave_recipes.h"

namespace orlo {
namespace {

// The shared Wavetables instance every test here reads.
const Wavetables& tables() {
    return Wavetables::instance();
}

// The level's value at each of its 512 segment starts.
std::vector<double> breakpoints(const Wavetables::Level& level) {
    // 512 segments of 65536 steps cover the 2^25-step cycle (33554432).
    std::vector<double> out(Wavetables::kSegments);
    for (int i = 0; i < Wavetables::kSegments; ++i) {
        out[i] = Wavetables::read(level, static_cast<std::uint32_t>(i) << 16);
    }
    return out;
}

// Complex harmonics of one level of one wave, measured from its 512 segment starts.
std::vector<std::complex<double>> levelHarmonics(int wave, int level) {
    return test::harmonics(breakpoints(tables().wave(wave).levels[level]));
}

// Level 0 of a wave with a naive form holds that raw form, so it alone is excluded from the
// band-limit checks.
bool isBandLimited(int wave, int level) {
    return level > 0 || !WaveRecipes::hasNaiveForm(wave);
}

// Power above harmonicLimit(level) must lie over 60 dB below the power at or under it; the 1e-30
// keeps the log finite when nothing lies above.
TEST(WavetablesTest, EveryBandLimitedLevelHasNoHarmonicAboveItsLimit) {
    for (int wave = 0; wave < Wavetables::kWaves; ++wave) {
        for (int level = 0; level < Wavetables::kLevels; ++level) {
            if (!isBandLimited(wave, level)) continue;
            const auto h = levelHarmonics(wave, level);
            const int limit = Wavetables::harmonicLimit(level);
            double kept = 0.0;
            double above = 0.0;
            for (int k = 1; k < static_cast<int>(h.size()); ++k) {
                (k <= limit ? kept : above) += std::norm(h[k]);
            }
            if (kept == 0.0) continue;  // a silent level (checked below)
            EXPECT_LT(10.0 * std::log10(above / kept + 1e-30), -60.0)
                << "wave " << wave << " level " << level;
        }
    }
}

// Each segment is offset + slope * phase over the absolute phase. Its value at the segment end
// must meet the next segment's start within 2e-4, and the last segment wraps to segment 0 through
// kPhaseMask. The largest segment start must be 1 unless the level is silent.
TEST(WavetablesTest, EveryBandLimitedLevelPeaksAtOneAndJoinsItsSegments) {
    for (int wave = 0; wave < Wavetables::kWaves; ++wave) {
        for (int level = 0; level < Wavetables::kLevels; ++level) {
            if (!isBandLimited(wave, level)) continue;
            const auto& table = tables().wave(wave).levels[level];
            double peak = 0.0;
            for (int i = 0; i < Wavetables::kSegments; ++i) {
                const std::uint32_t end = (static_cast<std::uint32_t>(i) + 1) << 16;
                const float endOfThis = static_cast<float>(end) * table[i].slope + table[i].offset;
                const float startOfNext = Wavetables::read(table, end & Wavetables::kPhaseMask);
                ASSERT_NEAR(endOfThis, startOfNext, 2e-4) << "wave " << wave << " level " << level;
                peak = std::max(peak, std::abs(static_cast<double>(startOfNext)));
            }
            if (peak == 0.0) continue;
            EXPECT_NEAR(peak, 1.0, 1e-4) << "wave " << wave << " level " << level;
        }
    }
}

// Waves whose lowest harmonic lies above a level's limit have nothing to keep there.
TEST(WavetablesTest, LevelsBelowAWavesFirstHarmonicAreSilent) {
    // Level 13 still holds harmonic 3 near full size, so the silence at levels 14 and 15 comes
    // from the limit, not from an empty wave.
    for (int wave : {kWavePrime1, kWavePrime2}) {
        for (int level : {14, 15}) {
            for (double v : breakpoints(tables().wave(wave).levels[level])) ASSERT_EQ(v, 0.0);
        }
        EXPECT_GT(std::abs(levelHarmonics(wave, 13)[3]), 0.9);
    }
}

TEST(WavetablesTest, BasicWavesHaveTheirNaiveFormAtLevelZero) {
    struct Case {
        int wave;
        double cycle;  // position in the cycle, 0..1
        double value;
    };
    // The cycle fraction of kPhaseMask, the last phase before the wrap, so the sawtooth and square
    // are read just short of their end.
    const double justBeforeEnd = (Wavetables::kPhaseMask) / 33554432.0;
    // The naive sawtooth falls from about 0.998 to -0.998; the square is +0.75 then -0.75,
    // switching at half the cycle; the triangle runs from -1 up to 1 at the middle.
    const Case cases[] = {
        {kWaveSawtooth, 0.0, 0.998},
        {kWaveSawtooth, 0.5, 0.0},
        {kWaveSawtooth, justBeforeEnd, -0.998},
        {kWaveParabolic, 0.0, -0.666},
        {kWaveParabolic, 0.5, 0.334},
        {kWaveSquare, 0.25, 0.75},
        {kWaveSquare, 0.4999, 0.75},
        {kWaveSquare, 0.5, -0.75},
        {kWaveSquare, justBeforeEnd, -0.75},
        {kWaveTriangle, 0.0, -1.0},
        {kWaveTriangle, 0.5, 1.0},
        {kWaveTriangle, 0.75, 0.0},
        {kWaveSine, 0.25, 1.0},
    };
    for (const Case& c : cases) {
        // Scales the cycle fraction to the 2^25 phase steps of one cycle.
        const auto phase = static_cast<std::uint32_t>(c.cycle * 33554432.0);
        EXPECT_NEAR(Wavetables::read(tables().wave(c.wave).levels[0], phase), c.value, 1e-4)
            << "wave " << c.wave << " at " << c.cycle;
    }
}

// Relative amplitudes (to a reference harmonic) and signs from the recipes,
// measured on level 0 (harmonics up to 255) or a band-limited level.
TEST(WavetablesTest, LevelsHoldTheRecipeHarmonics) {
    struct Case {
        int wave;
        int level;
        int k;
        int reference;
        double ratio;  // signed amplitude of k over that of the reference
    };
    // For example, the sawtooth's harmonic 8 is 1/8 of the fundamental and the triangle's 5th is
    // 1/25. A ratio of 0 marks a harmonic the recipe leaves out, such as the square's harmonic 2.
    const Case cases[] = {
        {kWaveSawtooth, 10, 8, 1, 1.0 / 8},
        {kWaveSquare, 6, 31, 1, 1.0 / 31},
        {kWaveSquare, 6, 2, 1, 0.0},
        {kWaveTriangle, 8, 5, 1, 1.0 / 25},
        {kWaveParabolic, 8, 4, 1, 1.0 / 16},
        {kWaveSine, 2, 2, 1, 0.0},
        {kWaveFormant1 + 2, 0, 1, 3, -1.0 / 3},
        {kWaveFormant1 + 2, 0, 2, 3, -1.0},
        {kWaveFormant1 + 2, 0, 5, 3, 1.0 / 5},
        {kWaveFormant1 + 11, 0, 12, 11, -1.0},
        {kWaveVocSource, 0, 2, 1, std::pow(10.0, -12.0 / 20)},
        {kWaveVocSource, 0, 79, 1, std::pow(10.0, -66.0 / 20)},
        {kWaveVocSource, 0, 80, 1, 0.0},
        {kWaveVocFilter, 0, 60, 1, std::pow(10.0, -64.5 / 20)},
        {kWaveVocalA, 0, 1, 8, 0.5},
        {kWaveVocalA, 0, 47, 8, 0.001},
        {kWaveVocalO, 0, 15, 3, 0.0},
        {kWaveVocalO, 0, 23, 3, 0.8 / 0.99},
        {kWaveVocalU, 0, 20, 3, 0.1 / 0.99},
        {kWaveVocalE, 0, 9, 1, 0.0},
        {kWaveAdd3, 0, 7, 1, 1.0 / std::sqrt(7.0)},
        {kWaveAdd3, 0, 8, 1, 0.0},
        {kWaveAdd5, 0, 9, 1, 1.0 / 3},
        {kWaveOctave, 0, 128, 1, 1.0 / std::sqrt(128.0)},
        {kWaveOctave, 0, 3, 1, 0.0},
        {kWaveQuint, 0, 6, 3, 0.5},
        {kWaveQuint, 0, 1, 3, 0.5},
        {kWavePrime1, 0, 29, 3, 1.0},
        {kWavePrime1, 0, 5, 3, 0.0},
        {kWavePrime2, 0, 9, 3, 1.0 / std::sqrt(3.0)},
        {kWavePrime2, 0, 127, 3, std::sqrt(3.0 / 127)},
        {kWavePrime2, 0, 4, 3, 0.0},
        {kWaveNotPrime, 0, 10, 1, 0.1},
        {kWaveNotPrime, 0, 9, 1, 0.0},
        {kWaveNotPrime, 0, 7, 1, 0.0},
        {kWaveResoPulse1 + 2, 0, 2, 3, -0.6},
        {kWaveResoPulse1 + 2, 0, 1, 3, 0.2 + 0.4 / -1.5},
        {kWaveResoPulse1 + 2, 0, 200, 3, 0.2 + 0.4 / 197.5},
        {kWaveSlope1, 0, 255, 1, 1.0},
        {kWaveSlope1 + 11, 0, 2, 1, 0.0},
        {kWaveSlope1 + 10, 0, 3, 1, 1.0 / 121},
        {kWaveNegSlope1, 0, 1, 3, 1.0 / 1.96},
        {kWaveNegSlope1 + 8, 0, 29, 19, std::pow(0.95, 10)},
    };
    for (const Case& c : cases) {
        const auto h = levelHarmonics(c.wave, c.level);
        // Remove each harmonic's own phase to get a signed amplitude.
        auto signedAmplitude = [&](int k) {
            // Rotates h[k] back by the recipe's phase for k (512 steps per turn), plus the quarter
            // turn of a sine, so the real part carries the sign; this is how negative ratios such
            // as -1/3 show up.
            const double phase = 2.0 * std::numbers::pi * WaveRecipes::phase(c.wave, k) / 512.0;
            return (h[k] * std::polar(1.0, std::numbers::pi / 2 - phase)).real();
        };
        EXPECT_NEAR(signedAmplitude(c.k) / signedAmplitude(c.reference), c.ratio, 1e-4)
            << "wave " << c.wave << " harmonic " << c.k;
    }
}

// The first 12 shared phases must match the given values, and every entry must be below 512, one
// full turn; level 0 of Slope 1 then shows each harmonic at its phase.
TEST(WavetablesTest, AdditiveWavesUseTheSharedPhaseTable) {
    constexpr int kGiven[12] = {255, 0, 241, 500, 0, 500, 0, 472, 247, 0, 468, 476};
    for (int k = 1; k <= 12; ++k) EXPECT_EQ(WaveRecipeData::kPartialPhases[k - 1], kGiven[k - 1]);
    for (int p : WaveRecipeData::kPartialPhases) EXPECT_LT(p, 512);
    // "Slope 1" has every harmonic at the same level; read back their phases.
    const auto h = levelHarmonics(kWaveSlope1, 0);
    for (int k : {1, 4, 9, 100, 255}) {
        const double expected =
            2.0 * std::numbers::pi * WaveRecipeData::kPartialPhases[k - 1] / 512.0;
        const double measured = std::arg(h[k]) + std::numbers::pi / 2;
        EXPECT_NEAR(std::remainder(measured - expected, 2.0 * std::numbers::pi), 0.0, 1e-3) << k;
    }
}

// Index 1 gives level 2, index 2 gives 4, index 4 gives 5, and index 64 gives 13; from index 128
// up the level is 15. Increments of 2^24 and above, whose bits 16..23 can be zero, still give 15.
TEST(WavetablesTest, LevelMapFollowsIncrementBits16To23) {
    const std::pair<std::uint32_t, int> cases[] = {
        {0, 0},         {65535, 0},     {65536, 2},        {131071, 2},   {131072, 4},
        {262143, 4},    {262144, 5},    {327680, 6},       {524287, 6},   {524288, 7},
        {655360, 8},    {1048575, 8},   {1048576, 9},      {1376256, 10}, {2097152, 11},
        {2752512, 12},  {4194304, 13},  {5570560, 14},     {8388607, 14}, {8388608, 15},
        {16777215, 15}, {16777216, 15}, {0xFFFFFFFFu, 15},
    };
    for (const auto& [increment, level] : cases) {
        EXPECT_EQ(Wavetables::levelForIncrement(increment), level) << increment;
    }
}

// Every selectable level keeps its harmonics below 22050 Hz at 44100 Hz.
TEST(WavetablesTest, LevelMapKeepsTheTopHarmonicBelowNyquist) {
    // The worst case for an index is its largest increment; the limit times that, turned into Hz
    // at 44100 with 2^25 steps per cycle, must not pass 22050.
    for (std::uint32_t index = 1; index < 256; ++index) {
        const std::uint32_t highestIncrement = ((index + 1) << 16) - 1;
        const int limit = Wavetables::harmonicLimit(Wavetables::levelForIncrement(index << 16));
        const double topHz = limit * highestIncrement * 44100.0 / 33554432.0;
        EXPECT_LE(topHz, 22050.0) << index;
    }
}

// The increment is 256 * 65536^pitch, so it is 256 at 0, 4096 at 0.25, 65536 at 0.5 and 2^24 at 1.
// Pitches outside 0..1 are held at the ends, and NaN reads as 0. 0.6470571 gives 440 Hz at 44100,
// and spectrumIncrement is always half the oscillator's.
TEST(WavetablesTest, IncrementTablesFollowTheExponentialPitchScale) {
    const std::pair<float, double> cases[] = {
        {0.0f, 256.0},      {0.25f, 4096.0},
        {0.5f, 65536.0},    {0.6470571f, 440.0 * 33554432.0 / 44100.0},
        {1.0f, 16777216.0}, {-0.5f, 256.0},
        {3.0f, 16777216.0}, {std::nanf(""), 256.0},
    };
    for (const auto& [pitch, increment] : cases) {
        EXPECT_NEAR(tables().oscillatorIncrement(pitch) / increment, 1.0, 1e-4) << pitch;
        EXPECT_NEAR(tables().spectrumIncrement(pitch) / (increment / 2), 1.0, 1e-4) << pitch;
    }
}

// sine512(k, n) is sin(2 pi k n / 512) for k up to 255, and sine256 is the same over 256 points.
TEST(WavetablesTest, SineTablesHoldEveryHarmonic) {
    for (int k : {0, 1, 37, 255}) {
        for (int n : {0, 17, 511}) {
            EXPECT_NEAR(tables().sine512(k, n), std::sin(2.0 * std::numbers::pi * k * n / 512.0),
                        1e-6);
        }
    }
    for (int k : {1, 64, 127}) {
        for (int n : {0, 100, 255}) {
            EXPECT_NEAR(tables().sine256(k, n), std::sin(2.0 * std::numbers::pi * k * n / 256.0),
                        1e-6);
        }
    }
}

// A second init must keep the same instance and the same sample at wave 7, level 3.
TEST(WavetablesTest, InitBuildsTheSharedSetOnce) {
    Wavetables::init();
    const Wavetables* first = &Wavetables::instance();
    const float sample = Wavetables::read(first->wave(7).levels[3], 12345678);
    Wavetables::init();
    EXPECT_EQ(first, &Wavetables::instance());
    EXPECT_EQ(sample, Wavetables::read(Wavetables::instance().wave(7).levels[3], 12345678));
}

}  // namespace
}  // namespace orlo
