// Constant harmonic tables of the vocal waves and the shared phase table.
#include "engine/tables/wave_recipe_data.h"

namespace orlo {

namespace {

// The first twelve phases are the voiced timbre's own; the rest only need to
// be fixed and spread over the cycle, so they come from a small congruential
// sequence evaluated at compile time.
constexpr std::array<std::uint16_t, WaveRecipeData::kPhaseCount> makePartialPhases() {
    constexpr std::uint16_t kFirst[12] = {255, 0, 241, 500, 0, 500, 0, 472, 247, 0, 468, 476};
    std::array<std::uint16_t, WaveRecipeData::kPhaseCount> phases{};
    std::uint32_t state = 0x2545F491u;
    for (int k = 0; k < WaveRecipeData::kPhaseCount; ++k) {
        state = state * 1664525u + 1013904223u;
        phases[k] = k < 12 ? kFirst[k] : static_cast<std::uint16_t>(state >> 23);
    }
    return phases;
}

}  // namespace

// clang-format off
const std::array<float, 60> WaveRecipeData::kVocFilterDb = {
    0,     -7,  -10,   -16, -14,   -4,  -6,    -12,   -17, -19,   -21, -23, -25,   -27,   -28,
    -27,   -22, -23,   -32, -38.5, -40, -40.5, -41,   -41, -39,   -36, -32, -36,   -39,   -42,
    -46,   -49, -51,   -52.5, -53, -53.5, -54, -53.5, -52, -51.5, -50, -48, -44,   -38,   -46,
    -52,   -53, -53.5, -54, -54.5, -55, -56,   -56,   -55, -53,   -44.5, -44, -54.5, -59, -64.5};

const std::array<float, 47> WaveRecipeData::kVocalA = {
    0.5,   0.3,   0.25,  0.25,  0.3,   0.4,   0.7,   1,     0.25,  0.2,   0.5,   0.15,
    0.08,  0.03,  0.02,  0.015, 0.008, 0.006, 0.005, 0.004, 0.004, 0.005, 0.005, 0.006,
    0.008, 0.01,  0.02,  0.01,  0.007, 0.005, 0.006, 0.007, 0.008, 0.01,  0.015, 0.03,
    0.06,  0.03,  0.015, 0.01,  0.007, 0.005, 0.004, 0.003, 0.002, 0.001, 0.001};

const std::array<float, 26> WaveRecipeData::kVocalE = {
    0.6,  0.6,  0.99, 0.75, 0.1, 0.08, 0.02, 0.02, 0,   0.01, 0.02, 0.1,  0.09,
    0.7,  0.8,  0.2,  0.15, 0.4, 0.41, 0.4,  0.2,  0.4, 0.35, 0.2,  0.1,  0.03};

const std::array<float, 29> WaveRecipeData::kVocalI = {
    0.9,  0.99, 0.99, 0.5, 0.03, 0.03, 0.03, 0.02, 0,   0.05, 0.04, 0.05, 0.15, 0.2, 0.4,
    0.08, 0.05, 0.08, 0.1, 0.8,  0.99, 0.7,  0.85, 0.8, 0.6,  0.2,  0.05, 0.02, 0.01};

const std::array<float, 26> WaveRecipeData::kVocalO = {
    0.8, 0.9, 0.99, 0.9, 0.3, 0.25, 0.2, 0.1,        // harmonics 1..8
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,              // 9..20
    0.04, 0.15, 0.8, 0.5, 0.15, 0.1};                // 21..26

const std::array<float, 23> WaveRecipeData::kVocalU = {
    0.8,  0.9, 0.99, 0.3, 0.2, 0.15,  // harmonics 1..6
    0,    0,   0,    0,   0,          // 7..11
    0.06, 0.08,                       // 12, 13
    0,    0,   0,    0,   0,          // 14..18
    0.08, 0.1, 0.11, 0.1, 0.04};      // 19..23
// clang-format on

const std::array<std::uint16_t, WaveRecipeData::kPhaseCount> WaveRecipeData::kPartialPhases =
    makePartialPhases();

}  // namespace orlo
