/*
 * Turns the amount byte of a modulation slot into an engine depth and, optionally, a display text.
 * The converter for a destination and source comes from a table built at compile time:
 * destinationRow gives four converters per destination kind, one per source group, and
 * buildChoiceTable spreads them over every source and then patches one pair. convert normalises
 * the byte to r and hands it to one of three family functions. Each of them writes text only when
 * a ValueText is given.
 */
#include "params/mod_amount.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace orlo {
namespace {

using C = ModConverter;

// Columns of the choice table: which kind of source drives the slot.
enum SourceGroup : int {
    kKeyPitch = 0,     // 1 key, 2 pitch
    kPerformance = 1,  // 3, 4, 13, 14, 19, 20: velocity, pressure, wheels, sequencer
    kLfo = 2,          // 9..12, 16..18: LFOs and their products
    kEnvelope = 3,     // 0, 5..8, 15: none, envelopes, EG 2 x velocity
};

// Any value not listed falls to kEnvelope; the table only asks for 0..20.
constexpr SourceGroup sourceGroup(int s) {
    if (s == 1 || s == 2) return kKeyPitch;
    if (s == 3 || s == 4 || s == 13 || s == 14 || s == 19 || s == 20) return kPerformance;
    if ((s >= 9 && s <= 12) || (s >= 16 && s <= 18)) return kLfo;
    return kEnvelope;
}

using Row = std::array<C, 4>;

// Converters of destination d by source group.
constexpr Row destinationRow(int d) {
    // The four entries follow the SourceGroup order: key/pitch, performance, LFO, envelope.
    switch (modDestinationKind(d)) {
        case ModDestinationKind::Pitch:
            return {C::PitchStepsPerOctave, C::PitchSteps, C::PitchSteps, C::PitchSteps};
        case ModDestinationKind::FmIndex:
            return {C::PerOctave16, C::Linear16, C::Linear16, C::Linear16};
        case ModDestinationKind::Level:
            return {C::LevelDbPerOctave, C::LevelDb, C::Linear, C::Linear};
        case ModDestinationKind::Cutoff:
        case ModDestinationKind::Shift:
            return {C::PitchSquarePerOctave, C::PitchSquare, C::PitchSquare, C::PitchSquare};
        case ModDestinationKind::EnvelopeTime:
            return {C::TimeFactorPerOctave, C::TimeFactor, C::TimeFactor, C::Linear};
        case ModDestinationKind::SpectrumAmount:
            return {C::Square, C::Square, C::Square, C::Square};
        case ModDestinationKind::None:
        case ModDestinationKind::SlotAmount:
        case ModDestinationKind::Plain:
            break;
    }
    // None, SlotAmount and Plain destinations get the generic per-octave and linear converters.
    return {C::PerOctave, C::Linear, C::Linear, C::Linear};
}

using ChoiceTable = std::array<std::array<C, kModSourceCount>, kModDestinationCount>;

constexpr ChoiceTable buildChoiceTable() {
    ChoiceTable table{};
    for (int d = 0; d < kModDestinationCount; ++d) {
        const Row row = destinationRow(d);
        // Destination 71 is an EnvelopeTime kind and source 15 is in kEnvelope, so this loop gives
        // that pair Linear before the patch below.
        for (int s = 0; s < kModSourceCount; ++s) table[d][s] = row[sourceGroup(s)];
    }
    // EG 4 decay driven by EG 2 x velocity scales the time.
    table[71][15] = C::TimeFactor;
    return table;
}

constexpr ChoiceTable kChoices = buildChoiceTable();

// ---- Pitch texts ----------------------------------------------------------

struct PitchSteps {
    int octaves = 0;
    int semitones = 0;
    int cents = 0;
    int halfCents = 0;
};

// Musical steps of the plain pitch converter, a = |64 - x|.
PitchSteps pitchSteps(int a) {
    PitchSteps p;
    // a runs 0..64 (x = 0 gives 64, x = 127 gives 63). The bands join up: a = 10 is 10 cents, 11
    // is 15 cents, 22 is 90 cents, 23 is one semitone, 34 is one octave and 45 is three octaves
    // and 8 semitones.
    if (a <= 10) {
        p.cents = a;
    } else if (a <= 18) {
        p.cents = 5 * a - 40;
    } else if (a <= 22) {
        p.cents = 10 * a - 130;
    } else if (a <= 33) {
        p.semitones = a - 22;
    } else if (a <= 39) {
        p.octaves = 1;
        p.semitones = 2 * a - 68;
    } else {
        p.octaves = (a - 40) / 3 + 2;
        p.semitones = ((a - 40) % 3) * 4;
    }
    return p;
}

// Steps of the per-octave pitch converter, a = |64 - x|.
PitchSteps pitchStepsPerOctave(int a) {
    PitchSteps p;
    // These steps are finer: a = 1 is half a cent, 13 is 19 cents, 24 is one semitone, 35 is three
    // semitones and 75 cents, 52 is one octave and 64 is two octaves.
    if (a == 0) {
    } else if (a == 1) {
        p.halfCents = 1;
    } else if (a <= 7) {
        p.cents = a - 1;
    } else if (a <= 13) {
        p.cents = 2 * a - 7;
    } else if (a <= 23) {
        p.cents = 8 * a - 92;
    } else if (a <= 35) {
        p.semitones = (a - 24) / 4 + 1;
        p.cents = ((a - 24) % 4) * 25;
    } else if (a <= 51) {
        p.semitones = (a - 36) / 2 + 4;
        p.cents = ((a - 36) % 2) * 50;
    } else {
        p.octaves = (a - 52) / 12 + 1;
        p.semitones = (a - 52) % 12;
    }
    return p;
}

double stepsInOctaves(const PitchSteps& p) {
    // For example, 1 octave and 8 semitones give about 1.667 octaves.
    return p.octaves + p.semitones / 12.0 + p.cents / 1200.0 + p.halfCents / 2400.0;
}

ValueText pitchText(bool positive, const PitchSteps& p, const char* suffix) {
    // The half-cent step is printed as fixed text; otherwise 1 octave, 8 semitones and 0 cents
    // read "+1:08:00".
    if (p.halfCents) return ValueText::format("%s00:00:005%s", positive ? "+" : "-", suffix);
    return ValueText::format("%s%01d:%02d:%02d%s", positive ? "+" : "-", p.octaves, p.semitones,
                             p.cents, suffix);
}

// Octaves, semitones and cents of a real amount in octaves.
PitchSteps splitOctaves(double octaves) {
    PitchSteps p;
    // The sign is dropped here and passed to pitchText separately; each part is truncated, not
    // rounded.
    const double a = std::fabs(octaves);
    p.octaves = static_cast<int>(a);
    const double semis = (a - p.octaves) * 12.0;
    p.semitones = static_cast<int>(semis);
    p.cents = static_cast<int>((semis - p.semitones) * 100.0);
    return p;
}

// ---- One function per converter family ------------------------------------

void write(ValueText* text, const ValueText& value) {
    if (text) *text = value;
}

ModDepth linearKinds(C kind, int x, double r, ValueText* text) {
    switch (kind) {
        case C::Linear:
            write(text, ValueText::format("   %+03.2f", r));
            return {static_cast<float>(r), 0.0f};
        case C::Linear16:
            // Linear16 only shows sixteen times r; the depth stays r.
            write(text, ValueText::format("   %+03.2f", 16.0 * r));
            return {static_cast<float>(r), 0.0f};
        case C::Square: {
            // The sign comes from x, since r * r is never negative.
            const double depth = x >= 64 ? r * r : -r * r;
            write(text, ValueText::format("   %+05.4f", depth));
            return {static_cast<float>(depth), 0.0f};
        }
        case C::PerOctave:
        case C::PerOctave16: {
            // These use x, not r: x = 80 gives depth 1.0, shown "+0.06/Oct" for PerOctave and
            // "+1.00/Oct" for PerOctave16.
            const double depth = (x - 64) / 16.0;
            const double shown = kind == C::PerOctave ? depth / 16.0 : depth;
            write(text, ValueText::format("   %+03.2f/Oct", shown));
            return {static_cast<float>(depth), 0.0f};
        }
        default:
            return {};
    }
}

ModDepth levelAndTimeKinds(C kind, double r, ValueText* text) {
    switch (kind) {
        case C::LevelDb:
            write(text, ValueText::format("   %+3.1f dB", 60.0 * r));
            // x = 96 gives r near 0.5: text "+30.0 dB", depth 0.5 and second -0.5. Any r at or
            // below 0 gives a second value of 0.
            return {static_cast<float>(r), r > 0.0 ? static_cast<float>(-r) : 0.0f};
        case C::LevelDbPerOctave:
            write(text, ValueText::format("   %+3.1f dB/Oct", 15.0 * r));
            // Shown as 15 r dB per octave while the engine gets 4 r.
            return {static_cast<float>(4.0 * r), 0.0f};
        case C::TimeFactor: {
            // x = 0 gives r near -1 and a factor near 2^-17, below 0.01, so six decimals are
            // shown.
            const double factor = std::exp2(17.0 * r);
            write(text, factor < 0.01 ? ValueText::format("   %8.6f x", factor)
                                      : ValueText::format("   %8.2f x", factor));
            return {static_cast<float>(r), 0.0f};
        }
        case C::TimeFactorPerOctave:
            write(text, ValueText::format("   %5.2f x/Oct", std::exp2(17.0 * r / 4.0)));
            return {static_cast<float>(r), 0.0f};
        default:
            return {};
    }
}

ModDepth pitchKinds(C kind, int x, double r, ValueText* text) {
    const int a = std::abs(64 - x);
    switch (kind) {
        case C::PitchSteps: {
            const PitchSteps p = pitchSteps(a);
            write(text, pitchText(x >= 64, p, ""));
            // The step tables yield octaves; this depth divides them by 16, while the per-octave
            // depth below does not.
            const double depth = stepsInOctaves(p) / 16.0;
            return {static_cast<float>(x >= 64 ? depth : -depth), 0.0f};
        }
        case C::PitchStepsPerOctave: {
            const PitchSteps p = pitchStepsPerOctave(a);
            write(text, pitchText(x >= 64, p, "/Oct"));
            const double depth = stepsInOctaves(p);
            return {static_cast<float>(x >= 64 ? depth : -depth), 0.0f};
        }
        case C::PitchSquare: {
            // q keeps the sign of r; x = 96 gives q near 0.25 and a text of 8 q = 2 octaves,
            // "+2:00:00".
            const double q = std::fabs(r) * r;
            write(text, pitchText(x > 63, splitOctaves(8.0 * q), ""));
            return {static_cast<float>(q), 0.0f};
        }
        case C::PitchSquarePerOctave: {
            // A quarter of the squared amount: the text shows 8 q octaves per octave and the
            // engine gets 9.6 q.
            const double q = std::fabs(r) * r / 4.0;
            write(text, pitchText(x > 63, splitOctaves(8.0 * q), "/Oct"));
            return {static_cast<float>(9.6 * q), 0.0f};
        }
        default:
            return {};
    }
}

}  // namespace

ModConverter ModAmount::converterFor(int destination, int source) {
    if (destination < 0 || destination >= kModDestinationCount || source < 0 ||
        source >= kModSourceCount) {
        return C::Linear;
    }
    return kChoices[destination][source];
}

ModDepth ModAmount::convert(ModConverter kind, int amount, ValueText* text) {
    // x = 0 gives r = -1 + 1e-9 and x = 127 about 0.984. The offset makes r at x = 64 slightly
    // positive rather than 0, so the LevelDb second value there is about -1e-9, not 0.
    const double r = (amount - 64) / 64.0 + 1e-9;
    switch (kind) {
        case C::Linear:
        case C::Linear16:
        case C::Square:
        case C::PerOctave:
        case C::PerOctave16:
            return linearKinds(kind, amount, r, text);
        case C::LevelDb:
        case C::LevelDbPerOctave:
        case C::TimeFactor:
        case C::TimeFactorPerOctave:
            return levelAndTimeKinds(kind, r, text);
        case C::PitchSteps:
        case C::PitchStepsPerOctave:
        case C::PitchSquare:
        case C::PitchSquarePerOctave:
            return pitchKinds(kind, amount, r, text);
    }
    // Reached only for a kind value outside the enumerators, which yields a zero depth and no
    // text.
    return {};
}

}  // namespace orlo
