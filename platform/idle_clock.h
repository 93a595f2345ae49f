// IdleClock: turns the host's irregular idle calls into the editor's 50 ms
// idle steps. Animations count steps (a fade is 10 steps, a caret blinks
// every 8th), so they keep their speed only if a second holds 20 steps
// whatever the host's rate: a host calling every 5 ms gets one step every
// tenth call, a host calling every 200 ms gets 4 steps per call. After a
// stall longer than kMaxCatchUp steps the missed time is dropped rather than
// replayed in a burst.
#pragma once

#include <chrono>
#include <functional>

namespace orlo::platform {

class IdleClock {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kStep{50};
    static constexpr int kMaxCatchUp = 10;

    // now: the time source (tests pass a fake one).
    explicit IdleClock(std::function<Clock::time_point()> now = &Clock::now);

    // [ui thread] Starts counting: the first step is due at once.
    void start();
    // [ui thread] How many steps to run now (0 before start), and moves the
    // schedule on by as many.
    int dueSteps();

  private:
    std::function<Clock::time_point()> now_;
    Clock::time_point nextStep_{};
    bool started_ = false;
};

}  // namespace orlo::platform
