// PeakMeter: a level meter fed once per sample with a squared value. The
// audio thread keeps the largest square and publishes its root every 100
// sub-blocks; any thread reads the published reading, or its display value.
#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>

namespace orlo {

class PeakMeter {
  public:
    // [audio thread]
    void feed(float square) { peakSquare_ = std::max(peakSquare_, square); }
    // [audio thread] Publishes sqrt(largest square) x scale and starts over.
    void publish(float scale) {
        reading_.store(std::sqrt(peakSquare_) * scale, std::memory_order_relaxed);
        peakSquare_ = 0.0f;
    }
    void clear() {
        peakSquare_ = 0.0f;
        reading_.store(0.0f, std::memory_order_relaxed);
    }

    // [any thread] The last published reading (linear amplitude).
    float reading() const { return reading_.load(std::memory_order_relaxed); }
    // [any thread] The reading on the meters' display scale 0..1.
    float display() const { return displayValue(reading()); }

    // A reading m as the meters show it: ((20 log10 m + 64) / 64)^2, so 0 dB
    // is full scale and -64 dB the bottom; 0 for m <= 0.001 (-60 dB).
    static float displayValue(float m) {
        if (!(m > 0.001f)) return 0.0f;
        const float v = (20.0f * std::log10(m) + 64.0f) / 64.0f;
        return std::clamp(v * v, 0.0f, 1.0f);
    }

  private:
    float peakSquare_ = 0.0f;
    std::atomic<float> reading_{0.0f};
};

}  // namespace orlo
