// FormantFilter: three two-pole resonators (bands 1..3) on one input, either
// in parallel as peaks ("Peak filter") or in series as notches ("Notch
// filter"), crossfaded with the dry input by "Depth". Coefficients come from
// FormantTables once per sub-block and reach the audio loop as per-sample
// ramps; a type change, or the filters' immediate-load mark, loads them at once.
#pragma once

#include <array>

#include "engine/dsp/value_ramp.h"
#include "engine/dsp/voice_bus.h"

namespace orlo {

enum class FormantType : int { Peak = 0, Notch = 1 };

// A stored "Typ" value: 0 peak, anything else notch.
constexpr FormantType formantTypeFromValue(float value) {
    return value >= 0.5f ? FormantType::Notch : FormantType::Peak;
}

// Per-sub-block inputs: the modulated values, each in 0..1.
struct FormantControl {
    struct Band {
        float frequency = 0.5f;  // "Frq": cutoff unit, f = 20 Hz x 2^(10 x)
        float resonance = 0.0f;  // "Reso": narrows the band (the radius is read at Frq - Reso)
        float level = 0.5f;      // "Level" (peak form only)
    };
    FormantType type = FormantType::Peak;
    std::array<Band, 3> bands{};
    float depth = 1.0f;  // "Depth": 0 dry input only, 1 filter only
};

class FormantFilter {
  public:
    static constexpr int kBands = 3;

    // Sets every member: peak form, silent, every ramp at 0.
    void Init();
    // Clears every band's memories; keeps the coefficients.
    void ClearMemories();

    // [audio thread] Once per sub-block: new targets reached over 2^rampShift
    // samples; loaded at once after a type change (which also clears the
    // memories) or when `immediate`. Answers whether the type changed.
    bool Control(const FormantControl& control, int rampShift, bool immediate);

    // [audio thread] One sample.
    float Process(float x) {
        return type_ == FormantType::Peak ? ProcessPeaks(x) : ProcessNotches(x);
    }

    // Input source of the filter (set by the voice's control step).
    SourceSlot input = SourceSlot::Open;

    FormantType type() const { return type_; }
    // Band k's three ramped coefficients: peak (a, b1, b2), notch (a, b2, z).
    const ValueRamp& coefficient(int band, int i) const { return bands_[band].coefficients[i]; }
    const ValueRamp& depth() const { return depth_; }
    bool silent() const;

    // The lane kernels load this state for several voices and store it back.
    friend class VoiceLanes;

  private:
    struct Band {
        std::array<ValueRamp, 3> coefficients{};
        float y1 = 0.0f;  // last two outputs
        float y2 = 0.0f;
        float u1 = 0.0f;  // last two scaled inputs
        float u2 = 0.0f;
    };
    using Coefficients = std::array<std::array<float, 3>, kBands>;

    static Coefficients targetsFor(const FormantControl& control);
    float ProcessPeaks(float x);
    float ProcessNotches(float x);

    FormantType type_ = FormantType::Peak;
    std::array<Band, kBands> bands_{};
    ValueRamp depth_;
};

}  // namespace orlo
