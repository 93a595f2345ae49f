/*
 * Draws a text progress bar in place on one line and erases it on finish. Updates less than 100 ms
 * after the previous drawing are skipped, except the first one and the one that reaches the total.
 */
#include "tools/render/progress_bar.h"

#include <string>

namespace orlo::render {

void ProgressBar::update(int64_t done, int64_t total) {
    if (!enabled_ || total <= 0) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (drawn_ && done < total && now - lastDraw_ < std::chrono::milliseconds(100)) {
        return;
    }
    lastDraw_ = now;
    drawn_ = true;
    const double fraction = static_cast<double>(done) / static_cast<double>(total);
    const int filled = static_cast<int>(fraction * kWidth);
    const std::string bar = std::string(filled, '#') + std::string(kWidth - filled, '-');
    std::fprintf(stream_, "\r[%s] %3d%%", bar.c_str(), static_cast<int>(fraction * 100.0));
    std::fflush(stream_);
}

void ProgressBar::finish() {
    if (drawn_) {
        // kWidth + 8 spaces cover the bracketed bar and the " 100%" text, and the final carriage
        // return puts the cursor back at the start of the line.
        std::fprintf(stream_, "\r%*s\r", kWidth + 8, "");
        std::fflush(stream_);
        drawn_ = false;
    }
}

}  // namespace orlo::render
