// MasterParams: the master values in engine units, indexed by master-setting
// number. Volume, pan, the two effect returns and the master chorus delay and
// depth follow their targets once per sub-block; the rest are written straight
// into the current values. Two current cells are not settings of their own:
// cell 5 holds the engine's smoothing coefficient, and cells 1 and 2 the MIDI
// controller numbers of the two assignable controllers.
#pragma once

#include <array>

#include "params/param_id.h"

namespace orlo {

struct MasterParams {
    static constexpr int kCells = kMasterSettingCount;
    static constexpr int kSmoothingCell = 5;
    static constexpr int kController1Cell = 1;  // drives ParamId 58
    static constexpr int kController2Cell = 2;  // drives ParamId 59
    static constexpr float kSmoothing = 0.02f;

    std::array<float, kCells> target{};
    std::array<float, kCells> current{};

    float value(MasterSetting s) const { return current[toIndex(s)]; }
    float smoothing() const { return current[kSmoothingCell]; }

    // The settings that follow their targets; the one list both writing and
    // smoothing read.
    static constexpr std::array<MasterSetting, 6> kSmoothedSettings = {
        MasterSetting::Volume,       MasterSetting::Pan,         MasterSetting::ReverbReturn,
        MasterSetting::ChorusReturn, MasterSetting::ChorusDelay, MasterSetting::ChorusDepth,
    };

    static constexpr bool smoothed(int setting) {
        for (MasterSetting s : kSmoothedSettings) {
            if (toIndex(s) == setting) return true;
        }
        return false;
    }

    // [audio thread] One sub-block of smoothing.
    void smooth() {
        const float c = smoothing();
        for (MasterSetting s : kSmoothedSettings) {
            const int i = toIndex(s);
            current[i] += (target[i] - current[i]) * c;
        }
    }

    // The smoothed values at once at their targets.
    void settle() {
        for (MasterSetting s : kSmoothedSettings) current[toIndex(s)] = target[toIndex(s)];
    }

    void clear() {
        target.fill(0.0f);
        current.fill(0.0f);
    }
};

}  // namespace orlo
