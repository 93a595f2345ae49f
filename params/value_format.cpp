/*
 * Turns raw values into display texts. Frequencies and times get a precision chosen by their size,
 * fine-tune bytes follow a squared cents curve, pitch maps to an exponential frequency, and
 * tempo-synced positions pick an entry of a fixed table of note lengths in ticks. None of the
 * functions keeps state.
 */
#include "params/value_format.h"

#include <cmath>

namespace orlo {
namespace {

constexpr double kPitchBaseHz = 0.3364563;  // frequency of pitch 0

// Fewer decimals are shown as the value grows, so the text stays about four digits long: 20480
// gives "20.48 kHz", 440 gives "440.0 Hz" and 5 gives "5.000 Hz".
ValueText frequencyText(double f) {
    const double a = std::fabs(f);
    if (a >= 1000.0) return ValueText::format("%5.2f kHz", f / 1000.0);
    if (a >= 100.0) return ValueText::format("%5.1f Hz", f);
    if (a >= 10.0) return ValueText::format("%5.2f Hz", f);
    return ValueText::format("%5.3f Hz", f);
}

ValueText timeText(double t) {
    const double a = std::fabs(t);
    if (a >= 100.0) return ValueText::format("%3.0f s", t);
    if (a >= 10.0) return ValueText::format("%4.1f s", t);
    if (a >= 1.0) return ValueText::format("%4.2f s", t);
    if (a >= 0.1) return ValueText::format("%4.3f s", t);
    // Below 0.1 s the text switches to milliseconds, so 0.05 gives "50.0 ms".
    return ValueText::format("%4.1f ms", t * 1000.0);
}

}  // namespace

ValueText ValueFormat::unit(double value, UnitKind kind) {
    return kind == UnitKind::Frequency ? frequencyText(value) : timeText(value);
}

// Squaring the distance from the centre gives fine steps near 50 and coarse ones at the ends: byte
// 60 gives 100 / 50 = 2 cents, byte 0 gives -50 and byte 100 gives +50.
double ValueFormat::cents(int byte) {
    const double d = byte - 50;
    const double c = d * d / 50.0;
    return byte < 50 ? -c : c;
}

ValueText ValueFormat::centsText(int byte) {
    const double c = cents(byte);
    return std::fabs(c) >= 10.0 ? ValueText::format("%+5.1f cnt", c)
                                : ValueText::format("%+5.2f cnt", c);
}

// Each 1/16 of the unit is one octave, so pitch 0.5 gives 2^8 x 0.3364563 = 86.13 Hz.
double ValueFormat::pitchToFrequency(double pitch) {
    return std::exp2(16.0 * pitch) * kPitchBaseHz;
}

// Each triplet length is two thirds of the plain one and each dotted length is three halves, for
// example 64, 96 and 144 ticks around the quarter note.
const std::array<TempoLength, kTempoLengthCount>& ValueFormat::tempoLengths() {
    // Per note value: triplet ("t"), plain, dotted ("-").
    static constexpr std::array<TempoLength, kTempoLengthCount> kLengths{{
        {"1/32t  ", 8},    {"1/32   ", 12},   {"1/32-  ", 18},   {"1/16t  ", 16},
        {"1/16   ", 24},   {"1/16-  ", 36},   {"1/8t   ", 32},   {"1/8    ", 48},
        {"1/8-   ", 72},   {"1/4t   ", 64},   {"1/4    ", 96},   {"1/4-   ", 144},
        {"1/2t   ", 128},  {"1/2    ", 192},  {"1/2-   ", 288},  {"1/1t   ", 256},
        {"1/1    ", 384},  {"1/1-   ", 576},  {"2/1t   ", 512},  {"2/1    ", 768},
        {"2/1-   ", 1152}, {"4/1t   ", 1024}, {"4/1    ", 1536}, {"4/1-   ", 2304},
    }};
    return kLengths;
}

TempoLength ValueFormat::tempoLength(int index) {
    if (index < 0 || index >= kTempoLengthCount) return {"1/16   ", 24};
    return tempoLengths()[index];
}

int ValueFormat::tempoIndex(double x) {
    const double shifted = x + 0.4;
    // Out-of-range or non-finite positions map to an index the table rejects.
    if (!(std::fabs(shifted) < 1e6)) return -1;
    // The 0.4 offset rounds up only from .6, so 2.6 gives 3 while 2.5 gives 2. trunc goes toward
    // zero, so -0.5 also gives index 0.
    return static_cast<int>(std::trunc(shifted));
}

}  // namespace orlo
