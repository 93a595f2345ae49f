// Cost of the sequencers per sub-block with all 16 parts playing: the tick
// clock, the parts' step logic and the scheduled note starts. Every part plays
// a pattern of 1/32 steps with four-note chords (the busiest factory-like
// load), half of the parts as arpeggios over six held keys. The notes go to a
// counting output, so only the sequencer's own work is measured.
//
// Counters: time_per_block is the cost of one sub-block; core_share is the
// share of one core it takes at 44100 Hz (1378 sub-blocks per second, shown in
// seconds per second: "1m" is 0.1 %).
#include <benchmark/benchmark.h>

#include <memory>

#include "performance/keyboard_state.h"
#include "performance/sequencer_output.h"
#include "performance/sequencer_store.h"

namespace {

using orlo::SequencerStore;

constexpr double kBlocksPerSecond = 44100.0 / 32.0;

class CountingOutput : public orlo::SequencerOutput {
  public:
    void startNote(int, int, int, bool) override { ++starts; }
    void releaseNote(int, int) override { ++releases; }
    void setSequencerControl(int, float) override {}
    void restartMidiSyncedLfos() override {}
    void setTickPeriod(double) override {}
    int partVoices(int) const override { return 4; }
    bool unison(int) const override { return false; }

    long starts = 0;
    long releases = 0;
};

void BM_SequencerBlockAllPartsPlaying(benchmark::State& state) {
    auto store = std::make_unique<SequencerStore>();
    auto keys = std::make_unique<orlo::KeyboardState>();
    CountingOutput output;
    store->setOutput(&output);
    store->setKeyboard(keys.get());
    store->setSampleRate(44100.0);
    store->setTempo(state.range(0));
    for (int part = 0; part < SequencerStore::kParts; ++part) {
        orlo::SequencerPattern& pattern = store->pattern(part);
        pattern.startStep = pattern.runningStart = 0;
        pattern.endStep = 31;
        for (int s = 0; s < orlo::SequencerPattern::kSteps; ++s) {
            orlo::SequencerStep& step = pattern.steps[s];
            step.length = 1;  // 1/32
            step.chord = static_cast<std::uint8_t>(34 + s % 4);
            step.key = static_cast<std::uint8_t>(s % 7);
            step.gate = 50;
        }
        store->song().setEntry(part, 0, orlo::SongEntry{static_cast<int16_t>(part), 0, 0});
        if (part % 2) store->setMode(part, orlo::SequencerMode::Arpeggio);
        for (int key : {48, 52, 55, 60, 64, 67}) keys->keyDown(part, key, 100);
    }
    store->start();
    for (auto _ : state) store->blockStep();
    const auto kPerTime =
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert;
    state.counters["time_per_block"] = benchmark::Counter(1.0, kPerTime);
    state.counters["core_share"] = benchmark::Counter(1.0 / kBlocksPerSecond, kPerTime);
    state.counters["notes_per_block"] =
        benchmark::Counter(static_cast<double>(output.starts), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SequencerBlockAllPartsPlaying)->Arg(120)->Arg(300);

}  // namespace
