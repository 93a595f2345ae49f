/*
 * Keeps a VstEvents header in raw storage whose pointer slots point once and for all into midi_,
 * so adding an event writes only midi_ and numEvents. add() keeps frame order by insertion, and
 * sliceInto() copies a frame range into another list counted from the range's start.
 */
#include "tools/standalone/midi_event_list.h"

#include <new>

namespace orlo::standalone {

MidiEventList::MidiEventList() {
    // Placement new builds the header in storage_, which has room for kCapacity pointers beyond
    // the two the type declares.
    vst2::VstEvents& events = *new (storage_.data()) vst2::VstEvents{};
    // Events are kept in place in midi_, so the pointers never change.
    for (int i = 0; i < kCapacity; ++i) {
        events.events[i] = reinterpret_cast<vst2::VstEvent*>(&midi_[static_cast<std::size_t>(i)]);
    }
}

bool MidiEventList::add(std::int32_t frame, const std::array<std::uint8_t, 3>& data) {
    vst2::VstEvents& events = list();
    if (events.numEvents == kCapacity) return false;
    // Insertion keeps the list in frame order; a call holds few events.
    int slot = events.numEvents;
    // Shifts only events with a later frame, so a new event lands after equal ones. For example,
    // adding frame 5 to frames 2, 5, 9 gives 2, 5, 5 (new), 9.
    while (slot > 0 && midi_[static_cast<std::size_t>(slot - 1)].deltaFrames > frame) {
        midi_[static_cast<std::size_t>(slot)] = midi_[static_cast<std::size_t>(slot - 1)];
        --slot;
    }
    vst2::VstMidiEvent& event = midi_[static_cast<std::size_t>(slot)];
    // Resets the slot so no bytes from the event that held it before remain.
    event = vst2::VstMidiEvent{};
    event.type = vst2::kVstMidiType;
    event.byteSize = sizeof(vst2::VstMidiEvent);
    event.deltaFrames = frame;
    for (std::size_t i = 0; i < data.size(); ++i) event.midiData[i] = static_cast<char>(data[i]);
    ++events.numEvents;
    return true;
}

void MidiEventList::sliceInto(std::int32_t start, std::int32_t frames, MidiEventList& slice) const {
    slice.clear();
    for (int i = 0; i < size(); ++i) {
        const vst2::VstMidiEvent& event = at(i);
        // The range is half-open: with start 256 and frames 256, frames 256..511 are taken and
        // arrive as 0..255.
        if (event.deltaFrames < start || event.deltaFrames >= start + frames) continue;
        std::array<std::uint8_t, 3> data{};
        for (std::size_t b = 0; b < data.size(); ++b) {
            data[b] = static_cast<std::uint8_t>(event.midiData[b]);
        }
        // The source is in frame order, so each add appends without shifting.
        slice.add(event.deltaFrames - start, data);
    }
}

const vst2::VstMidiEvent& MidiEventList::at(int index) const {
    return midi_[static_cast<std::size_t>(index)];
}

}  // namespace orlo::standalone
