// The voices' in-turn kernels on their own terms: 64 voices of one part
// holding keys with every voice module switched on, rendered with the kernels
// eight lanes wide (AVX2, where the processor has it) and four lanes wide.
// Reported as the share of one core that real time at 44100 Hz needs, and the
// voices per sub-block that ran in turn; the output is the same either way.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/synth_engine.h"
#include "engine/voice/voice_lanes.h"
#include "engine_timing.h"
#include "heavy_program.h"

namespace {

using orlo::SynthEngine;

// state.range(0): 1 eight lanes wide, 0 four.
void BM_SixtyFourVoicesInTurn(benchmark::State& state) {
    const bool wide = state.range(0) != 0;
    auto engine = std::make_unique<SynthEngine>();
    engine->applyPartSetting(0, orlo::toIndex(orlo::PartSetting::Voices), 64);
    for (const auto& [id, value] : orlo::bench::kEverythingOn) {
        engine->applyProgramParam(0, id, value, true);
    }
    for (int k = 0; k < 64; ++k) engine->noteOn(0, 36 + k, 100);
    orlo::VoiceLanes::setWideLanes(wide);
    state.counters["wide"] = orlo::VoiceLanes::wideLanes();
    orlo::bench::renderAgainstRealTime(state, *engine, 2.0);
    orlo::VoiceLanes::setWideLanes(true);
    const orlo::VoiceProcessor::TurnCounts& counts = engine->turnCounts();
    std::uint64_t turns = 0;
    for (std::uint64_t t : counts.turnsOfGroups) turns += t;
    state.counters["voices_per_turn"] =
        turns > 0 ? static_cast<double>(counts.voices) / static_cast<double>(turns) : 0.0;
}
BENCHMARK(BM_SixtyFourVoicesInTurn)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
