// The effects' control period: values computed once per sub-block reach the
// per-sample code as linear ramps (ValueRamp) across its 32 samples.
#pragma once

#include "engine/dsp/engine_config.h"

namespace orlo {

inline constexpr int kEffectRampShift = 5;
static_assert((1u << kEffectRampShift) == kBlockSize);

// Added to effect outputs that feed back or decay, so that no memory sinks
// into denormal numbers.
inline constexpr float kEffectBias = 1e-13f;

}  // namespace orlo
