// FrameRing: the recorder's ring of 32768 stereo 16-bit frames between the
// thread that produces audio (one producer) and the thread that writes the
// file (one consumer). Neither side blocks or allocates. A push that does not
// fit keeps only the frames that do: frames not yet read are never
// overwritten, and a frame is stored whole or not at all, so the channels of
// the file never slip.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <span>

#include "host/wave_writer.h"

namespace orlo {

// A float sample (full scale -1..1) as a 16-bit sample: v x 32767 truncated
// towards zero. Values beyond full scale are limited to +-32767 and a value
// that is not a number gives 0, so loud output clips instead of wrapping.
inline std::int16_t toPcm16(float v) {
    if (!(v == v)) return 0;
    if (v > 1.0f) v = 1.0f;
    if (v < -1.0f) v = -1.0f;
    return static_cast<std::int16_t>(v * 32767.0f);
}

class FrameRing {
  public:
    static constexpr std::size_t kFrames = 32768;

    // [producer thread] Converts and stores the first frames of left/right
    // (count frames each) that fit; answers how many were stored.
    std::size_t push(const float* left, const float* right, std::size_t count) {
        const std::size_t write = write_.load(std::memory_order_relaxed);
        const std::size_t free = kFrames - (write - read_.load(std::memory_order_acquire));
        const std::size_t n = count < free ? count : free;
        for (std::size_t i = 0; i < n; ++i) {
            PcmFrame& frame = frames_[(write + i) % kFrames];
            frame.left = toPcm16(left[i]);
            frame.right = toPcm16(right[i]);
        }
        write_.store(write + n, std::memory_order_release);
        return n;
    }

    // [consumer thread] The oldest unread frames that lie in one piece of the
    // ring: all of them, or those up to the ring's end when they wrap.
    std::span<const PcmFrame> readable() const {
        const std::size_t read = read_.load(std::memory_order_relaxed);
        const std::size_t unread = write_.load(std::memory_order_acquire) - read;
        const std::size_t start = read % kFrames;
        const std::size_t n = unread < kFrames - start ? unread : kFrames - start;
        return {frames_.data() + start, n};
    }

    // [consumer thread] Gives back the first count frames of readable().
    void consume(std::size_t count) {
        read_.store(read_.load(std::memory_order_relaxed) + count, std::memory_order_release);
    }

    // [any thread] Frames stored and not yet consumed (a snapshot).
    std::size_t unread() const {
        const std::size_t read = read_.load(std::memory_order_acquire);
        return write_.load(std::memory_order_acquire) - read;
    }

  private:
    std::array<PcmFrame, kFrames> frames_{};
    alignas(64) std::atomic<std::size_t> write_{0};
    alignas(64) std::atomic<std::size_t> read_{0};
};

}  // namespace orlo
