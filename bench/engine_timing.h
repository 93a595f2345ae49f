// Measures whole-engine rendering against real time: runs the engine for a
// stretch of audio per benchmark iteration and reports the share of one core
// (processor time) and of the wall clock that real time at 44100 Hz needs.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <vector>

#include "engine/synth_engine.h"

namespace orlo::bench {

inline void renderAgainstRealTime(benchmark::State& state, SynthEngine& engine,
                                  double audioSecondsPerIteration) {
    constexpr int kRate = 44100;
    std::vector<float> out(SynthEngine::kBlockSamples);
    const int blocks =
        static_cast<int>(audioSecondsPerIteration * kRate) / SynthEngine::kBlockFrames;
    double cpuSeconds = 0.0;
    double wallSeconds = 0.0;
    for (auto _ : state) {
        const auto wallStart = std::chrono::steady_clock::now();
        const std::clock_t cpuStart = std::clock();
        for (int b = 0; b < blocks; ++b) {
            engine.controlBlock();
            engine.renderBlock(out.data());
        }
        cpuSeconds += static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        wallSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    const double audioSeconds = audioSecondsPerIteration * static_cast<double>(state.iterations());
    state.counters["core_share_44k1"] = cpuSeconds / audioSeconds;
    state.counters["wall_share_44k1"] = wallSeconds / audioSeconds;
    state.counters["engine_bytes"] = static_cast<double>(sizeof(SynthEngine));
}

}  // namespace orlo::bench
