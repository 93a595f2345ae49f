// Cost of a voice's sound sources through the whole engine: 64 voices (16
// parts of 4), each holding a key, rendered sub-block by sub-block with the
// control step, for several source set-ups. "frame only" selects no source;
// the difference to it is what the sources add.
//
// Counters: time_per_voice_sample is the cost of one voice producing one
// sample (engine overhead included); core_share_64v is the share of one core
// that the 64 voices take at 44100 Hz (shown in seconds per second: "10m" is 1 %).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/synth_engine.h"

namespace {

using orlo::ParamId;
using orlo::SynthEngine;

constexpr double kRate = 44100.0;
constexpr int kVoicesPerPart = 4;

using Patch = std::vector<std::pair<ParamId, float>>;

struct Setup {
    const char* label;
    Patch patch;
};

// Amplifier input A plays the first source; the others run because a mixer
// input selects them (the mixer itself stays off).
const std::vector<Setup>& setups() {
    static const std::vector<Setup> kSetups = {
        {"frame only", {{ParamId::AmpInputA, 0}}},
        {"oscillator 1", {{ParamId::AmpInputA, 1}}},
        {"three oscillators",
         {{ParamId::AmpInputA, 1}, {ParamId::MixerSource2, 2}, {ParamId::MixerSource3, 3}}},
        {"three oscillators, FM, sync, WM",
         {{ParamId::AmpInputA, 1},
          {ParamId::MixerSource2, 2},
          {ParamId::MixerSource3, 3},
          {ParamId::Osc2FmSource, 1},
          {ParamId::Osc3FmSource, 2},
          {ParamId::Osc2FmIndex, 40},
          {ParamId::Osc3FmIndex, 40},
          {ParamId::Osc2Sync, 1},
          {ParamId::Osc1WaveModOn, 1},
          {ParamId::Osc2WaveModOn, 1}}},
        {"spectrum oscillator, 6 Osc", {{ParamId::AmpInputA, 16}, {ParamId::SpectrumMode, 0}}},
        {"every source",
         {{ParamId::AmpInputA, 1},
          {ParamId::MixerSource2, 2},
          {ParamId::MixerSource3, 3},
          {ParamId::MixerSource4, 11},
          {ParamId::MixerSource5, 16},
          {ParamId::MixerSource6, 5}}},
    };
    return kSetups;
}

void startVoices(SynthEngine& engine, const Patch& patch) {
    for (int p = 0; p < SynthEngine::kParts; ++p) {
        engine.applyPartSetting(p, orlo::toIndex(orlo::PartSetting::Voices), kVoicesPerPart);
    }
    const Patch common = {
        {ParamId::BaseSemitone, 48}, {ParamId::BaseFine, 50},     {ParamId::Osc1Track, 1},
        {ParamId::Osc2Track, 1},     {ParamId::Osc3Track, 1},     {ParamId::SpectrumTrack, 1},
        {ParamId::Osc2Semitone, 55}, {ParamId::Osc3Semitone, 60}, {ParamId::SpectrumAmount, 127},
        {ParamId::Volume, 45},       {ParamId::Pan, 64}};
    for (int p = 0; p < SynthEngine::kParts; ++p) {
        for (const auto& [id, value] : common) engine.applyProgramParam(p, id, value, true);
        for (const auto& [id, value] : patch) engine.applyProgramParam(p, id, value, true);
        for (int k = 0; k < kVoicesPerPart; ++k) engine.noteOn(p, 36 + 7 * k + p, 100);
    }
}

void BM_VoiceSources(benchmark::State& state) {
    const Setup& setup = setups()[static_cast<std::size_t>(state.range(0))];
    auto engine = std::make_unique<SynthEngine>();
    startVoices(*engine, setup.patch);
    std::vector<float> out(SynthEngine::kBlockSamples);
    for (auto _ : state) {
        engine->controlBlock();
        engine->renderBlock(out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    const double blocks = static_cast<double>(state.iterations());
    const double voiceSamples = blocks * SynthEngine::kVoices * SynthEngine::kBlockFrames;
    state.counters["time_per_voice_sample"] =
        benchmark::Counter(voiceSamples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["core_share_64v"] =
        benchmark::Counter(blocks * SynthEngine::kBlockFrames / kRate,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel(setup.label);
}
BENCHMARK(BM_VoiceSources)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

// Building one part's spectrum set from 128 audible bands, as a spectrum edit
// or a program change does (off the audio thread).
void BM_ApplySpectrum(benchmark::State& state) {
    auto engine = std::make_unique<SynthEngine>();
    std::array<std::uint8_t, 128> bands{};
    for (int b = 0; b < 128; ++b) bands[b] = static_cast<std::uint8_t>(40 + (b * 37) % 88);
    for (auto _ : state) {
        engine->applySpectrum(0, 0, bands);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ApplySpectrum)->Unit(benchmark::kMillisecond);

// Constructing an engine once the process-wide tables exist: mostly the 32
// spectrum sets, each filled with plain sines.
void BM_EngineConstruction(benchmark::State& state) {
    for (auto _ : state) {
        auto engine = std::make_unique<SynthEngine>();
        benchmark::DoNotOptimize(engine.get());
    }
}
BENCHMARK(BM_EngineConstruction)->Unit(benchmark::kMillisecond);

}  // namespace
