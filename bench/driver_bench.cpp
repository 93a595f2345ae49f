// The audio block driver's own cost per host call, next to the engine's cost
// for the same sub-blocks: the share of a host call the driver adds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/synth_engine.h"
#include "platform/vst2/effect_base.h"
#include "shell/plugin_factory.h"

namespace {

intptr_t benchHost(vst2::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == vst2::audioMasterVersion ? 2400 : 0;
}

constexpr int kHostBlock = 512;

struct Outputs {
    Outputs() : buffers(16, std::vector<float>(kHostBlock)) {
        for (auto& b : buffers) pointers.push_back(b.data());
    }
    std::vector<std::vector<float>> buffers;
    std::vector<float*> pointers;
};

// A whole host call of 512 frames through the plug-in's audio entry.
void BM_HostCall512(benchmark::State& state) {
    vst2::AEffect* effect = orlo::createSynthPlugin(benchHost);
    Outputs out;
    for (auto _ : state) {
        effect->processReplacing(effect, nullptr, out.pointers.data(), kHostBlock);
        benchmark::DoNotOptimize(out.buffers[0][0]);
    }
    effect->dispatcher(effect, vst2::effClose, 0, 0, nullptr, 0.0f);
    state.SetItemsProcessed(state.iterations() * kHostBlock);
}
BENCHMARK(BM_HostCall512);

// The engine alone rendering the same sixteen sub-blocks.
void BM_EngineSixteenBlocks(benchmark::State& state) {
    auto engine = std::make_unique<orlo::SynthEngine>();
    std::vector<float> buffer(kHostBlock * orlo::SynthEngine::kChannels);
    for (auto _ : state) {
        for (int block = 0; block < kHostBlock / 32; ++block) {
            engine->controlBlock();
            engine->renderBlock(buffer.data() + block * orlo::SynthEngine::kBlockSamples);
        }
        benchmark::DoNotOptimize(buffer[0]);
    }
    state.SetItemsProcessed(state.iterations() * kHostBlock);
}
BENCHMARK(BM_EngineSixteenBlocks);

// Both measured alternately in one run; the counter "driver_share" is the
// driver's added time as a fraction of the engine's.
void BM_DriverShareOfEngine(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    vst2::AEffect* effect = orlo::createSynthPlugin(benchHost);
    auto engine = std::make_unique<orlo::SynthEngine>();
    std::vector<float> buffer(kHostBlock * orlo::SynthEngine::kChannels);
    Outputs out;
    double hostCall = 0.0, engineOnly = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        effect->processReplacing(effect, nullptr, out.pointers.data(), kHostBlock);
        const auto t1 = Clock::now();
        for (int block = 0; block < kHostBlock / 32; ++block) {
            engine->controlBlock();
            engine->renderBlock(buffer.data() + block * orlo::SynthEngine::kBlockSamples);
        }
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(buffer[0]);
        hostCall += std::chrono::duration<double>(t1 - t0).count();
        engineOnly += std::chrono::duration<double>(t2 - t1).count();
    }
    effect->dispatcher(effect, vst2::effClose, 0, 0, nullptr, 0.0f);
    state.counters["driver_share"] = engineOnly > 0.0 ? (hostCall - engineOnly) / engineOnly : 0.0;
    state.counters["realtime_share"] =
        hostCall / (static_cast<double>(state.iterations()) * kHostBlock / 44100.0);
}
BENCHMARK(BM_DriverShareOfEngine);

}  // namespace
