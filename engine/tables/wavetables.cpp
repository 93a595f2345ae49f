// Builds the oscillator wavetables from the wave recipes.
#include "engine/tables/wavetables.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "engine/tables/wave_recipes.h"

namespace orlo {

namespace {

using Samples = std::array<double, Wavetables::kSegments>;

constexpr double kSegmentWidth = 65536.0;  // phase steps per segment

// Level for each value of increment bits 16..23: the first entry of a row
// holds from that index up to the next row's index.
constexpr std::array<std::uint8_t, 256> makeLevelMap() {
    constexpr int kStarts[][2] = {{0, 0},   {1, 2},   {2, 4},   {4, 5},   {5, 6},
                                  {8, 7},   {10, 8},  {16, 9},  {21, 10}, {32, 11},
                                  {42, 12}, {64, 13}, {85, 14}, {128, 15}};
    std::array<std::uint8_t, 256> map{};
    for (const auto& row : kStarts) {
        for (int i = row[0]; i < 256; ++i) map[i] = static_cast<std::uint8_t>(row[1]);
    }
    return map;
}

void storeSegment(Wavetables::Level& level, int i, double start, double end) {
    const double slope = (end - start) / kSegmentWidth;
    const double offset = start - slope * (i * kSegmentWidth);
    level[i] = {static_cast<float>(slope), static_cast<float>(offset)};
}

// Stores a harmonic sum scaled to peak absolute value 1 (a sum without any
// harmonic, as in the top levels of waves that start above the fundamental,
// stays silent).
void storeNormalised(Wavetables::Level& level, const Samples& sum) {
    double peak = 0.0;
    for (double v : sum) peak = std::max(peak, std::abs(v));
    const double scale = peak > 0.0 ? 1.0 / peak : 0.0;
    for (int i = 0; i < Wavetables::kSegments; ++i) {
        const int next = (i + 1) % Wavetables::kSegments;
        storeSegment(level, i, sum[i] * scale, sum[next] * scale);
    }
}

void storeNaive(Wavetables::Level& level, int wave) {
    for (int i = 0; i < Wavetables::kSegments; ++i) {
        const double t0 = static_cast<double>(i) / Wavetables::kSegments;
        const double t1 = static_cast<double>(i + 1) / Wavetables::kSegments;
        storeSegment(level, i, WaveRecipes::naive(wave, t0, false),
                     WaveRecipes::naive(wave, t1, true));
    }
}

}  // namespace

const std::array<std::uint8_t, 256> Wavetables::kLevelMap = makeLevelMap();

void Wavetables::init() {
    (void)instance();
}

const Wavetables& Wavetables::instance() {
    static const std::unique_ptr<const Wavetables> tables = [] {
        auto built = std::make_unique_for_overwrite<Wavetables>();  // build() writes every entry
        built->build();
        return built;
    }();
    return *tables;
}

void Wavetables::build() {
    buildSines();
    oscIncrements_.build(0.0, 4096.0f, [](double x) { return 256.0 * std::exp2(x / 256.0); });
    spectrumIncrements_.build(0.0, 4096.0f, [](double x) { return 128.0 * std::exp2(x / 256.0); });
    for (int w = 0; w < kWaves; ++w) buildWave(w);
}

void Wavetables::buildSines() {
    for (int k = 0; k < 256; ++k) {
        for (int n = 0; n < 512; ++n) {
            sine512_[k][n] = static_cast<float>(std::sin(2.0 * std::numbers::pi * k * n / 512.0));
        }
    }
    for (int k = 0; k < 128; ++k) {
        for (int n = 0; n < 256; ++n) {
            sine256_[k][n] = static_cast<float>(std::sin(2.0 * std::numbers::pi * k * n / 256.0));
        }
    }
}

// Adds the harmonics in rising order and stores every level when its
// harmonic limit is reached, so each wave costs one pass over its harmonics.
void Wavetables::buildWave(int index) {
    Wave& wave = waves_[index];
    const bool naive = WaveRecipes::hasNaiveForm(index);
    Samples sum{};
    for (int k = 1; k <= WaveRecipes::kMaxHarmonic; ++k) {
        const double a = WaveRecipes::amplitude(index, k);
        if (a != 0.0) {
            const int phase = WaveRecipes::phase(index, k);
            for (int n = 0; n < kSegments; ++n) {
                const float s = phase == 0 ? sine512_[k][n] : sine512_[1][(k * n + phase) & 511];
                sum[n] += a * s;
            }
        }
        for (int level = 0; level < kLevels; ++level) {
            if (kHarmonicLimits[level] == k && !(level == 0 && naive)) {
                storeNormalised(wave.levels[level], sum);
            }
        }
    }
    if (naive) storeNaive(wave.levels[0], index);
}

}  // namespace orlo
