// The sequencer's tick clock: ticks at whole multiples of the tick length from
// the start, tempo changes without a jump, and swing that moves only the
// positions between the beats.
#include "performance/tick_clock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orlo {
namespace {

// Sub-blocks of 32 frames until the clock has counted `ticks` ticks; the
// sample at which the last one came.
double sampleOfTick(TickClock& clock, int64_t ticks) {
    while (clock.tick() < ticks) {
        clock.addSamples(32);
        clock.takeDueTick();
    }
    return clock.samples();
}

TEST(TickClock, TickNFallsAtNTimesTheTickLengthAfterAMinute) {
    struct Case {
        double rate, tempo;
    };
    for (const Case c : {Case{44100, 120}, Case{44100, 97}, Case{48000, 133.3}, Case{96000, 60}}) {
        TickClock clock;
        clock.setSampleRate(c.rate);
        clock.setTempo(c.tempo);
        clock.reset();
        const double tickLength = c.rate * 60.0 / (c.tempo * 96.0);
        EXPECT_DOUBLE_EQ(clock.samplesPerTick(), tickLength);
        // A sixteenth (24 ticks) at a time for a minute: every sixteenth comes in
        // the first sub-block that reaches its exact time.
        const int64_t sixteenths = static_cast<int64_t>(60.0 * c.tempo / 60.0 * 4.0);
        for (int64_t k = 1; k <= sixteenths; ++k) {
            const double at = sampleOfTick(clock, 24 * k);
            const double exact = k * 24 * tickLength;
            ASSERT_GE(at, exact - 1e-6) << c.tempo << " step " << k;
            ASSERT_LT(at, exact + 32) << c.tempo << " step " << k;
        }
    }
}

TEST(TickClock, EachAskTakesOneTickSoALateClockCatchesUpTickByTick) {
    TickClock clock;
    clock.setSampleRate(44100);
    clock.setTempo(999);  // 27.6 samples per tick
    clock.reset();
    clock.addSamples(320);
    int ticks = 0;
    while (clock.takeDueTick()) EXPECT_EQ(clock.tick(), ++ticks);
    EXPECT_EQ(ticks, 11);
}

TEST(TickClock, ATempoChangeKeepsThePastAndRatesTheFuture) {
    TickClock clock;
    clock.setSampleRate(44100);
    clock.setTempo(120);
    clock.reset();
    sampleOfTick(clock, 96);  // one beat: 22050 samples
    clock.setTempo(60);
    EXPECT_DOUBLE_EQ(clock.tickTime(96), 22050.0);
    EXPECT_DOUBLE_EQ(clock.tickTime(192), 22050.0 + 44100.0);
    clock.setSampleRate(22050);  // a beat now lasts 22050 samples
    EXPECT_DOUBLE_EQ(clock.tickTime(96), 22050.0) << "counted from the tick now";
    EXPECT_DOUBLE_EQ(clock.tickTime(192), 22050.0 + 22050.0);
}

TEST(TickClock, SwingDelaysTheOffBeatsAndKeepsEveryBeat) {
    for (double swing : {0.0, 25.0, 50.0, 100.0, -50.0}) {
        TickClock clock;
        clock.setSampleRate(44100);
        clock.setTempo(120);
        clock.setSwing(swing);
        clock.reset();
        const double tick = clock.samplesPerTick();
        for (int beat = 0; beat <= 16; ++beat)
            EXPECT_DOUBLE_EQ(clock.tickTime(96 * beat), 22050.0 * beat) << swing;
        // The off-beat eighth moves by swing / 100 x 16 ticks, the sixteenths half as much.
        EXPECT_NEAR(clock.tickTime(48), 11025.0 + swing / 100 * 16 * tick, 1e-6) << swing;
        EXPECT_NEAR(clock.tickTime(24), 5512.5 + swing / 100 * 8 * tick, 1e-6) << swing;
        EXPECT_NEAR(clock.tickTime(72), 16537.5 + swing / 100 * 8 * tick, 1e-6) << swing;
        for (int n = 0; n < 96 * 2; ++n)
            ASSERT_GT(clock.tickTime(n + 1), clock.tickTime(n)) << "ticks keep their order";
    }
    TickClock clock;
    clock.setSwing(250);
    EXPECT_DOUBLE_EQ(clock.swing(), 100.0);
    clock.setSwing(std::nan(""));
    EXPECT_DOUBLE_EQ(clock.swing(), 100.0);
}

}  // namespace
}  // namespace orlo
