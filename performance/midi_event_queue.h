// MidiEventQueue: the MIDI events of the host's blocks, each stamped with the
// sub-block in which it is due. The host's event request writes; the audio
// thread's tick reads with two readers: the look-ahead reader (two sub-blocks
// early, to prepare voices) and the dispatch reader (when due).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace orlo {

// A channel or system message packed into one word: status | data1 << 8 | data2 << 16.
using EventWord = uint32_t;

constexpr EventWord packEvent(uint8_t status, uint8_t data1, uint8_t data2) {
    return status | (EventWord{data1} << 8) | (EventWord{data2} << 16);
}
constexpr uint8_t eventStatus(EventWord word) {
    return word & 0xFF;
}
constexpr uint8_t eventData1(EventWord word) {
    return (word >> 8) & 0x7F;
}
constexpr uint8_t eventData2(EventWord word) {
    return (word >> 16) & 0x7F;
}
constexpr int eventChannel(EventWord word) {
    return word & 0x0F;
}

struct QueuedEvent {
    EventWord word = 0;
    int64_t due = 0;      // sub-block number
    float timeMs = 0.0f;  // due x sub-block duration
};

class MidiEventQueue {
  public:
    static constexpr int kCapacity = 256;  // entries; 255 can be pending at once

    // [event thread] Stores an event due at sub-block `due`. When 255 events
    // are already pending the newest is dropped (answer false): events not yet
    // dispatched are never overwritten.
    bool push(EventWord word, int64_t due, float timeMs);

    // [audio thread] Look-ahead reader: the next entry not yet seen by it, or
    // null. The entry may be changed (its due raised) before advancing.
    QueuedEvent* peekAhead();
    void advanceAhead();

    // [audio thread] Dispatch reader.
    const QueuedEvent* peekDue() const;
    void advanceDue();

    // [audio thread] Drops every pending event.
    void clear();
    int pending() const;

  private:
    std::array<QueuedEvent, kCapacity> entries_{};
    std::atomic<uint32_t> write_{0};
    std::atomic<uint32_t> dispatch_{0};
    uint32_t ahead_ = 0;  // only the audio thread moves it
};

}  // namespace orlo
