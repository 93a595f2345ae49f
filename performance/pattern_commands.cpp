/*
 * apply checks the command number, takes the steps between the start and end step in either order,
 * and then does one of three things. It copies or pastes through buffer_, clears or rotates that
 * range, or passes one of kRandomised's field sets to randomise. randomise changes every step
 * between the running start and the end step, with every draw taken from random_. Reseeding
 * through seed therefore makes the same commands repeat the same results.
 */
#include "performance/pattern_commands.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace orlo {
namespace {

// |(value + change) mod m|, as the randomisations wrap a field.
std::uint8_t wrapped(int value, int change, int m) {
    // In C++ a remainder keeps the dividend's sign, so a negative sum is mirrored by abs rather
    // than wrapped to the top. Example: value 2, change -5, m 96 gives |-3| = 3, not 93.
    return static_cast<std::uint8_t>(std::abs((value + change) % m));
}

// The fields each randomisation ("Steps" .. "All parameters") draws anew.
constexpr std::array<PatternCommands::Fields, 7> kRandomised{{
    {.notes = true},
    {.notes = true, .controls = true},
    {.lengths = true},
    {.mutes = true},
    {.gates = true},
    {.keys = true},
    {true, true, true, true, true, true, true},
}};

}  // namespace

bool PatternCommands::apply(int command, SequencerPattern& pattern) {
    if (command < kFirst || command > kLast) return false;
    // The range is inclusive whichever way the pattern plays, so a backwards pattern rotates the
    // same steps as a forwards one.
    const int low = std::min(pattern.startStep, pattern.endStep);
    const int high = std::max(pattern.startStep, pattern.endStep);
    auto first = pattern.steps.begin() + low;
    auto last = pattern.steps.begin() + high + 1;
    switch (static_cast<PatternCommand>(command)) {
        case PatternCommand::Copy:
            buffer_ = pattern;
            break;
        case PatternCommand::Paste:
            pattern.steps = buffer_.steps;
            pattern.startStep = buffer_.startStep;
            pattern.endStep = buffer_.endStep;
            // The running start restarts at the pasted start step. Pasting before any Copy
            // installs the default pattern held in buffer_.
            pattern.runningStart = buffer_.startStep;
            break;
        case PatternCommand::Clear:
            for (SequencerStep& step : pattern.steps) step = clearedStep();
            pattern.startStep = 0;
            pattern.endStep = 15;
            pattern.runningStart = 0;
            break;
        case PatternCommand::ShiftLeft:
            // ShiftLeft moves the first step of the range to its end, and ShiftRight moves the
            // last step to its front. When start and end are equal, the range holds one step and
            // nothing moves.
            std::rotate(first, first + 1, last);
            break;
        case PatternCommand::ShiftRight:
            std::rotate(first, last - 1, last);
            break;
        default:
            randomise(pattern,
                      kRandomised[command - static_cast<int>(PatternCommand::RandomNotes)]);
            break;
    }
    return true;
}

int PatternCommands::spread(int a) {
    // The result is centred on zero. Example: with a = 12, a draw of 32767 gives 12 - 6 = 6 and a
    // draw of 0 gives -6, so notes move by at most half an octave either way.
    return random_.next() * a / RandomGenerator::kMax - a / 2;
}

// Every step between the running start and the end step.
void PatternCommands::randomise(SequencerPattern& pattern, const Fields& fields) {
    static constexpr std::uint8_t kGates[4] = {25, 50, 75, 100};
    // The range starts at the running start, not the stored start step, so it covers the steps of
    // the pass under way.
    const int low = std::min(pattern.runningStart, pattern.endStep);
    const int high = std::max(pattern.runningStart, pattern.endStep);
    for (int s = low; s <= high; ++s) {
        SequencerStep& step = pattern.steps[s];
        if (fields.notes) step.note = wrapped(step.note, spread(12), 96);
        if (fields.controls) {
            step.velocity = wrapped(step.velocity, spread(64), 128);
            step.controller = wrapped(step.controller, spread(64), 128);
        }
        if (fields.lengths) step.length = wrapped(step.length, spread(6), 15);
        // The low two bits of a draw pick one of the four gate percentages.
        if (fields.gates) step.gate = kGates[random_.next() & 3];
        if (fields.mutes) step.mute = random_.next() > RandomGenerator::kMax / 2;
        if (fields.skips) step.skip = random_.next() > RandomGenerator::kMax / 2;
        // Keys are drawn in 1..7, so a randomised step never gets key 0.
        if (fields.keys) step.key = static_cast<std::uint8_t>(random_.next() % 7 + 1);
    }
}

}  // namespace orlo
