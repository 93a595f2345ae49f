// PartChorus: the chorus, flanger and phaser insert of a part (and, in its
// chorus form, the master chorus). Four sine LFOs advance once per sub-block
// and set the targets of four modulated delays that per-sample ramps follow.
// "Chorus" reads four 4096-sample lines (two per side, the first of each pair
// with inverted feedback), "Flanger" one line per side at LFO 1's delay, and
// "Phaser" runs eight first-order all-pass stages on the channel sum with a
// coefficient from LFO 1's delay.
#pragma once

#include <array>
#include <cstdint>

#include "engine/dsp/effect_block.h"
#include "engine/dsp/value_ramp.h"
#include "engine/tables/chorus_lfo_tables.h"
#include "engine/values/effect_params.h"
#include "engine/voice/part.h"

namespace orlo {

class PartChorus {
  public:
    static constexpr int kLines = 4;
    static constexpr int kLineLength = 4096;
    static constexpr std::uint32_t kLineMask = kLineLength - 1;
    static constexpr int kPhaserStages = 8;
    // Delay and depth 1 swing the delay between 0 and twice this (samples).
    static constexpr float kDelayScale = 2047.0f;
    // Taps read between these distances behind the write position (samples),
    // so that the interpolation never reaches the sample being written.
    static constexpr float kShortestTap = 1.0f;
    static constexpr float kLongestTap = kLineLength - 2;

    struct Settings {
        ChorusType type = ChorusType::Chorus;
        float rate = 0.0f;    // 0..1: increment table position of LFO 1
        float spread = 0.0f;  // rate offset between the LFOs
        float delay = 0.0f;   // 0..1: centre delay, times kDelayScale samples
        float depth = 0.0f;   // 0..1: share of the delay the LFOs swing
        float feedback = 0.0f;
        float level = 0.0f;  // wet level
    };

    PartChorus();

    // Clears the lines and the phaser memories (the LFOs keep running).
    void Clear();
    // [audio thread] Once per sub-block: advances the LFOs and aims the ramps.
    void Control(const Settings& s);
    // [audio thread] One sample: the wet signal for the inputs (already
    // scaled by the level); the lines take the inputs.
    StereoFrame Wet(float left, float right);
    // [audio thread] One sample in place: inputs plus the wet signal.
    void Process(float& left, float& right) {
        const StereoFrame wet = Wet(left, right);
        left += wet.left;
        right += wet.right;
    }

    std::uint32_t phase(int lfo) const { return phases_[lfo]; }
    // The delay (samples) LFO k aims at in the current sub-block.
    float delayTarget(int lfo) const { return delays_[lfo].target(); }

  private:
    using Line = std::array<float, kLineLength>;

    float tap(const Line& line, float delay) const;
    StereoFrame chorus(float left, float right);
    StereoFrame flanger(float left, float right);
    StereoFrame phaser(float left, float right);

    alignas(16) std::array<Line, kLines> lines_{};
    const ChorusLfoTables& lfo_;
    std::array<std::uint32_t, kLines> phases_{};
    std::array<ValueRamp, kLines> delays_{};  // samples
    ValueRamp feedback_;
    ValueRamp level_;
    ChorusType type_ = ChorusType::Chorus;
    std::uint32_t write_ = 0;
    std::array<float, kPhaserStages> stages_{};  // all-pass memories
    float phaserOut_ = 0.0f;                     // chain output of the previous sample
};

// Linear interpolation delay samples behind the write position.
inline float PartChorus::tap(const Line& line, float delay) const {
    // Written so that a NaN also lands on the shortest tap.
    const float d =
        !(delay >= kShortestTap) ? kShortestTap : (delay > kLongestTap ? kLongestTap : delay);
    const auto whole = static_cast<std::uint32_t>(d);
    const float frac = d - static_cast<float>(whole);
    const float a = line[(write_ - whole) & kLineMask];
    const float b = line[(write_ - whole - 1) & kLineMask];
    return a + (b - a) * frac;
}

inline StereoFrame PartChorus::chorus(float left, float right) {
    float t[kLines];
    for (int k = 0; k < kLines; ++k) t[k] = tap(lines_[k], delays_[k].Next());
    const float fb = feedback_.Next();
    const float level = level_.Next();
    lines_[0][write_] = -t[0] * fb + left + kEffectBias;
    lines_[1][write_] = t[1] * fb + left + kEffectBias;
    lines_[2][write_] = -t[2] * fb + right + kEffectBias;
    lines_[3][write_] = t[3] * fb + right + kEffectBias;
    write_ = (write_ + 1) & kLineMask;
    return {(t[0] + t[1]) * level, (t[2] + t[3]) * level};
}

inline StereoFrame PartChorus::flanger(float left, float right) {
    const float d = delays_[0].Next();
    const float tl = tap(lines_[0], d);
    const float tr = tap(lines_[2], d);
    const float fb = feedback_.Next();
    const float level = level_.Next();
    lines_[0][write_] = -tl * fb + left + kEffectBias;
    lines_[2][write_] = tr * fb + right + kEffectBias;
    write_ = (write_ + 1) & kLineMask;
    return {tl * level, tr * level};
}

// Each stage: w_new = a w + x, y = w - a w_new (an all-pass with its pole at a).
inline StereoFrame PartChorus::phaser(float left, float right) {
    const float a = delays_[0].Next() * (1.0f / kLineLength);
    float x = left + right + phaserOut_ * feedback_.Next() + kEffectBias;
    for (float& w : stages_) {
        const float next = a * w + x;
        x = w - a * next;
        w = next;
    }
    phaserOut_ = x;
    const float wet = x * level_.Next();
    return {wet, wet};
}

inline StereoFrame PartChorus::Wet(float left, float right) {
    switch (type_) {
        case ChorusType::Phaser:
            return phaser(left, right);
        case ChorusType::Flanger:
            return flanger(left, right);
        case ChorusType::Chorus:
        default:
            return chorus(left, right);
    }
}

}  // namespace orlo
