// Control-rate cost of the modulation of one voice per sub-block: played
// pitch and glide, key tracking, the 20-slot matrix and the level step, then
// four LFOs, four envelopes and the products. Measured on one voice of a
// part with every slot in use, and as the whole engine's control step for
// 64 voices (which also includes the other modules' control work).
//
// Counters: time_per_voice_block is the cost of one voice's sub-block ("182n"
// is 182 ns); core_share_64v is the share of one core that 64 voices take for
// it at 44100 Hz (1378 sub-blocks per second; shown in seconds per second:
// "10m" is 1 %).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "engine/synth_engine.h"
#include "engine/values/modulation_params.h"
#include "engine/voice/voice_modulation.h"

namespace {

using orlo::ParamId;
using orlo::SynthEngine;
using MP = orlo::ModulationParams;

constexpr double kBlocksPerSecond = 44100.0 / 32.0;
constexpr int kVoices = 64;

// Every slot in use with a mix of sources and destinations (levels, pitches,
// cutoffs, amounts, envelope times), four running LFOs including "S&H" and
// "Random", LFO-triggered envelopes, glissando.
void loadBusyProgram(SynthEngine& e, int part) {
    const int sources[] = {5, 9, 3, 6, 10, 1, 13, 11, 7, 16, 12, 4, 8, 17, 2, 14, 15, 18, 9, 20};
    const int destinations[] = {22, 0,  13, 41, 8, 45, 46, 3,  37, 24,
                                59, 23, 14, 78, 1, 55, 19, 17, 83, 9};
    for (int k = 1; k <= 20; ++k) {
        e.applyProgramParam(part, orlo::modSourceId(k), static_cast<float>(sources[k - 1]), true);
        e.applyProgramParam(part, orlo::modDestId(k), static_cast<float>(destinations[k - 1]),
                            true);
        e.applyProgramParam(part, orlo::modAmountId(k), static_cast<float>(70 + 2 * k), true);
    }
    for (int l = 0; l < 4; ++l) {
        e.applyProgramParam(part, MP::lfoParam(ParamId::Lfo1Wave, l), static_cast<float>(l + 3),
                            true);
        e.applyProgramParam(part, MP::lfoParam(ParamId::Lfo1Rate, l), 80.0f, true);
        e.applyProgramParam(part, MP::envelopeParam(ParamId::Eg1Attack, l), 30.0f, true);
        e.applyProgramParam(part, MP::envelopeParam(ParamId::Eg1Decay, l), 70.0f, true);
        e.applyProgramParam(part, MP::envelopeParam(ParamId::Eg1Sustain, l), 60.0f, true);
    }
    e.applyProgramParam(part, ParamId::Eg4Trigger, 4, true);  // "LFO 2"
    e.applyProgramParam(part, ParamId::Glide, 40, true);
    e.applyProgramParam(part, ParamId::GlideType, 1, true);
}

// Counters from the time per iteration t of `voices` voice sub-blocks: t /
// voices, and 64 voices x 1378 sub-blocks per second x t / voices.
void reportPerVoiceBlock(benchmark::State& state, int voices) {
    const auto kPerTime =
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert;
    state.counters["time_per_voice_block"] = benchmark::Counter(voices, kPerTime);
    state.counters["core_share_64v"] =
        benchmark::Counter(voices / (kVoices * kBlocksPerSecond), kPerTime);
}

void BM_ModulationOfOneVoice(benchmark::State& state) {
    auto engine = std::make_unique<SynthEngine>();
    loadBusyProgram(*engine, 0);
    engine->noteOn(0, 60, 100);
    const orlo::Part& part = engine->part(0);
    orlo::VoiceControl voice = engine->voice(0).control;
    for (auto _ : state) {
        std::copy_n(part.params.current.begin(), orlo::VoiceControl::kModulatedCells,
                    voice.params.begin());
        orlo::VoiceModulation::modulate(voice, part);
        orlo::VoiceModulation::runLfosAndEnvelopes(voice, part, 0.1f, engine->midiTickIncrement());
        benchmark::DoNotOptimize(voice);
    }
    reportPerVoiceBlock(state, 1);
}
BENCHMARK(BM_ModulationOfOneVoice);

// The engine's whole control step (smoothing, every module's control work)
// for 64 voices of the busy program, each holding a key.
void BM_EngineControlStep64Voices(benchmark::State& state) {
    auto engine = std::make_unique<SynthEngine>();
    for (int p = 0; p < SynthEngine::kParts; ++p) {
        engine->applyPartSetting(p, orlo::toIndex(orlo::PartSetting::Voices), 4);
    }
    for (int p = 0; p < SynthEngine::kParts; ++p) {
        loadBusyProgram(*engine, p);
        for (int k = 0; k < 4; ++k) engine->noteOn(p, 48 + 7 * k, 100);
    }
    for (auto _ : state) {
        engine->controlBlock();
        benchmark::ClobberMemory();
    }
    reportPerVoiceBlock(state, kVoices);
}
BENCHMARK(BM_EngineControlStep64Voices);

}  // namespace
