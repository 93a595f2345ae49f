/*
 * Holds the two fixed tables of 24 named presets, reverb and chorus, each a function-local `static
 * constexpr` array returned by reference, so every caller reads the same unchanging table. An
 * entry's position is its place in its list. Its five values are spread over master settings
 * through `kReverbTargets` or `kChorusTargets`.
 */
#include "params/effect_presets.h"

namespace orlo {

// Through `kReverbTargets`, "Bathroom" writes 39 to both Predelay and Time, then 2 to Size, 86 to
// Structure, 25 to Fusion and 126 to Damping.
const std::array<EffectPreset, kEffectPresetCount>& EffectPresets::reverb() {
    // Values: predelay and time, size, structure, fusion, damping.
    static constexpr std::array<EffectPreset, kEffectPresetCount> kPresets{{
        {"Mid-size", {57, 36, 104, 43, 91}},    {"Dark", {69, 64, 86, 28, 127}},
        {"Large", {66, 43, 67, 39, 95}},        {"Taj Mahal 1", {81, 70, 106, 88, 57}},
        {"Taj Mahal 2", {92, 70, 84, 30, 103}}, {"Concert", {65, 51, 97, 44, 57}},
        {"Small", {55, 35, 79, 39, 46}},        {"Bathroom", {39, 2, 86, 25, 126}},
        {"ShoeBox", {17, 0, 99, 6, 101}},       {"Forever", {86, 101, 91, 84, 35}},
        {"Room 1", {33, 10, 91, 25, 53}},       {"Room 2", {39, 27, 89, 9, 127}},
        {"Phased", {71, 54, 127, 63, 101}},     {"Hall 1", {65, 57, 84, 83, 73}},
        {"Hall 2", {52, 42, 84, 73, 127}},      {"Lex 1", {68, 47, 86, 33, 64}},
        {"Lex 2", {68, 56, 84, 76, 127}},       {"Bright", {64, 52, 83, 68, 0}},
        {"Small room", {23, 27, 89, 9, 127}},   {"Warehouse", {47, 27, 89, 13, 40}},
        {"QRS", {65, 57, 84, 83, 127}},         {"Empty", {55, 43, 55, 22, 25}},
        {"Great gate", {68, 43, 86, 52, 77}},   {"Shakey", {58, 12, 127, 39, 13}},
    }};
    // The reference stays valid for the whole program, since the table is static.
    return kPresets;
}

// Chorus values map one to one: "Leslie" writes 70 to Rate, 108 to Spread, 29 to Delay, 45 to
// Depth and 103 to Feedback.
const std::array<EffectPreset, kEffectPresetCount>& EffectPresets::chorus() {
    // Values: rate, spread, delay, depth, feedback.
    static constexpr std::array<EffectPreset, kEffectPresetCount> kPresets{{
        {"Light", {58, 44, 71, 55, 27}},         {"Detuned", {52, 102, 43, 89, 0}},
        {"Deep 1", {40, 13, 71, 127, 81}},       {"Deep 2", {31, 21, 48, 97, 99}},
        {"Box 1", {33, 28, 31, 20, 93}},         {"Box 2", {43, 127, 13, 6, 86}},
        {"Leslie", {70, 108, 29, 45, 103}},      {"Slow", {19, 106, 72, 71, 58}},
        {"Fast&Light", {83, 19, 60, 40, 0}},     {"Feedback 1", {83, 0, 25, 45, 124}},
        {"Feedback 2", {55, 0, 52, 60, 120}},    {"Dry 1", {49, 19, 112, 68, 0}},
        {"Dry 2", {54, 0, 55, 103, 0}},          {"Dry&Deep", {37, 104, 12, 110, 80}},
        {"Warm", {37, 0, 89, 110, 33}},          {"Strange 1", {102, 90, 13, 81, 102}},
        {"Strange 2", {102, 30, 11, 97, 0}},     {"Destruct 1", {127, 94, 46, 97, 51}},
        {"Destruct 2", {127, 42, 127, 30, 115}}, {"Echo 1", {45, 72, 127, 30, 115}},
        {"Echo 2", {72, 106, 127, 31, 117}},     {"Room 1", {81, 106, 91, 18, 117}},
        {"Room 2", {81, 106, 66, 40, 117}},      {"Cute", {76, 24, 7, 127, 111}},
    }};
    // The chorus table has the same size and lifetime as the reverb table.
    return kPresets;
}

}  // namespace orlo
