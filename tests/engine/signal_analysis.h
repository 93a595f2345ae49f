// Small measurement helpers for the oscillator tests: harmonic amplitudes of
// one tabulated cycle, and the frequency of a rendered signal.
#pragma once

#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <vector>

namespace orlo::test {

// In-place radix-2 FFT; the size must be a power of two.
inline void fft(std::vector<std::complex<double>>& x) {
    const std::size_t n = x.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(x[i], x[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2.0 * std::numbers::pi / static_cast<double>(len);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0, 0.0);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const auto u = x[i + k];
                const auto v = x[i + k + len / 2] * w;
                x[i + k] = u + v;
                x[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

// Complex Fourier coefficients of one cycle given as N points (N a power of
// two): entry k is harmonic k scaled so that a sin(2 pi k t + phi) gives
// magnitude a and argument phi - pi/2.
inline std::vector<std::complex<double>> harmonics(const std::vector<double>& cycle) {
    std::vector<std::complex<double>> x(cycle.begin(), cycle.end());
    fft(x);
    const double scale = 2.0 / static_cast<double>(cycle.size());
    std::vector<std::complex<double>> out(cycle.size() / 2);
    for (std::size_t k = 0; k < out.size(); ++k) out[k] = x[k] * scale;
    return out;
}

// Frequency in Hz from the falling zero crossings of a signal (mean removed),
// located with linear interpolation between samples.
inline double frequencyByCrossings(const std::vector<float>& signal, double sampleRate) {
    double mean = 0.0;
    for (float v : signal) mean += v;
    mean /= static_cast<double>(signal.size());
    double first = -1.0;
    double last = -1.0;
    int count = 0;
    for (std::size_t i = 0; i + 1 < signal.size(); ++i) {
        const double a = signal[i] - mean;
        const double b = signal[i + 1] - mean;
        if (a > 0.0 && b <= 0.0) {
            const double t = static_cast<double>(i) + a / (a - b);
            if (first < 0.0) first = t;
            last = t;
            ++count;
        }
    }
    if (count < 2) return 0.0;
    return (count - 1) * sampleRate / (last - first);
}

inline double rms(const std::vector<float>& signal) {
    double sum = 0.0;
    for (float v : signal) sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(signal.size()));
}

}  // namespace orlo::test
