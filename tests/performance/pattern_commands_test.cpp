// The pattern commands: copy and paste, clear, rotation between the start and
// end step, and the randomisations within their ranges and bounds.
#include "performance/pattern_commands.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/dsp/random_generator.h"
#include "performance/factory_patterns.h"

namespace orlo {
namespace {

// Steps numbered by their note (s), controller 200 - s to tell them apart.
SequencerPattern numbered(int start, int end) {
    SequencerPattern p;
    // Both the start and the running start take the start step, so the running range the commands
    // act on is start..end from the first call.
    p.startStep = p.runningStart = static_cast<std::uint8_t>(start);
    p.endStep = static_cast<std::uint8_t>(end);
    for (int s = 0; s < SequencerPattern::kSteps; ++s) {
        p.steps[s].note = static_cast<std::uint8_t>(s);
        // Notes equal the step index and controllers run 100 - s, so every step differs from every
        // other and a step moved by a command can be recognised by its note.
        p.steps[s].controller = static_cast<std::uint8_t>(100 - s);
    }
    return p;
}

// Collects the notes of steps from..to inclusive; on a numbered pattern each value is the index
// the step came from.
std::vector<int> notes(const SequencerPattern& p, int from, int to) {
    std::vector<int> result;
    for (int s = from; s <= to; ++s) result.push_back(p.steps[s].note);
    return result;
}

TEST(PatternCommands, CopyPasteAndClear) {
    PatternCommands commands;
    SequencerPattern source = numbered(2, 9);
    SequencerPattern target = numbered(0, 15);
    // Every target note becomes 1, so a paste that left the steps alone could not pass as equal to
    // the source.
    for (auto& s : target.steps) s.note = 1;
    // Command 1 copies the source into the commands' buffer and command 2 pastes it, bringing the
    // source's start 2 and end 9 along with the steps.
    ASSERT_TRUE(commands.apply(1, source));
    ASSERT_TRUE(commands.apply(2, target));
    EXPECT_EQ(target.steps, source.steps);
    EXPECT_EQ(target.startStep, 2);
    EXPECT_EQ(target.endStep, 9);

    // Command 3 clears every step and sets the end back to 15 and the running start to 0, although
    // the paste had left end 9 and start 2.
    ASSERT_TRUE(commands.apply(3, target));
    for (const SequencerStep& s : target.steps) EXPECT_EQ(s, clearedStep());
    EXPECT_EQ(clearedStep().controller, 100);
    EXPECT_EQ(clearedStep().key, 0);
    EXPECT_EQ(target.endStep, 15);
    EXPECT_EQ(target.runningStart, 0);
    // Numbers 0 and 13, just outside the 1..12 used in these tests, are refused.
    EXPECT_FALSE(commands.apply(0, target));
    EXPECT_FALSE(commands.apply(13, target));
}

TEST(PatternCommands, ShiftsRotateOnlyBetweenStartAndEnd) {
    struct Case {
        int command, start, end;
        std::vector<int> firstSix;
    };
    // Command 4 rotates the range 1..4 towards its start, so step 1 takes step 2's note and step 4
    // takes step 1's; command 5 rotates the other way. A start above the end rotates the same
    // range, and 0..5 shows the wrap onto step 0.
    const Case cases[] = {{4, 1, 4, {0, 2, 3, 4, 1, 5}},
                          {5, 1, 4, {0, 4, 1, 2, 3, 5}},
                          {4, 4, 1, {0, 2, 3, 4, 1, 5}},  // backwards: the same range
                          {5, 0, 5, {5, 0, 1, 2, 3, 4}}};
    PatternCommands commands;
    for (const Case& c : cases) {
        SequencerPattern p = numbered(c.start, c.end);
        ASSERT_TRUE(commands.apply(c.command, p));
        EXPECT_EQ(notes(p, 0, 5), c.firstSix) << c.command << " " << c.start << ".." << c.end;
        // Steps past 5 must keep their own notes; the numbered pattern's notes do not depend on
        // start and end, so a fresh one serves as the reference.
        EXPECT_EQ(notes(p, 6, 63), notes(numbered(0, 0), 6, 63));
    }
}

TEST(PatternCommands, RandomisationsStayInRangeAndInsideTheRunningSteps) {
    struct Case {
        int command;
        bool notes, controls, lengths, mutes, gates, keys, skips;
    };
    // Each row names the fields its command may change; command 12 may change all of them, and it
    // is the only row that may change skips.
    const Case cases[] = {{6, true, false, false, false, false, false, false},
                          {7, true, true, false, false, false, false, false},
                          {8, false, false, true, false, false, false, false},
                          {9, false, false, false, true, false, false, false},
                          {10, false, false, false, false, true, false, false},
                          {11, false, false, false, false, false, true, false},
                          {12, true, true, true, true, true, true, true}};
    for (const Case& c : cases) {
        PatternCommands commands;
        // A fixed seed makes the eight passes repeat the same values on every run.
        commands.seed(7);
        // The running steps are 8..40, so steps 0..7 and 41..63 must come through every pass
        // untouched.
        SequencerPattern p = numbered(8, 40);
        const SequencerPattern before = p;
        // Several passes so every value a field can take has a chance to show.
        std::set<int> gates, keys;
        bool anyChange = false;
        for (int pass = 0; pass < 8; ++pass) {
            ASSERT_TRUE(commands.apply(c.command, p));
            for (int s = 0; s < SequencerPattern::kSteps; ++s) {
                const SequencerStep& step = p.steps[s];
                const SequencerStep& old = before.steps[s];
                if (s < 8 || s > 40) {
                    ASSERT_EQ(step, old) << "step " << s << " outside the running steps";
                    continue;
                }
                // Bounds every command must keep on each step it may touch: notes below 96,
                // velocity and controller below 128, length indexes below 15.
                EXPECT_LT(step.note, 96);
                EXPECT_LT(step.velocity, 128);
                EXPECT_LT(step.controller, 128);
                EXPECT_LT(step.length, 15);
                if (!c.notes) {
                    EXPECT_EQ(step.note, old.note);
                }
                // The controls flag is checked through velocity only; the controller is held just
                // to its bound above.
                if (!c.controls) {
                    EXPECT_EQ(step.velocity, old.velocity);
                }
                if (!c.lengths) {
                    EXPECT_EQ(step.length, old.length);
                }
                if (!c.mutes) {
                    EXPECT_EQ(step.mute, old.mute);
                }
                if (!c.skips) {
                    EXPECT_EQ(step.skip, old.skip);
                }
                if (!c.gates) {
                    EXPECT_EQ(step.gate, old.gate);
                }
                if (!c.keys) {
                    EXPECT_EQ(step.key, old.key);
                }
                // Gates and keys are gathered over all passes; with 33 running steps and 8 passes,
                // each field must have shown exactly its allowed set.
                if (c.gates) gates.insert(step.gate);
                if (c.keys) keys.insert(step.key);
                anyChange = anyChange || !(step == old);
            }
        }
        // Catches a command that answers true but leaves every step as it was.
        EXPECT_TRUE(anyChange) << c.command;
        if (c.gates) {
            EXPECT_EQ(gates, (std::set<int>{25, 50, 75, 100}));
        }
        if (c.keys) {
            EXPECT_EQ(keys, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
        }
    }
}

TEST(PatternCommands, TheSameSeedGivesTheSamePattern) {
    PatternCommands a, b, c;
    a.seed(42);
    b.seed(42);
    c.seed(43);
    // All three patterns start from the same steps, so any difference comes from the seed alone.
    SequencerPattern pa = numbered(0, 63), pb = pa, pc = pa;
    a.apply(12, pa);
    b.apply(12, pb);
    c.apply(12, pc);
    EXPECT_EQ(pa.steps, pb.steps);
    // Seeds 42 and 43 must give different steps after command 12, which may change every field.
    EXPECT_NE(pa.steps, pc.steps);
}

// Every factory pattern lasts whole bars, so patterns chained by the song stay
// on the bar; and its fields lie in their ranges.
TEST(FactoryPatterns, EveryPatternFillsOneBarWithValidSteps) {
    // The bank of 512 patterns is held through a pointer and filled in place.
    auto patterns = std::make_unique<std::array<SequencerPattern, 512>>();
    RandomGenerator random;
    FactoryPatterns::fill(*patterns, random);
    std::set<int> firstNotes;
    for (int n = 0; n < 512; ++n) {
        const SequencerPattern& p = (*patterns)[n];
        ASSERT_LE(p.startStep, p.endStep) << n;
        int ticks = 0;
        int sounding = 0;
        for (int s = p.startStep; s <= p.endStep; ++s) {
            const SequencerStep& step = p.steps[s];
            // Skipped steps add no time; lengthTicks turns a length index into ticks, and the sum
            // over the other steps must be 384, one bar.
            if (!step.skip) ticks += SequencerPattern::lengthTicks(step.length);
            if (!step.mute && !step.skip) ++sounding;
            ASSERT_LT(step.note, 128);
            ASSERT_LE(step.key, 9);
            ASSERT_GT(step.velocity, 0);
            ASSERT_LE(step.gate, 100);
        }
        EXPECT_EQ(ticks, 384) << "pattern " << n;
        EXPECT_GT(sounding, 0) << "pattern " << n;
        // Notes are asserted below 128, so note0 + 128 * note1 gives each pair of first notes its
        // own number; more than 20 distinct pairs shows the patterns are not copies of a few.
        firstNotes.insert(p.steps[0].note + 128 * p.steps[1].note);
    }
    EXPECT_GT(firstNotes.size(), 20u) << "the banks differ";
}

}  // namespace
}  // namespace orlo
