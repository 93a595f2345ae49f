/*
 * beginCall and endCall bracket each timed call and add its busy time to an averaging window.
 * overrunCheck compares the time since beginCall with the real-time budget of the frames being
 * rendered.
 */
#include "shell/cpu_load_meter.h"

#include <chrono>
#include <cstdio>

#include "host/settings_store.h"

namespace orlo {

double CpuLoadMeter::steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

CpuLoadMeter::CpuLoadMeter(Clock clock) : clock_(clock) {
    std::snprintf(loadText_.data(), loadText_.size(), "?? %%");
}

void CpuLoadMeter::beginCall() {
    callStart_ = clock_();
    // A window closes on the 101st beginCall, and the new window then starts at this call.
    if (calls_ > kCallsPerAverage) {
        const double window = callStart_ - windowStart_;
        load_ = window > 0.0 ? static_cast<float>(busySeconds_ / window) : 0.0f;
        std::snprintf(loadText_.data(), loadText_.size(), "%4.1f %%", load_ * 100.0f);
        calls_ = 0;
        busySeconds_ = 0.0;
    }
    if (calls_ == 0) windowStart_ = callStart_;
}

bool CpuLoadMeter::overrunCheck(int frames) {
    if (hold_) {
        if (--overruns_ <= 0) {
            overruns_ = 0;
            hold_ = false;
        }
        return true;
    }
    const double budget = static_cast<double>(frames) / settingsStore().sampleRate();
    if (clock_() - callStart_ <= budget) {
        // Any check within budget clears the run of overruns.
        overruns_ = 0;
        return false;
    }
    // The tenth consecutive overrun starts a hold. Nine more checks then answer true while
    // overruns_ counts back down to 0.
    if (overruns_ > kOverrunsBeforeHold)
        hold_ = true;
    else
        ++overruns_;
    return hold_;
}

void CpuLoadMeter::endCall(int framesRendered) {
    (void)framesRendered;
    lastElapsed_ = clock_() - callStart_;
    busySeconds_ += lastElapsed_;
    ++calls_;
}

}  // namespace orlo
