// StructureGuard: keeps the audio thread out of what another thread is
// rebuilding. A thread that replaces a part's program, or the voice partition
// of the whole engine, holds that part (or every part) for the time it works;
// the audio thread skips held parts (and, while the whole engine is held,
// whole sub-blocks). Holds nest: each begin is matched by one end, and the
// part is released when the outermost one ends. Beginning a hold waits for a
// sub-block that the audio thread is rendering at that moment, so nothing the
// holder writes can meet a render that started before the hold.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <thread>

#include "params/param_id.h"

namespace orlo {

class StructureGuard {
  public:
    static constexpr int kParts = kPartCount;
    static constexpr int kAllParts = -1;

    // [any thread] Holds part (kAllParts: the whole engine) and returns once
    // no sub-block that began before is still being rendered. On the audio
    // thread, inside a sub-block, it returns at once: that thread's own render
    // comes after the hold. Parts outside 0..15 are ignored.
    void begin(int part);
    // [any thread] Ends one hold that begin made.
    void end(int part);

    // [any thread] Whether part, or the whole engine, is held.
    bool held(int part) const {
        if (all_.load(std::memory_order_seq_cst) > 0) return true;
        return part >= 0 && part < kParts && parts_[part].load(std::memory_order_acquire) > 0;
    }
    bool allHeld() const { return all_.load(std::memory_order_seq_cst) > 0; }

    // [audio thread] Brackets one sub-block of audio work.
    void enterBlock() {
        renderThread_.store(std::this_thread::get_id(), std::memory_order_relaxed);
        epoch_.fetch_add(1, std::memory_order_seq_cst);
    }
    void leaveBlock() { epoch_.fetch_add(1, std::memory_order_release); }

  private:
    static void release(std::atomic<int>& count);
    void waitForBlockInProgress() const;

    std::array<std::atomic<int>, kParts> parts_{};
    std::atomic<int> all_{0};
    // Odd while the audio thread is inside a sub-block.
    std::atomic<std::uint64_t> epoch_{0};
    std::atomic<std::thread::id> renderThread_{};
};

}  // namespace orlo
