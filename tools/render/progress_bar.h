// ProgressBar: a one-line bar on standard error, redrawn in place while a
// render runs. Drawn only when enabled (the renderer enables it when standard
// error is a terminal and it is not asked to be quiet).
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace orlo::render {

class ProgressBar {
  public:
    ProgressBar(bool enabled, std::FILE* stream = stderr) : enabled_(enabled), stream_(stream) {}

    // Shows `done` of `total` frames; redraws at most every 100 ms and on completion.
    void update(int64_t done, int64_t total);
    // Clears the line so that what follows starts on a clean line.
    void finish();

  private:
    static constexpr int kWidth = 40;

    bool enabled_;
    std::FILE* stream_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point lastDraw_{};
};

}  // namespace orlo::render
