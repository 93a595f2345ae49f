// OnePole: the coefficients of the effects' one-pole filters. The low-pass
// runs y = x * gain - y_prev * feedback with a negative feedback and
// gain = 1 + feedback (unity at 0 Hz); the tone stage's high-pass uses the
// same pole. Frequencies map at the 44100 Hz reference rate.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orlo {

struct OnePole {
    // Above this frequency (Hz) the filter is bypassed: gain 1, feedback 0.
    static constexpr double kBypassHz = 22000.0;
    static constexpr double kReferenceRate = 44100.0;

    float gain = 1.0f;
    float feedback = 0.0f;  // -1 < feedback <= 0

    // t = 2 - cos(2 pi f / 44100), feedback = sqrt(t^2 - 1) - t.
    static OnePole fromFrequency(double hz) {
        if (!(hz <= kBypassHz)) return {};
        const double t =
            2.0 - std::cos(2.0 * std::numbers::pi * std::max(hz, 0.0) / kReferenceRate);
        return fromFeedback(static_cast<float>(std::sqrt(t * t - 1.0) - t));
    }
    // The pair belonging to a stored feedback coefficient.
    static OnePole fromFeedback(float feedback) { return {1.0f + feedback, feedback}; }
};

}  // namespace orlo
