// Control-rate side of the sub-oscillator.
#include "engine/sources/sub_oscillator.h"

#include <limits>

namespace orlo {

namespace {

// Pulse width in 1/512 of a period: round(256 x (WM1 + 1)), limited to the
// whole period (0..512) so that a modulated WM1 outside -1..1 (or NaN) still
// gives width thresholds between 0 and the period.
std::uint32_t widthFactor(float wm1) {
    const float width = 256.0f * (wm1 + 1.0f);
    if (!(width > 0.0f)) return 0;
    if (width >= 512.0f) return 512;
    return static_cast<std::uint32_t>(width + 0.5f);
}

}  // namespace

void SubOscillator::Init() {
    count_.fill(0);
    offset_ = -1.0f;
    Silence();
}

void SubOscillator::Reset() {
    count_.fill(0);
}

void SubOscillator::Silence() {
    period_.fill(std::numeric_limits<std::uint32_t>::max());
    width_.fill(std::numeric_limits<std::uint32_t>::max());
}

void SubOscillator::Control(std::uint32_t osc1Increment, float wm1) {
    offset_ = wm1 - 1.0f;
    if (osc1Increment == 0) {
        Silence();
        return;
    }
    // Samples per half period of oscillator 1 (its phase spans 2^25).
    const std::uint32_t half = (1u << 24) / osc1Increment;
    const auto width =
        static_cast<std::uint32_t>((static_cast<std::uint64_t>(half) * widthFactor(wm1)) >> 9);
    for (int k = 0; k < kDividers; ++k) {
        period_[k] = static_cast<std::uint32_t>(k + 1) * half;
        width_[k] = static_cast<std::uint32_t>(k + 1) * width;
    }
}

}  // namespace orlo
