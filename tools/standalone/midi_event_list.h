// MidiEventList: the VstEvents list of one audio call, with room for a fixed
// number of MIDI events, built on the audio thread without allocating. Events
// are kept in the order of their frame offsets (equal offsets in the order
// they were added), as plug-ins expect.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/vst2/aeffect.h"

namespace orlo::standalone {

class MidiEventList {
  public:
    static constexpr int kCapacity = 512;

    MidiEventList();
    MidiEventList(const MidiEventList&) = delete;
    MidiEventList& operator=(const MidiEventList&) = delete;

    void clear() { list().numEvents = 0; }
    int size() const { return list().numEvents; }
    bool full() const { return size() == kCapacity; }

    // Adds a channel message at `frame` frames after the call's start, after
    // every event at the same or an earlier frame. Answers false (and adds
    // nothing) when the list is full.
    bool add(std::int32_t frame, const std::array<std::uint8_t, 3>& data);

    // The events at frames [start, start + frames), counted from `start`,
    // into `slice` (which is cleared first).
    void sliceInto(std::int32_t start, std::int32_t frames, MidiEventList& slice) const;

    const vst2::VstMidiEvent& at(int index) const;
    const vst2::VstEvents& events() const { return list(); }

  private:
    vst2::VstEvents& list() { return *reinterpret_cast<vst2::VstEvents*>(storage_.data()); }
    const vst2::VstEvents& list() const {
        return *reinterpret_cast<const vst2::VstEvents*>(storage_.data());
    }

    // VstEvents declares two pointers; plug-ins read numEvents of them, so the
    // header is followed by room for kCapacity.
    static constexpr std::size_t kListBytes =
        offsetof(vst2::VstEvents, events) + kCapacity * sizeof(vst2::VstEvent*);
    alignas(vst2::VstEvents) std::array<std::byte, kListBytes> storage_{};
    std::array<vst2::VstMidiEvent, kCapacity> midi_{};
};

}  // namespace orlo::standalone
