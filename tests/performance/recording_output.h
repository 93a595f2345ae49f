// A SequencerOutput that records what the sequencer plays, stamped with the
// sub-block it happened in, and a store fixture whose ticks fall on sub-blocks:
// at 6144 Hz and 120 beats per minute one tick lasts exactly 32 samples, so
// the note that tick n plays starts in sub-block n + 1 after the start.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "performance/keyboard_state.h"
#include "performance/sequencer_output.h"
#include "performance/sequencer_store.h"

namespace orlo::testing {

struct NoteEvent {
    enum Kind { Start, Release } kind;
    int64_t block;
    int part;
    int key;
    int velocity;
    bool legato;
};

class RecordingOutput : public SequencerOutput {
  public:
    RecordingOutput() {
        voices.fill(8);
        unisons.fill(false);
        controls.fill(-1.0f);
    }

    void startNote(int part, int key, int velocity, bool legato) override {
        events.push_back({NoteEvent::Start, block, part, key, velocity, legato});
    }
    void releaseNote(int part, int key) override {
        events.push_back({NoteEvent::Release, block, part, key, 0, false});
    }
    void setSequencerControl(int part, float value) override { controls[part] = value; }
    void restartMidiSyncedLfos() override { ++lfoRestarts; }
    void setTickPeriod(double samplesPerTick) override { tickPeriod = samplesPerTick; }
    int partVoices(int part) const override { return voices[part]; }
    bool unison(int part) const override { return unisons[part]; }

    std::vector<NoteEvent> starts(int part = -1) const {
        std::vector<NoteEvent> result;
        for (const NoteEvent& e : events)
            if (e.kind == NoteEvent::Start && (part < 0 || e.part == part)) result.push_back(e);
        return result;
    }
    std::vector<int> startedKeys(int part = -1) const {
        std::vector<int> keys;
        for (const NoteEvent& e : starts(part)) keys.push_back(e.key);
        return keys;
    }

    int64_t block = 0;
    std::vector<NoteEvent> events;
    std::array<int, 16> voices{};
    std::array<bool, 16> unisons{};
    std::array<float, 16> controls{};
    int lfoRestarts = 0;
    double tickPeriod = 0.0;
};

class SequencerFixture : public ::testing::Test {
  protected:
    static constexpr double kOneTickPerBlockRate = 6144.0;

    // Tests of several cases call it again for a fresh store and output.
    void SetUp() override {
        output = RecordingOutput();
        store = std::make_unique<SequencerStore>();
        keys = std::make_unique<KeyboardState>();
        store->setOutput(&output);
        store->setKeyboard(keys.get());
        store->setSampleRate(kOneTickPerBlockRate);
        store->setTempo(120.0);
    }

    // A plain pattern: steps of length index `length`, step s plays note
    // 60 + s with key field 0, from start to end.
    SequencerPattern& plainPattern(int number, int start, int end, int length = 4) {
        SequencerPattern& p = store->pattern(number);
        p = SequencerPattern{};
        p.startStep = p.runningStart = static_cast<std::uint8_t>(start);
        p.endStep = static_cast<std::uint8_t>(end);
        for (int s = 0; s < SequencerPattern::kSteps; ++s) {
            p.steps[s].note = static_cast<std::uint8_t>(60 + s);
            p.steps[s].length = static_cast<std::uint8_t>(length);
        }
        return p;
    }

    // Part plays `pattern` at song position 0; the song ends there and loops.
    void songOf(int part, int pattern, int position = 0) {
        store->song().setEntry(part, position, SongEntry{static_cast<int16_t>(pattern), 0, 0});
    }

    // Starts the transport in sub-block 0.
    void start() {
        store->start();
        step(1);
    }
    void step(int blocks) {
        for (int b = 0; b < blocks; ++b) {
            store->blockStep();
            ++output.block;
        }
    }

    RecordingOutput output;
    std::unique_ptr<SequencerStore> store;
    std::unique_ptr<KeyboardState> keys;
};

}  // namespace orlo::testing
