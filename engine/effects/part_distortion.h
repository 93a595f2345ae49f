// PartDistortion: a part's distortion insert. The sum of both channels is
// driven into one of four curves, passes a tone stage (a blend of a one-pole
// low-pass and a one-pole high-pass at "Cutoff", "Level" folded into both
// gains) and a DC blocker; both channels leave with the same mono signal.
#pragma once

#include "engine/dsp/effect_block.h"
#include "engine/dsp/value_ramp.h"
#include "engine/tables/distortion_tables.h"
#include "engine/tables/soft_clip_tables.h"
#include "engine/values/effect_params.h"

namespace orlo {

class PartDistortion {
  public:
    struct Settings {
        DistortionType type = DistortionType::Distortion;
        float drive = 0.0f;           // input gain
        float cutoffFeedback = 0.0f;  // one-pole feedback of the tone stage (OnePole)
        float tone = 0.0f;            // 0 = low-pass only .. 1 = twice the high-pass
        float level = 1.0f;           // output gain
    };
    // DC blocker of the output: m = a * m + b * x, out = x - m.
    static constexpr float kDcA = 0.9995f;
    static constexpr float kDcB = 0.0005f;
    // "Distortion" and "Soft" read their curves at 8 x (table index 16384 x).
    static constexpr float kCurveGain = 8.0f;

    // Builds the tables it reads; silent until the first Control.
    PartDistortion();

    // Clears the filter and DC memories.
    void Clear();
    // [audio thread] Once per sub-block: ramps towards the new settings.
    void Control(const Settings& s);
    // [audio thread] One sample, in place; both channels receive the result.
    void Process(float& left, float& right);

    // The "Tape" and "Tube" curves' gain after the drive: 1 / (drive + 0.01)
    // below a drive of 1, so that weak drive keeps the level, else 1.
    static float compensation(float drive) { return drive < 1.0f ? 1.0f / (drive + 0.01f) : 1.0f; }

  private:
    float shape(float x, float compensation) const;

    const SoftClipTables::Table& hardCurve_;
    const DistortionTables& curves_;
    DistortionType type_ = DistortionType::Distortion;
    ValueRamp drive_;
    ValueRamp compensation_;
    ValueRamp feedback_;  // low-pass feedback p; the high-pass pole is -p
    ValueRamp lowGain_;
    ValueRamp highGain_;
    ValueRamp tone_;
    float low_ = 0.0f;        // low-pass output of the previous sample
    float high_ = 0.0f;       // high-pass output of the previous sample
    float highInput_ = 0.0f;  // high-pass input of the previous sample
    float dc_ = 0.0f;         // DC-blocker memory
};

inline float PartDistortion::shape(float x, float comp) const {
    switch (type_) {
        case DistortionType::Distortion:
            return hardCurve_(kCurveGain * x);
        case DistortionType::Soft:
            return curves_[DistortionCurve::Soft](kCurveGain * x);
        case DistortionType::Tape:
            return curves_[DistortionCurve::Tape](x) * comp;
        case DistortionType::Tube:
            return curves_[DistortionCurve::Tube](x) * comp;
    }
    return x;
}

inline void PartDistortion::Process(float& left, float& right) {
    const float y = shape((left + right) * drive_.Next(), compensation_.Next());
    const float p = feedback_.Next();
    low_ = y * lowGain_.Next() - low_ * p;
    const float h = y * highGain_.Next();
    high_ = high_ * -p + (h - highInput_);
    highInput_ = h;
    const float tone = tone_.Next();
    const float out = (1.0f - tone) * low_ + 2.0f * tone * high_ + kEffectBias;
    dc_ = kDcA * dc_ + kDcB * out;
    left = right = out - dc_;
}

}  // namespace orlo
