// CpuLoadMeter: times every host audio call, keeps an averaged load figure and
// silences the output when rendering cannot keep up with real time.
#pragma once

#include <array>

namespace orlo {

class CpuLoadMeter {
  public:
    // Monotonic time in seconds. Tests give their own clock.
    using Clock = double (*)();
    static double steadySeconds();

    static constexpr int kCallsPerAverage = 100;
    static constexpr int kOverrunsBeforeHold = 8;

    explicit CpuLoadMeter(Clock clock = steadySeconds);

    // [audio thread] Starts timing a call; every 101st call also closes the
    // averaging window and updates the load figure.
    void beginCall();
    // [audio thread] Made after every sub-block; `frames` is the call's rendered
    // length. Answers true when the output must be silenced.
    bool overrunCheck(int frames);
    // [audio thread] Stops timing and adds the call to the averaging window.
    void endCall(int framesRendered);

    // [any thread] Averaged load as a fraction of real time, and as text.
    float load() const { return load_; }
    const char* loadText() const { return loadText_.data(); }
    bool holding() const { return hold_; }
    int overruns() const { return overruns_; }
    double lastElapsedSeconds() const { return lastElapsed_; }

  private:
    Clock clock_;
    double callStart_ = 0.0;
    double lastElapsed_ = 0.0;
    double busySeconds_ = 0.0;
    double windowStart_ = 0.0;
    int calls_ = 0;
    float load_ = 0.0f;
    std::array<char, 16> loadText_{};
    bool hold_ = false;
    int overruns_ = 0;
};

}  // namespace orlo
