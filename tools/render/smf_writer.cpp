/*
 * Builds a format-1 MIDI file in memory. Each call appends an event, with its absolute tick and
 * complete bytes, to a track. Later, bytes() sorts each track by tick, encodes the gaps as delta
 * times and closes the track with an end-of-track event. Tracks must come from addTrack before
 * events are added to them, and writeFile saves what bytes() produces.
 */
#include "tools/render/smf_writer.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace orlo::render {

namespace {

void appendBigEndian(std::vector<uint8_t>& out, uint32_t value, int byteCount) {
    for (int shift = (byteCount - 1) * 8; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

// Variable-length quantity: seven bits per byte, most significant first.
void appendVariableLength(std::vector<uint8_t>& out, uint32_t value) {
    // Five seven-bit groups cover all 32 bits; for example, 300 is stored as 0x82 0x2C.
    uint8_t groups[5];
    int count = 0;
    do {
        groups[count++] = static_cast<uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (count > 1) {
        out.push_back(static_cast<uint8_t>(groups[--count] | 0x80));
    }
    out.push_back(groups[0]);
}

uint8_t dataByte(int value) {
    // Keeps the low seven bits, so an out-of-range value wraps rather than turning into a status
    // byte: 128 becomes 0.
    return static_cast<uint8_t>(value & 0x7F);
}

}  // namespace

SmfWriter::SmfWriter(int ticksPerQuarter) : ticksPerQuarter_(ticksPerQuarter) {
    // The upper limit keeps the high bit of the division field clear.
    if (ticksPerQuarter < 1 || ticksPerQuarter > 0x7FFF) {
        throw std::invalid_argument("ticks per quarter note must be 1..32767");
    }
}

int SmfWriter::addTrack() {
    tracks_.emplace_back();
    return static_cast<int>(tracks_.size()) - 1;
}

void SmfWriter::tempo(int track, uint32_t tick, double bpm) {
    // 120 bpm gives 500000 microseconds per quarter note, written as the three bytes 07 A1 20.
    const auto microsPerQuarter = static_cast<uint32_t>(std::lround(60000000.0 / bpm));
    std::vector<uint8_t> bytes{0xFF, 0x51, 0x03};
    appendBigEndian(bytes, microsPerQuarter, 3);
    raw(track, tick, std::move(bytes));
}

void SmfWriter::timeSignature(int track, uint32_t tick, int numerator, int denominator) {
    uint8_t power = 0;
    // Takes the smallest power of two that is at least the denominator: 4 gives 2 and 8 gives 3,
    // while 6 rounds up to 3.
    while ((1 << power) < denominator) {
        ++power;
    }
    // 24 MIDI clocks per metronome click, 8 thirty-seconds per quarter note.
    raw(track, tick, {0xFF, 0x58, 0x04, static_cast<uint8_t>(numerator), power, 24, 8});
}

void SmfWriter::trackName(int track, uint32_t tick, const std::string& name) {
    std::vector<uint8_t> bytes{0xFF, 0x03};
    appendVariableLength(bytes, static_cast<uint32_t>(name.size()));
    bytes.insert(bytes.end(), name.begin(), name.end());
    raw(track, tick, std::move(bytes));
}

void SmfWriter::noteOn(int track, uint32_t tick, int channel, int key, int velocity) {
    channelMessage(track, tick, 0x90, channel, key, velocity, true);
}

void SmfWriter::noteOff(int track, uint32_t tick, int channel, int key, int velocity) {
    channelMessage(track, tick, 0x80, channel, key, velocity, true);
}

void SmfWriter::polyPressure(int track, uint32_t tick, int channel, int key, int value) {
    channelMessage(track, tick, 0xA0, channel, key, value, true);
}

void SmfWriter::controlChange(int track, uint32_t tick, int channel, int controller, int value) {
    channelMessage(track, tick, 0xB0, channel, controller, value, true);
}

void SmfWriter::programChange(int track, uint32_t tick, int channel, int program) {
    channelMessage(track, tick, 0xC0, channel, program, 0, false);
}

void SmfWriter::channelPressure(int track, uint32_t tick, int channel, int value) {
    channelMessage(track, tick, 0xD0, channel, value, 0, false);
}

void SmfWriter::pitchBend(int track, uint32_t tick, int channel, int value) {
    // value is centred on 0: 0 becomes 8192, sent as LSB 0x00 and MSB 0x40, and anything beyond
    // -8192..8191 is clamped.
    const int raw14 = std::clamp(value + 8192, 0, 16383);
    channelMessage(track, tick, 0xE0, channel, raw14 & 0x7F, raw14 >> 7, true);
}

void SmfWriter::raw(int track, uint32_t tick, std::vector<uint8_t> bytes) {
    // at() throws std::out_of_range for a track index that addTrack has not returned.
    tracks_.at(static_cast<size_t>(track)).events.push_back({tick, std::move(bytes)});
}

void SmfWriter::setEndTick(int track, uint32_t tick) {
    tracks_.at(static_cast<size_t>(track)).endTick = tick;
}

void SmfWriter::channelMessage(int track, uint32_t tick, int status, int channel, int data1,
                               int data2, bool hasData2) {
    // Each event gets its own status byte; the writer never uses running status.
    std::vector<uint8_t> bytes{static_cast<uint8_t>(status | (channel & 0x0F)), dataByte(data1)};
    if (hasData2) {
        bytes.push_back(dataByte(data2));
    }
    raw(track, tick, std::move(bytes));
}

std::vector<uint8_t> SmfWriter::trackChunk(const Track& track) const {
    std::vector<Event> events = track.events;
    // stable_sort keeps events with equal ticks in the order they were added, such as a note-off
    // placed before a note-on at the same tick.
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.tick < b.tick; });
    std::vector<uint8_t> body;
    uint32_t now = 0;
    for (const Event& event : events) {
        appendVariableLength(body, event.tick - now);
        body.insert(body.end(), event.bytes.begin(), event.bytes.end());
        now = event.tick;
    }
    // The end-of-track never comes before the last event; an endTick earlier than that is ignored.
    appendVariableLength(body, std::max(track.endTick, now) - now);
    body.insert(body.end(), {0xFF, 0x2F, 0x00});

    std::vector<uint8_t> chunk{'M', 'T', 'r', 'k'};
    appendBigEndian(chunk, static_cast<uint32_t>(body.size()), 4);
    chunk.insert(chunk.end(), body.begin(), body.end());
    return chunk;
}

std::vector<uint8_t> SmfWriter::bytes() const {
    std::vector<uint8_t> out{'M', 'T', 'h', 'd', 0, 0, 0, 6};
    appendBigEndian(out, 1, 2);  // format 1: simultaneous tracks
    appendBigEndian(out, static_cast<uint32_t>(tracks_.size()), 2);
    appendBigEndian(out, static_cast<uint32_t>(ticksPerQuarter_), 2);
    for (const Track& track : tracks_) {
        const std::vector<uint8_t> chunk = trackChunk(track);
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    return out;
}

bool SmfWriter::writeFile(const std::string& path) const {
    const std::vector<uint8_t> data = bytes();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data.data()),
               static_cast<std::streamsize>(data.size()));
    file.close();
    // Reports the stream state after close, which is false when opening, writing or closing
    // failed.
    return static_cast<bool>(file);
}

}  // namespace orlo::render
