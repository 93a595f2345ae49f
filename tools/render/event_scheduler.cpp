/*
 * Turns the song's frame-stamped messages into one VstEvents list per audio block: takeBlock
 * advances a cursor over the sorted events, copies the block's events into VstMidiEvent records,
 * and points a reused header-plus-pointers buffer at them.
 */
#include "tools/render/event_scheduler.h"

#include <algorithm>
#include <cstddef>
#include <new>

namespace orlo::render {

namespace {

constexpr size_t kListHeaderBytes = offsetof(vst2::VstEvents, events);

// At least two pointer slots are reserved, so the buffer is never smaller than the declared
// struct.
size_t listBytes(size_t capacity) {
    // VstEvents declares two pointers; plug-ins read numEvents of them.
    return kListHeaderBytes + std::max<size_t>(capacity, 2) * sizeof(vst2::VstEvent*);
}

vst2::VstMidiEvent midiEvent(const ScheduledEvent& event, int64_t blockStart) {
    vst2::VstMidiEvent midi{};
    midi.type = vst2::kVstMidiType;
    midi.byteSize = sizeof(vst2::VstMidiEvent);
    // The offset inside the block: an event at frame 1030 in a block starting at 1024 gets 6.
    midi.deltaFrames = static_cast<int32_t>(event.frame - blockStart);
    for (size_t i = 0; i < event.data.size(); ++i) {
        midi.midiData[i] = static_cast<char>(event.data[i]);
    }
    return midi;
}

}  // namespace

EventScheduler::EventScheduler(std::vector<ScheduledEvent> events) : events_(std::move(events)) {}

const vst2::VstEvents& EventScheduler::takeBlock(int64_t blockStart, int32_t frames) {
    while (next_ < events_.size() && events_[next_].frame < blockStart) {
        ++next_;
    }
    const int64_t blockEnd = blockStart + frames;
    blockEvents_.clear();
    while (next_ < events_.size() && events_[next_].frame < blockEnd) {
        blockEvents_.push_back(midiEvent(events_[next_++], blockStart));
    }

    // The buffer is reallocated only when a block holds more events than fit; the 64 minimum
    // spares reallocations for smaller blocks.
    if (!listStorage_ || blockEvents_.size() > listCapacity_) {
        listCapacity_ = std::max(blockEvents_.size(), size_t{64});
        listStorage_ = std::make_unique<std::byte[]>(listBytes(listCapacity_));
    }
    auto* list = new (listStorage_.get()) vst2::VstEvents{};
    list->numEvents = static_cast<int32_t>(blockEvents_.size());
    auto** pointers = reinterpret_cast<vst2::VstEvent**>(listStorage_.get() + kListHeaderBytes);
    for (size_t i = 0; i < blockEvents_.size(); ++i) {
        // These pointers address blockEvents_, which the next call clears, so the list lives only
        // until then.
        pointers[i] = reinterpret_cast<vst2::VstEvent*>(&blockEvents_[i]);
    }
    return *list;
}

}  // namespace orlo::render
