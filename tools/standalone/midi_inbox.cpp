#include "tools/standalone/midi_inbox.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace orlo::standalone {
namespace {

// Data bytes after a channel status byte: two, except program change and
// channel pressure.
std::size_t dataBytesOf(std::uint8_t status) {
    const std::uint8_t kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

}  // namespace

std::int64_t monotonicNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void MidiInbox::receive(const unsigned char* bytes, std::size_t size, std::int64_t timeNs) {
    if (size == 0 || bytes[0] < 0x80 || bytes[0] >= 0xF0) {
        dropped_.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    const std::size_t dataBytes = dataBytesOf(bytes[0]);
    if (size < 1 + dataBytes) {
        dropped_.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    Message message;
    message.timeNs = timeNs;
    for (std::size_t i = 0; i <= dataBytes; ++i)
        message.data[i] = bytes[i] & (i == 0 ? 0xFF : 0x7F);
    if (!ring_.push(message)) dropped_.fetch_add(1, std::memory_order_relaxed);
}

void MidiInbox::collect(std::int64_t previousCallNs, std::int64_t callNs, std::int32_t frames,
                        double sampleRate, MidiEventList& list) {
    const std::int32_t last = std::max(frames - 1, 0);
    const double framesPerNs = sampleRate * 1e-9;
    Message message;
    // A full list leaves the rest in the ring for the next call.
    while (!list.full() && ring_.pop(message)) {
        std::int32_t frame = 0;
        if (previousCallNs >= 0) {
            // Clamped: a message stamped after this call began still plays in it.
            const double offset =
                std::floor(static_cast<double>(std::min(message.timeNs, callNs) - previousCallNs) *
                           framesPerNs);
            frame = static_cast<std::int32_t>(std::clamp(offset, 0.0, static_cast<double>(last)));
        }
        list.add(frame, message.data);
    }
}

}  // namespace orlo::standalone
