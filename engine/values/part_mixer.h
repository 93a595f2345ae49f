// PartMixer: a part's mixing values, indexed by part-setting number. Sends,
// level and pan have targets that the current values follow once per
// sub-block; the other settings are plain numbers.
#pragma once

#include <array>

#include "engine/values/part_params.h"
#include "params/param_id.h"

namespace orlo {

struct PartMixer {
    static constexpr int kValues = kPartSettingCount;
    static constexpr int kSmoothedValues = 4;   // reverb send, chorus send, level, pan
    static constexpr int kSomePartSoloed = 12;  // copied into every part when a solo changes
    // Level target of a part silenced by mute or by another part's solo.
    static constexpr float kSilencedLevel = 1e-5f;

    std::array<float, kValues> values{};
    std::array<float, kSmoothedValues> target{};

    float value(PartSetting s) const { return values[toIndex(s)]; }
    int number(PartSetting s) const { return cellNumber(values[toIndex(s)]); }
    void setTarget(PartSetting s, float v) { target[toIndex(s)] = v; }

    bool muted() const { return values[toIndex(PartSetting::Mute)] > 0.5f; }
    bool soloed() const { return values[toIndex(PartSetting::Solo)] > 0.5f; }
    bool somePartSoloed() const { return values[kSomePartSoloed] > 0.5f; }

    // The level the part fades towards: silenced while muted and nothing is
    // soloed, or while another part is soloed.
    float levelTarget() const {
        const bool silenced = somePartSoloed() ? !soloed() : muted();
        return silenced ? kSilencedLevel : target[toIndex(PartSetting::Level)];
    }

    // [audio thread] One sub-block of smoothing with coefficient c.
    void smooth(float c) {
        for (int i = 0; i < kSmoothedValues; ++i) {
            const float goal = i == toIndex(PartSetting::Level) ? levelTarget() : target[i];
            values[i] += (goal - values[i]) * c;
        }
    }

    // The smoothed values at once at their goals.
    void settle() {
        for (int i = 0; i < kSmoothedValues; ++i) {
            values[i] = i == toIndex(PartSetting::Level) ? levelTarget() : target[i];
        }
    }

    void clear() {
        values.fill(0.0f);
        target.fill(0.0f);
    }
};

}  // namespace orlo
