// Control-rate side of the wavetable oscillator.
#include "engine/sources/wavetable_oscillator.h"

#include <bit>

namespace orlo {

void WavetableOscillator::Init(const Wavetables& tables) {
    // Must precede rememberPitch, which reads the increment through tables_.
    tables_ = &tables;
    wave_ = &tables.wave(0);
    levelIndex_ = 0;
    level_ = &wave_->levels[0];
    wmOn_ = false;
    rememberPitch(0.0f);
    Reset();
}

void WavetableOscillator::rememberPitch(float pitch) {
    lastPitchBits_ = std::bit_cast<std::uint32_t>(pitch);
    lastIncrement_ = tables_->oscillatorIncrement(pitch);
    lastLevelIndex_ = Wavetables::levelForIncrement(lastIncrement_);
}

void WavetableOscillator::Reset() {
    phase_ = 0;
    increment_.Reset();
    wm_.Reset();
    depth_.Reset();
}

void WavetableOscillator::Control(const OscillatorControl& control, int rampShift) {
    if (control.wave != nullptr) wave_ = control.wave;
    // Compares bit patterns, so 0.0 and -0.0 count as different, while a repeated NaN reuses the
    // cached result.
    if (std::bit_cast<std::uint32_t>(control.pitch) != lastPitchBits_) rememberPitch(control.pitch);
    // The ramp runs from the current increment, so a pitch change glides across the sub-block.
    increment_.Start(lastIncrement_, rampShift);
    levelIndex_ = lastLevelIndex_;
    level_ = &wave_->levels[levelIndex_];
    wmOn_ = control.wmOn;
    wm_.Start(wmOffsetFor(control.wmAmount), rampShift);
    depth_.Start(fmDepthFor(control.fmIndex), rampShift);
}

std::uint32_t WavetableOscillator::wmOffsetFor(float wmAmount) {
    // Amount 0 gives 2^24 steps, half of the 2^25 cycle; -1 and +1 fall outside and are limited to
    // kWmMin and kWmMax.
    float steps = 16777216.0f * (wmAmount + 1.0f);
    if (!(steps > static_cast<float>(kWmMin))) return kWmMin;  // also a NaN amount
    if (steps > static_cast<float>(kWmMax)) return kWmMax;
    return static_cast<std::uint32_t>(steps + 0.5f);
}

float WavetableOscillator::fmDepthFor(float fmIndex) {
    const float depth = fmIndex * kFmDepthPerIndex;
    // Also turns a NaN index into 0, since the comparison fails.
    return depth > 0.0f ? depth : 0.0f;
}

}  // namespace orlo
