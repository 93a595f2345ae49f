// The effects' cost: each part effect and each master effect per sample
// (ns per sample and the share of one core one instance needs at 44100 Hz),
// and the whole engine with sixteen parts of four voices, every part effect
// and both master effects on.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

#include "engine/dsp/one_pole.h"
#include "engine/effects/master_chorus.h"
#include "engine/effects/master_reverb.h"
#include "engine/effects/part_chorus.h"
#include "engine/effects/part_delay.h"
#include "engine/effects/part_distortion.h"
#include "engine/synth_engine.h"
#include "engine/values/effect_params.h"
#include "engine_timing.h"
#include "params/effect_presets.h"

namespace {

using namespace orlo;

// One second of audio is kRate frames, so every runSeconds iteration stands for one second, and
// the master reverb is configured at this rate.
constexpr int kRate = 44100;
// Frames per sub-block: control() runs at i = 0, 32, …, 44096, which is 1379 calls per second of
// signal.
constexpr int kBlock = 32;

// One second of a stereo test signal.
const std::vector<StereoFrame>& testSignal() {
    // A function-local static, so the noise is generated once on first use and every later
    // benchmark reads the same second of signal.
    static const std::vector<StereoFrame> signal = [] {
        std::vector<StereoFrame> s(kRate);
        std::uint32_t noise = 1;
        for (StereoFrame& f : s) {
            // A linear congruential step that wraps modulo 2^32 through unsigned overflow; seed 1
            // makes the signal identical on every run.
            noise = noise * 1664525u + 1013904223u;
            // The top 24 bits over 2^24 give [0, 1), so x lies in [-0.5, 0.5); the right channel
            // is the same noise at half level.
            const float x = static_cast<float>(noise >> 8) / 16777216.0f - 0.5f;
            f = {x, 0.5f * x};
        }
        return s;
    }();
    return signal;
}

// Runs one second of audio through an effect per iteration: control() once
// per sub-block, process(frame) per sample. Reports processor time per sample
// and per second of audio (the share of one core at 44100 Hz).
template <class Control, class Process>
void runSeconds(benchmark::State& state, Control&& control, Process&& process) {
    const auto& signal = testSignal();
    double cpuSeconds = 0.0;
    for (auto _ : state) {
        // std::clock counts processor time rather than wall time, so waits in other processes are
        // not charged to the effect.
        const std::clock_t start = std::clock();
        float sum = 0.0f;
        for (int i = 0; i < kRate; ++i) {
            // Control comes before the first sample of each sub-block, as in the engine's
            // control-then-render order.
            if (i % kBlock == 0) control();
            StereoFrame f = signal[i];
            process(f);
            // The summed output is passed to DoNotOptimize so the processing cannot be dropped as
            // unused.
            sum += f.left + f.right;
        }
        benchmark::DoNotOptimize(sum);
        cpuSeconds += static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    }
    const double audioSeconds = static_cast<double>(state.iterations());
    // For example, 0.02 processor seconds over one second of audio gives 0.02 / 44100 × 1e9 ≈
    // 453.5 ns per sample and a core share of 0.02.
    state.counters["ns_per_sample"] = cpuSeconds / (audioSeconds * kRate) * 1e9;
    state.counters["core_share_44k1"] = cpuSeconds / audioSeconds;
}

void BM_PartDistortion(benchmark::State& state) {
    auto d = std::make_unique<PartDistortion>();
    PartDistortion::Settings s;
    // The benchmark argument (0..3 from DenseRange) is cast straight to the distortion type.
    s.type = static_cast<DistortionType>(state.range(0));
    s.drive = EffectParams::distortionDrive(61);
    // Only the one-pole feedback coefficient for the converted cutoff is kept in the settings.
    s.cutoffFeedback = OnePole::fromFrequency(EffectParams::distortionCutoffHz(74)).feedback;
    s.tone = 45 / 127.0f;
    s.level = EffectParams::distortionLevel(56);
    runSeconds(
        state, [&] { d->Control(s); }, [&](StereoFrame& f) { d->Process(f.left, f.right); });
}
BENCHMARK(BM_PartDistortion)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_PartDelay(benchmark::State& state) {
    auto d = std::make_unique<PartDelay>();
    PartDelay::Settings s;
    s.type = static_cast<DelayType>(state.range(0));
    s.lengthLeft = PartDelay::freeLength(EffectParams::delayTime(58, false));
    s.lengthRight = PartDelay::freeLength(EffectParams::delayTime(40, false));
    // Feedback is the raw value 62 scaled to at most 0.99: 0.99 × 62 / 127 ≈ 0.483.
    s.feedback = 0.99f * 62 / 127.0f;
    s.level = 62 / 127.0f;
    s.tapFeedback = OnePole::fromFrequency(EffectParams::delayCutoffHz(61)).feedback;
    runSeconds(
        state, [&] { d->Control(s); }, [&](StereoFrame& f) { d->Process(f.left, f.right); });
}
BENCHMARK(BM_PartDelay)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_PartChorus(benchmark::State& state) {
    auto c = std::make_unique<PartChorus>();
    PartChorus::Settings s;
    s.type = static_cast<ChorusType>(state.range(0));
    // Rate is the raw value 50 scaled to at most 0.8: 0.8 × 50 / 127 ≈ 0.315.
    s.rate = 0.8f * 50 / 127.0f;
    s.spread = EffectParams::kPartChorusSpread;
    s.delay = EffectParams::convert(ParamId::ChorusDelay, 76);
    s.depth = EffectParams::convert(ParamId::ChorusDepth, 60);
    s.feedback = EffectParams::convert(ParamId::ChorusFeedback, 80);
    s.level = 1.0f;
    runSeconds(
        state, [&] { c->Control(s); }, [&](StereoFrame& f) { c->Process(f.left, f.right); });
}
BENCHMARK(BM_PartChorus)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// Fills master settings the way a host would: each target table maps a setting to an index into
// the preset's stored values, which masterSetting converts.
MasterParams presetMaster() {
    MasterParams m;
    const EffectPreset& reverb = EffectPresets::reverb()[13];  // "Hall 1"
    for (const auto& t : EffectPresets::kReverbTargets) {
        m.current[toIndex(t.setting)] =
            EffectParams::masterSetting(t.setting, reverb.values[t.valueIndex]);
    }
    const EffectPreset& chorus = EffectPresets::chorus()[0];
    for (const auto& t : EffectPresets::kChorusTargets) {
        m.current[toIndex(t.setting)] =
            EffectParams::masterSetting(t.setting, chorus.values[t.valueIndex]);
    }
    // Set after the chorus loop, so it replaces any return level the chorus preset's targets
    // wrote.
    m.current[toIndex(MasterSetting::ChorusReturn)] = 1.0f;
    return m;
}

void BM_MasterReverb(benchmark::State& state) {
    auto r = std::make_unique<MasterReverb>();
    // Configured once outside the timed loop, so the control step is an empty lambda and only
    // per-sample processing is measured.
    r->Configure(MasterReverb::settingsOf(presetMaster()), kRate);
    runSeconds(
        state, [] {}, [&](StereoFrame& f) { f = r->Process(f.left, f.right); });
}
BENCHMARK(BM_MasterReverb)->Unit(benchmark::kMicrosecond);

void BM_MasterReverbConfigure(benchmark::State& state) {
    auto r = std::make_unique<MasterReverb>();
    const MasterReverb::Settings s = MasterReverb::settingsOf(presetMaster());
    for (auto _ : state) {
        // Times Configure alone; ClobberMemory keeps repeated calls with the same settings from
        // being merged or dropped.
        r->Configure(s, kRate);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MasterReverbConfigure);

void BM_MasterChorus(benchmark::State& state) {
    auto c = std::make_unique<MasterChorus>();
    const MasterParams m = presetMaster();
    runSeconds(
        state, [&] { c->Control(m); }, [&](StereoFrame& f) { f = c->Process(f.left, f.right); });
}
BENCHMARK(BM_MasterChorus)->Unit(benchmark::kMicrosecond);

// Sixteen parts of four voices holding keys; with effects on, every part runs
// distortion, delay and chorus and sends to the master reverb and chorus.
void startEverything(SynthEngine& engine, bool effects) {
    // Voice counts are applied to every part before any part is loaded or played.
    for (int p = 0; p < SynthEngine::kParts; ++p) {
        engine.applyPartSetting(p, toIndex(PartSetting::Voices), 4);
    }
    for (int p = 0; p < SynthEngine::kParts; ++p) {
        // Raw stored program values, not converted ones; the type entries cycle with the part
        // index so each type is spread across the sixteen parts.
        const std::pair<ParamId, float> values[] = {
            {ParamId::MixerSource1, 1},
            {ParamId::MixerSource2, 2},
            {ParamId::MixerSource3, 3},
            {ParamId::MixerSource4, 11},
            {ParamId::MixerSource5, 16},
            {ParamId::Filter1Input, 7},
            {ParamId::Filter2Input, 9},
            {ParamId::AmpInputA, 13},
            {ParamId::Volume, 45},
            {ParamId::DistortionOn, 1},
            {ParamId::DistortionType, p % 4},
            {ParamId::DelayOn, 1},
            {ParamId::DelayType, p % 3},
            {ParamId::DelayTime1, 58},
            {ParamId::DelayTime2, 40},
            {ParamId::DelayLevel, 62},
            {ParamId::DelayFeedback, 62},
            {ParamId::ChorusOn, 1},
            {ParamId::ChorusType, p % 3},
            {ParamId::ChorusDelay, 76},
            {ParamId::ChorusDepth, 60},
            {ParamId::ChorusLevel, 127},
        };
        for (const auto& [id, value] : values) engine.applyProgramParam(p, id, value, true);
        // Applied after the list, so the effects flag overrides the on-switches set to 1 above and
        // the off case differs only in these switches.
        for (ParamId id : {ParamId::DistortionOn, ParamId::DelayOn, ParamId::ChorusOn}) {
            engine.applyProgramParam(p, id, effects ? 1.0f : 0.0f, true);
        }
        engine.applyPartSetting(p, toIndex(PartSetting::ReverbSend), 100);
        engine.applyPartSetting(p, toIndex(PartSetting::ChorusSend), 100);
        // Keys 48, 55, 62 and 69 fill all four voices of each part, 64 held notes in all.
        for (int k = 0; k < 4; ++k) engine.noteOn(p, 48 + 7 * k, 100);
    }
    // The same reverb preset as presetMaster, but its raw values go to the engine, which does its
    // own conversion.
    const EffectPreset& reverb = EffectPresets::reverb()[13];
    for (const auto& t : EffectPresets::kReverbTargets) {
        engine.applyMasterSetting(toIndex(t.setting), reverb.values[t.valueIndex]);
    }
    for (MasterSetting s : {MasterSetting::ReverbOn, MasterSetting::ChorusOn}) {
        engine.applyMasterSetting(toIndex(s), effects ? 1.0f : 0.0f);
    }
    // Both returns are set whether or not the effects are on.
    for (MasterSetting s : {MasterSetting::ReverbReturn, MasterSetting::ChorusReturn}) {
        engine.applyMasterSetting(toIndex(s), 100);
    }
}

// Argument 1: every effect on; 0: the same engine with every effect off.
void BM_EngineAllEffects64Voices(benchmark::State& state) {
    auto engine = std::make_unique<SynthEngine>();
    startEverything(*engine, state.range(0) != 0);
    // Five seconds of audio per iteration.
    orlo::bench::renderAgainstRealTime(state, *engine, 5.0);
}
// Arg(1) runs with every effect on and Arg(0) with them off, so the difference between the two is
// the effects' cost.
BENCHMARK(BM_EngineAllEffects64Voices)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
