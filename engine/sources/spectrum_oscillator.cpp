// Control-rate side of the spectrum oscillator.
#include "engine/sources/spectrum_oscillator.h"

#include <cmath>

namespace orlo {

void SpectrumOscillator::Init(const Wavetables& tables) {
    tables_ = &tables;
    running_ = 1;
    Reset();
}

void SpectrumOscillator::Reset() {
    for (Sub& sub : subs_) {
        sub.phase = 0;
        sub.increment.Reset();
        sub.fading = false;
        sub.weight = 0.0f;
        sub.weightStep = 0.0f;
    }
    morph_.Reset();
    evaluateLevels_ = true;
    fresh_ = true;
}

int SpectrumOscillator::levelFor(float pitch, float spectrum) {
    const float x = 128.0f * ((pitch - 1.0f) * spectrum + 1.0f - 0.4375f);
    if (!(x > 0.0f)) return 0;  // also a NaN input
    if (x >= 63.0f) return 63;
    return static_cast<int>(x);
}

void SpectrumOscillator::Control(const SpectrumControl& control, const SpectrumTable& set1,
                                 const SpectrumTable& set2, int rampShift) {
    const int mode = clampMode(control.mode);
    running_ = kRunning[mode];
    morph_.Start(control.morph, rampShift);
    for (int k = 0; k < kSubOscillators; ++k) {
        Sub& sub = subs_[k];
        const float pitch = control.pitch + kOffsets[mode][k] + control.detune * kDetune[k];
        sub.increment.Start(tables_->spectrumIncrement(pitch), rampShift);
        if (evaluateLevels_) ChooseLevel(sub, levelFor(pitch, control.spectrum), rampShift);
        sub.setA = &set1.level(sub.current);
        sub.setB = &set2.level(sub.current);
        sub.nextA = &set1.level(sub.next);
        sub.nextB = &set2.level(sub.next);
    }
    evaluateLevels_ = !evaluateLevels_;
    fresh_ = false;
}

// Level changes are looked at on every other sub-block. A change starts a
// crossfade from the current level to the new one whose weight grows by half
// the ramp step per sample, so it completes by the next look two sub-blocks later.
void SpectrumOscillator::ChooseLevel(Sub& sub, int level, int rampShift) {
    if (fresh_) {
        sub.current = level;
        sub.next = level;
        sub.fading = false;
        return;
    }
    sub.current = sub.next;
    sub.weight = 0.0f;
    sub.fading = level != sub.current;
    sub.next = level;
    sub.weightStep = 0.5f / static_cast<float>(1 << rampShift);
}

}  // namespace orlo
