/*
 * Runs child processes for end-to-end tests through posix_spawnp and polls them with non-blocking
 * waitpid. DummyJackServer starts jackd on the dummy backend under a name unique to this process,
 * exported through JACK_DEFAULT_SERVER. It counts as ready once a probe client can open without
 * starting a server itself. OrloProcess runs the standalone program with its own home folders and
 * reads its output files; xrunsNow asks for a status line with SIGUSR1 and parses the count from
 * it. TestClient's JACK process callback drains queued MIDI and keeps peaks, buffer sizes and
 * frame totals in atomics that the test thread reads.
 */
#include "tests/standalone/jack_harness.h"

#include <fcntl.h>
#include <jack/midiport.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

// Children get the current environment, including variables that ScopedVariable has just set.
extern char** environ;

namespace orlo::standalone::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Installed as JACK's error and info handlers so the probe opens that fail while jackd starts
// print nothing.
void silent(const char*) {}

// The pid plus a counter keeps names distinct between concurrent test processes and between
// servers in one process, for example "orlo-test-4242-1" and then "orlo-test-4242-2".
std::string uniqueServerName() {
    static int counter = 0;
    return "orlo-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

pid_t spawn(std::vector<std::string> arguments, const std::string& outPath,
            const std::string& errPath) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // With one path for both streams, stderr duplicates descriptor 1. Two separate opens with
    // O_TRUNC would each hold their own file offset and overwrite each other's output.
    if (errPath == outPath) {
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    } else {
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    }
    std::vector<char*> argv;
    // argv points into the by-value copy of arguments, which lives until the spawn call returns.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawnp looks argv[0] up on PATH; a failure gives -1.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits for `pid` to end; its exit code, -1 when it died of a signal, -2 on
// time-out (it still runs then).
int waitFor(pid_t pid, milliseconds timeout) {
    const auto end = Clock::now() + timeout;
    while (true) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // A waitpid error, such as a child that was already reaped, is also reported as -2.
        if (done < 0 || Clock::now() > end) return -2;
        std::this_thread::sleep_for(milliseconds(10));
    }
}

// SIGTERM first with up to 5 s to end, then SIGKILL, and the wait afterwards reaps the child.
void stop(pid_t pid) {
    ::kill(pid, SIGTERM);
    if (waitFor(pid, milliseconds(5000)) == -2) {
        ::kill(pid, SIGKILL);
        waitFor(pid, milliseconds(5000));
    }
}

}  // namespace

// Empty PATH entries are skipped, and a missing PATH falls back to /usr/bin:/bin.
bool jackdInstalled() {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (!folder.empty() && ::access((folder + "/jackd").c_str(), X_OK) == 0) return true;
    }
    return false;
}

DummyJackServer::DummyJackServer(int rate, int period)
    : logPath_(folder_.file("jackd.log")), serverName_("JACK_DEFAULT_SERVER", uniqueServerName()) {
    jack_set_error_function(&silent);
    jack_set_info_function(&silent);
    // Real-time scheduling where the system grants it, so a busy machine does
    // not make the server late; else (a container without the right) without.
    for (const char* mode : {"--realtime", "--no-realtime"}) {
        pid_ = spawn({"jackd", mode, "-d", "dummy", "-r", std::to_string(rate), "-p",
                      std::to_string(period)},
                     logPath_, logPath_);
        if (pid_ < 0) return;
        const auto end = Clock::now() + milliseconds(5000);
        while (Clock::now() < end && !ready_) {
            // A zero time-out only checks whether jackd has already exited. If it has, the loop
            // moves on to the next mode.
            if (waitFor(pid_, milliseconds(0)) != -2) {
                pid_ = -1;  // it ended: real time refused
                break;
            }
            if (jack_client_t* probe =
                    jack_client_open("orlo-test-probe", JackNoStartServer, nullptr)) {
                jack_client_close(probe);
                ready_ = true;
            } else {
                std::this_thread::sleep_for(milliseconds(50));
            }
        }
        // Only a jackd that exited falls through to --no-realtime. One still running after 5 s
        // stays not ready but is stopped by the destructor.
        if (ready_ || pid_ > 0) return;
    }
}

DummyJackServer::~DummyJackServer() {
    if (pid_ > 0) stop(pid_);
}

OrloProcess::OrloProcess(const render::testing::ScratchFolder& home,
                         std::vector<std::string> arguments)
    : outPath_(home.file("orlo.out")), errPath_(home.file("orlo.err")) {
    // These variables are in this process's environment only until the constructor returns, but
    // the child copies the environment when it is spawned.
    render::testing::ScopedVariable homeVariable("HOME", home.file("home"));
    render::testing::ScopedVariable config("XDG_CONFIG_HOME", home.file("config"));
    render::testing::ScopedVariable data("XDG_DATA_HOME", home.file("data"));
    render::testing::ScopedVariable install("ORLO_HOME", home.file("orlo"));
    // The program path becomes argv[0], ahead of the caller's arguments.
    arguments.insert(arguments.begin(), ORLO_STANDALONE_EXE);
    pid_ = spawn(arguments, outPath_, errPath_);
}

OrloProcess::~OrloProcess() {
    if (pid_ > 0) stop(pid_);
}

bool OrloProcess::waitForOutput(const std::string& text, milliseconds timeout) {
    const auto end = Clock::now() + timeout;
    while (Clock::now() < end) {
        if (out().find(text) != std::string::npos) return true;
        // pid_ is negative after a failed spawn or once the child has been reaped.
        if (pid_ < 0) return false;
        int status = 0;
        // Reaping here stores the exit code, which a later wait or terminate returns without
        // waiting again.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            pid_ = -1;
            return out().find(text) != std::string::npos;
        }
        std::this_thread::sleep_for(milliseconds(20));
    }
    return false;
}

int OrloProcess::terminate(milliseconds timeout) {
    if (pid_ > 0) ::kill(pid_, SIGTERM);
    return wait(timeout);
}

int OrloProcess::wait(milliseconds timeout) {
    if (pid_ < 0) return exitCode_;
    const int code = waitFor(pid_, timeout);
    // On time-out the program is killed and reported as -1, the same as a death by signal.
    if (code == -2) {
        stop(pid_);
        exitCode_ = -1;
    } else {
        exitCode_ = code;
    }
    pid_ = -1;
    return exitCode_;
}

long OrloProcess::xrunsNow(milliseconds timeout) {
    static const std::string kStatus = "orlo: status: ";
    const auto countLines = [this] {
        const std::string text = out();
        std::size_t count = 0;
        for (std::size_t at = text.find(kStatus); at != std::string::npos;
             at = text.find(kStatus, at + 1)) {
            ++count;
        }
        return count;
    };
    // Counted before the signal, so an earlier status line is not taken as the answer.
    const std::size_t before = countLines();
    if (pid_ < 0 || ::kill(pid_, SIGUSR1) != 0) return -1;
    const auto end = Clock::now() + timeout;
    while (countLines() == before) {
        if (Clock::now() > end) return -1;
        std::this_thread::sleep_for(milliseconds(10));
    }
    const std::string text = out();
    // Reads the newest status line, and "xruns: " must lie on that line. For example, "orlo:
    // status: ... xruns: 3\n" gives 3. The 7 skips the label, and std::stol throws when no number
    // follows.
    const std::size_t line = text.rfind(kStatus);
    const std::size_t number = text.find("xruns: ", line);
    const std::size_t lineEnd = text.find('\n', line);
    if (number == std::string::npos || lineEnd == std::string::npos || number > lineEnd) return -1;
    return std::stol(text.substr(number + 7, lineEnd - number - 7));
}

std::string OrloProcess::out() const {
    return render::testing::readText(outPath_);
}

std::string OrloProcess::err() const {
    return render::testing::readText(errPath_);
}

TestClient::TestClient() {
    client_ = jack_client_open("orlo-test", JackNoStartServer, nullptr);
    if (client_ == nullptr) return;
    midiOut_ = jack_port_register(client_, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    for (int i = 0; i < kInputs; ++i) {
        inputs_[static_cast<std::size_t>(i)] =
            jack_port_register(client_, ("in_" + std::to_string(i)).c_str(),
                               JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    }
    jack_set_process_callback(client_, &TestClient::process, this);
    // If activation fails, client_ becomes null, so open() returns false and connect returns
    // false.
    if (jack_activate(client_) != 0) {
        jack_client_close(client_);
        client_ = nullptr;
    }
}

TestClient::~TestClient() {
    if (client_ != nullptr) {
        jack_deactivate(client_);
        jack_client_close(client_);
    }
}

bool TestClient::connect(const std::string& program, const std::string& midiInput) {
    if (client_ == nullptr) return false;
    // jack_connect is evaluated before && in each step, so every port is tried even after one
    // connection fails.
    bool connected = jack_connect(client_, jack_port_name(midiOut_), midiInput.c_str()) == 0;
    for (int i = 0; i < kInputs; ++i) {
        const std::string source = program + ":outport " + std::to_string(i);
        connected = jack_connect(client_, source.c_str(),
                                 jack_port_name(inputs_[static_cast<std::size_t>(i)])) == 0 &&
                    connected;
    }
    return connected;
}

void TestClient::send(std::array<std::uint8_t, 3> message, int size) {
    // The process callback writes each queued message at offset 0 of its next cycle.
    outgoing_.push({message, size});
}

bool TestClient::waitFrames(std::uint64_t count, milliseconds timeout) const {
    // The target is counted from the frames so far, not from activation.
    const std::uint64_t target = frames() + count;
    const auto end = Clock::now() + timeout;
    while (frames() < target) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(milliseconds(5));
    }
    return true;
}

float TestClient::takePeak(int input) {
    // exchange reads and resets in one step, so a peak the audio thread stores in between is not
    // lost.
    return peaks_[static_cast<std::size_t>(input)].exchange(0.0f);
}

std::vector<std::string> TestClient::ports(const std::string& pattern, const char* type,
                                           unsigned long flags) const {
    std::vector<std::string> names;
    if (client_ == nullptr) return names;
    // JACK returns a null-terminated array that must be released with jack_free, or null when
    // nothing matches.
    const char** list = jack_get_ports(client_, pattern.c_str(), type, flags);
    if (list == nullptr) return names;
    for (const char** name = list; *name != nullptr; ++name) names.emplace_back(*name);
    jack_free(list);
    return names;
}

int TestClient::process(jack_nframes_t frames, void* self) {
    auto& client = *static_cast<TestClient*>(self);
    void* midi = jack_port_get_buffer(client.midiOut_, frames);
    // The MIDI output buffer has to be cleared each cycle before events are written into it.
    jack_midi_clear_buffer(midi);
    Message message;
    while (client.outgoing_.pop(message)) {
        jack_midi_event_write(midi, 0, message.bytes.data(),
                              static_cast<std::size_t>(message.size));
    }
    for (int i = 0; i < kInputs; ++i) {
        const auto index = static_cast<std::size_t>(i);
        const auto* samples =
            static_cast<const float*>(jack_port_get_buffer(client.inputs_[index], frames));
        // The peak builds up across cycles until takePeak resets it to 0.
        float peak = client.peaks_[index].load(std::memory_order_relaxed);
        for (jack_nframes_t f = 0; f < frames; ++f) peak = std::max(peak, std::fabs(samples[f]));
        client.peaks_[index].store(peak, std::memory_order_relaxed);
    }
    // smallestBuffer_ starts at the largest 32-bit value, so the first cycle always sets it.
    if (frames < client.smallestBuffer_.load()) client.smallestBuffer_.store(frames);
    if (frames > client.largestBuffer_.load()) client.largestBuffer_.store(frames);
    client.frames_.fetch_add(frames);
    return 0;
}

}  // namespace orlo::standalone::testing
