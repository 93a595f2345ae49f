// What the standalone program's end-to-end tests run it with: a JACK server of
// their own on the dummy backend (under a name no real server uses), the
// program as a child process, and a JACK client that plays MIDI into it and
// listens to its outputs.
#pragma once

#include <jack/jack.h>
#include <sys/types.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/spsc_ring.h"
#include "tests/tools/tool_test_files.h"

namespace orlo::standalone::testing {

using std::chrono::milliseconds;

// Whether jackd is on the PATH.
bool jackdInstalled();

// `jackd -d dummy -r RATE -p PERIOD` (real-time when the system allows it,
// else --no-realtime) under a fresh server name,
// which JACK_DEFAULT_SERVER names for this process and its children while the
// object lives. Stopped and waited for at the end.
class DummyJackServer {
  public:
    DummyJackServer(int rate, int period);
    ~DummyJackServer();
    DummyJackServer(const DummyJackServer&) = delete;
    DummyJackServer& operator=(const DummyJackServer&) = delete;

    // Whether a client could connect within a few seconds of the start.
    bool ready() const { return ready_; }
    const std::string& log() const { return logPath_; }

  private:
    render::testing::ScratchFolder folder_;
    std::string logPath_;
    render::testing::ScopedVariable serverName_;
    pid_t pid_ = -1;
    bool ready_ = false;
};

// The standalone program run with `arguments`, its home, configuration and
// data folders inside `home`; standard output and error go to files there.
class OrloProcess {
  public:
    OrloProcess(const render::testing::ScratchFolder& home, std::vector<std::string> arguments);
    ~OrloProcess();  // kills a program still running
    OrloProcess(const OrloProcess&) = delete;
    OrloProcess& operator=(const OrloProcess&) = delete;

    // Waits until standard output holds `text`; false when the program ends
    // or the time runs out first.
    bool waitForOutput(const std::string& text, milliseconds timeout);
    // Sends SIGTERM and waits; the exit code, or -1 when it did not end by
    // itself in time (it is killed then) or died of a signal.
    int terminate(milliseconds timeout);
    // Waits for the end; the exit code as above.
    int wait(milliseconds timeout);
    // The xruns so far, as the status line that SIGUSR1 asks for says; -1
    // when no line comes in time.
    long xrunsNow(milliseconds timeout);

    std::string out() const;
    std::string err() const;

  private:
    std::string outPath_;
    std::string errPath_;
    pid_t pid_ = -1;
    int exitCode_ = -1;
};

// A JACK client with a MIDI output and one audio input per output of the
// program, connected to the program's ports.
class TestClient {
  public:
    static constexpr int kInputs = 16;

    TestClient();
    ~TestClient();
    TestClient(const TestClient&) = delete;
    TestClient& operator=(const TestClient&) = delete;

    bool open() const { return client_ != nullptr; }
    // Connects "<program>:outport N" to our inputs and our MIDI output to
    // `midiInput`. False when a connection fails.
    bool connect(const std::string& program, const std::string& midiInput);

    // A channel message, sent at the start of the next cycle.
    void send(std::array<std::uint8_t, 3> message, int size = 3);

    // Frames processed since activation.
    std::uint64_t frames() const { return frames_.load(); }
    // Waits until `count` more frames have passed (false on time-out).
    bool waitFrames(std::uint64_t count, milliseconds timeout) const;
    // The largest magnitude on an input since the last takePeak.
    float takePeak(int input);
    // Smallest and largest buffer the server handed us.
    std::uint32_t smallestBuffer() const { return smallestBuffer_.load(); }
    std::uint32_t largestBuffer() const { return largestBuffer_.load(); }

    // Port names of the server matching `pattern` and `flags`.
    std::vector<std::string> ports(const std::string& pattern, const char* type,
                                   unsigned long flags) const;

  private:
    struct Message {
        std::array<std::uint8_t, 3> bytes{};
        int size = 0;
    };
    static int process(jack_nframes_t frames, void* self);

    jack_client_t* client_ = nullptr;
    jack_port_t* midiOut_ = nullptr;
    std::array<jack_port_t*, kInputs> inputs_{};
    SpscRing<Message, 256> outgoing_;
    std::array<std::atomic<float>, kInputs> peaks_{};
    std::atomic<std::uint64_t> frames_{0};
    std::atomic<std::uint32_t> smallestBuffer_{0xFFFFFFFFu};
    std::atomic<std::uint32_t> largestBuffer_{0};
};

}  // namespace orlo::standalone::testing
