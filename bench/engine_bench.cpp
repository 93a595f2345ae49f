// The engine's cost with every voice sounding: 64 voices rendered for 10 s of
// audio, reported as the share of one core that real time at 44100 Hz needs,
// and the size of the engine object (all of its memory is inside it).
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

#include "engine/synth_engine.h"
#include "shell/synth_plugin.h"

namespace {

using orlo::ParamId;
using orlo::SynthEngine;

constexpr double kAudioSeconds = 10.0;
constexpr int kRate = 44100;

// Sixteen parts of four voices, each voice holding a key, every module and
// effect a program can switch on switched on.
void startAllVoices(SynthEngine& engine) {
    for (int p = 0; p < SynthEngine::kParts; ++p) {
        engine.applyPartSetting(p, orlo::toIndex(orlo::PartSetting::Voices), 4);
    }
    for (int p = 0; p < SynthEngine::kParts; ++p) {
        const std::pair<ParamId, float> values[] = {
            {ParamId::MixerSource1, 1},  {ParamId::MixerSource2, 2},    {ParamId::MixerSource3, 3},
            {ParamId::MixerSource4, 11}, {ParamId::MixerSource5, 16},   {ParamId::RingInputA, 4},
            {ParamId::ShaperInput, 7},   {ParamId::WaveDelayInput1, 8}, {ParamId::Filter1Input, 10},
            {ParamId::Filter2Input, 9},  {ParamId::FormantInput, 13},   {ParamId::AmpInputA, 12},
            {ParamId::AmpInputB, 6},     {ParamId::Overdrive, 40},      {ParamId::Volume, 45},
            {ParamId::DistortionOn, 1},  {ParamId::DelayOn, 1},         {ParamId::ChorusOn, 1},
        };
        for (const auto& [id, value] : values) engine.applyProgramParam(p, id, value, true);
        for (int k = 0; k < 4; ++k) engine.noteOn(p, 48 + 7 * k, 100);
    }
}

void BM_Engine64VoicesTenSeconds(benchmark::State& state) {
    auto engine = std::make_unique<SynthEngine>();
    startAllVoices(*engine);
    std::vector<float> out(SynthEngine::kBlockSamples);
    const int blocks = static_cast<int>(kAudioSeconds * kRate) / SynthEngine::kBlockFrames;
    double wallSeconds = 0.0;
    double cpuSeconds = 0.0;
    for (auto _ : state) {
        const auto wallStart = std::chrono::steady_clock::now();
        const std::clock_t cpuStart = std::clock();
        for (int b = 0; b < blocks; ++b) {
            engine->controlBlock();
            engine->renderBlock(out.data());
        }
        cpuSeconds += static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        wallSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // Share of one core: processor time (and elapsed time, which a busy
    // machine inflates) per second of audio.
    const double audioSeconds = kAudioSeconds * static_cast<double>(state.iterations());
    state.counters["core_share_44k1"] = cpuSeconds / audioSeconds;
    state.counters["wall_share_44k1"] = wallSeconds / audioSeconds;
    state.counters["engine_bytes"] = static_cast<double>(sizeof(SynthEngine));
    state.counters["plugin_bytes"] = static_cast<double>(sizeof(orlo::SynthPlugin));
}
BENCHMARK(BM_Engine64VoicesTenSeconds)->Unit(benchmark::kMillisecond);

}  // namespace
