// MidiInbox: carries the MIDI messages of one input from the thread that
// receives them to the audio thread, through a lock-free single-producer
// single-consumer ring. Each message is stamped with the monotonic clock when
// it arrives; the audio thread places the messages that arrived during the
// previous audio call at the same distance from the start of the current
// call, so timing within a call survives at the cost of one call's latency.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/spsc_ring.h"
#include "tools/standalone/midi_event_list.h"

namespace orlo::standalone {

// Nanoseconds of the monotonic clock (the clock the stamps and calls share).
std::int64_t monotonicNanoseconds();

class MidiInbox {
  public:
    static constexpr std::size_t kCapacity = 1024;

    // [receiving thread] Keeps a channel message (status 0x80..0xEF with its
    // data bytes) that arrived at `timeNs`. System messages, incomplete
    // messages and messages that find the ring full are dropped (counted).
    void receive(const unsigned char* bytes, std::size_t size, std::int64_t timeNs);

    // [audio thread] Moves the waiting messages into `list` for a call of
    // `frames` frames that starts at `callNs`, the previous call having
    // started at `previousCallNs` (negative: none, the messages go at frame
    // 0). Messages that find the list full wait for the next call.
    void collect(std::int64_t previousCallNs, std::int64_t callNs, std::int32_t frames,
                 double sampleRate, MidiEventList& list);

    // [any thread] Messages dropped so far.
    std::uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

  private:
    struct Message {
        std::int64_t timeNs = 0;
        std::array<std::uint8_t, 3> data{};
    };

    SpscRing<Message, kCapacity> ring_;
    std::atomic<std::uint64_t> dropped_{0};
};

}  // namespace orlo::standalone
