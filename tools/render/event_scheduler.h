// EventScheduler: hands a song's MIDI messages to the host's process loop one
// block at a time, as the VstEvents list that goes to effProcessEvents before
// the block's audio call, each event's deltaFrames counted from the block start.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/vst2/aeffect.h"

namespace orlo::render {

// One channel message at an absolute sample frame of the song.
struct ScheduledEvent {
    int64_t frame;
    std::array<uint8_t, 3> data;  // status, data 1, data 2 (0 when unused)
};

class EventScheduler {
  public:
    // `events` must be sorted by frame; events on the same frame are sent in
    // the order given.
    explicit EventScheduler(std::vector<ScheduledEvent> events);

    // The events of frames [blockStart, blockStart + frames), taken in order:
    // each call continues after the events already taken, so blocks must be
    // asked for consecutively. The list stays valid until the next call.
    // Events before blockStart that were never taken are skipped.
    const vst2::VstEvents& takeBlock(int64_t blockStart, int32_t frames);

    // Events not taken yet.
    size_t remaining() const { return events_.size() - next_; }

  private:
    std::vector<ScheduledEvent> events_;
    size_t next_ = 0;
    std::vector<vst2::VstMidiEvent> blockEvents_;
    // VstEvents header followed by one pointer per event of the block.
    std::unique_ptr<std::byte[]> listStorage_;
    size_t listCapacity_ = 0;
};

}  // namespace orlo::render
