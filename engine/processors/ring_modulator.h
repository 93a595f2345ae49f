// RingModulator: the product of two of the voice's sources.
#pragma once

#include "engine/dsp/voice_bus.h"

namespace orlo {

struct RingModulator {
    SourceSlot inputA = SourceSlot::Open;
    SourceSlot inputB = SourceSlot::Open;

    // [audio thread] One sample from the voice's bus.
    float Process(const VoiceBus& bus) const { return bus[inputA] * bus[inputB]; }
};

}  // namespace orlo
