#include "engine/effects/part_delay.h"

#include <algorithm>
#include <cmath>

#include "engine/dsp/one_pole.h"

namespace orlo {
namespace {

int withinLine(double samples) {
    if (!(samples >= 1.0)) return 1;  // also NaN
    return static_cast<int>(
        std::min(std::round(samples), static_cast<double>(PartDelay::kLongest)));
}

}  // namespace

int PartDelay::freeLength(float share) {
    return withinLine(static_cast<double>(share) * kLineLength + 1.0);
}

// A note longer than the line (slow tempos) keeps the longest length the line
// holds instead of wrapping round to an unrelated short one.
int PartDelay::syncedLength(float ticks, double samplesPerTick) {
    return withinLine(static_cast<double>(ticks) * samplesPerTick);
}

void PartDelay::Clear() {
    left_.fill(0.0f);
    right_.fill(0.0f);
    tapLeft_ = 0.0f;
    tapRight_ = 0.0f;
}

void PartDelay::Control(const Settings& s) {
    type_ = s.type;
    lengthLeft_ = std::clamp(s.lengthLeft, 1, kLongest);
    lengthRight_ = std::clamp(s.lengthRight, 1, kLongest);
    const OnePole tap = OnePole::fromFeedback(std::clamp(s.tapFeedback, -0.9999f, 0.0f));
    tapGain_ = tap.gain;
    tapFeedback_ = tap.feedback;
    feedback_.Start(s.feedback, kEffectRampShift);
    level_.Start(s.level, kEffectRampShift);
}

}  // namespace orlo
