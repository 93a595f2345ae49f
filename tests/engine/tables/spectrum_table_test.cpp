// The spectrum oscillator's wave sets: band amplitudes and every build setting.
#include "engine/tables/spectrum_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "engine/signal_analysis.h"
#include "engine/tables/wave_recipe_data.h"

namespace orlo {
namespace {

using Bands = std::array<std::uint8_t, SpectrumTable::kBands>;

// Returns a band array with each of its kBands bytes set to value.
Bands filledBands(std::uint8_t value) {
    Bands bands;
    bands.fill(value);
    return bands;
}

// Segment i starts at phase i << 16, so segment starts are 65536 phase steps apart and this
// samples each one.
std::vector<double> breakpoints(const SpectrumTable::Level& level) {
    std::vector<double> out(SpectrumTable::kSegments);
    for (int i = 0; i < SpectrumTable::kSegments; ++i) {
        out[i] = SpectrumTable::read(level, static_cast<std::uint32_t>(i) << 16);
    }
    return out;
}

// Each test gets its own SpectrumTable, initialised before any build.
class SpectrumTableTest : public ::testing::Test {
  protected:
    SpectrumTableTest() : table_(std::make_unique<SpectrumTable>()) { table_->Init(); }

    std::vector<double> amplitudes(int level) const { return amplitudes(*table_, level); }
    // Magnitudes of a level's harmonics, measured from its segment starts by test::harmonics;
    // index k holds harmonic k.
    static std::vector<double> amplitudes(const SpectrumTable& table, int level) {
        const auto h = test::harmonics(breakpoints(table.level(level)));
        std::vector<double> out(h.size());
        for (std::size_t k = 0; k < h.size(); ++k) out[k] = std::abs(h[k]);
        return out;
    }

    // Stops the test at once if Build refuses the bands, settings or rate.
    void build(const Bands& bands, const SpectrumBuildSettings& settings, double rate = 44100.0) {
        ASSERT_TRUE(table_->Build(bands, settings, rate));
    }
    // Builds the table with "Fix" on and one full band: partial k alone.
    void buildPartial(int partial) {
        SpectrumBuildSettings settings;
        settings.fixedBands = true;
        Bands bands = filledBands(0);
        bands[partial] = 127;
        build(bands, settings);
    }
    // With one full band the lone partial at level 0 must have amplitude 1, and partial 1 must be
    // silent; partial 1 is never the chosen partial in these tests.
    static void expectPartialAlone(const SpectrumTable& table, int partial) {
        const auto a = amplitudes(table, 0);
        EXPECT_NEAR(a[partial], 1.0, 1e-5) << partial;
        EXPECT_NEAR(a[1], 0.0, 1e-5) << partial;
    }

    void expectPlainSines() const { expectPlainSines(*table_); }
    // Every level must match a sine of period 256 segments within 1e-6.
    static void expectPlainSines(const SpectrumTable& table) {
        for (int level = 0; level < SpectrumTable::kLevels; ++level) {
            const auto points = breakpoints(table.level(level));
            for (int n = 0; n < SpectrumTable::kSegments; ++n) {
                ASSERT_NEAR(points[n], std::sin(2.0 * std::numbers::pi * n / 256.0), 1e-6) << level;
            }
        }
    }

    std::unique_ptr<SpectrumTable> table_;
};

// Bytes 0..2 give zero; from 3 up the amplitude is exp(b / 18.385...) / 1000, which is 1 at 127.
// 18.385 is 127 / ln(1000), so 127 steps span a factor of 1000 (60 dB), and 64 to 127 is 63 steps
// of 60/127 dB, about 29.8 dB.
TEST(SpectrumBandTest, BandBytesSpanSixtyDecibels) {
    EXPECT_EQ(SpectrumTable::bandAmplitude(0), 0.0);
    EXPECT_EQ(SpectrumTable::bandAmplitude(2), 0.0);
    EXPECT_NEAR(SpectrumTable::bandAmplitude(3), std::exp(3.0 / 18.385133067) / 1000.0, 1e-12);
    EXPECT_NEAR(SpectrumTable::bandAmplitude(127), 1.0, 1e-6);
    // 60 / 127 dB per band step.
    EXPECT_NEAR(
        20.0 * std::log10(SpectrumTable::bandAmplitude(127) / SpectrumTable::bandAmplitude(64)),
        63.0 * 60.0 / 127.0, 1e-9);
}

// Level 0 is 43.066 Hz at 44100 Hz (44100 / 1024). Each level is 2^(1/8) above the last, so level
// 8 is one octave up.
TEST(SpectrumBandTest, LevelsStepByAnEighthOctaveFrom43Hz) {
    EXPECT_NEAR(SpectrumTable::levelFrequency(0, 44100.0), 43.066, 1e-3);
    EXPECT_NEAR(SpectrumTable::levelFrequency(8, 44100.0), 2 * 43.066, 2e-3);
    EXPECT_NEAR(
        SpectrumTable::levelFrequency(1, 44100.0) / SpectrumTable::levelFrequency(0, 44100.0),
        std::exp2(1.0 / 8), 1e-12);
}

// Bands of 2 count as silent, so a build with or without fixed bands leaves the same plain sines
// as Init.
TEST_F(SpectrumTableTest, SpectrumWithEveryBandBelowThreeHoldsASineOnEveryLevel) {
    expectPlainSines();  // as initialised
    for (bool fixed : {false, true}) {
        SpectrumBuildSettings settings;
        settings.fixedBands = fixed;
        build(filledBands(2), settings);
        expectPlainSines();
    }
}

// With fixedBands, band k sets partial k's amplitude directly; partial 3, whose band is 0, stays
// silent.
TEST_F(SpectrumTableTest, FixedBandsGiveEveryPartialItsBand) {
    SpectrumBuildSettings settings;
    settings.fixedBands = true;
    Bands bands = filledBands(0);
    bands[1] = 127;
    bands[2] = 64;
    bands[7] = 127;
    build(bands, settings);
    const auto a = amplitudes(0);
    EXPECT_NEAR(a[1], 1.0, 1e-5);
    EXPECT_NEAR(a[2], SpectrumTable::bandAmplitude(64), 1e-5);
    EXPECT_NEAR(a[7], 1.0, 1e-5);
    EXPECT_NEAR(a[3], 0.0, 1e-6);
}

// Raster r keeps every (r+1)-th partial from 1, and partials caps the last one. Raster 1 gives 1,
// 3, 5; raster 2 gives 1, 4, 7, 10; raster 0 keeps all. With partials 4, nothing sounds past 4;
// raster 3 with partials 9 gives 1, 5, 9 and nothing after.
TEST_F(SpectrumTableTest, RasterAndPartialChooseWhichPartialsSound) {
    struct Case {
        int raster;
        int partials;
        std::vector<int> present;
        std::vector<int> absent;
    };
    const Case cases[] = {
        {0, 0, {1, 2, 3, 64, 127}, {}},      {1, 0, {1, 3, 5, 127}, {2, 4, 126}},
        {2, 0, {1, 4, 7, 10}, {2, 3, 5, 6}}, {0, 4, {1, 2, 3, 4}, {5, 6, 100}},
        {3, 9, {1, 5, 9}, {2, 8, 13}},
    };
    for (const Case& c : cases) {
        SpectrumBuildSettings settings;
        settings.fixedBands = true;
        settings.raster = c.raster;
        settings.partials = c.partials;
        build(filledBands(127), settings);
        const auto a = amplitudes(0);
        for (int k : c.present) EXPECT_NEAR(a[k], 1.0, 1e-5) << "raster " << c.raster << " k " << k;
        for (int k : c.absent) EXPECT_NEAR(a[k], 0.0, 1e-4) << "raster " << c.raster << " k " << k;
    }
}

TEST_F(SpectrumTableTest, DecayLowersEachVisitedPartialByTheSameFactor) {
    SpectrumBuildSettings settings;
    settings.fixedBands = true;
    settings.decay = 127;  // e^-1 per partial
    settings.raster = 1;
    build(filledBands(127), settings);
    const auto a = amplitudes(0);
    EXPECT_NEAR(a[1], 1.0, 1e-5);
    EXPECT_NEAR(a[3], std::exp(-1.0), 1e-5);
    EXPECT_NEAR(a[5], std::exp(-2.0), 1e-5);
    EXPECT_NEAR(a[13], std::exp(-6.0), 1e-5);
    EXPECT_NEAR(a[15], 0.0, 1e-6);  // e^-7 = 0.0009 is at or below 0.001
}

TEST_F(SpectrumTableTest, PartialsAbove14kHzAreLeftOut) {
    SpectrumBuildSettings settings;
    settings.fixedBands = true;
    build(filledBands(127), settings);
    const int level = 20;
    const double top = SpectrumTable::levelFrequency(level + 1, 44100.0);
    const int highest = static_cast<int>(14000.0 / top);
    const auto a = amplitudes(level);
    EXPECT_NEAR(a[highest], 1.0, 1e-5);
    EXPECT_NEAR(a[highest + 1], 0.0, 1e-5);
}

// At 22050 Hz the last partial below half the rate lies under 14 kHz, so its
// fade-in shows: it carries the fraction of it that fits.
TEST_F(SpectrumTableTest, LastPartialBelowHalfTheRateFadesIn) {
    // fitting counts how many multiples of the next level's frequency fit below half the rate.
    // Partial floor(fitting) takes the fractional part as its amplitude: for a fitting of 7.3,
    // partial 7 would be 0.3.
    const double rate = 22050.0;
    SpectrumBuildSettings settings;
    settings.fixedBands = true;
    build(filledBands(127), settings, rate);
    const int level = 40;
    const double fitting = rate / (2.0 * SpectrumTable::levelFrequency(level + 1, rate));
    const int last = static_cast<int>(fitting);
    const auto a = amplitudes(level);
    EXPECT_NEAR(a[last - 1], 1.0, 1e-5);
    EXPECT_NEAR(a[last], fitting - last, 1e-5);
    EXPECT_NEAR(a[last + 1], 0.0, 1e-5);
}

// Bands 40..50 span about 485..719 Hz; at level 0 (43.07 Hz) partials 12..16
// fall inside, 11 and 17 straddle the edges, the rest outside.
TEST_F(SpectrumTableTest, UnfixedPartialsReadTheBandAtTheirFrequency) {
    Bands bands = filledBands(0);
    for (int i = 40; i <= 50; ++i) bands[i] = 127;
    build(bands, SpectrumBuildSettings{});
    const auto a = amplitudes(0);
    for (int k = 12; k <= 16; ++k) EXPECT_NEAR(a[k], 1.0, 1e-5) << k;
    // Partials 11 and 17 fall partly in the full bands and partly in the zero ones, so they land
    // strictly between silence and full level.
    for (int k : {11, 17}) {
        EXPECT_GT(a[k], 0.1) << k;
        EXPECT_LT(a[k], 0.9) << k;
    }
    for (int k : {1, 5, 10, 18, 40}) EXPECT_NEAR(a[k], 0.0, 1e-5) << k;
}

// Band 0 covers everything below 100 Hz. At level 0, partials 1 and 2 read it, while partial 3 at
// 129 Hz reads band 1, which is zero.
TEST_F(SpectrumTableTest, PartialsBelow100HzReadTheFirstBand) {
    Bands bands = filledBands(0);
    bands[0] = 127;
    build(bands, SpectrumBuildSettings{});
    const auto a = amplitudes(0);  // partials at 43 and 86 Hz, then 129 Hz
    EXPECT_NEAR(a[1], 1.0, 1e-5);
    EXPECT_NEAR(a[2], 1.0, 1e-5);
    EXPECT_NEAR(a[3], 0.0, 1e-5);
}

// randomPhases changes only each partial's phase: magnitudes match the plain build, the samples
// differ, and partial k starts at kPartialPhases[k-1] out of 512 steps per turn.
TEST_F(SpectrumTableTest, PhaseSettingKeepsTheAmplitudesAndUsesTheFixedPhases) {
    SpectrumBuildSettings settings;
    settings.fixedBands = true;
    build(filledBands(100), settings);
    const auto plain = amplitudes(3);
    const auto plainPoints = breakpoints(table_->level(3));
    settings.randomPhases = true;
    build(filledBands(100), settings);
    const auto phased = amplitudes(3);
    for (int k = 1; k < 128; ++k) EXPECT_NEAR(phased[k], plain[k], 1e-5) << k;
    EXPECT_NE(breakpoints(table_->level(3)), plainPoints);
    const auto h = test::harmonics(breakpoints(table_->level(3)));
    for (int k : {1, 4, 8, 50}) {
        const double expected =
            2.0 * std::numbers::pi * WaveRecipeData::kPartialPhases[k - 1] / 512.0;
        // Adding a quarter turn turns the measured angle into the phase of a sine; remainder wraps
        // the difference into -pi..pi before it is compared with zero.
        const double measured = std::arg(h[k]) + std::numbers::pi / 2;
        EXPECT_NEAR(std::remainder(measured - expected, 2.0 * std::numbers::pi), 0.0, 1e-3) << k;
    }
}

// Zero, negative, NaN and infinite rates make Build return false, and level 5 keeps what the
// earlier build left there.
TEST_F(SpectrumTableTest, BadSampleRateIsRefusedAndKeepsTheTable) {
    SpectrumBuildSettings settings;
    settings.fixedBands = true;
    Bands bands = filledBands(0);
    bands[3] = 127;
    build(bands, settings);
    const auto before = breakpoints(table_->level(5));
    for (double rate : {0.0, -44100.0, std::nan(""), static_cast<double>(INFINITY)}) {
        EXPECT_FALSE(table_->Build(filledBands(127), settings, rate)) << rate;
        EXPECT_EQ(breakpoints(table_->level(5)), before);
    }
}

// Three builds in a row each leave only their own partial, with nothing of the one before.
TEST_F(SpectrumTableTest, EachBuildReplacesThePublishedLevels) {
    for (int partial : {2, 5, 9}) {
        buildPartial(partial);
        expectPartialAlone(*table_, partial);
    }
}

// Tables that were never built share one set of plain sines: builds and
// copies of other tables, however many, never write into it.
TEST_F(SpectrumTableTest, BuildsAndCopiesLeaveTheSinesOfUnbuiltTablesAlone) {
    // unbuilt and later are only initialised, while copy takes each build through CopyFrom. copy
    // must show that build's lone partial, and the other two must still hold plain sines.
    auto unbuilt = std::make_unique<SpectrumTable>();
    unbuilt->Init();
    auto copy = std::make_unique<SpectrumTable>();
    copy->Init();
    for (int partial : {2, 5, 9}) {
        buildPartial(partial);
        copy->CopyFrom(*table_);
        expectPlainSines(*unbuilt);
        expectPartialAlone(*copy, partial);
    }
    auto later = std::make_unique<SpectrumTable>();
    later->Init();
    expectPlainSines(*later);
}

}  // namespace
}  // namespace orlo
