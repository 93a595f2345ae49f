#include "engine/effects/part_chorus.h"

namespace orlo {

PartChorus::PartChorus() : lfo_((ChorusLfoTables::init(), ChorusLfoTables::instance())) {}

void PartChorus::Clear() {
    for (Line& line : lines_) line.fill(0.0f);
    stages_.fill(0.0f);
    phaserOut_ = 0.0f;
}

// The LFOs run at rates R, R + s, R - s and R + 2s; LFO k aims its delay at
// (sine_k * depth * delay + delay) * 2047 samples.
void PartChorus::Control(const Settings& s) {
    type_ = s.type;
    const float rates[kLines] = {s.rate, s.rate + s.spread, s.rate - s.spread,
                                 s.rate + 2.0f * s.spread};
    for (int k = 0; k < kLines; ++k) {
        phases_[k] = (phases_[k] + lfo_.increment(rates[k])) & ChorusLfoTables::kPhaseMask;
        const float sine = lfo_.sine(phases_[k]);
        delays_[k].Start((sine * s.depth * s.delay + s.delay) * kDelayScale, kEffectRampShift);
    }
    feedback_.Start(s.feedback, kEffectRampShift);
    level_.Start(s.level, kEffectRampShift);
}

}  // namespace orlo
