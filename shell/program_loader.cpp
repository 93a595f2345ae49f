/*
 * Runs the handler on its own thread for each change popped from the ring; posted_ counts pushes
 * and wakes that thread, and handled_ counts finished changes so waitUntilIdle can compare the
 * two.
 */
#include "shell/program_loader.h"

#include <utility>

namespace orlo {

ProgramLoader::ProgramLoader(Handler handler)
    : handler_(std::move(handler)), thread_([this] { run(); }) {}

ProgramLoader::~ProgramLoader() {
    stopping_.store(true, std::memory_order_release);
    posted_.fetch_add(1, std::memory_order_release);  // wakes the thread without a change
    posted_.notify_one();
    thread_.join();
}

bool ProgramLoader::post(int part, int program) {
    if (!changes_.push(Change{part, program})) return false;
    posted_.fetch_add(1, std::memory_order_release);
    posted_.notify_one();
    return true;
}

void ProgramLoader::run() {
    for (;;) {
        // The count is read before draining, so a post landing after the last pop leaves posted_
        // different from seen and the wait returns at once instead of missing that change.
        const std::uint32_t seen = posted_.load(std::memory_order_acquire);
        Change change;
        while (changes_.pop(change)) {
            handler_(change.part, change.program);
            handled_.fetch_add(1, std::memory_order_release);
            handled_.notify_all();
        }
        if (stopping_.load(std::memory_order_acquire)) return;
        posted_.wait(seen, std::memory_order_acquire);
    }
}

// Counts only changes: the stop signal also counts as posted, but nobody
// waits once the destructor has run.
void ProgramLoader::waitUntilIdle() const {
    const std::uint32_t target = posted_.load(std::memory_order_acquire);
    // The signed difference stays right after the 32-bit counters wrap: target 2 and done
    // 0xFFFFFFFF give 3 still to wait for.
    for (std::uint32_t done = handled_.load(std::memory_order_acquire);
         static_cast<std::int32_t>(target - done) > 0;
         done = handled_.load(std::memory_order_acquire)) {
        handled_.wait(done, std::memory_order_acquire);
    }
}

}  // namespace orlo
