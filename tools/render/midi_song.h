// MidiSong: a Standard MIDI File read for playback: its channel messages in
// playing order with their positions in ticks, its tempo map and time
// signatures, and its length.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/render/event_scheduler.h"
#include "tools/render/tempo_map.h"

namespace orlo::render {

struct MidiMessage {
    int64_t tick;                 // position in the file's pulses
    std::array<uint8_t, 3> data;  // status, data 1, data 2 (0 when unused)
};

class MidiSong {
  public:
    // Reads a format 0 or 1 file with a pulses-per-quarter time division,
    // repaired first as SmfRepair describes (running status across meta
    // events, missing end-of-track, overlong tracks, trailing bytes).
    // Throws RenderError with a one-line reason when the file is missing, is
    // not a Standard MIDI File or holds no readable track.
    static MidiSong load(const std::string& path);

    // Every note on/off, poly and channel pressure, control change, program
    // change and pitch bend of every track, sorted by tick. On the same tick
    // the messages keep file order (track by track), except that note-offs
    // ending a note come first, so a note repeated on that tick is not cut.
    const std::vector<MidiMessage>& messages() const { return messages_; }
    const TempoMap& tempoMap() const { return tempoMap_; }
    int ticksPerQuarter() const { return ticksPerQuarter_; }
    // End of the longest track (its end-of-track event), in ticks.
    int64_t lengthTicks() const { return lengthTicks_; }

    double beatAt(int64_t tick) const { return static_cast<double>(tick) / ticksPerQuarter_; }
    double lengthSeconds() const;
    int64_t lengthFrames(double sampleRate) const;
    // The messages at their sample frames for `sampleRate`.
    std::vector<ScheduledEvent> scheduleAt(double sampleRate) const;
    // Other messages of this song (same ticks, for example rewritten ones)
    // at their sample frames.
    std::vector<ScheduledEvent> scheduleAt(double sampleRate,
                                           const std::vector<MidiMessage>& messages) const;

  private:
    MidiSong() = default;

    std::vector<MidiMessage> messages_;
    TempoMap tempoMap_;
    int ticksPerQuarter_ = 480;
    int64_t lengthTicks_ = 0;
};

}  // namespace orlo::render
