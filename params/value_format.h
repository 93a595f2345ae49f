// Value formatting shared by the display texts: the unit formatter for
// frequencies and times, fine-tune cents, the pitch unit's frequency and the
// tempo-synced note lengths.
#pragma once

#include <array>

#include "params/value_text.h"

namespace orlo {

enum class UnitKind { Frequency, Time };

// A tempo-synced note length: its name (padded to seven characters) and its
// length in sequencer ticks (96 per quarter note).
struct TempoLength {
    const char* name;
    int ticks;
};

inline constexpr int kTempoLengthCount = 24;

struct ValueFormat {
    // Frequency in Hz as "20.48 kHz", " 440 Hz" etc., time in seconds as
    // "91.1 s", " 0.0 ms" etc.; the range is chosen by the absolute value.
    static ValueText unit(double value, UnitKind kind);

    // A 0..100 fine-tune byte (50 = centre) as cents: (b - 50)^2 / 50, negative below 50.
    static double cents(int byte);
    static ValueText centsText(int byte);

    // Pitch unit: 1.0 = 16 octaves; 0.6470571 is 440 Hz.
    static double pitchToFrequency(double pitch);

    // The 24 tempo-synced lengths; any index outside 0..23 gives "1/16   " (24 ticks).
    static TempoLength tempoLength(int index);
    // Index of a real position: trunc(x + 0.4).
    static int tempoIndex(double x);
    static const std::array<TempoLength, kTempoLengthCount>& tempoLengths();
};

}  // namespace orlo
