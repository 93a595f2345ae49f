/*
 * Checks ModAmount::convert, which turns a 0..127 modulation amount into a depth and, when given a
 * ValueText, a display string for each ModConverter kind. It also checks converterFor, which picks
 * the kind from a destination and a source. The helpers recompute the expected depth and text from
 * the amount centred at 64 and compare them with convert. textOf and depthOf exercise the
 * text-filling and depth-only uses separately.
 */
#include "params/mod_amount.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <string>

namespace orlo {
namespace {

using C = ModConverter;

// Formats into an 80-byte buffer, and vsnprintf truncates anything longer; every expected string
// here is much shorter.
std::string fmt(const char* f, ...) {
    char buffer[80];
    va_list args;
    va_start(args, f);
    std::vsnprintf(buffer, sizeof buffer, f, args);
    va_end(args);
    return buffer;
}

// convert fills the passed ValueText, and its view is copied into a string before text goes out of
// scope.
std::string textOf(C kind, int amount) {
    ValueText text;
    ModAmount::convert(kind, amount, &text);
    return std::string(text.view());
}

float depthOf(C kind, int amount) {
    return ModAmount::convert(kind, amount).depth;
}

// Maps 0..127 onto -1..63/64 with 64 as zero: 0 gives -1.0, 96 gives 0.5, and 127 gives 0.984375.
double unit(int x) {
    return (x - 64) / 64.0;
}

// The amounts cover both ends, the centre, each neighbour of the centre, and the quarter points.
const int kAmounts[] = {0, 1, 32, 63, 64, 65, 96, 127};

// Amount 64 gives depth 0 for every kind listed, and each text format shows its zero with its own
// padding and suffix.
TEST(ModAmount, ACentredAmountShowsZeroForEveryKind) {
    EXPECT_EQ(textOf(C::Linear, 64), "   +0.00");
    EXPECT_EQ(textOf(C::Linear16, 64), "   +0.00");
    EXPECT_EQ(textOf(C::PitchSteps, 64), "+0:00:00");
    EXPECT_EQ(textOf(C::PitchStepsPerOctave, 64), "+0:00:00/Oct");
    EXPECT_EQ(textOf(C::PitchSquare, 64), "+0:00:00");
    EXPECT_EQ(textOf(C::LevelDb, 64), "   +0.0 dB");
    // A time factor multiplies, so its centre is 2^0 and reads 1.00 x rather than 0.
    EXPECT_EQ(textOf(C::TimeFactor, 64), "       1.00 x");
    for (C kind : {C::Linear, C::PitchSteps, C::PitchStepsPerOctave, C::PerOctave, C::Square}) {
        EXPECT_NEAR(depthOf(kind, 64), 0.0f, 1e-6f);
    }
}

TEST(ModAmount, LinearKindsFollowTheirFormulas) {
    for (int x : kAmounts) {
        const double r = unit(x);
        EXPECT_NEAR(depthOf(C::Linear, x), r, 1e-6) << x;
        // The expected text formats r + 1e-9 rather than r, so a value lying exactly halfway
        // between two printed digits rounds up.
        EXPECT_EQ(textOf(C::Linear, x), fmt("   %+03.2f", r + 1e-9)) << x;
        EXPECT_NEAR(depthOf(C::Linear16, x), r, 1e-6) << x;
        // Linear16 keeps the same depth but shows sixteen times it: 127 gives 16 × 0.984375 =
        // 15.75.
        EXPECT_EQ(textOf(C::Linear16, x), fmt("   %+03.2f", 16 * (r + 1e-9))) << x;
        // Square keeps the sign of the amount: 32 gives r = -0.5 and depth -0.25.
        const double square = std::copysign(r * r, x >= 64 ? 1.0 : -1.0);
        EXPECT_NEAR(depthOf(C::Square, x), square, 1e-6) << x;
        EXPECT_EQ(textOf(C::Square, x), fmt("   %+05.4f", square)) << x;
        // PerOctave depth is (x - 64) / 16, four times r, while its text shows (x - 64) / 256, r /
        // 4. PerOctave16 shows the depth itself.
        EXPECT_NEAR(depthOf(C::PerOctave, x), (x - 64) / 16.0, 1e-6) << x;
        EXPECT_EQ(textOf(C::PerOctave, x), fmt("   %+03.2f/Oct", (x - 64) / 256.0)) << x;
        EXPECT_NEAR(depthOf(C::PerOctave16, x), (x - 64) / 16.0, 1e-6) << x;
        EXPECT_EQ(textOf(C::PerOctave16, x), fmt("   %+03.2f/Oct", (x - 64) / 16.0)) << x;
    }
    EXPECT_EQ(textOf(C::Linear, 0), "   -1.00");
    EXPECT_EQ(textOf(C::Linear, 127), "   +0.98");
    EXPECT_EQ(textOf(C::Linear16, 127), "   +15.75");
}

// LevelDb has a depth equal to r and a second value of -r for amounts above 64, 0 otherwise. Its
// text shows 60 dB per unit, while LevelDbPerOctave has depth 4r and shows 15 dB per unit.
TEST(ModAmount, LevelKindsShowDecibelsAndHandAPositiveAmountsInverse) {
    for (int x : kAmounts) {
        const double r = unit(x);
        const ModDepth d = ModAmount::convert(C::LevelDb, x);
        EXPECT_NEAR(d.depth, r, 1e-6) << x;
        EXPECT_NEAR(d.second, x > 64 ? -r : 0.0, 1e-6) << x;
        EXPECT_EQ(textOf(C::LevelDb, x), fmt("   %+3.1f dB", 60 * r)) << x;
        EXPECT_NEAR(depthOf(C::LevelDbPerOctave, x), 4 * r, 1e-6) << x;
        EXPECT_EQ(textOf(C::LevelDbPerOctave, x), fmt("   %+3.1f dB/Oct", 15 * r)) << x;
    }
    // 60 × 0.984375 = 59.0625, which prints as 59.1.
    EXPECT_EQ(textOf(C::LevelDb, 127), "   +59.1 dB");
    EXPECT_EQ(textOf(C::LevelDb, 0), "   -60.0 dB");
}

// The time depth stays r, while the text shows the factor 2^(17r), or 2^(17r / 4) per octave.
TEST(ModAmount, TimeKindsShowTheFactorTheTimesAreScaledBy) {
    for (int x : kAmounts) {
        const double factor = std::pow(2.0, 17 * unit(x));
        EXPECT_NEAR(depthOf(C::TimeFactor, x), unit(x), 1e-6) << x;
        EXPECT_EQ(textOf(C::TimeFactor, x),
                  factor < 0.01 ? fmt("   %8.6f x", factor) : fmt("   %8.2f x", factor))
            << x;
        EXPECT_EQ(textOf(C::TimeFactorPerOctave, x),
                  fmt("   %5.2f x/Oct", std::pow(2.0, 17 * unit(x) / 4)))
            << x;
    }
    // 2^-17 is about 0.0000076; it is below 0.01, so it prints with six decimals.
    EXPECT_EQ(textOf(C::TimeFactor, 0), "   0.000008 x");
}

struct PitchCase {
    int amount;
    const char* text;
    double octaves;  // magnitude of the step in octaves
};

// Text reads octaves:semitones:cents and depth is octaves / 16, so 98 (one octave) gives 1/16. The
// case comments give a = amount - 64 and, in the cents range, the rule used: a = 11 gives 5 × 11 -
// 40 = 15 cents.
TEST(ModAmount, PitchStepsClimbInCentsThenSemitonesThenOctaves) {
    const PitchCase cases[] = {
        {64, "+0:00:00", 0.0},
        {65, "+0:00:01", 0.01 / 12},
        {74, "+0:00:10", 0.1 / 12},
        {75, "+0:00:15", 0.15 / 12},  // a = 11: 5a - 40
        {82, "+0:00:50", 0.5 / 12},
        {83, "+0:00:60", 0.6 / 12},  // a = 19: 10a - 130
        {86, "+0:00:90", 0.9 / 12},
        {87, "+0:01:00", 1.0 / 12},  // a = 23: semitones
        {97, "+0:11:00", 11.0 / 12},
        {98, "+1:00:00", 1.0},  // a = 34: one octave
        {103, "+1:10:00", 1 + 10.0 / 12},
        {104, "+2:00:00", 2.0},  // a = 40
        {105, "+2:04:00", 2 + 4.0 / 12},
        {127, "+9:08:00", 9 + 8.0 / 12},
        {53, "-0:00:15", -0.15 / 12},
        {0, "-10:00:00", -10.0},
    };
    for (const PitchCase& c : cases) {
        EXPECT_EQ(textOf(C::PitchSteps, c.amount), c.text) << c.amount;
        EXPECT_NEAR(depthOf(C::PitchSteps, c.amount), c.octaves / 16.0, 1e-6) << c.amount;
    }
}

// Per-octave steps start with half cents, printed with an extra digit as 00:00:005, and then
// follow their own piecewise rules. Here the depth is the octave count itself, not divided by 16.
TEST(ModAmount, PitchStepsPerOctaveStartWithHalfCents) {
    const PitchCase cases[] = {
        {64, "+0:00:00/Oct", 0.0},
        {65, "+00:00:005/Oct", 0.005 / 12},
        {63, "-00:00:005/Oct", -0.005 / 12},
        {66, "+0:00:01/Oct", 0.01 / 12},   // a = 2: a - 1
        {72, "+0:00:09/Oct", 0.09 / 12},   // a = 8: 2a - 7
        {78, "+0:00:20/Oct", 0.20 / 12},   // a = 14: 8a - 92
        {88, "+0:01:00/Oct", 1.0 / 12},    // a = 24
        {91, "+0:01:75/Oct", 1.75 / 12},   // a = 27
        {100, "+0:04:00/Oct", 4.0 / 12},   // a = 36
        {115, "+0:11:50/Oct", 11.5 / 12},  // a = 51
        {116, "+1:00:00/Oct", 1.0},        // a = 52
        {127, "+1:11:00/Oct", 1 + 11.0 / 12},
        {12, "-1:00:00/Oct", -1.0},
    };
    for (const PitchCase& c : cases) {
        EXPECT_EQ(textOf(C::PitchStepsPerOctave, c.amount), c.text) << c.amount;
        EXPECT_NEAR(depthOf(C::PitchStepsPerOctave, c.amount), c.octaves, 1e-6) << c.amount;
    }
}

// Octaves:semitones:cents of a quadratic amount of q * 8 octaves.
std::string squareText(double eightQ, bool positive, const char* suffix) {
    const double a = std::fabs(eightQ);
    const int o = static_cast<int>(a);
    // The fraction of an octave times 12 gives semitones, and what remains times 100 gives cents,
    // each truncated: 2.5 octaves gives 2:06:00.
    const double semis = (a - o) * 12;
    const int n = static_cast<int>(semis);
    const int m = static_cast<int>((semis - n) * 100);
    return fmt("%s%d:%02d:%02d%s", positive ? "+" : "-", o, n, m, suffix);
}

// With q = |r| × r, PitchSquare shows 8q octaves with depth q, and PitchSquarePerOctave shows 2q
// octaves with depth 9.6q / 4. The sign is + for amounts above 63, so 64 reads as +.
TEST(ModAmount, PitchSquareKindsAreQuadraticInTheAmount) {
    for (int x : kAmounts) {
        const double r = unit(x) + 1e-9;
        const double q = std::fabs(r) * r;
        EXPECT_NEAR(depthOf(C::PitchSquare, x), q, 1e-6) << x;
        EXPECT_EQ(textOf(C::PitchSquare, x), squareText(8 * q, x > 63, "")) << x;
        EXPECT_NEAR(depthOf(C::PitchSquarePerOctave, x), 9.6 * q / 4, 1e-6) << x;
        EXPECT_EQ(textOf(C::PitchSquarePerOctave, x), squareText(2 * q, x > 63, "/Oct")) << x;
    }
    // At 127, q is about 0.969 and 8q about 7.752, which gives 7 octaves, 9.02 semitones, and the
    // text +7:09:02.
    EXPECT_EQ(textOf(C::PitchSquare, 127), "+7:09:02");
    // The 1e-9 added to r keeps the full negative amount just short of 8 octaves.
    EXPECT_EQ(textOf(C::PitchSquare, 0), "-7:11:99");
}

struct ChoiceCase {
    int destination;
    int source;
    ModConverter kind;
};

// One destination can need different kinds for different sources: destination 0 gives
// PitchStepsPerOctave with source 1 and PitchSteps with source 3, and 22 gives LevelDbPerOctave,
// LevelDb, or Linear. Each out-of-range destination or source tried falls back to Linear.
TEST(ModAmount, ConverterDependsOnDestinationGroupAndSourceColumn) {
    const ChoiceCase cases[] = {
        {0, 1, C::PitchStepsPerOctave},
        {0, 3, C::PitchSteps},
        {74, 9, C::PitchSteps},
        {55, 5, C::PitchSteps},
        {5, 2, C::PerOctave16},
        {7, 9, C::Linear16},
        {22, 1, C::LevelDbPerOctave},
        {22, 4, C::LevelDb},
        {22, 19, C::LevelDb},
        {80, 9, C::Linear},
        {22, 5, C::Linear},
        {13, 1, C::PitchSquarePerOctave},
        {43, 6, C::PitchSquare},
        {33, 16, C::PitchSquare},
        {24, 2, C::TimeFactorPerOctave},
        {73, 13, C::TimeFactor},
        {60, 10, C::TimeFactor},
        {24, 5, C::Linear},
        {71, 15, C::TimeFactor},
        {70, 15, C::Linear},
        {57, 0, C::Square},
        {57, 1, C::Square},
        {2, 1, C::PerOctave},
        {2, 3, C::Linear},
        {67, 2, C::PerOctave},
        {26, 7, C::Linear},
        {83, 20, C::Linear},
        // Values no menu offers fall back to linear.
        {84, 1, C::Linear},
        {0, 21, C::Linear},
        {-1, 0, C::Linear},
    };
    for (const ChoiceCase& c : cases) {
        EXPECT_EQ(ModAmount::converterFor(c.destination, c.source), c.kind)
            << "destination " << c.destination << " source " << c.source;
    }
}

TEST(ModAmount, ConvertingWithoutATextOnlyGivesTheDepth) {
    // Without a text, convert still returns the depth: 98 is one octave, so 1/16.
    EXPECT_NEAR(ModAmount::convert(C::PitchSteps, 98).depth, 1.0 / 16, 1e-6);
    ValueText untouched = ValueText::of("keep");
    // A null text pointer asks convert for the depth only.
    ModAmount::convert(C::Linear, 100, nullptr);
    EXPECT_EQ(untouched, "keep");
}

}  // namespace
}  // namespace orlo
