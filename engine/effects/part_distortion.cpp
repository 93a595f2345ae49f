#include "engine/effects/part_distortion.h"

#include <algorithm>

namespace orlo {

PartDistortion::PartDistortion()
    : hardCurve_((SoftClipTables::init(), SoftClipTables::instance()[SoftClip::D])),
      curves_((DistortionTables::init(), DistortionTables::instance())) {}

void PartDistortion::Clear() {
    low_ = 0.0f;
    high_ = 0.0f;
    highInput_ = 0.0f;
    dc_ = 0.0f;
}

// The low-pass has unity gain at 0 Hz (1 + p); the high-pass
// y = a y_prev + g (x - x_prev) with pole a = -p has unity gain at the top of
// the band with g = (1 + a) / 2.
void PartDistortion::Control(const Settings& s) {
    type_ = s.type;
    const float p = std::clamp(s.cutoffFeedback, -0.9999f, 0.0f);
    drive_.Start(s.drive, kEffectRampShift);
    compensation_.Start(compensation(s.drive), kEffectRampShift);
    feedback_.Start(p, kEffectRampShift);
    lowGain_.Start((1.0f + p) * s.level, kEffectRampShift);
    highGain_.Start(0.5f * (1.0f - p) * s.level, kEffectRampShift);
    tone_.Start(s.tone, kEffectRampShift);
}

}  // namespace orlo
