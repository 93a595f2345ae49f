// Effect presets: 24 reverb and 24 chorus presets, each a name and five
// values 0..127 that are written as master settings. The names are also the
// items of the preset value lists (menus 276 and 277).
#pragma once

#include <array>
#include <cstdint>

#include "params/param_id.h"

namespace orlo {

struct EffectPreset {
    const char* name;
    std::array<std::uint8_t, 5> values;
};

inline constexpr int kEffectPresetCount = 24;

struct EffectPresets {
    static const std::array<EffectPreset, kEffectPresetCount>& reverb();
    static const std::array<EffectPreset, kEffectPresetCount>& chorus();

    // Master settings a preset writes, one per written setting, with the index
    // of the preset value it takes. A reverb preset writes "Predelay" and
    // "Time" both from its first value.
    struct Target {
        MasterSetting setting;
        int valueIndex;
    };
    static constexpr std::array<Target, 6> kReverbTargets{{
        {MasterSetting::ReverbPredelay, 0},
        {MasterSetting::ReverbTime, 0},
        {MasterSetting::ReverbSize, 1},
        {MasterSetting::ReverbStructure, 2},
        {MasterSetting::ReverbFusion, 3},
        {MasterSetting::ReverbDamping, 4},
    }};
    static constexpr std::array<Target, 5> kChorusTargets{{
        {MasterSetting::ChorusRate, 0},
        {MasterSetting::ChorusSpread, 1},
        {MasterSetting::ChorusDelay, 2},
        {MasterSetting::ChorusDepth, 3},
        {MasterSetting::ChorusFeedback, 4},
    }};
};

}  // namespace orlo
