// PartDelay: a part's delay insert: two 32768-sample lines read at one shared
// position, each written its own length ahead of it, with a one-pole low-pass
// on each tap. "Stereo" keeps the channels apart, "Mono" feeds both lines with
// the channel sum, "Cross" feeds the left tap into the right line so that
// echoes alternate between the sides.
#pragma once

#include <array>
#include <cstdint>

#include "engine/dsp/effect_block.h"
#include "engine/dsp/value_ramp.h"
#include "engine/values/effect_params.h"

namespace orlo {

class PartDelay {
  public:
    static constexpr int kLineLength = 32768;
    static constexpr std::uint32_t kLineMask = kLineLength - 1;
    static constexpr int kLongest = kLineLength - 1;  // samples

    struct Settings {
        DelayType type = DelayType::Stereo;
        int lengthLeft = 1;   // samples, 1..kLongest
        int lengthRight = 1;  // samples, 1..kLongest
        float feedback = 0.0f;
        float level = 0.0f;
        float tapFeedback = 0.0f;  // one-pole low-pass of the taps (OnePole); 0 = unfiltered
    };

    // Free length: round(share * 32768 + 1) samples, share = "Delay" value.
    static int freeLength(float share);
    // Synced length: round(ticks * samples per tick), kept within the line.
    static int syncedLength(float ticks, double samplesPerTick);

    // Clears the lines and the tap memories.
    void Clear();
    // [audio thread] Once per sub-block.
    void Control(const Settings& s);
    // [audio thread] One sample, in place.
    void Process(float& left, float& right);

    int lengthLeft() const { return lengthLeft_; }
    int lengthRight() const { return lengthRight_; }

  private:
    alignas(16) std::array<float, kLineLength> left_{};
    alignas(16) std::array<float, kLineLength> right_{};
    std::uint32_t read_ = 0;
    int lengthLeft_ = 1;
    int lengthRight_ = 1;
    DelayType type_ = DelayType::Stereo;
    float tapGain_ = 1.0f;
    float tapFeedback_ = 0.0f;
    ValueRamp feedback_;
    ValueRamp level_;
    float tapLeft_ = 0.0f;  // filtered taps of the previous sample
    float tapRight_ = 0.0f;
};

inline void PartDelay::Process(float& left, float& right) {
    const float yl = left_[read_] * tapGain_ - tapLeft_ * tapFeedback_;
    const float yr = right_[read_] * tapGain_ - tapRight_ * tapFeedback_;
    tapLeft_ = yl;
    tapRight_ = yr;
    const float fb = feedback_.Next();
    const float level = level_.Next();
    float inLeft, inRight;
    switch (type_) {
        case DelayType::Stereo:
            inLeft = yl * fb + left;
            inRight = yr * fb + right;
            left += yl * level;
            right += yr * level;
            break;
        case DelayType::Mono: {
            const float sum = left + right;
            inLeft = yl * fb + sum;
            inRight = yr * fb + sum;
            left += (yl + yr) * level;
            right += (yl + yr) * level;
            break;
        }
        case DelayType::Cross:
        default:
            inLeft = yr * fb + left + right;
            inRight = yl;
            left += yl * level;
            right += yr * level;
            break;
    }
    left_[(read_ + lengthLeft_) & kLineMask] = inLeft + kEffectBias;
    right_[(read_ + lengthRight_) & kLineMask] = inRight + kEffectBias;
    read_ = (read_ + 1) & kLineMask;
}

}  // namespace orlo
