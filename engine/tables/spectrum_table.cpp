// Additive build of the spectrum oscillator's wave sets.
#include "engine/tables/spectrum_table.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/tables/wave_recipe_data.h"

namespace orlo {

namespace {

constexpr double kBandSlope = 18.385133067;    // band bytes per e-fold of amplitude
constexpr double kBandSpacing = 0.039453821;   // ln of the frequency ratio between bands
constexpr double kFirstBandHz = 100.0;         // frequency of band 0 ("Fix" off)
constexpr double kHighestPartialHz = 14000.0;  // partials above are left out
constexpr double kSilentPartial = 0.001;       // amplitudes up to this are left out

// Band amplitude for a partial at `hz` with "Fix" off: the bands are spaced by
// e^0.039453821 from 100 Hz and read with linear interpolation; partials below
// 100 Hz read band 0.
double bandAtFrequency(std::span<const std::uint8_t, SpectrumTable::kBands> bands, double hz) {
    const double x = std::clamp(std::log(hz / kFirstBandHz) / kBandSpacing, 0.0, 127.0);
    const int i = std::min(static_cast<int>(x), 126);
    const double t = x - i;
    return SpectrumTable::bandAmplitude(bands[i]) * (1.0 - t) +
           SpectrumTable::bandAmplitude(bands[i + 1]) * t;
}

// Adds amp x sin(2 pi k n / 256 + phase), phase in 1/512 cycle of the partial.
void addPartial(SpectrumTable::Samples& samples, int k, double amp, int phase) {
    const Wavetables& tables = Wavetables::instance();
    for (int n = 0; n < SpectrumTable::kSegments; ++n) {
        const float s =
            phase == 0 ? tables.sine256(k, n) : tables.sine512(1, (2 * k * n + phase) & 511);
        samples[n] += amp * s;
    }
}

}  // namespace

// Every level holds the same sine: made once, at the first Init, then shared
// by every table until its first build.
const SpectrumTable::LevelSet& SpectrumTable::plainSines() {
    static const auto sines = [] {
        auto set = std::make_unique_for_overwrite<LevelSet>();
        Samples sine;
        plainSine(sine);
        store((*set)[0], sine);
        std::fill(set->begin() + 1, set->end(), (*set)[0]);
        return set;
    }();
    return *sines;
}

void SpectrumTable::Init() {
    published_.store(&plainSines(), std::memory_order_release);
}

SpectrumTable::LevelSet& SpectrumTable::back() {
    return published_.load(std::memory_order_relaxed) == &buffers_[0] ? buffers_[1] : buffers_[0];
}

bool SpectrumTable::Build(std::span<const std::uint8_t, kBands> bands,
                          const SpectrumBuildSettings& settings, double sampleRate) {
    if (!(sampleRate > 0.0) || !std::isfinite(sampleRate)) return false;
    LevelSet& levels = back();
    Samples samples;
    for (int level = 0; level < kLevels; ++level) {
        if (!sumPartials(bands, settings, sampleRate, level, samples)) plainSine(samples);
        store(levels[level], samples);
    }
    published_.store(&levels, std::memory_order_release);
    return true;
}

void SpectrumTable::CopyFrom(const SpectrumTable& other) {
    LevelSet& levels = back();
    levels = *other.published_.load(std::memory_order_acquire);
    published_.store(&levels, std::memory_order_release);
}

double SpectrumTable::bandAmplitude(int byte) {
    return byte < 3 ? 0.0 : std::exp(byte / kBandSlope) / 1000.0;
}

double SpectrumTable::levelFrequency(int level, double sampleRate) {
    return std::exp2(7.0 + level / 8.0) * sampleRate / 131072.0;
}

// Partials k = 1, 1 + (1 + R), ... up to N = min("Partial", the highest below
// half the rate at the level's top fundamental). Partial N of the rate limit
// is scaled by the fraction of it that fits, so partials fade in as levels change.
bool SpectrumTable::sumPartials(std::span<const std::uint8_t, kBands> bands,
                                const SpectrumBuildSettings& settings, double sampleRate, int level,
                                Samples& samples) {
    const double low = levelFrequency(level, sampleRate);
    const double high = levelFrequency(level + 1, sampleRate);
    const double fitting = sampleRate / (2.0 * high);
    const int rateLimit = static_cast<int>(std::floor(fitting));
    const int chosen = settings.partials <= 0 ? 127 : std::min(settings.partials, 127);
    const int last = std::min(chosen, rateLimit);
    const double lastScale = rateLimit <= chosen ? fitting - rateLimit : 1.0;
    const double decay = std::exp(-settings.decay / 127.0);
    const int step = 1 + std::max(settings.raster, 0);

    samples.fill(0.0);
    bool any = false;
    double gain = 1.0;
    for (int k = 1; k <= last; k += step) {
        double amp = settings.fixedBands ? bandAmplitude(bands[k % kBands])
                                         : bandAtFrequency(bands, k * low);
        amp *= gain;
        if (k == last) amp *= lastScale;
        gain *= decay;
        if (k * high > kHighestPartialHz || amp <= kSilentPartial) continue;
        const int phase = settings.randomPhases ? WaveRecipeData::kPartialPhases[k - 1] : 0;
        addPartial(samples, k, amp, phase);
        any = true;
    }
    return any;
}

void SpectrumTable::store(Level& level, const Samples& samples) {
    for (int i = 0; i < kSegments; ++i) {
        const double start = samples[i];
        const double end = samples[(i + 1) % kSegments];
        const double slope = (end - start) / 65536.0;
        level[i] = {static_cast<float>(slope), static_cast<float>(start - slope * (i * 65536.0))};
    }
}

void SpectrumTable::plainSine(Samples& samples) {
    const Wavetables& tables = Wavetables::instance();
    for (int n = 0; n < kSegments; ++n) samples[n] = tables.sine256(1, n);
}

}  // namespace orlo
