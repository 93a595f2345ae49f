// The editor's 50 ms idle steps from host idle calls at any rate.
#include "platform/idle_clock.h"

#include <gtest/gtest.h>

namespace orlo::platform {
namespace {

using namespace std::chrono_literals;

class FakeClock {
  public:
    IdleClock::Clock::time_point now() const { return now_; }
    void advance(std::chrono::microseconds step) { now_ += step; }

  private:
    // Starts one hour past the clock's epoch rather than at it, and moves only when advance is
    // called.
    IdleClock::Clock::time_point now_{std::chrono::hours(1)};
};

TEST(IdleClock, TwentyStepsASecondAtAnyHostRate) {
    // Periods on both sides of the 50 ms step, from much faster hosts to much slower ones.
    for (const auto period : {1ms, 5ms, 20ms, 49ms, 50ms, 51ms, 120ms, 200ms, 500ms}) {
        FakeClock clock;
        IdleClock idle([&] { return clock.now(); });
        idle.start();
        int steps = 0;
        // For example, 51 ms gives 10000 / 51 = 196 calls.
        const int calls = static_cast<int>(10s / period);
        for (int call = 0; call < calls; ++call) {
            steps += idle.dueSteps();
            clock.advance(period);
        }
        // One step at the start and one for every 50 ms up to the last call.
        const auto lastCall = period * (calls - 1);
        // Duration division truncates. With 51 ms, the last call is at 51 × 195 = 9945 ms, 9945 /
        // 50 = 198, and adding 1 expects 199 steps.
        EXPECT_EQ(steps, lastCall / IdleClock::kStep + 1) << period.count() << " ms";
    }
}

TEST(IdleClock, FastHostsGetOneStepEveryFiftyMilliseconds) {
    FakeClock clock;
    IdleClock idle([&] { return clock.now(); });
    idle.start();
    std::vector<int> callsWithAStep;
    for (int call = 0; call < 40; ++call) {
        if (idle.dueSteps() == 1) callsWithAStep.push_back(call);
        clock.advance(5ms);
    }
    // Calls 0, 10, 20 and 30 fall at 0, 50, 100 and 150 ms.
    EXPECT_EQ(callsWithAStep, (std::vector<int>{0, 10, 20, 30}));
}

TEST(IdleClock, SlowHostsCatchUpWithSeveralStepsPerCall) {
    FakeClock clock;
    IdleClock idle([&] { return clock.now(); });
    idle.start();
    EXPECT_EQ(idle.dueSteps(), 1);
    for (int call = 0; call < 5; ++call) {
        clock.advance(200ms);
        // Each 200 ms gap holds exactly four 50 ms steps.
        EXPECT_EQ(idle.dueSteps(), 4) << call;
    }
}

TEST(IdleClock, AStalledHostGetsABoundedBurstAndThenTheNormalRate) {
    FakeClock clock;
    IdleClock idle([&] { return clock.now(); });
    idle.start();
    EXPECT_EQ(idle.dueSteps(), 1);
    clock.advance(30s);
    // 30 s would hold 600 steps, but only kMaxCatchUp are given.
    EXPECT_EQ(idle.dueSteps(), IdleClock::kMaxCatchUp);
    clock.advance(20ms);
    // After the burst, steps are counted from the burst's call: 20 ms later gives none, and 50 ms
    // after it gives one.
    EXPECT_EQ(idle.dueSteps(), 0);
    clock.advance(30ms);
    EXPECT_EQ(idle.dueSteps(), 1);
}

TEST(IdleClock, NothingRunsBeforeStart) {
    FakeClock clock;
    IdleClock idle([&] { return clock.now(); });
    clock.advance(1s);
    // Before start, time passing yields no steps.
    EXPECT_EQ(idle.dueSteps(), 0);
}

}  // namespace
}  // namespace orlo::platform
