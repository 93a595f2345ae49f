/*
 * Checks ValueFormat's text and numeric conversions. Unit text picks its precision from the
 * absolute value. Cents grow quadratically around byte 50. Pitch maps exponentially over sixteen
 * octaves onto a frequency. A table gives names and ticks for triplet, plain and dotted note
 * lengths. An index is rounded into that table, with a fallback for indexes outside it.
 */
#include "params/value_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace orlo {
namespace {

struct UnitCase {
    double value;
    const char* text;
};

// Frequency text: from 1000 it shows kHz with two decimals in a five-wide field (" 1.00"). From
// 100 it shows one decimal, from 10 two, and below 10 three.
TEST(ValueFormat, FrequencyPicksItsPrecisionByMagnitude) {
    const UnitCase cases[] = {
        {20480.0, "20.48 kHz"},  {1000.0, " 1.00 kHz"}, {999.94, "999.9 Hz"}, {100.0, "100.0 Hz"},
        {99.99, "99.99 Hz"},     {20.0, "20.00 Hz"},    {10.0, "10.00 Hz"},   {9.5, "9.500 Hz"},
        {0.3364563, "0.336 Hz"}, {-150.0, "-150.0 Hz"},  // ranges compare the absolute value
    };
    for (const UnitCase& c : cases) {
        EXPECT_EQ(ValueFormat::unit(c.value, UnitKind::Frequency), c.text) << c.value;
    }
}

TEST(ValueFormat, TimePicksItsPrecisionByMagnitude) {
    const UnitCase cases[] = {
        {150.0, "150 s"},  {100.0, "100 s"},  {91.08, "91.1 s"},  {10.0, "10.0 s"},
        {5.0, "5.00 s"},   {1.0, "1.00 s"},   {0.5, "0.500 s"},   {0.1, "0.100 s"},
        {0.05, "50.0 ms"}, {1e-7, " 0.0 ms"}, {-0.5, "-0.500 s"},
    };
    for (const UnitCase& c : cases)
        EXPECT_EQ(ValueFormat::unit(c.value, UnitKind::Time), c.text) << c.value;
}

// The expectations follow sign(b - 50) * (b - 50)^2 / 50. For example, 73 gives 23^2 / 50 = 10.58,
// shown as "+10.6", while magnitudes below 10 get two decimals, such as 72 giving 9.68.
TEST(ValueFormat, CentsAreQuadraticAroundTheCentreWithFinerTextNearIt) {
    const std::pair<int, const char*> cases[] = {
        {50, "+0.00 cnt"}, {0, "-50.0 cnt"},  {100, "+50.0 cnt"}, {73, "+10.6 cnt"},
        {72, "+9.68 cnt"}, {30, "-8.00 cnt"}, {51, "+0.02 cnt"},
    };
    for (const auto& [byte, text] : cases) EXPECT_EQ(ValueFormat::centsText(byte), text) << byte;
    EXPECT_DOUBLE_EQ(ValueFormat::cents(0), -50.0);
    EXPECT_DOUBLE_EQ(ValueFormat::cents(60), 2.0);
}

TEST(ValueFormat, PitchUnitSpansSixteenOctavesWith440HzAtItsReferencePitch) {
    // The reference pitch and base frequency are rounded to seven digits: 440.014 Hz.
    EXPECT_NEAR(ValueFormat::pitchToFrequency(0.6470571), 440.0, 0.02);
    EXPECT_NEAR(ValueFormat::pitchToFrequency(0.0), 0.3364563, 1e-9);
    // 0.3364563 * 2^16 = 22050, so the full unit range spans sixteen octaves, and 12/192 is one
    // octave.
    EXPECT_NEAR(ValueFormat::pitchToFrequency(1.0), 22050.0, 0.5);
    // One semitone is 1/192.
    EXPECT_NEAR(ValueFormat::pitchToFrequency(0.6470571 + 12.0 / 192.0), 880.0, 0.04);
}

TEST(ValueFormat, TempoLengthsNameTripletsPlainAndDottedNoteValues) {
    const auto& lengths = ValueFormat::tempoLengths();
    for (const TempoLength& l : lengths) EXPECT_EQ(std::strlen(l.name), 7u) << l.name;
    // Each triple is triplet (2/3), plain, dotted (3/2) of a doubling note value.
    for (int n = 0; n < 8; ++n) {
        // 12 << n gives the plain tick counts 12, 24, 48 and so on. Index 10 = 3 * 3 + 1 is the
        // plain value with 96 ticks.
        const int plain = 12 << n;
        EXPECT_EQ(lengths[3 * n].ticks, plain * 2 / 3) << n;
        EXPECT_EQ(lengths[3 * n + 1].ticks, plain) << n;
        EXPECT_EQ(lengths[3 * n + 2].ticks, plain * 3 / 2) << n;
    }
    EXPECT_STREQ(ValueFormat::tempoLength(10).name, "1/4    ");
    EXPECT_EQ(ValueFormat::tempoLength(10).ticks, 96);
    EXPECT_STREQ(ValueFormat::tempoLength(23).name, "4/1-   ");
    for (int bad : {-1, 24, 1000}) {
        // Any index outside 0..23 falls back to entry 4, "1/16" with 24 ticks.
        EXPECT_STREQ(ValueFormat::tempoLength(bad).name, "1/16   ");
        EXPECT_EQ(ValueFormat::tempoLength(bad).ticks, 24);
    }
}

TEST(ValueFormat, TempoIndexRoundsFromSixTenthsUp) {
    // The cut-off is 0.6, not 0.5. Negative and NaN inputs give -1.
    EXPECT_EQ(ValueFormat::tempoIndex(0.59), 0);
    EXPECT_EQ(ValueFormat::tempoIndex(0.6), 1);
    EXPECT_EQ(ValueFormat::tempoIndex(23.0), 23);
    EXPECT_EQ(ValueFormat::tempoIndex(-2.0), -1);
    EXPECT_EQ(ValueFormat::tempoIndex(NAN), -1);
}

}  // namespace
}  // namespace orlo
