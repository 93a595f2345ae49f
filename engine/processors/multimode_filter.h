// MultimodeFilter: filter 1 or filter 2 of a voice, in eight types. The input
// runs at 1024 x drive through soft-clip table A into two two-pole sections
// (types 0..5) or a chain of one-poles (types 6 and 7); the output, times the
// resonance feedback, is added to the next sample's input. Coefficients come
// from FilterTables once per sub-block and reach the audio loop as per-sample
// ramps; a type change loads them at once and starts from cleared memories.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/dsp/value_ramp.h"
#include "engine/dsp/voice_bus.h"
#include "engine/tables/soft_clip_tables.h"

namespace orlo {

// The filter types, numbered as the values of the filter type menu.
enum class FilterType : int {
    LowPass24 = 0,       // "24dB LP I": two Butterworth sections
    HighPass24 = 1,      // "24dB HP"
    Band12 = 2,          // "12dB Band": low-pass at the cutoff, high-pass at cutoff + shift
    Notch12 = 3,         // "12dB Notch": low-pass plus high-pass of the same input
    LowPass12 = 4,       // "12dB LP"
    HighPass12 = 5,      // "12dB HP"
    LowPass24Poles = 6,  // "24dB LP II": four one-poles
    LowPass18 = 7,       // "18dB LP": three one-poles
};

inline constexpr int kFilterTypes = 8;

// A stored type number as a type; numbers beyond the menu are limited to it.
constexpr FilterType filterTypeFromValue(float value) {
    if (!(value > 0.0f)) return FilterType::LowPass24;
    if (value >= static_cast<float>(kFilterTypes - 1)) return FilterType::LowPass18;
    return static_cast<FilterType>(static_cast<int>(value + 0.5f));
}

// Per-sub-block inputs in engine units.
struct FilterControl {
    FilterType type = FilterType::LowPass24;
    // Cutoff units (1.0 = 10 octaves above 20 Hz): the modulated "Cutoff"
    // plus key tracking, before the part's rate offset.
    float cutoff = 0.0f;
    float shift = 0.0f;       // "Shift": the second stage's cutoff above the first
    float rateOffset = 0.0f;  // the part's cutoff offset for its sample rate
    float resonance = 0.0f;   // "Reso" 0..1 (limited to it)
    float drive = 1.0f;       // "Drive" as a gain
};

// The two cutoffs a sub-block uses, in table units (at 44100 Hz).
struct FilterCutoffs {
    float first;
    float second;
};

class MultimodeFilter {
  public:
    // Highest cutoff in the 44100 Hz scale: 20 Hz x 2^9.9 = 19.1 kHz.
    static constexpr float kCutoffLimit = 0.99f;
    // The filter runs its input at this scale, the soft clip's index unit.
    static constexpr float kInputScale = 1024.0f;
    // Resonance up to this counts as none: a stored "Reso" 0 carries the
    // engine's 1e-7 bias and must not leave a trace of feedback.
    static constexpr float kResonanceFloor = 1e-6f;
    static constexpr int kCoefficients = 6;
    static constexpr int kMemories = 4;

    // Sets every member: type 0, silent, every ramp at 0.
    void Init();
    // Clears the memories and the carried feedback (type change, pre-fade,
    // all voices off); keeps the coefficients.
    void ClearMemories();

    // [audio thread] Once per sub-block: new targets, reached over 2^rampShift
    // samples. A new type, or `immediate`, loads them at once instead; a new
    // type also clears the memories. Answers whether the type changed.
    bool Control(const FilterControl& control, int rampShift, bool immediate);

    // [audio thread] One sample through soft-clip table A (`clip`).
    float Process(float in, const SoftClipTables::Table& clip);

    // The limited cutoffs: the control value is held at the limit before the
    // rate offset is added, so the limit is the same frequency in Hz at every
    // rate, and again after it, so no rate reads past the limit.
    static FilterCutoffs cutoffs(float cutoff, float shift, float rateOffset);

    // Input source of the filter (set by the voice's control step).
    SourceSlot input = SourceSlot::Open;

    FilterType type() const { return type_; }
    const FilterCutoffs& lastCutoffs() const { return cutoffs_; }
    const ValueRamp& drive() const { return drive_; }
    const ValueRamp& feedback() const { return feedback_; }
    const ValueRamp& outputGain() const { return outputGain_; }
    const ValueRamp& coefficient(int i) const { return coefficients_[i]; }
    const std::array<float, kMemories>& memories() const { return memory_; }
    float carriedFeedback() const { return carried_; }
    // Largest squared soft-clip input since the last call (the stage meter).
    float TakeMeterPeak() {
        const float peak = meterPeak_;
        meterPeak_ = 0.0f;
        return peak;
    }

    // The lane kernels load this state for several voices and store it back.
    friend class VoiceLanes;

  private:
    // Scales the filter's input (1024 x drive) into the soft clip's argument, in
    // which 2048 is the table's end.
    static constexpr float kClipArgument = 1.0f / 2048.0f;

    // Numerators of the two sections: 1 + k z^-1 + z^-2, k = 2 low-pass, -2 high-pass.
    struct Numerators {
        float first;
        float second;
    };
    static constexpr Numerators numerators(FilterType type) {
        constexpr float kLowPass = 2.0f;
        constexpr float kHighPass = -2.0f;
        switch (type) {
            case FilterType::HighPass24:
            case FilterType::HighPass12:
                return {kHighPass, kHighPass};
            case FilterType::Band12:
            case FilterType::Notch12:
                return {kLowPass, kHighPass};
            default:
                return {kLowPass, kLowPass};
        }
    }

    struct Targets {
        std::array<float, kCoefficients> coefficients;
        float feedback;
        float outputGain;
    };
    static Targets targetsFor(FilterType type, FilterCutoffs c, float resonance);
    // targetsFor, answered from last_ when its inputs are those of the last call.
    const Targets& rememberedTargets(FilterType type, FilterCutoffs c, float resonance);

    float RunSections(float x);
    float RunPoles(float x);

    FilterType type_ = FilterType::LowPass24;
    FilterCutoffs cutoffs_{0.0f, 0.0f};
    ValueRamp drive_;
    ValueRamp feedback_;
    ValueRamp outputGain_;
    // Types 0..5: g1, a1, b1, g2, a2, b2; types 6 and 7: input gain, p1, p2, p2'.
    std::array<ValueRamp, kCoefficients> coefficients_{};
    // Types 0..5: y1, y2 of section 1, y1, y2 of section 2; types 6, 7: y1..y4.
    std::array<float, kMemories> memory_{};
    float carried_ = 0.0f;  // feedback into the next sample, at the input scale
    float meterPeak_ = 0.0f;
    // The inputs of the last targets (float bits) and the targets they gave:
    // a held cutoff asks for the same targets sub-block after sub-block.
    struct LastTargets {
        bool valid = false;
        FilterType type = FilterType::LowPass24;
        std::uint32_t first = 0;
        std::uint32_t second = 0;
        std::uint32_t resonance = 0;
        Targets targets{};
    };
    LastTargets last_;
};

// The per-sample steps live here so that the voice loop inlines them.
inline float MultimodeFilter::Process(float in, const SoftClipTables::Table& clip) {
    const float driven = in * drive_.Next() + carried_;
    meterPeak_ = std::max(meterPeak_, driven * driven);
    const float x = clip(driven * kClipArgument);
    const bool poles = type_ == FilterType::LowPass24Poles || type_ == FilterType::LowPass18;
    const float out = poles ? RunPoles(x) : RunSections(x);
    carried_ = out * feedback_.Next();
    return out * outputGain_.Next();
}

// Two sections, each y = a y1 + b y2 + g x and o = y + k y1 + y2. The second
// runs on the first's output, or (notch) on the same input with the first's
// output added; the two-pole types have no second section.
inline float MultimodeFilter::RunSections(float x) {
    const float g1 = coefficients_[0].Next();
    const float a1 = coefficients_[1].Next();
    const float b1 = coefficients_[2].Next();
    const float g2 = coefficients_[3].Next();
    const float a2 = coefficients_[4].Next();
    const float b2 = coefficients_[5].Next();
    const Numerators k = numerators(type_);
    std::array<float, kMemories>& m = memory_;

    const float y = a1 * m[0] + b1 * m[1] + g1 * x;
    const float o1 = y + k.first * m[0] + m[1];
    m[1] = m[0];
    m[0] = y;
    if (type_ == FilterType::LowPass12 || type_ == FilterType::HighPass12) return o1;

    const bool notch = type_ == FilterType::Notch12;
    const float in2 = notch ? x : o1;
    const float y2 = a2 * m[2] + b2 * m[3] + g2 * in2;
    const float o2 = y2 + k.second * m[2] + m[3] + (notch ? o1 : 0.0f);
    m[3] = m[2];
    m[2] = y2;
    return o2;
}

// One-pole chain: y1 = p1 y1 + g x, y2 = p1 y2 + y1, y3 = p2 y3 + y2,
// y4 = p2' y4 + y3 (p2' = 0 leaves three poles).
inline float MultimodeFilter::RunPoles(float x) {
    const float g = coefficients_[0].Next();
    const float p1 = coefficients_[1].Next();
    const float p2 = coefficients_[2].Next();
    const float p3 = coefficients_[3].Next();
    coefficients_[4].Next();
    coefficients_[5].Next();
    std::array<float, kMemories>& m = memory_;
    m[0] = p1 * m[0] + g * x;
    m[1] = p1 * m[1] + m[0];
    m[2] = p2 * m[2] + m[1];
    m[3] = p3 * m[3] + m[2];
    return m[3];
}

}  // namespace orlo
