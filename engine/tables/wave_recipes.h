// WaveRecipes: what each of the 64 oscillator waves is made of. The five basic
// waves have a naive (non band-limited) form and a Fourier series; the other
// 59 are additive: a signed amplitude and a phase per harmonic. The wavetable
// build reads only these recipes.
#pragma once

namespace orlo {

// Wave numbers in the order of the "Waveform" value menu.
enum WaveId : int {
    kWaveSawtooth = 0,
    kWaveParabolic = 1,
    kWaveSquare = 2,
    kWaveTriangle = 3,
    kWaveSine = 4,
    kWaveFormant1 = 5,  // .. "Formant 12" = 16
    kWaveVocSource = 17,
    kWaveVocFilter = 18,
    kWaveVocalA = 19,
    kWaveVocalE = 20,
    kWaveVocalI = 21,
    kWaveVocalO = 22,
    kWaveVocalU = 23,
    kWaveAdd3 = 24,
    kWaveAdd5 = 25,
    kWaveOctave = 26,
    kWaveQuint = 27,
    kWavePrime1 = 28,
    kWavePrime2 = 29,
    kWaveNotPrime = 30,
    kWaveResoPulse1 = 31,  // .. "ResoPulse12" = 42
    kWaveSlope1 = 43,      // .. "Slope 12" = 54
    kWaveNegSlope1 = 55,   // .. "NegSlope 9" = 63
    kWaveCount = 64,
};

class WaveRecipes {
  public:
    // Highest harmonic any wave uses (the table holds 512 points per cycle).
    static constexpr int kMaxHarmonic = 255;

    // True for the five basic waves, whose level 0 is the naive waveform.
    static bool hasNaiveForm(int wave) { return wave >= kWaveSawtooth && wave <= kWaveSine; }

    // Naive form of a basic wave at t in cycles [0, 1]. At a jump, `fromLeft`
    // selects the value just before t (used for the end point of a segment).
    // Sawtooth: falling ramp +-0.998; Parabolic: peaks +0.334 / -0.666;
    // Square: +0.75 then -0.75; Triangle: -1 at t = 0 rising to +1 at t = 0.5.
    static double naive(int wave, double t, bool fromLeft);

    // Signed amplitude of harmonic k (1 = fundamental) before normalisation;
    // 0 for harmonics the wave does not contain.
    static double amplitude(int wave, int k);

    // Phase of harmonic k in 1/512 of its own cycle: the harmonic is
    // amplitude * sin(2 pi (k t + phase / 512)).
    static int phase(int wave, int k);

    static bool isPrime(int n);
};

}  // namespace orlo
