// Oscillator costs per voice-sample, table build times, and the alias level of
// a band-limited sawtooth swept across the keyboard.
//
// Counters: time_per_sample is the cost of one voice producing one sample;
// core_share_64v is the share of one core that 64 voices at 44100 Hz would
// take (shown in seconds per second: "10m" is 1 %).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/dsp/pitch.h"
#include "engine/signal_analysis.h"
#include "engine/sources/noise_source.h"
#include "engine/sources/spectrum_oscillator.h"
#include "engine/sources/sub_oscillator.h"
#include "engine/sources/wavetable_oscillator.h"
#include "engine/tables/spectrum_table.h"
#include "engine/tables/wave_recipes.h"
#include "engine/tables/wavetables.h"
#include "engine/values/oscillator_params.h"

namespace orlo {
namespace {

constexpr int kBlock = 32;
constexpr int kBlocksPerRun = 64;
constexpr double kSampleRate = 44100.0;

float keyPitch(int key) {
    return basePitch(48) + (key - 69) / 192.0f;
}

void reportPerSample(benchmark::State& state) {
    const auto samples = static_cast<double>(state.iterations()) * kBlock * kBlocksPerRun;
    state.SetItemsProcessed(static_cast<int64_t>(samples));
    // Inverted rates: CPU seconds per sample, and CPU seconds per second of
    // 64-voice audio (the share of one core).
    state.counters["time_per_sample"] =
        benchmark::Counter(samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["core_share_64v"] = benchmark::Counter(
        samples / (64.0 * kSampleRate), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The new-program spectrum 1 (bytes 768..895).
constexpr std::array<std::uint8_t, 128> kDefaultSpectrum = {
    92,  104, 113, 119, 121, 122, 123, 123, 124, 124, 124, 124, 124, 116, 103, 103, 81,  46, 124,
    124, 124, 124, 121, 117, 69,  109, 109, 108, 107, 91,  80,  68,  60,  56,  47,  45,  40, 39,
    37,  36,  35,  35,  35,  35,  36,  58,  91,  77,  85,  91,  97,  113, 115, 110, 103, 95, 86,
    73,  34,  27,  27,  26,  83,  75,  54,  73,  72,  69,  104, 111, 118, 24,  70,  64,  53, 45,
    45,  43,  40,  36,  34,  32,  30,  29,  28,  28,  28,  28,  28,  29,  30,  60,  68,  69, 68,
    15,  72,  75,  78,  80,  82,  81,  79,  71,  11,  31,  21,  17,  12,  8,   6,   7,   8,  8,
    8,   8,   8,   8,   8,   11,  35,  53,  2,   68,  67,  67,  66,  0};

void BM_WavetableBuild(benchmark::State& state) {
    for (auto _ : state) {
        auto tables = std::make_unique<Wavetables>();
        tables->build();
        benchmark::DoNotOptimize(tables->wave(63).levels[15][0].offset);
    }
    state.SetLabel("64 waves x 16 levels + increment and sine tables");
}
BENCHMARK(BM_WavetableBuild)->Unit(benchmark::kMillisecond);

void BM_SpectrumTableBuild(benchmark::State& state) {
    Wavetables::init();
    auto table = std::make_unique<SpectrumTable>();
    table->Init();
    SpectrumBuildSettings settings;
    settings.fixedBands = state.range(0) != 0;
    for (auto _ : state) {
        table->Build(kDefaultSpectrum, settings, kSampleRate);
        benchmark::DoNotOptimize(table->level(0)[0].offset);
    }
    state.SetLabel(settings.fixedBands ? "one set, \"Fix\" on" : "one set, \"Fix\" off");
}
BENCHMARK(BM_SpectrumTableBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

enum OscMode { kOsc1Plain, kOsc1Wm, kOsc2FmWm, kOsc3Fm };

// A wavetable oscillator at key 60 with the features its role uses; the FM
// source is a slow sine so the FM path does real work.
void BM_WavetableOscillator(benchmark::State& state) {
    const auto mode = static_cast<OscMode>(state.range(0));
    const Wavetables& tables = Wavetables::instance();
    WavetableOscillator osc;
    osc.Init(tables);
    OscillatorControl control;
    control.wave = &tables.wave(kWaveSawtooth);
    control.pitch = keyPitch(60);
    control.wmOn = mode == kOsc1Wm || mode == kOsc2FmWm;
    control.wmAmount = 0.3f;
    control.fmIndex = mode == kOsc2FmWm || mode == kOsc3Fm ? 0.4f : 0.0f;
    std::array<float, kBlock> fmSource;
    for (int n = 0; n < kBlock; ++n) fmSource[n] = std::sin(n * 0.2f);
    std::uint32_t syncCell = 0;
    float sum = 0.0f;
    for (auto _ : state) {
        for (int b = 0; b < kBlocksPerRun; ++b) {
            osc.Control(control, 5);
            if (mode == kOsc1Plain || mode == kOsc1Wm) {
                for (int n = 0; n < kBlock; ++n) sum += osc.NextSyncSource(&syncCell, nullptr);
            } else {
                for (int n = 0; n < kBlock; ++n) sum += osc.NextFm(fmSource[n]);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    reportPerSample(state);
    static constexpr const char* kLabels[] = {"osc 1", "osc 1 + WM", "osc 2 + FM + WM",
                                              "osc 3 + FM"};
    state.SetLabel(kLabels[mode]);
}
BENCHMARK(BM_WavetableOscillator)->Arg(kOsc1Plain)->Arg(kOsc1Wm)->Arg(kOsc2FmWm)->Arg(kOsc3Fm);

void BM_SubOscillator(benchmark::State& state) {
    SubOscillator sub;
    sub.Init();
    const std::uint32_t increment = Wavetables::instance().oscillatorIncrement(keyPitch(48));
    float sum = 0.0f;
    for (auto _ : state) {
        for (int b = 0; b < kBlocksPerRun; ++b) {
            sub.Control(increment, 0.2f);
            for (int n = 0; n < kBlock; ++n) sum += sub.Next();
        }
        benchmark::DoNotOptimize(sum);
    }
    reportPerSample(state);
}
BENCHMARK(BM_SubOscillator);

void BM_Noise(benchmark::State& state) {
    const bool pink = state.range(0) != 0;
    NoiseSource noise;
    noise.Init(3);
    float sum = 0.0f;
    for (auto _ : state) {
        for (int i = 0; i < kBlock * kBlocksPerRun; ++i) {
            noise.Next();
            sum += noise.white() + noise.open();
            if (pink) sum += noise.NextPink();
        }
        benchmark::DoNotOptimize(sum);
    }
    reportPerSample(state);
    state.SetLabel(pink ? "white + pink" : "white");
}
BENCHMARK(BM_Noise)->Arg(0)->Arg(1);

// Spectrum oscillator in a mode (arg 0); arg 1 = 1 glides the pitch by an
// octave per second so level crossfades keep running.
void BM_SpectrumOscillator(benchmark::State& state) {
    const Wavetables& tables = Wavetables::instance();
    auto set1 = std::make_unique<SpectrumTable>();
    auto set2 = std::make_unique<SpectrumTable>();
    set1->Init();
    set2->Init();
    set1->Build(kDefaultSpectrum, SpectrumBuildSettings{}, kSampleRate);
    SpectrumOscillator osc;
    osc.Init(tables);
    SpectrumControl control;
    control.pitch = keyPitch(48);
    control.detune = spectrumDetune(13);
    control.morph = 0.4f;
    control.mode = static_cast<int>(state.range(0));
    const bool glide = state.range(1) != 0;
    const float glideStep = kBlock / kSampleRate / 16.0f;  // one octave per second
    float sum = 0.0f;
    for (auto _ : state) {
        for (int b = 0; b < kBlocksPerRun; ++b) {
            if (glide) {
                control.pitch += glideStep;
                if (control.pitch > keyPitch(96)) control.pitch = keyPitch(36);
            }
            osc.Control(control, *set1, *set2, 5);
            for (int n = 0; n < kBlock; ++n) sum += osc.Next();
        }
        benchmark::DoNotOptimize(sum);
    }
    reportPerSample(state);
    state.SetLabel(std::to_string(SpectrumOscillator::runningCount(control.mode)) +
                   " sub-oscillators" + (glide ? ", gliding" : ""));
}
BENCHMARK(BM_SpectrumOscillator)->Args({8, 0})->Args({0, 0})->Args({0, 1});

// ---- Alias level of the band-limited sawtooth across the keyboard ----

// Power of everything that is not a harmonic of the played frequency below
// half the rate, relative to the power of those harmonics, in dB. A 4-term
// Blackman-Harris window keeps leakage below -92 dB; bins within 6 of a
// harmonic (or of 0 Hz) count as that harmonic.
double sawtoothAliasDb(const Wavetables& tables, int key) {
    constexpr int kSize = 1 << 16;
    constexpr int kLobe = 6;
    WavetableOscillator osc;
    osc.Init(tables);
    OscillatorControl control;
    control.wave = &tables.wave(kWaveSawtooth);
    control.pitch = keyPitch(key);
    std::vector<std::complex<double>> x(kSize);
    for (int n = -2 * kBlock; n < kSize; ++n) {
        if ((n + 2 * kBlock) % kBlock == 0) osc.Control(control, 5);
        const float v = osc.NextSyncSource(nullptr, nullptr);
        if (n < 0) continue;
        const double t = 2.0 * std::numbers::pi * n / kSize;
        const double w =
            0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
        x[n] = v * w;
    }
    test::fft(x);
    const double f0Bins = osc.increment() * kSampleRate / 33554432.0 * kSize / kSampleRate;
    std::vector<bool> harmonic(kSize / 2, false);
    for (double h = 0.0; h * f0Bins < kSize / 2.0; h += 1.0) {
        const int centre = static_cast<int>(std::lround(h * f0Bins));
        for (int b = std::max(centre - kLobe, 0); b <= std::min(centre + kLobe, kSize / 2 - 1);
             ++b) {
            harmonic[b] = true;
        }
    }
    double signal = 0.0;
    double alias = 0.0;
    for (int b = 1; b < kSize / 2; ++b) (harmonic[b] ? signal : alias) += std::norm(x[b]);
    return 10.0 * std::log10(alias / signal);
}

// Keys 24..127 (32.7 Hz .. 12.5 kHz). Counters: the worst alias level over the
// keys that read band-limited levels (key 41 and up, 87 Hz and up), over the
// keys that read the naive level 0, and the median of all keys.
void BM_SawtoothAliasSweep(benchmark::State& state) {
    const Wavetables& tables = Wavetables::instance();
    std::vector<double> all;
    double worstBandLimited = -300.0;
    double worstNaive = -300.0;
    int worstKey = 0;
    for (auto _ : state) {
        all.clear();
        for (int key = 24; key <= 127; ++key) {
            const double db = sawtoothAliasDb(tables, key);
            all.push_back(db);
            const bool naive = tables.oscillatorIncrement(keyPitch(key)) < 65536;
            double& worst = naive ? worstNaive : worstBandLimited;
            if (db > worst) {
                worst = db;
                if (!naive) worstKey = key;
            }
        }
    }
    std::sort(all.begin(), all.end());
    state.counters["alias_worst_bandlimited_dB"] = worstBandLimited;
    state.counters["alias_worst_key"] = worstKey;
    state.counters["alias_worst_naive_dB"] = worstNaive;
    state.counters["alias_median_dB"] = all[all.size() / 2];
}
BENCHMARK(BM_SawtoothAliasSweep)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orlo
