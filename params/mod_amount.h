// Modulation-amount converters: turn the amount byte of a modulation slot
// (64 = no modulation) into the depth the engine applies and the text the
// editor and host show. The converter depends on the slot's destination
// (menu 120) and source (menu 110).
#pragma once

#include <cstdint>

#include "params/mod_destination.h"
#include "params/value_text.h"

namespace orlo {

enum class ModConverter : std::uint8_t {
    Linear,
    Linear16,   // shown x16 (FM amounts)
    Square,     // r^2 with the sign of the amount
    PerOctave,  // key-tracking sources on generic destinations
    PerOctave16,
    LevelDb,  // levels: 60 dB per unit
    LevelDbPerOctave,
    TimeFactor,  // envelope times: factor 2^(17 r)
    TimeFactorPerOctave,
    PitchSteps,  // octaves:semitones:cents in musical steps
    PitchStepsPerOctave,
    PitchSquare,  // cutoffs: quadratic amount in octaves
    PitchSquarePerOctave,
};

inline constexpr int kModSourceCount = 21;  // menu 110 values 0..20

// Depth for the engine. Level-dB converters also hand a second value: -depth
// when the depth is positive, else 0.
struct ModDepth {
    float depth = 0.0f;
    float second = 0.0f;
};

struct ModAmount {
    // Converter of a (destination, source) pair; pairs outside the table
    // (values a record may hold but no menu offers) use Linear.
    static ModConverter converterFor(int destination, int source);

    // Depth for amount byte x (0..127, 64 = none); writes the text when text is given.
    static ModDepth convert(ModConverter kind, int amount, ValueText* text = nullptr);
};

}  // namespace orlo
