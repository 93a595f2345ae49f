// StandaloneSession: one run of the standalone program. In this order it opens
// the audio device (before anything else, so a run without one leaves
// nothing behind), loads the plug-in as any host does, gives it the project
// or the state saved at the last exit, opens the MIDI inputs, starts the
// audio and opens the editor. It then idles the editor until the window is
// closed, SIGINT or SIGTERM arrives or the audio stops, and at the end saves
// the plug-in's state for the next start. Messages go to `out` (one line
// each) and warnings and errors to `err`.
#pragma once

#include <atomic>
#include <csignal>
#include <memory>
#include <ostream>

#include "tools/standalone/device_settings.h"
#include "tools/standalone/standalone_options.h"

namespace orlo::standalone {

class StandaloneSession {
  public:
    static constexpr int kIdlePeriodMs = 20;

    StandaloneSession(const StandaloneOptions& options, std::ostream& out, std::ostream& err);

    // Runs until asked to quit; answers the exit code (0, or 1 after a
    // failure, which has been reported on `err` in one line). Each time
    // `statusRequested` is set, prints "orlo: S s played, xruns: N" and
    // clears it.
    int run(const volatile std::sig_atomic_t& quitRequested,
            volatile std::sig_atomic_t& statusRequested);

    // Prints the audio devices and MIDI ports (--list).
    static void list(std::ostream& out, const std::string& midiBackend);

  private:
    StandaloneOptions options_;
    DeviceSettings settings_;
    std::ostream& out_;
    std::ostream& err_;
};

}  // namespace orlo::standalone
