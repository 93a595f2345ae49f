// Where the host's next bar starts, from its time information.
#pragma once

#include <cstdint>

#include "platform/vst2/aeffect.h"

namespace orlo {

// Samples from the current position to the start of the next bar. Missing
// fields fall back to 120 beats per minute, bar start 0, position 0 and 4/4.
// A position exactly on a bar start answers 0.
int64_t samplesToNextBar(const vst2::VstTimeInfo& time);

}  // namespace orlo
