// WaveRecipeData: the measured harmonic tables of the vocal waves and the
// fixed per-harmonic phase table shared by the additive waves and the
// spectrum oscillator's "Phase" setting. Pure constant data.
#pragma once

#include <array>
#include <cstdint>

namespace orlo {

struct WaveRecipeData {
    // Number of harmonics the phase table covers (harmonics 1..255).
    static constexpr int kPhaseCount = 255;

    // "VocFilter": level of harmonics 1..60 in dB.
    static const std::array<float, 60> kVocFilterDb;
    // "Vocal A".."Vocal U": linear amplitudes of harmonics 1..n.
    static const std::array<float, 47> kVocalA;
    static const std::array<float, 26> kVocalE;
    static const std::array<float, 29> kVocalI;
    static const std::array<float, 26> kVocalO;
    static const std::array<float, 23> kVocalU;

    // Phase of harmonic k (index k - 1) in 1/512 of its own cycle, 0..511.
    static const std::array<std::uint16_t, kPhaseCount> kPartialPhases;
};

}  // namespace orlo
