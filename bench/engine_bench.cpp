// The engine's cost with every voice sounding: 64 voices rendered for 10 s of
// audio, reported as the share of one core that real time at 44100 Hz needs,
// and the size of the engine object (all of its memory is inside it).
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

#include "engine/synth_engine.h"
#include "engine_timing.h"
#include "heavy_program.h"
#include "platform/vst2/aeffect.h"
#include "shell/plugin_factory.h"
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
        for (const auto& [id, value] : orlo::bench::kEverythingOn) {
            engine.applyProgramParam(p, id, value, true);
        }
        for (int k = 0; k < 4; ++k) engine.noteOn(p, 48 + 7 * k, 100);
    }
}

void BM_Engine64VoicesTenSeconds(benchmark::State& state) {
    auto engine = std::make_unique<SynthEngine>();
    startAllVoices(*engine);
    orlo::bench::renderAgainstRealTime(state, *engine, kAudioSeconds);
    state.counters["plugin_bytes"] = static_cast<double>(sizeof(orlo::SynthPlugin));
}
BENCHMARK(BM_Engine64VoicesTenSeconds)->Unit(benchmark::kMillisecond);

intptr_t benchHost(vst2::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == vst2::audioMasterVersion ? 2400 : 0;
}

// The program a new instance plays (the new-program record of bank 1) on all
// 64 voices of part 0, through the plug-in's audio entry in 512-frame calls.
void BM_NewProgram64VoicesTenSeconds(benchmark::State& state) {
    vst2::AEffect* effect = orlo::createSynthPlugin(benchHost);
    auto& plugin = *static_cast<orlo::SynthPlugin*>(vst2::EffectBase::fromEffect(effect));
    const float range = plugin.parameters().range(orlo::ValueSpace::PartSetting, 10);
    plugin.setEditorValue(orlo::ValueSpace::PartSetting, 10, 64.0f / range);
    for (int k = 0; k < 64; ++k) plugin.engine().noteOn(0, 36 + k, 100);
    constexpr int kFrames = 512;
    std::vector<std::vector<float>> buffers(16, std::vector<float>(kFrames));
    std::vector<float*> outputs;
    for (auto& b : buffers) outputs.push_back(b.data());
    const int calls = static_cast<int>(kAudioSeconds * kRate) / kFrames;
    double cpuSeconds = 0.0;
    for (auto _ : state) {
        const std::clock_t cpuStart = std::clock();
        for (int c = 0; c < calls; ++c)
            effect->processReplacing(effect, nullptr, outputs.data(), kFrames);
        cpuSeconds += static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        benchmark::DoNotOptimize(buffers[0].data());
    }
    state.counters["core_share_44k1"] =
        cpuSeconds / (kAudioSeconds * static_cast<double>(state.iterations()));
    state.counters["voices"] = plugin.engine().voiceCount();
    effect->dispatcher(effect, vst2::effClose, 0, 0, nullptr, 0.0f);
}
BENCHMARK(BM_NewProgram64VoicesTenSeconds)->Unit(benchmark::kMillisecond);

}  // namespace
