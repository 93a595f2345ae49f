/*
 * Starts an Xvfb child process, learns the display number it picked through a pipe handed over
 * with -displayfd, and points DISPLAY at it. stop() ends the child, waits for it and restores the
 * earlier DISPLAY; the destructor calls stop(), and display() is empty until start() succeeds.
 * ScopedEnvironment uses the same get and set helpers to change one variable for its lifetime,
 * removing it again when it was unset before.
 */
#include "tests/x11/xvfb_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace orlo::test {
namespace {

constexpr int kStartTimeoutMs = 10000;

// Returns nullopt for an unset variable, so an unset variable and one set to the empty string are
// told apart when restored.
std::optional<std::string> variable(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void setVariable(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
        setenv(name.c_str(), value->c_str(), 1);
    } else {
        unsetenv(name.c_str());
    }
}

// Reads the display number Xvfb writes to `fd` once it accepts clients.
std::optional<std::string> readDisplayNumber(int fd) {
    std::string number;
    pollfd entry{fd, POLLIN, 0};
    // The timeout applies to each byte, not to the whole read; end of file, once Xvfb exits and
    // the last write end closes, stops the loop with nullopt.
    while (poll(&entry, 1, kStartTimeoutMs) > 0) {
        char c = 0;
        if (read(fd, &c, 1) != 1) break;
        if (c == '\n') return number.empty() ? std::nullopt : std::optional(number);
        number += c;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> XvfbServer::start() {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return std::string("cannot make a pipe: ") + std::strerror(errno);
    const std::string fdText = std::to_string(pipeFds[1]);
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        // The server ends with the test program, however that ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // Xvfb's own messages would only clutter the test log.
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDERR_FILENO);
        const char* argv[] = {"Xvfb",         "-displayfd", fdText.c_str(), "-screen",  "0",
                              "2560x1600x24", "-nolisten",  "tcp",          "-noreset", nullptr};
        execvp("Xvfb", const_cast<char**>(argv));
        // _exit skips the exit handlers and stream buffers the forked child shares with the
        // parent; 127 is the usual status for a command that could not be run.
        _exit(127);
    }
    // The parent's write end must close, or a dead child would never bring end of file and
    // readDisplayNumber would wait out its timeout.
    close(pipeFds[1]);
    if (child < 0) {
        close(pipeFds[0]);
        return std::string("cannot start Xvfb: ") + std::strerror(errno);
    }
    // Stored before reading so stop() can end a child that never reports a number.
    pid_ = child;
    const auto number = readDisplayNumber(pipeFds[0]);
    close(pipeFds[0]);
    if (!number) {
        stop();
        return std::string("Xvfb did not start (is the xvfb package installed?)");
    }
    display_ = ":" + *number;
    previousDisplay_ = variable("DISPLAY");
    setVariable("DISPLAY", display_);
    return std::nullopt;
}

void XvfbServer::stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    // DISPLAY is only restored when start() had set it, so a failed start leaves it as it was.
    if (!display_.empty()) setVariable("DISPLAY", previousDisplay_);
    display_.clear();
}

ScopedEnvironment::ScopedEnvironment(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)), previous_(variable(name_)) {
    setVariable(name_, value);
}

ScopedEnvironment::~ScopedEnvironment() {
    setVariable(name_, previous_);
}

}  // namespace orlo::test
