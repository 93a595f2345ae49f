// Harmonic recipes of the oscillator waves.
#include "engine/tables/wave_recipes.h"

#include <cmath>
#include <cstddef>
#include <numbers>

#include "engine/tables/wave_recipe_data.h"

namespace orlo {

namespace {

// Quarter cycle in phase units: turns the sine of a harmonic into a cosine.
constexpr int kCosinePhase = 128;

// Looks up harmonic k in a 1-based table: k = 1 reads entry 0, and any k outside 1..N gives 0
// instead of reading past either end.
template <std::size_t N>
double tableAmplitude(const std::array<float, N>& table, int k) {
    return k >= 1 && k <= static_cast<int>(N) ? table[k - 1] : 0.0;
}

// Converts a level in dB to an amplitude ratio: 0 dB gives 1, -20 dB gives 0.1.
double decibels(double db) {
    return std::pow(10.0, db / 20.0);
}

// "VocSource": 0, -12, -13, -15 dB, then -2 dB per harmonic to -31 dB at 12,
// -32..-34 dB at 13..15, then -0.5 dB per harmonic from -34.5 dB at 16 to -66 dB at 79.
double vocSource(int k) {
    if (k < 1 || k > 79) return 0.0;
    static constexpr double kFirst[4] = {0.0, -12.0, -13.0, -15.0};
    if (k <= 4) return decibels(kFirst[k - 1]);
    // Traced: k = 8 gives -15 - 2 * 4 = -23 dB, about 0.071.
    if (k <= 12) return decibels(-15.0 - 2.0 * (k - 4));
    if (k <= 15) return decibels(-19.0 - k);
    return decibels(-34.5 - 0.5 * (k - 16));
}

// "Formant n": the pair of harmonics n - 1 and n at full level, neighbours at
// 1/3, 1/5, ... of it; negative below the pair.
double formant(int n, int k) {
    // d is the distance from the nearer harmonic of the pair. For n = 5: k = 4 and k = 5 give d =
    // 0 (amplitudes -1 and +1), k = 3 gives -1/3, and k = 7 gives +1/5. Every k in range gets a
    // nonzero amplitude. For n = 1 no k is at or below 0, so all amplitudes are positive and d = k
    // - 1.
    const int d = k <= n - 1 ? n - 1 - k : k - n;
    const double a = 1.0 / (2.0 * d + 1.0);
    return k <= n - 1 ? -a : a;
}

bool isPowerOfTwo(int k) {
    // Clearing the lowest set bit leaves zero only when exactly one bit is set. The k > 0 test
    // keeps 0 and negative numbers out.
    return k > 0 && (k & (k - 1)) == 0;
}

double partialWave(int wave, int k) {
    // Each case keeps a fixed set of harmonics. Add3 keeps 1, 4, 7, ... and Add5 keeps 1, 5, 9,
    // ..., both at 1/sqrt(k). Octave keeps 1, 2, 4, ... 128. Quint keeps the fundamental at 0.5,
    // then 3, 6, 12, ... 96 at 1/sqrt(k - 2), so k = 3 gives 1 and k = 6 gives 0.5.
    switch (wave) {
        case kWaveAdd3:
            return (k - 1) % 3 == 0 ? 1.0 / std::sqrt(k) : 0.0;
        case kWaveAdd5:
            return (k - 1) % 4 == 0 ? 1.0 / std::sqrt(k) : 0.0;
        case kWaveOctave:
            return isPowerOfTwo(k) && k <= 128 ? 1.0 / std::sqrt(k) : 0.0;
        case kWaveQuint:
            if (k == 1) return 0.5;
            return (k % 3 == 0 && isPowerOfTwo(k / 3) && k <= 96) ? 1.0 / std::sqrt(k - 2.0) : 0.0;
        case kWavePrime1:
            for (int p : {3, 7, 9, 11, 13, 17, 19, 23, 29}) {
                if (k == p) return 1.0;
            }
            return 0.0;
        case kWavePrime2:
            // Prime2 keeps 9 and the primes 3..127 at sqrt(3 / k), so k = 3 gives 1. NotPrime
            // keeps the fundamental and the composites 4..127 other than 9 at 1/k.
            return (k == 9 || (k >= 3 && k <= 127 && WaveRecipes::isPrime(k))) ? std::sqrt(3.0 / k)
                                                                               : 0.0;
        case kWaveNotPrime:
            if (k == 1) return 1.0;
            return (k >= 4 && k <= 127 && k != 9 && !WaveRecipes::isPrime(k)) ? 1.0 / k : 0.0;
        default:
            return 0.0;
    }
}

double basicWave(int wave, int k) {
    // The Fourier series of the basic waves. Parabolic and triangle use negative terms because
    // phase() gives them a quarter-cycle shift, which turns them into cosine terms. The default
    // case, the sine, keeps only k = 1.
    const bool odd = (k & 1) != 0;
    switch (wave) {
        case kWaveSawtooth:
            return 1.0 / k;
        case kWaveParabolic:
            return -1.0 / (static_cast<double>(k) * k);
        case kWaveSquare:
            return odd ? 1.0 / k : 0.0;
        case kWaveTriangle:
            return odd ? -1.0 / (static_cast<double>(k) * k) : 0.0;
        default:
            return k == 1 ? 1.0 : 0.0;
    }
}

double vocalWave(int wave, int k) {
    switch (wave) {
        case kWaveVocSource:
            return vocSource(k);
        case kWaveVocFilter:
            // The filter table holds 60 dB values, so harmonics above 60 are silent. The default
            // case is reached only by VocalU, because amplitude() passes only waves 17..23 here.
            return k >= 1 && k <= 60 ? decibels(WaveRecipeData::kVocFilterDb[k - 1]) : 0.0;
        case kWaveVocalA:
            return tableAmplitude(WaveRecipeData::kVocalA, k);
        case kWaveVocalE:
            return tableAmplitude(WaveRecipeData::kVocalE, k);
        case kWaveVocalI:
            return tableAmplitude(WaveRecipeData::kVocalI, k);
        case kWaveVocalO:
            return tableAmplitude(WaveRecipeData::kVocalO, k);
        default:
            return tableAmplitude(WaveRecipeData::kVocalU, k);
    }
}

}  // namespace

bool WaveRecipes::isPrime(int n) {
    // Trial division up to the square root. For example, 9 fails at d = 3, and 2 and 3 pass with
    // no divisor tried.
    if (n < 2) return false;
    for (int d = 2; d * d <= n; ++d) {
        if (n % d == 0) return false;
    }
    return true;
}

double WaveRecipes::naive(int wave, double t, bool fromLeft) {
    switch (wave) {
        case kWaveSawtooth:
            return 0.998 * (1.0 - 2.0 * t);
        case kWaveParabolic:
            return 4.0 * t * (1.0 - t) - 0.666;
        case kWaveSquare: {
            // At the jump at t = 0.5, fromLeft = true still returns +0.75, the value just before
            // the jump. At t = 0 or 1, fromLeft = true returns -0.75 (the end of the previous
            // cycle) and false returns +0.75 (the start of the next).
            const bool firstHalf = fromLeft ? (t > 0.0 && t <= 0.5) : (t < 0.5 || t >= 1.0);
            return firstHalf ? 0.75 : -0.75;
        }
        case kWaveTriangle:
            // Rises from -1 at t = 0 to +1 at t = 0.5 and falls back to -1 at t = 1, so the
            // cycle's ends meet.
            return t <= 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t;
        default:
            return std::sin(2.0 * std::numbers::pi * t);
    }
}

double WaveRecipes::amplitude(int wave, int k) {
    // Each test below checks only an upper bound, so the tests must stay in WaveId order to pick
    // the right group.
    if (k < 1 || k > kMaxHarmonic) return 0.0;
    if (wave <= kWaveSine) return basicWave(wave, k);
    if (wave < kWaveVocSource) return formant(wave - kWaveFormant1 + 1, k);
    if (wave < kWaveAdd3) return vocalWave(wave, k);
    if (wave < kWaveResoPulse1) return partialWave(wave, k);
    if (wave < kWaveSlope1) {
        const int n = wave - kWaveResoPulse1 + 1;
        // With n = 1..12 the peak is at k = n, giving 0.2 + 0.8 = 1. k = n + 1 gives about 0.467,
        // k = n - 1 gives -0.6, and harmonics far from n tend toward 0.2.
        return 0.2 + 0.4 / (k - n + 0.5);
    }
    if (wave < kWaveNegSlope1) {
        const int n = wave - kWaveSlope1 + 1;
        // Each harmonic falls by the ratio (12 - n) / 11. n = 1 gives ratio 1, so all harmonics
        // are equal. n = 12 gives 0^(k-1), so only the fundamental is left.
        return std::pow((12.0 - n) / 11.0, k - 1);
    }
    if (wave < kWaveCount) {
        // The peak p is 3, 5, ... 19 for NegSlope 1..9. Below p the level grows by 1.4 per
        // harmonic and above it falls by 0.95. For p = 3: k = 1 gives about 0.51, k = 3 gives 1
        // and k = 4 gives 0.95.
        const int p = 2 * (wave - kWaveNegSlope1 + 1) + 1;
        return k < p ? std::pow(1.4, -(p - k)) : std::pow(0.95, k - p);
    }
    return 0.0;
}

int WaveRecipes::phase(int wave, int k) {
    // This check comes before the range check, so these two waves get the quarter-cycle phase for
    // any k. Other waves below VocSource have zero phase. All later waves share one phase per
    // harmonic number, taken from kPartialPhases.
    if (wave == kWaveParabolic || wave == kWaveTriangle) return kCosinePhase;
    if (wave < kWaveVocSource || k < 1 || k > kMaxHarmonic) return 0;
    return WaveRecipeData::kPartialPhases[k - 1];
}

}  // namespace orlo
