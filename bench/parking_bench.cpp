// What voices without notes cost: a part of 64 voices that plays nothing
// (its voices asleep, and parked once their control step settles) against an
// engine without voices, and four held notes on a 64-voice part against four
// on a 4-voice part. The second argument switches parking off (0) or on (1),
// the third chooses the program: 0 plays oscillator 1 alone, 1 every source
// whose state a sleeping voice still advances (synced oscillators, the
// sub-oscillator, the spectrum oscillator, pink noise). Each run renders 10 s
// of audio after a warm-up in which the voices settle, and reports the share
// of one core real time at 44100 Hz needs.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/synth_engine.h"
#include "engine/voice/voice_test_program.h"
#include "engine_timing.h"

namespace {

using orlo::SynthEngine;

constexpr double kAudioSeconds = 10.0;
constexpr int kWarmUpBlocks = 2000;  // about 1.5 s: released voices fall silent and settle

// Part 0 with the given voices playing the voice tests' program, with every
// source that carries state or not; no other part has voices.
std::unique_ptr<SynthEngine> idleEngine(int voices, bool parking, bool everySource) {
    auto engine = orlo::test::makeEngine();
    engine->setVoiceParking(parking);
    orlo::test::setVoiceLayout(*engine, {voices});
    if (voices > 0) {
        orlo::test::loadProgram(
            *engine, 0, orlo::test::levelEnvelopeProgram(),
            everySource ? orlo::test::everySourceSettings() : std::vector<orlo::test::Setting>{});
    }
    return engine;
}

void warmUp(SynthEngine& engine) {
    std::vector<float> out(SynthEngine::kBlockSamples);
    for (int b = 0; b < kWarmUpBlocks; ++b) {
        engine.controlBlock();
        engine.renderBlock(out.data());
    }
}

// Arguments: the part's voices (0: an engine without voices), parking, program.
void BM_PartWithoutNotes(benchmark::State& state) {
    auto engine =
        idleEngine(static_cast<int>(state.range(0)), state.range(1) != 0, state.range(2) != 0);
    warmUp(*engine);
    orlo::bench::renderAgainstRealTime(state, *engine, kAudioSeconds);
}
BENCHMARK(BM_PartWithoutNotes)
    ->Args({0, 1, 0})
    ->ArgsProduct({{64}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// Arguments: the part's voices, parking, program. Four keys are held throughout.
void BM_FourNotesOnAPart(benchmark::State& state) {
    auto engine =
        idleEngine(static_cast<int>(state.range(0)), state.range(1) != 0, state.range(2) != 0);
    for (int key : {48, 55, 60, 64}) engine->noteOn(0, key, 100);
    warmUp(*engine);
    orlo::bench::renderAgainstRealTime(state, *engine, kAudioSeconds);
}
BENCHMARK(BM_FourNotesOnAPart)
    ->Args({4, 1, 0})
    ->ArgsProduct({{64}, {0, 1}, {0}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
