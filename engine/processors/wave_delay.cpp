#include "engine/processors/wave_delay.h"

#include <algorithm>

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

void WaveDelay::Control(const WaveDelayControl& c, int rampShift) {
    const float d = dampingFor(c.cutoff, c.sampleDivide);
    damping_.Start(d, rampShift);
    length_.Start(lengthFor(c.pitch, d), rampShift);
    levelA_.Start(c.level, rampShift);
    levelB_.Start(feedbackLevelFor(c.feedback, c.sampleDivide), rampShift);
    limit_ = c.limit;
}

}  // namespace orlo
