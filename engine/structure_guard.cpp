#include "engine/structure_guard.h"

namespace orlo {

void StructureGuard::begin(int part) {
    if (part == kAllParts) {
        all_.fetch_add(1, std::memory_order_seq_cst);
    } else if (part >= 0 && part < kParts) {
        parts_[part].fetch_add(1, std::memory_order_seq_cst);
    } else {
        return;
    }
    waitForBlockInProgress();
}

void StructureGuard::end(int part) {
    if (part == kAllParts) {
        release(all_);
    } else if (part >= 0 && part < kParts) {
        release(parts_[part]);
    }
}

// An end without a begin leaves the count at 0 rather than below it, where
// the next begin would no longer hold anything.
void StructureGuard::release(std::atomic<int>& count) {
    int now = count.load(std::memory_order_relaxed);
    while (now > 0 && !count.compare_exchange_weak(now, now - 1, std::memory_order_release,
                                                   std::memory_order_relaxed)) {
    }
}

// The hold is raised before the epoch is read (both sequentially consistent),
// and the audio thread raises the epoch before it reads the holds: either this
// thread sees the sub-block in progress and waits for its end, or that
// sub-block sees the hold and keeps out.
void StructureGuard::waitForBlockInProgress() const {
    const std::uint64_t seen = epoch_.load(std::memory_order_seq_cst);
    if ((seen & 1) == 0) return;
    if (renderThread_.load(std::memory_order_relaxed) == std::this_thread::get_id()) return;
    while (epoch_.load(std::memory_order_acquire) == seen) std::this_thread::yield();
}

}  // namespace orlo
