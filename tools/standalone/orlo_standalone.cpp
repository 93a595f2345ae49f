// orlo: plays the ORLO plug-in (orlo.so) without a sequencer. It hosts the
// plug-in as any host does, plays its outputs through JACK, PulseAudio or
// ALSA, takes MIDI input, shows the editor with a small transport bar and
// keeps the plug-in's state from one run to the next.
#include <csignal>
#include <cstdio>
#include <iostream>

#include "tools/standalone/standalone_options.h"
#include "tools/standalone/standalone_session.h"

// portSMF, linked in with the plug-in host, frees its attribute names with
// delete instead of delete[] when the program exits. Builds with
// AddressSanitizer read these options at start-up and must not stop there.
extern "C" const char* __asan_default_options() {
    return "alloc_dealloc_mismatch=0";
}

namespace {

volatile std::sig_atomic_t quitRequested = 0;
volatile std::sig_atomic_t statusRequested = 0;

void requestQuit(int) {
    quitRequested = 1;
}

void requestStatus(int) {
    statusRequested = 1;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace orlo::standalone;
    const ParsedOptions parsed = parseOptions(argc, argv);
    if (!parsed.options) {
        if (parsed.exitCode == 0) {
            std::cout << parsed.message;
        } else {
            std::cerr << "orlo: error: " << parsed.message << '\n';
        }
        return parsed.exitCode;
    }
    if (parsed.options->list) {
        StandaloneSession::list(std::cout, parsed.options->midiBackend);
        return 0;
    }
    struct sigaction action {};
    action.sa_handler = &requestQuit;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // SIGUSR1: a status line (seconds played, xruns so far).
    action.sa_handler = &requestStatus;
    sigaction(SIGUSR1, &action, nullptr);
    StandaloneSession session(*parsed.options, std::cout, std::cerr);
    return session.run(quitRequested, statusRequested);
}
