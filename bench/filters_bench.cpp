// Costs per voice-sample of the voice processors: each filter type, the
// formant filter in both forms, the wave delay, the shaper and the mixer,
// each with its once-per-sub-block control step included and with its
// cutoff or pitch swept so that the coefficient ramps keep moving.
//
// Counters: time_per_sample is the cost of one voice producing one sample;
// core_share_64v is the share of one core that 64 voices at 44100 Hz would
// take (shown in seconds per second: "10m" is 1 %).
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <string>

#include "engine/dsp/pitch.h"
#include "engine/processors/formant_filter.h"
#include "engine/processors/multimode_filter.h"
#include "engine/processors/shaper.h"
#include "engine/processors/voice_mixer.h"
#include "engine/processors/wave_delay.h"
#include "engine/tables/filter_tables.h"
#include "engine/tables/formant_tables.h"
#include "engine/tables/shaper_tables.h"
#include "engine/tables/soft_clip_tables.h"
#include "engine/tables/wave_delay_tables.h"

namespace orlo {
namespace {

constexpr int kBlock = 32;
constexpr int kBlocksPerRun = 64;
constexpr double kSampleRate = 44100.0;

void reportPerSample(benchmark::State& state) {
    const auto samples = static_cast<double>(state.iterations()) * kBlock * kBlocksPerRun;
    state.SetItemsProcessed(static_cast<int64_t>(samples));
    state.counters["time_per_sample"] =
        benchmark::Counter(samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["core_share_64v"] = benchmark::Counter(
        samples / (64.0 * kSampleRate), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A bright test input: a naive sawtooth at about 345 Hz.
std::array<float, kBlock * kBlocksPerRun> sawtooth() {
    std::array<float, kBlock * kBlocksPerRun> x{};
    for (std::size_t n = 0; n < x.size(); ++n) x[n] = static_cast<float>(n % 128) / 64.0f - 1.0f;
    return x;
}

// A cutoff that sweeps up and down across most of the range once per run.
float sweep(int block) {
    return 0.3f + 0.5f * std::abs(static_cast<float>(block % 64) / 32.0f - 1.0f);
}

void BM_Filter(benchmark::State& state) {
    SoftClipTables::init();
    FilterTables::init();
    const auto type = static_cast<FilterType>(state.range(0));
    const auto& clip = SoftClipTables::instance()[SoftClip::A];
    const auto input = sawtooth();
    MultimodeFilter filter;
    filter.Init();
    FilterControl control;
    control.type = type;
    control.shift = 0.05f;
    control.resonance = 0.6f;
    control.drive = 1.0f;
    float sum = 0.0f;
    for (auto _ : state) {
        for (int b = 0; b < kBlocksPerRun; ++b) {
            control.cutoff = sweep(b);
            filter.Control(control, 5, false);
            for (int n = 0; n < kBlock; ++n) sum += filter.Process(input[b * kBlock + n], clip);
        }
        benchmark::DoNotOptimize(sum);
    }
    reportPerSample(state);
    static constexpr const char* kNames[] = {"24dB LP I", "24dB HP", "12dB Band",  "12dB Notch",
                                             "12dB LP",   "12dB HP", "24dB LP II", "18dB LP"};
    state.SetLabel(kNames[state.range(0)]);
}
BENCHMARK(BM_Filter)->DenseRange(0, kFilterTypes - 1);

void BM_FormantFilter(benchmark::State& state) {
    FormantTables::init();
    const auto input = sawtooth();
    FormantFilter filter;
    filter.Init();
    FormantControl control;
    control.type = state.range(0) == 0 ? FormantType::Peak : FormantType::Notch;
    control.depth = 0.9f;
    float sum = 0.0f;
    for (auto _ : state) {
        for (int b = 0; b < kBlocksPerRun; ++b) {
            for (int k = 0; k < 3; ++k) {
                control.bands[k].frequency = sweep(b) + 0.05f * k;
                control.bands[k].resonance = 0.2f;
            }
            filter.Control(control, 5, false);
            for (int n = 0; n < kBlock; ++n) sum += filter.Process(input[b * kBlock + n]);
        }
        benchmark::DoNotOptimize(sum);
    }
    reportPerSample(state);
    state.SetLabel(state.range(0) == 0 ? "peak filter" : "notch filter");
}
BENCHMARK(BM_FormantFilter)->Arg(0)->Arg(1);

// The wave delay as a plucked loop (input B = its own output), key 48 with
// a slow vibrato, with and without the limiter.
void BM_WaveDelay(benchmark::State& state) {
    SoftClipTables::init();
    WaveDelayTables::init();
    const auto& limiter = SoftClipTables::instance()[SoftClip::C];
    const auto input = sawtooth();
    WaveDelay delay;
    delay.Init();
    delay.inputA = SourceSlot::Mixer;
    delay.inputB = SourceSlot::WaveDelay;
    WaveDelay::Line line{};
    VoiceBus bus;
    WaveDelayControl control;
    control.cutoff = 0.4f;
    control.feedback = 0.95f;
    control.level = 0.5f;
    control.limit = state.range(0) != 0;
    const float base = kPitchA440 - 21.0f / 192.0f;
    delay.Start(base);
    float sum = 0.0f;
    for (auto _ : state) {
        for (int b = 0; b < kBlocksPerRun; ++b) {
            control.pitch = base + 0.002f * std::sin(static_cast<float>(b) * 0.1f);
            delay.Control(control, 5);
            for (int n = 0; n < kBlock; ++n) {
                bus[SourceSlot::Mixer] = input[b * kBlock + n] * 0.01f;
                sum += delay.Process(line, bus, limiter);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    reportPerSample(state);
    state.SetLabel(control.limit ? "with \"Limit\"" : "without \"Limit\"");
}
BENCHMARK(BM_WaveDelay)->Arg(0)->Arg(1);

void BM_Shaper(benchmark::State& state) {
    ShaperTables::init();
    const ShaperTables& tables = ShaperTables::instance();
    const auto input = sawtooth();
    Shaper shaper;
    shaper.Init();
    float sum = 0.0f;
    for (auto _ : state) {
        for (int b = 0; b < kBlocksPerRun; ++b) {
            shaper.Control(0.7f, 3, 5);
            for (int n = 0; n < kBlock; ++n) {
                sum += shaper.Process(input[b * kBlock + n], tables, 0.9995f, 0.0005f);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    reportPerSample(state);
}
BENCHMARK(BM_Shaper);

// Ring modulator plus both submixes.
void BM_Mixer(benchmark::State& state) {
    VoiceBus bus;
    VoiceMixer mixer;
    mixer.Init();
    mixer.sources = {SourceSlot::Osc1, SourceSlot::Osc2, SourceSlot::Osc3, SourceSlot::PinkNoise,
                     SourceSlot::RingModulator};
    const auto input = sawtooth();
    float sum = 0.0f;
    for (auto _ : state) {
        for (int b = 0; b < kBlocksPerRun; ++b) {
            mixer.Control({0.5f, 0.4f, 0.3f, 0.2f, 0.1f}, 5);
            for (int n = 0; n < kBlock; ++n) {
                const float x = input[b * kBlock + n];
                bus[SourceSlot::Osc1] = x;
                bus[SourceSlot::Osc2] = -x;
                bus[SourceSlot::RingModulator] = x * x;
                mixer.Process(bus, true);
                sum += bus[SourceSlot::Mixer];
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    reportPerSample(state);
}
BENCHMARK(BM_Mixer);

}  // namespace
}  // namespace orlo
