// SequencerStep and SequencerPattern: what one step plays and how long it
// takes, and a pattern of 64 steps played from its start to its end step
// (backwards when the end lies below the start). Step lengths are indices
// into a table of ticks (96 ticks per quarter note).
#pragma once

#include <array>
#include <cstdint>

namespace orlo {

struct SequencerStep {
    std::uint8_t note = 48;  // 48 = no transposition
    std::uint8_t chord = 0;  // chord table index
    std::uint8_t velocity = 100;
    std::uint8_t controller = 0;  // step controller for modulation
    std::uint8_t length = 4;      // length index (4 = 1/16)
    std::uint8_t gate = 50;       // percent of the length
    bool skip = false;            // jumped over, takes no time
    bool mute = false;            // takes its time, plays nothing
    std::uint8_t key = 0;         // held-key selector

    friend bool operator==(const SequencerStep&, const SequencerStep&) = default;
};

// What "Clear pattern" leaves in every step.
constexpr SequencerStep clearedStep() {
    SequencerStep step;
    step.controller = 100;
    return step;
}

struct SequencerPattern {
    static constexpr int kSteps = 64;
    static constexpr int kLastStep = kSteps - 1;
    static constexpr int kLengths = 18;

    std::uint8_t startStep = 0;
    std::uint8_t endStep = 15;      // below the start step: plays backwards
    std::uint8_t runningStart = 0;  // the start step in force for the pass under way
    std::array<SequencerStep, kSteps> steps{};

    bool backwards() const { return endStep < runningStart; }

    // Ticks of length index 0..17 (1/32 triplet .. dotted 1/1); any other
    // index lasts a sixteenth (24 ticks).
    static constexpr int lengthTicks(int index) {
        constexpr std::array<int, kLengths> kTicks{8,  12, 18,  16,  24,  36,  32,  48,  72,
                                                   64, 96, 144, 128, 192, 288, 256, 384, 576};
        return index >= 0 && index < kLengths ? kTicks[index] : 24;
    }
};

}  // namespace orlo
