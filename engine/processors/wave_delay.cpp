#include "engine/processors/wave_delay.h"

#include <algorithm>
#include <bit>

#include "engine/tables/wave_delay_tables.h"

namespace orlo {

float WaveDelay::lengthFor(float pitch, float damping) {
    const float length = WaveDelayTables::instance().length(pitch) - damping;
    // At least one sample behind the write position, and never past the line
    // (also for a pitch that is not a number).
    constexpr float kLongest = static_cast<float>(WaveDelayTables::kLongestLength);
    return length >= 1.0f ? std::min(length, kLongest) : (length < 1.0f ? 1.0f : kLongest);
}

float WaveDelay::dampingFor(float cutoff, int sampleDivide) {
    const float o = kDivisionOffset * static_cast<float>(sampleDivide);
    return 1.0f - WaveDelayTables::instance().decay(cutoff + o);
}

float WaveDelay::feedbackLevelFor(float feedback, int sampleDivide) {
    const WaveDelayTables& t = WaveDelayTables::instance();
    const float o = kDivisionOffset * static_cast<float>(sampleDivide);
    const float level = feedback >= 0.0f ? t.decay(feedback + o) : -t.decay(-feedback + o);
    return std::clamp(level, -1.0f, 1.0f);
}

void WaveDelay::Start(float pitch) {
    length_.Reset(lengthFor(pitch, damping_.target()));
    previous_ = 0.0f;
}

// The damping, the length (which also reads the damping) and the feedback
// level are computed again only when their inputs changed.
void WaveDelay::Control(const WaveDelayControl& c, int rampShift) {
    const std::uint32_t cutoff = std::bit_cast<std::uint32_t>(c.cutoff);
    const std::uint32_t pitch = std::bit_cast<std::uint32_t>(c.pitch);
    const std::uint32_t feedback = std::bit_cast<std::uint32_t>(c.feedback);
    LastTargets& m = last_;
    const bool newDivide = !m.valid || m.sampleDivide != c.sampleDivide;
    const bool newDamping = newDivide || m.cutoff != cutoff;
    if (newDamping) m.damping = dampingFor(c.cutoff, c.sampleDivide);
    if (newDamping || m.pitch != pitch) m.length = lengthFor(c.pitch, m.damping);
    if (newDivide || m.feedback != feedback) {
        m.feedbackLevel = feedbackLevelFor(c.feedback, c.sampleDivide);
    }
    m.valid = true;
    m.sampleDivide = c.sampleDivide;
    m.cutoff = cutoff;
    m.pitch = pitch;
    m.feedback = feedback;
    damping_.Start(m.damping, rampShift);
    length_.Start(m.length, rampShift);
    levelA_.Start(c.level, rampShift);
    levelB_.Start(m.feedbackLevel, rampShift);
    limit_ = c.limit;
}

}  // namespace orlo
