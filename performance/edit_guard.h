// EditGuard: keeps the editor's and the host's threads from touching the
// patterns and the song while the audio thread ticks them. The audio thread
// never waits: it tries to enter at each sub-block and, when another thread
// holds the guard, leaves its sequencer work to the next sub-block (the tick
// clock keeps counting samples, so a postponed tick is late by one sub-block
// and nothing drifts). A thread that holds the guard waits only for a tick in
// progress to end, a few microseconds. Entering and holding are a Dekker
// pair of sequentially consistent flags; several non-audio threads take turns
// through a spin flag of their own.
#pragma once

#include <atomic>
#include <thread>

namespace orlo {

class EditGuard {
  public:
    // [audio thread] True when no other thread holds the guard; the audio
    // thread is then inside until leave().
    bool tryEnter() {
        // Once a hold is asked for, the audio thread stays out, so the
        // holder sees it leave.
        if (held_.load(std::memory_order_seq_cst)) return false;
        audioInside_.store(true, std::memory_order_seq_cst);
        if (!held_.load(std::memory_order_seq_cst)) return true;
        audioInside_.store(false, std::memory_order_release);
        return false;
    }
    void leave() { audioInside_.store(false, std::memory_order_release); }

    // [any thread but audio] Exclusive use of the guarded state.
    void hold() {
        bool expected = false;
        while (!held_.compare_exchange_weak(expected, true, std::memory_order_seq_cst)) {
            expected = false;
            std::this_thread::yield();
        }
        while (audioInside_.load(std::memory_order_seq_cst)) std::this_thread::yield();
    }
    void release() { held_.store(false, std::memory_order_release); }

    // Holds for the lifetime of the object.
    class Hold {
      public:
        explicit Hold(EditGuard& guard) : guard_(guard) { guard_.hold(); }
        ~Hold() { guard_.release(); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

      private:
        EditGuard& guard_;
    };

  private:
    std::atomic<bool> held_{false};
    std::atomic<bool> audioInside_{false};
};

}  // namespace orlo
