// Shaper: the sixteen curves against their definitions, the input level and
// the DC blocker behind the curve.
#include "engine/processors/shaper.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>

#include "engine/tables/shaper_tables.h"

namespace orlo {
namespace {

constexpr double kPi = 3.1415927;

double chebyshev(int k, double x) {
    return std::cos(k * std::acos(std::clamp(x, -1.0, 1.0)));
}

// The curves written out term by term, as menu value -> function of x.
double reference(int curve, double x) {
    double y = 0.0;
    const auto sign = [](int k) { return (k % 4 == 1 || k % 4 == 2) ? -1.0 : 1.0; };
    switch (curve) {
        case 0:
            for (int k = 1; k < 128; ++k) y += sign(k) / k * chebyshev(k, x);
            return y;
        case 1:
            for (int k = 1; k < 128; k += 2) y += sign(k) / k * chebyshev(k, x);
            return y;
        case 2:
            for (int k = 0; k < 128; ++k) y += sign(k) / std::abs(k - 8.5) * chebyshev(k, x);
            return y;
        case 3:
            for (int k = 0; k < 128; ++k) y += sign(k) / std::abs(k - 20.5) * chebyshev(k, x);
            return y;
        case 4:
            for (int k : {3, 7, 11, 19, 23}) y -= chebyshev(k, x);
            for (int k : {5, 9, 13, 17}) y += chebyshev(k, x);
            return y;
        case 5:
            for (int k = 26; k < 128; ++k) y += sign(k) / (k - 25) * chebyshev(k, x);
            return y - chebyshev(3, x) + chebyshev(5, x);
        case 6:
            for (int k = 0; k < 128; ++k)
                y += sign(k) / ((k - 10.0) * (k - 10.0) + 1) * chebyshev(k, x);
            return y;
        case 7:
            return std::cos(5 * kPi * x);
        case 8:
            return (std::cos(14 * kPi * x) + std::cos(5 * kPi * x)) / 2;
        case 9:
            return (std::cos(14 * kPi * x) + std::cos(20 * kPi * x)) / 2;
        case 10:
            return (std::cos(2 * kPi * x) + std::cos(4 * kPi * x) + std::cos(8 * kPi * x) +
                    std::cos(16 * kPi * x)) /
                   4;
        case 11:
            return (std::cos(3 * kPi * x) + std::cos(5 * kPi * x) + std::cos(7 * kPi * x) +
                    std::cos(9 * kPi * x)) /
                   4;
        case 12:
            return std::cos(10 * kPi * std::exp(x * x));
        case 13:
            return 2 * std::pow(std::cos(3 * kPi * x), 2) - 1;
        case 14:
            return std::pow(std::cos(3 * kPi * x), 3);
        default:
            return std::cos(kPi * std::exp(8 * x * x));
    }
}

TEST(ShaperTablesTest, EveryCurveMatchesItsDefinitionOnTheTableNodes) {
    ShaperTables::init();
    const ShaperTables& t = ShaperTables::instance();
    for (int curve = 0; curve < ShaperTables::kCurves; ++curve) {
        for (int node = -2047; node < 2048; node += 37) {
            const double x = node / 2048.0;
            const double expected = reference(curve, x);
            // The steep cosine curves lose a few 1e-4 to the single-precision
            // slope and offset of their segments.
            EXPECT_NEAR(t.curve(curve)(static_cast<float>(x)), expected,
                        5e-4 * (1 + std::abs(expected)))
                << "curve " << curve << " x " << x;
        }
    }
}

// The tables are built from node values evaluated once each; every segment
// must equal a plain build that evaluates the definition at both its ends.
TEST(ShaperTablesTest, EverySegmentEqualsAPlainBuildFromTheDefinition) {
    ShaperTables::init();
    const ShaperTables& t = ShaperTables::instance();
    for (int curve = 0; curve < ShaperTables::kCurves; ++curve) {
        auto plain = std::make_unique<ShaperTables::Table>();
        plain->build(-ShaperTables::kInputScale, ShaperTables::kInputScale, [curve](double X) {
            return ShaperTables::function(curve, X / ShaperTables::kInputScale);
        });
        int differing = 0;
        for (std::size_t i = 0; i < ShaperTables::Table::size(); ++i) {
            const auto& a = t.curve(curve).segment(i);
            const auto& b = plain->segment(i);
            if (std::bit_cast<std::uint32_t>(a.slope) != std::bit_cast<std::uint32_t>(b.slope) ||
                std::bit_cast<std::uint32_t>(a.offset) != std::bit_cast<std::uint32_t>(b.offset)) {
                ++differing;
            }
        }
        EXPECT_EQ(differing, 0) << "curve " << curve;
    }
}

TEST(ShaperTablesTest, TheChebyshevSignFlipsAtEveryOddTerm) {
    const std::map<int, double> signs = {{0, 1}, {1, -1}, {2, -1}, {3, 1},
                                         {4, 1}, {5, -1}, {6, -1}};
    for (const auto& [k, s] : signs) EXPECT_EQ(ShaperTables::chebyshevSign(k), s) << k;
    // "Shape 1": -1, -1/2, +1/3, ...; "Shape 2" keeps the odd terms only.
    EXPECT_DOUBLE_EQ(ShaperTables::chebyshevCoefficient(1, 3), 1.0 / 3);
    EXPECT_DOUBLE_EQ(ShaperTables::chebyshevCoefficient(2, 2), 0.0);
    EXPECT_DOUBLE_EQ(ShaperTables::chebyshevCoefficient(6, 25), 0.0);
    EXPECT_DOUBLE_EQ(ShaperTables::chebyshevCoefficient(6, 7), 0.0);
}

// Inputs beyond +-1 hold the curve's end values; menu values beyond the
// list read the last curve.
TEST(ShaperTablesTest, InputsBeyondTheTableHoldItsEnds) {
    const ShaperTables& t = ShaperTables::instance();
    EXPECT_FLOAT_EQ(t.curve(7)(3.0f), static_cast<float>(reference(7, 1.0)));
    EXPECT_FLOAT_EQ(t.curve(7)(-3.0f), static_cast<float>(reference(7, -1.0)));
    EXPECT_EQ(&t.curve(99), &t.curve(15));
    EXPECT_EQ(&t.curve(-1), &t.curve(0));
}

class ShaperTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ShaperTables::init();
        shaper_.Init();
    }
    Shaper shaper_;
    const ShaperTables& tables_ = ShaperTables::instance();
};

// The input times the ramped level reads the curve: the first sample after
// a DC-blocker start is the curve value less b times it.
TEST_F(ShaperTest, TheLevelScalesTheInputIntoTheCurve) {
    shaper_.Control(0.5f, 7, 0);
    const float y = shaper_.Process(0.3f, tables_, 0.9995f, 0.0005f);
    const float curve = tables_.curve(7)(0.15f);
    EXPECT_NEAR(y, curve * (1.0f - 0.0005f), 1e-6f);
}

// "Free 3" at x = 0 is cos(pi) = -1: a constant offset the DC blocker removes.
TEST_F(ShaperTest, TheDcBlockerRemovesTheCurvesOffset) {
    shaper_.Control(1.0f, 15, 0);
    float y = 0.0f;
    for (int n = 0; n < 20000; ++n) y = shaper_.Process(0.0f, tables_, 0.995f, 0.005f);
    EXPECT_NEAR(y, 0.0f, 1e-4f);
    EXPECT_NEAR(shaper_.dcMemory(), -1.0f, 1e-4f);
    shaper_.ClearMemory();
    EXPECT_EQ(shaper_.dcMemory(), 0.0f);
}

TEST_F(ShaperTest, TheLevelRampsAcrossTheSubBlock) {
    shaper_.Control(0.0f, 0, 5);
    shaper_.Control(1.0f, 0, 5);
    for (int n = 0; n < 16; ++n) shaper_.Process(0.0f, tables_, 0.9995f, 0.0005f);
    EXPECT_NEAR(shaper_.level().value(), 0.5f, 1e-6f);
}

}  // namespace
}  // namespace orlo
