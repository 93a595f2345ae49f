// Measurement helpers for the filter tests: the response of a rendered
// impulse response at any frequency, and the response of a closed-form
// transfer function given as polynomials in z^-1.
#pragma once

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace orlo::test {

using Complex = std::complex<double>;

// Radians per sample of a frequency in Hz at a rate.
inline double radians(double hz, double rate) {
    return 2.0 * std::numbers::pi * hz / rate;
}

inline double decibels(double gain) {
    return 20.0 * std::log10(gain);
}

// Discrete-time Fourier transform of an impulse response at w radians per sample.
inline Complex responseOf(const std::vector<float>& h, double w) {
    Complex sum = 0.0;
    const Complex step = std::polar(1.0, -w);
    Complex z = 1.0;
    for (float v : h) {
        sum += static_cast<double>(v) * z;
        z *= step;
    }
    return sum;
}

inline double gainOf(const std::vector<float>& h, double w) {
    return std::abs(responseOf(h, w));
}

// A polynomial in z^-1 (coefficient n multiplies z^-n) at z = e^(jw).
inline Complex polynomial(const std::vector<double>& c, double w) {
    Complex sum = 0.0;
    for (std::size_t n = 0; n < c.size(); ++n) sum += c[n] * std::polar(1.0, -w * n);
    return sum;
}

// The frequency (radians per sample) between lo and hi where the measured
// gain crosses `level` (linear), found by bisection; the gain must be above
// the level at one end and below it at the other.
template <class Gain>
double crossing(Gain gain, double lo, double hi, double level) {
    const bool fallsWithFrequency = gain(lo) > level;
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (lo + hi);
        if ((gain(mid) > level) == fallsWithFrequency) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return 0.5 * (lo + hi);
}

// Period in samples of the strongest spectral peak within +-3 % of an
// expected period (Hann-windowed transform in 0.02 % steps).
inline double periodBySpectrum(std::vector<float> x, double expected) {
    const double n = static_cast<double>(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        x[i] *= static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / n));
    }
    double best = expected;
    double bestMagnitude = 0.0;
    for (double p = expected * 0.97; p < expected * 1.03; p *= 1.0002) {
        const double magnitude = gainOf(x, 2.0 * std::numbers::pi / p);
        if (magnitude > bestMagnitude) {
            bestMagnitude = magnitude;
            best = p;
        }
    }
    return best;
}

}  // namespace orlo::test
