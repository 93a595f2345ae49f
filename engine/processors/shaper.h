// Shaper: the voice's waveshaper. Its input, times the ramped "Level", reads
// one of the sixteen ShaperTables curves; the engine's DC blocker removes the
// offset the curve adds.
#pragma once

#include "engine/dsp/value_ramp.h"
#include "engine/dsp/voice_bus.h"
#include "engine/tables/shaper_tables.h"

namespace orlo {

class Shaper {
  public:
    // Sets every member: curve 0, level 0, DC memory 0.
    void Init() { *this = Shaper{}; }
    void ClearMemory() { dcMemory_ = 0.0f; }

    // [audio thread] Once per sub-block: the modulated "Level", reached over
    // 2^rampShift samples, and the curve (menu value 0..15).
    void Control(float level, int curve, int rampShift) {
        level_.Start(level, rampShift);
        curve_ = curve;
    }

    // [audio thread] One sample: y = curve(input x level), output y - m with
    // the DC-blocker memory m = a m + b y (the engine's pair a, b).
    float Process(float in, const ShaperTables& tables, float dcA, float dcB) {
        const float y = tables.curve(curve_)(in * level_.Next());
        dcMemory_ = dcA * dcMemory_ + dcB * y;
        return y - dcMemory_;
    }

    // Input source of the shaper (set by the voice's control step).
    SourceSlot input = SourceSlot::Open;

    int curve() const { return curve_; }
    const ValueRamp& level() const { return level_; }
    float dcMemory() const { return dcMemory_; }

    // The lane kernels load this state for several voices and store it back.
    friend class VoiceLanes;

  private:
    ValueRamp level_;
    int curve_ = 0;
    float dcMemory_ = 0.0f;
};

}  // namespace orlo
