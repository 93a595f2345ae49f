// SmfWriter: builds a type 1 Standard MIDI File in memory, one track at a time.
// Used by the demo generator and by the tests that need exact MIDI files; the
// renderer itself only reads files (through portSMF).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orlo::render {

class SmfWriter {
  public:
    // ticksPerQuarter: the file's time division, 1..32767 pulses per quarter note.
    explicit SmfWriter(int ticksPerQuarter);

    // Adds an empty track and answers its index.
    int addTrack();

    // Meta events.
    void tempo(int track, uint32_t tick, double bpm);
    void timeSignature(int track, uint32_t tick, int numerator, int denominator);
    void trackName(int track, uint32_t tick, const std::string& name);

    // Channel messages; channel 0..15, data bytes 0..127 (higher bits dropped).
    void noteOn(int track, uint32_t tick, int channel, int key, int velocity);
    void noteOff(int track, uint32_t tick, int channel, int key, int velocity = 64);
    void polyPressure(int track, uint32_t tick, int channel, int key, int value);
    void controlChange(int track, uint32_t tick, int channel, int controller, int value);
    void programChange(int track, uint32_t tick, int channel, int program);
    void channelPressure(int track, uint32_t tick, int channel, int value);
    // value -8192..8191, 0 = centre.
    void pitchBend(int track, uint32_t tick, int channel, int value);

    // Any event bytes, written as they are after the delta time.
    void raw(int track, uint32_t tick, std::vector<uint8_t> bytes);

    // The track's end-of-track event goes at this tick, or at its last event
    // when that is later.
    void setEndTick(int track, uint32_t tick);

    // The whole file. Events of a track are written in tick order; events on
    // the same tick keep the order in which they were added.
    std::vector<uint8_t> bytes() const;
    // Answers false when the file cannot be written completely.
    bool writeFile(const std::string& path) const;

  private:
    struct Event {
        uint32_t tick;
        std::vector<uint8_t> bytes;
    };
    struct Track {
        std::vector<Event> events;
        uint32_t endTick = 0;
    };

    void channelMessage(int track, uint32_t tick, int status, int channel, int data1, int data2,
                        bool hasData2);
    std::vector<uint8_t> trackChunk(const Track& track) const;

    int ticksPerQuarter_;
    std::vector<Track> tracks_;
};

}  // namespace orlo::render
