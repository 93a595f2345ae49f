/*
 * Counts the whole 50 ms steps since the due step and advances the schedule by whole steps, so
 * leftover time carries into the next call.
 */
#include "platform/idle_clock.h"

#include <utility>

namespace orlo::platform {

IdleClock::IdleClock(std::function<Clock::time_point()> now) : now_(std::move(now)) {}

void IdleClock::start() {
    nextStep_ = now_();
    started_ = true;
}

int IdleClock::dueSteps() {
    if (!started_) return 0;
    const Clock::time_point now = now_();
    if (now < nextStep_) return 0;
    // Example: 120 ms past the due time gives 120 / 50 + 1 = 3 steps.
    const auto due = (now - nextStep_) / kStep + 1;
    if (due > kMaxCatchUp) {
        nextStep_ = now + kStep;
        return kMaxCatchUp;
    }
    nextStep_ += due * kStep;
    return static_cast<int>(due);
}

}  // namespace orlo::platform
