// The state chunk's two directions on the host's user-interface thread:
// taking the whole setup as a project image and opening one. A host saving a
// session or switching projects waits for these.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/synth_plugin.h"

namespace {

intptr_t stateHost(vst2::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == vst2::audioMasterVersion ? 2400 : 0;
}

void BM_TakeState(benchmark::State& state) {
    auto plugin = std::make_unique<orlo::SynthPlugin>(stateHost);
    for (auto _ : state) {
        std::vector<std::uint8_t> image = plugin->projectImage();
        benchmark::DoNotOptimize(image.data());
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(plugin->projectImage().size()));
}
BENCHMARK(BM_TakeState)->Unit(benchmark::kMillisecond);

// Every part gets its song program applied, spectra rebuilt included.
void BM_OpenState(benchmark::State& state) {
    auto plugin = std::make_unique<orlo::SynthPlugin>(stateHost);
    const std::vector<std::uint8_t> image = plugin->projectImage();
    std::string error;
    for (auto _ : state) {
        if (!plugin->openProjectImage(image, error)) state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BM_OpenState)->Unit(benchmark::kMillisecond);

}  // namespace
