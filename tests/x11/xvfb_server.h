// XvfbServer: a virtual X server of our own for the tests that need one. It
// picks a free display number itself (-displayfd), is ready once it has said
// which, and points DISPLAY at it for this process and its children.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace orlo::test {

class XvfbServer {
  public:
    // Starts Xvfb with one 2560 x 1600 screen at 24 bits; answers an error
    // text when it cannot be started, else nullopt.
    std::optional<std::string> start();
    // Ends the server and puts the previous DISPLAY back.
    void stop();
    ~XvfbServer() { stop(); }

    const std::string& display() const { return display_; }

  private:
    pid_t pid_ = -1;
    std::string display_;
    std::optional<std::string> previousDisplay_;
};

// Sets an environment variable (or removes it, for nullopt) while it lives.
class ScopedEnvironment {
  public:
    ScopedEnvironment(std::string name, const std::optional<std::string>& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    std::string name_;
    std::optional<std::string> previous_;
};

}  // namespace orlo::test
