// VoiceMixer: the voice's five-input mixer. Submix 1-3 and submix 4-5 are
// level-weighted sums of their sources with per-sample level ramps; the mixer
// output is their sum, replaced by 0 for a sample whose square reaches 1024
// (a sum beyond +-32), so a runaway patch cannot pass a huge value on.
#pragma once

#include <array>

#include "engine/dsp/value_ramp.h"
#include "engine/dsp/voice_bus.h"

namespace orlo {

class VoiceMixer {
  public:
    static constexpr int kInputs = 5;
    // Squared sums at or above this are silenced.
    static constexpr float kOverflowSquare = 1024.0f;

    // Sets every member: sources "(open)", levels 0.
    void Init() { *this = VoiceMixer{}; }

    // [audio thread] Once per sub-block: the modulated input levels, reached
    // over 2^rampShift samples.
    void Control(const std::array<float, kInputs>& levels, int rampShift) {
        for (int i = 0; i < kInputs; ++i) levels_[i].Start(levels[i], rampShift);
    }

    // [audio thread] One sample: writes the submix cells and the mixer cell.
    // Without submix 4-5 (switched off) its levels stand still and it adds nothing.
    void Process(VoiceBus& bus, bool submix45) {
        const float a = Submix(bus, 0, 3);
        bus[SourceSlot::Submix13] = a;
        float sum = a;
        if (submix45) {
            const float b = Submix(bus, 3, 5);
            bus[SourceSlot::Submix45] = b;
            sum += b;
        }
        bus[SourceSlot::Mixer] = Limit(sum);
    }

    // The overflow rule: 0 for a sum whose square reaches 1024 (or is not a number).
    static float Limit(float sum) { return sum * sum < kOverflowSquare ? sum : 0.0f; }

    // Source of each input (set by the voice's control step).
    std::array<SourceSlot, kInputs> sources{};

    const ValueRamp& level(int i) const { return levels_[i]; }

    // The lane kernels load this state for several voices and store it back.
    friend class VoiceLanes;

  private:
    float Submix(const VoiceBus& bus, int first, int end) {
        float sum = 0.0f;
        for (int i = first; i < end; ++i) sum += bus[sources[i]] * levels_[i].Next();
        return sum;
    }

    std::array<ValueRamp, kInputs> levels_{};
};

}  // namespace orlo
