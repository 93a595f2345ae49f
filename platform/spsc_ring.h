// SpscRing: a fixed-size single-producer single-consumer ring. One thread
// pushes, one other thread pops; neither blocks nor allocates. Used for notes
// that the editor's thread plays into the audio thread.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace orlo {

template <class T, std::size_t N>
class SpscRing {
    static_assert(N >= 2 && (N & (N - 1)) == 0, "the capacity must be a power of two");

  public:
    // [producer thread] Answers false (and drops the item) when the ring is full:
    // items not yet read are never overwritten.
    bool push(const T& item) {
        const std::size_t write = write_.load(std::memory_order_relaxed);
        if (write - read_.load(std::memory_order_acquire) == N) return false;
        items_[write % N] = item;
        write_.store(write + 1, std::memory_order_release);
        return true;
    }

    // [consumer thread] Takes the oldest item; answers false when empty.
    bool pop(T& item) {
        const std::size_t read = read_.load(std::memory_order_relaxed);
        if (read == write_.load(std::memory_order_acquire)) return false;
        item = items_[read % N];
        read_.store(read + 1, std::memory_order_release);
        return true;
    }

    // [any thread] A snapshot; exact only on the consumer's thread.
    bool empty() const {
        return read_.load(std::memory_order_acquire) == write_.load(std::memory_order_acquire);
    }
    static constexpr std::size_t capacity() { return N; }

  private:
    std::array<T, N> items_{};
    alignas(64) std::atomic<std::size_t> write_{0};
    alignas(64) std::atomic<std::size_t> read_{0};
};

}  // namespace orlo
