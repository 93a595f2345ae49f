/*
 * A single-writer ring of 256 slots addressed by three free-running 32-bit counters: push writes
 * at write_, the audio thread's dispatch reader consumes at dispatch_, and its look-ahead reader
 * ahead_ runs between the two. Release stores paired with acquire loads on write_ and dispatch_
 * publish each entry before its counter moves on, and keep a slot from being reused before
 * dispatch has passed it.
 */
#include "performance/midi_event_queue.h"

namespace orlo {

bool MidiEventQueue::push(EventWord word, int64_t due, float timeMs) {
    const uint32_t write = write_.load(std::memory_order_relaxed);
    // Unsigned subtraction gives the pending count even after the counters wrap. One slot always
    // stays empty, so at most 255 events are pending.
    if (write - dispatch_.load(std::memory_order_acquire) >= kCapacity - 1) return false;
    entries_[write % kCapacity] = {word, due, timeMs};
    write_.store(write + 1, std::memory_order_release);
    return true;
}

QueuedEvent* MidiEventQueue::peekAhead() {
    // The look-ahead reader never falls behind the dispatch reader.
    const uint32_t dispatch = dispatch_.load(std::memory_order_relaxed);
    if (ahead_ - dispatch > kCapacity) ahead_ = dispatch;
    if (ahead_ == write_.load(std::memory_order_acquire)) return nullptr;
    return &entries_[ahead_ % kCapacity];
}

void MidiEventQueue::advanceAhead() {
    ++ahead_;
}

const QueuedEvent* MidiEventQueue::peekDue() const {
    const uint32_t dispatch = dispatch_.load(std::memory_order_relaxed);
    if (dispatch == write_.load(std::memory_order_acquire)) return nullptr;
    return &entries_[dispatch % kCapacity];
}

void MidiEventQueue::advanceDue() {
    const uint32_t dispatch = dispatch_.load(std::memory_order_relaxed) + 1;
    dispatch_.store(dispatch, std::memory_order_release);
    // The signed difference stays correct across counter wrap: ahead_ 5 and dispatch 6 give -1, so
    // ahead_ moves up to 6.
    if (static_cast<int32_t>(ahead_ - dispatch) < 0) ahead_ = dispatch;
}

void MidiEventQueue::clear() {
    const uint32_t write = write_.load(std::memory_order_acquire);
    dispatch_.store(write, std::memory_order_release);
    ahead_ = write;
}

int MidiEventQueue::pending() const {
    return static_cast<int>(write_.load(std::memory_order_acquire) -
                            dispatch_.load(std::memory_order_acquire));
}

}  // namespace orlo
