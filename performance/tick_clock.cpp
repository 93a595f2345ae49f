/*
 * Tick times are computed from an anchor. A tempo or sample-rate change first fixes the current
 * tick's unswung time as the new anchor, then rescales samples per tick, so ticks already counted
 * keep their times. takeDueTick compares the samples counted with the swung time of the next tick.
 */
#include "performance/tick_clock.h"

#include <algorithm>
#include <cmath>

namespace orlo {
namespace {

// 0 on the beat, 1 on the off-beat eighth, linear in between.
double offBeatWeight(int64_t tick) {
    const int phase = static_cast<int>(tick % TickClock::kTicksPerQuarter);
    const int half = TickClock::kTicksPerQuarter / 2;
    // Example: tick 24 has phase 24 and weight 0.5, tick 72 gives 96 - 72 = 24 and also 0.5, and
    // tick 48 gives 1.
    return (phase <= half ? phase : TickClock::kTicksPerQuarter - phase) / double(half);
}

}  // namespace

void TickClock::reset() {
    samples_ = 0.0;
    tick_ = 0;
    anchorTick_ = 0;
    anchorTime_ = 0.0;
    samplesPerTick_ = sampleRate_ * 60.0 / (tempo_ * kTicksPerQuarter);
}

void TickClock::setSampleRate(double rate) {
    if (!(rate > 0.0) || !std::isfinite(rate) || rate == sampleRate_) return;
    reanchor();
    sampleRate_ = rate;
    samplesPerTick_ = sampleRate_ * 60.0 / (tempo_ * kTicksPerQuarter);
}

void TickClock::setTempo(double beatsPerMinute) {
    if (!(beatsPerMinute > 0.0) || !std::isfinite(beatsPerMinute) || beatsPerMinute == tempo_)
        return;
    reanchor();
    tempo_ = beatsPerMinute;
    samplesPerTick_ = sampleRate_ * 60.0 / (tempo_ * kTicksPerQuarter);
}

void TickClock::setSwing(double percent) {
    if (!std::isfinite(percent)) return;
    swing_ = std::clamp(percent, -kLargestSwing, kLargestSwing);
}

// The current tick keeps its unswung time; later ticks count from it.
void TickClock::reanchor() {
    anchorTime_ += static_cast<double>(tick_ - anchorTick_) * samplesPerTick_;
    anchorTick_ = tick_;
}

double TickClock::tickTime(int64_t n) const {
    const double straight = anchorTime_ + static_cast<double>(n - anchorTick_) * samplesPerTick_;
    if (swing_ == 0.0) return straight;
    // Example at 120 bpm and 44100 Hz: samples per tick is 229.6875. Swing 50 on tick 48 adds 0.5
    // x 16 x 229.6875 = 1837.5 samples.
    return straight + swing_ / 100.0 * kSwingShiftTicks * samplesPerTick_ * offBeatWeight(n);
}

bool TickClock::takeDueTick() {
    if (samples_ < tickTime(tick_ + 1)) return false;
    ++tick_;
    return true;
}

}  // namespace orlo
