/*
 * Loads a Standard MIDI File into a MidiSong. The raw bytes are read and their header checked,
 * SmfRepair fixes the bytes, and portSMF parses them into an Alg_seq while its console output is
 * captured. MidiSongReader then turns the sequence into a TempoMap and a list of channel messages
 * in ticks, sorted into one playing order by a tuple key. scheduleAt later converts each tick to
 * an absolute sample frame through the tempo map. Every failure along the way is thrown as a
 * RenderError naming the file and the reason.
 */
#include "tools/render/midi_song.h"

// clang-format off
#include <cstring>  // allegro.h uses memcpy without including its header
#include <allegro.h>
// clang-format on
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "tools/render/render_error.h"
#include "tools/render/smf_repair.h"

// portSMF's file reader. The library exports it but keeps its declaration in
// an internal header; calling it directly lets us give the sequence the
// standard default tempo (120 BPM) before the file is read.
Alg_error alg_smf_read(std::istream& file, Alg_seq_ptr new_seq);

namespace orlo::render {

namespace {

struct SmfHeader {
    int format;
    int trackCount;
    int ticksPerQuarter;
};

[[noreturn]] void fail(const std::string& path, const std::string& reason) {
    throw RenderError("MIDI file '" + path + "' " + reason);
}

// Reads count bytes most significant first, as SMF stores its numbers: bytes 01 E0 give 480.
uint32_t bigEndian(const unsigned char* bytes, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

// The largest MIDI file read; songs are far smaller.
constexpr std::uintmax_t kLargestFile = 64u << 20;

std::vector<std::uint8_t> readFile(const std::string& path) {
    std::error_code error;
    // With an error_code, exists answers false on a lookup error too, which is reported as not
    // found.
    if (!std::filesystem::exists(path, error)) {
        fail(path, "not found");
    }
    if (std::filesystem::is_directory(path, error)) {
        fail(path, "is a folder");
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        fail(path, "cannot be read");
    }
    if (size > kLargestFile) {
        fail(path, "is too large for a MIDI file");
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::ifstream file(path, std::ios::binary);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        fail(path, "cannot be read");
    }
    return bytes;
}

// Checks the 14-byte header chunk before the library reads the file: the
// library would take an SMPTE division as pulses per quarter and a zero
// division as a divisor.
SmfHeader readHeader(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < 14 || std::memcmp(bytes.data(), "MThd", 4) != 0) {
        fail(path, "is not a Standard MIDI File");
    }
    // The header chunk layout after the tag is: length at 4..7, format at 8..9, track count at
    // 10..11, and division at 12..13.
    const SmfHeader header{static_cast<int>(bigEndian(bytes.data() + 8, 2)),
                           static_cast<int>(bigEndian(bytes.data() + 10, 2)),
                           static_cast<int>(bigEndian(bytes.data() + 12, 2))};
    if (bigEndian(bytes.data() + 4, 4) < 6) {
        fail(path, "is malformed: header chunk too short");
    }
    if (header.format > 1) {
        fail(path, "has format " + std::to_string(header.format) + "; only formats 0 and 1 play");
    }
    // A set top bit marks an SMPTE division; otherwise the value is ticks per quarter note, for
    // example 480.
    if (header.ticksPerQuarter & 0x8000) {
        fail(path, "uses SMPTE time division, which is not supported");
    }
    if (header.ticksPerQuarter == 0 || header.trackCount == 0) {
        fail(path, "is malformed: no tracks or zero time division");
    }
    return header;
}

// The library prints its warnings and errors on standard output. This sends
// them to a temporary file while it reads, so the renderer's own output stays
// clean and the last message can name the fault.
class StdoutCapture {
  public:
    StdoutCapture() {
        // Flushing first keeps output buffered before the capture on the real standard output.
        std::fflush(stdout);
        file_ = std::tmpfile();
        // Without a temporary file nothing is redirected, and finish returns an empty line.
        saved_ = file_ ? dup(STDOUT_FILENO) : -1;
        if (saved_ >= 0) {
            dup2(fileno(file_), STDOUT_FILENO);
        }
    }
    ~StdoutCapture() { finish(); }

    // Restores standard output; answers the last line that was printed.
    std::string finish() {
        std::string lastLine;
        std::fflush(stdout);
        // finish can run twice, explicitly and then from the destructor; the reset handles make
        // the second run do nothing.
        if (saved_ >= 0) {
            dup2(saved_, STDOUT_FILENO);
            close(saved_);
            saved_ = -1;
        }
        if (file_) {
            std::rewind(file_);
            char line[256];
            // Each read overwrites lastLine, so only the final line printed survives.
            while (std::fgets(line, sizeof line, file_)) {
                lastLine = line;
            }
            std::fclose(file_);
            file_ = nullptr;
        }
        while (!lastLine.empty() && (lastLine.back() == '\n' || lastLine.back() == '\r')) {
            lastLine.pop_back();
        }
        return lastLine;
    }

  private:
    std::FILE* file_ = nullptr;
    int saved_ = -1;
};

std::string readerReason(std::string message) {
    const std::string prefix = "Midifile reader error: ";
    // Strips the library's error prefix so the reason reads naturally after "is malformed: "; an
    // empty capture becomes "unreadable".
    if (message.compare(0, prefix.size(), prefix) == 0) {
        message.erase(0, prefix.size());
    }
    return message.empty() ? "unreadable" : message;
}

// Reads the repaired bytes (SmfRepair) into seq.
void readSequence(const std::string& path, const std::vector<std::uint8_t>& bytes, Alg_seq& seq) {
    const SmfRepairResult repaired = SmfRepair::repair(bytes);
    if (!repaired.fault.empty()) {
        fail(path, repaired.fault);
    }
    std::istringstream file(
        std::string(reinterpret_cast<const char*>(repaired.bytes.data()), repaired.bytes.size()),
        std::ios::binary);
    // The time map's tempo is set before reading, so a file without tempo events plays at that
    // tempo.
    seq.get_time_map()->last_tempo = TempoMap::kDefaultBpm / 60.0;  // beats per second
    seq.get_time_map()->last_tempo_flag = true;
    // Constructed just around the read, so only the library's messages are captured.
    StdoutCapture capture;
    const Alg_error error = alg_smf_read(file, &seq);
    const std::string lastMessage = capture.finish();
    if (error != alg_no_error) {
        fail(path, "is malformed: " + readerReason(lastMessage));
    }
    // Event times become beats, which toTick scales by ticks per quarter.
    seq.convert_to_beats();
}

// Collects the channel messages of a sequence read in beats, with the keys
// that put them in playing order.
class MidiSongReader {
  public:
    MidiSongReader(const std::string& path, int ticksPerQuarter)
        : path_(path), ticksPerQuarter_(ticksPerQuarter) {}

    void readTempoMap(Alg_seq& seq, TempoMap& map) const;
    void readMessages(Alg_seq& seq);
    std::vector<MidiMessage> sortedMessages();

  private:
    // Same tick: note-offs of notes that sound (group 0) before everything
    // else (group 1); then track, position in the track, and a zero-length
    // note's off after its on.
    using SortKey = std::tuple<int64_t, int, int, long, int>;
    struct Entry {
        SortKey key;
        MidiMessage message;
    };

    // Beat 1.5 at 480 ticks per quarter gives tick 720.
    int64_t toTick(double beat) const { return std::llround(beat * ticksPerQuarter_); }
    void addNote(Alg_note& note, int track, long index);
    void addUpdate(Alg_update& update, int track, long index);
    // Data bytes are clamped to 0..127, so out-of-range values from the library cannot reach the
    // status bit.
    void add(int64_t tick, int group, int track, long index, int sub, uint8_t status, int data1,
             int data2) {
        entries_.push_back({{tick, group, track, index, sub},
                            {tick,
                             {status, static_cast<uint8_t>(std::clamp(data1, 0, 127)),
                              static_cast<uint8_t>(std::clamp(data2, 0, 127))}}});
    }

    std::string path_;
    int ticksPerQuarter_;
    std::vector<Entry> entries_;
};

void MidiSongReader::readTempoMap(Alg_seq& seq, TempoMap& map) const {
    try {
        Alg_beats& beats = seq.get_time_map()->beats;
        for (long i = 0; i < beats.len; ++i) {
            // Each segment's tempo comes from its distance to the next beat point: 4 beats over 2
            // seconds gives 60*4/2 = 120 BPM. The last point has no successor, so it takes the
            // sequence's final tempo, which is kept in beats per second.
            const double bpm = i + 1 < beats.len ? 60.0 * (beats[i + 1].beat - beats[i].beat) /
                                                       (beats[i + 1].time - beats[i].time)
                                                 : 60.0 * seq.get_time_map()->last_tempo;
            map.setTempo(beats[i].beat, bpm);
        }
        for (long i = 0; i < seq.time_sig.length(); ++i) {
            const Alg_time_sig& signature = seq.time_sig[i];
            // A time signature needs a whole numerator up to 255 and a denominator of 1 to 64; the
            // negated range test also rejects NaN.
            if (signature.num != std::floor(signature.num) || signature.num > 255 ||
                !(signature.den >= 1.0 && signature.den <= 64.0)) {
                throw std::invalid_argument("bad time signature");
            }
            map.setTimeSignature(signature.beat, static_cast<int>(signature.num),
                                 static_cast<int>(signature.den));
        }
    } catch (const std::invalid_argument& error) {
        // Any invalid_argument raised in the block, the signature check's included, becomes a
        // RenderError for this file.
        fail(path_, std::string("is malformed: ") + error.what());
    }
}

void MidiSongReader::readMessages(Alg_seq& seq) {
    for (int track = 0; track < seq.tracks(); ++track) {
        Alg_track& events = *seq.track(track);
        for (long index = 0; index < events.length(); ++index) {
            Alg_event* event = events[index];
            if (event->chan < 0) {
                continue;  // meta information, not a channel message
            }
            if (event->is_note()) {
                addNote(*static_cast<Alg_note*>(event), track, index);
            } else {
                addUpdate(*static_cast<Alg_update*>(event), track, index);
            }
        }
    }
}

void MidiSongReader::addNote(Alg_note& note, int track, long index) {
    // Only the low four bits are the channel, 0..15.
    const auto channel = static_cast<uint8_t>(note.chan & 0x0F);
    const int key = static_cast<int>(note.get_identifier());
    // Velocity is at least 1, because a note-on of velocity 0 would act as a note-off.
    const int velocity = std::max(1, static_cast<int>(std::lround(note.loud)));
    const int64_t onTick = toTick(note.time);
    const int64_t offTick = toTick(note.time + note.dur);
    add(onTick, 1, track, index, 0, 0x90 | channel, key, velocity);
    // The library keeps no release velocity; 64 is MIDI's neutral value.
    if (offTick > onTick) {
        // A sounding note's off takes group 0, so at a tick where another note starts, the release
        // comes first.
        add(offTick, 0, track, index, 0, 0x80 | channel, key, 64);
    } else {
        // A zero-length note keeps its off at the on's tick, in group 1 with sub 1: the keys
        // (480,1,t,i,0) then (480,1,t,i,1) put it just after its own on.
        add(onTick, 1, track, index, 1, 0x80 | channel, key, 64);
    }
}

void MidiSongReader::addUpdate(Alg_update& update, int track, long index) {
    const auto channel = static_cast<uint8_t>(update.chan & 0x0F);
    const std::string attribute = update.get_attribute();
    const int64_t tick = toTick(update.time);
    // Continuous values map to 0..127: 0.5 gives lround(63.5) = 64.
    const auto as7Bit = [&] { return static_cast<int>(std::lround(update.parameter.r * 127.0)); };
    // Attributes other than pressure, bend, program and control are not turned into messages.
    if (attribute == "pressurer") {
        const long key = update.get_identifier();
        // No key means channel pressure; a key means polyphonic key pressure.
        if (key < 0) {
            add(tick, 1, track, index, 0, 0xD0 | channel, as7Bit(), 0);
        } else {
            add(tick, 1, track, index, 0, 0xA0 | channel, static_cast<int>(key), as7Bit());
        }
    } else if (attribute == "bendr") {
        // Bend is centred at 8192: 0 gives 8192, sent as LSB 0 and MSB 64, while 1 gives 16384,
        // clamped to 16383.
        const auto value = static_cast<int>(std::lround((update.parameter.r + 1.0) * 8192.0));
        const int clamped = std::clamp(value, 0, 16383);
        add(tick, 1, track, index, 0, 0xE0 | channel, clamped & 0x7F, clamped >> 7);
    } else if (attribute == "programi") {
        add(tick, 1, track, index, 0, 0xC0 | channel, static_cast<int>(update.parameter.i), 0);
    } else if (attribute.size() > 8 && attribute.compare(0, 7, "control") == 0 &&
               attribute.back() == 'r') {
        // The number follows the "control" prefix, and atoi stops at the trailing "r": "control7r"
        // gives 7.
        const int controller = std::atoi(attribute.c_str() + 7);
        add(tick, 1, track, index, 0, 0xB0 | channel, controller, as7Bit());
    }
}

std::vector<MidiMessage> MidiSongReader::sortedMessages() {
    // Every entry's key differs, since a note's on and off differ in tick or sub, so the unstable
    // sort still yields one order.
    std::sort(entries_.begin(), entries_.end(),
              [](const Entry& a, const Entry& b) { return a.key < b.key; });
    std::vector<MidiMessage> messages;
    messages.reserve(entries_.size());
    for (const Entry& entry : entries_) {
        messages.push_back(entry.message);
    }
    return messages;
}

}  // namespace

MidiSong MidiSong::load(const std::string& path) {
    const std::vector<std::uint8_t> bytes = readFile(path);
    const SmfHeader header = readHeader(path, bytes);
    Alg_seq seq;
    readSequence(path, bytes, seq);

    MidiSong song;
    song.ticksPerQuarter_ = header.ticksPerQuarter;
    MidiSongReader reader(path, header.ticksPerQuarter);
    reader.readTempoMap(seq, song.tempoMap_);
    reader.readMessages(seq);
    song.messages_ = reader.sortedMessages();
    // The length is the sequence's duration in ticks, stretched to the last message when that lies
    // later, so no message falls after the end.
    song.lengthTicks_ = std::llround(seq.get_beat_dur() * header.ticksPerQuarter);
    if (!song.messages_.empty()) {
        song.lengthTicks_ = std::max(song.lengthTicks_, song.messages_.back().tick);
    }
    return song;
}

double MidiSong::lengthSeconds() const {
    return tempoMap_.secondsAt(beatAt(lengthTicks_));
}

int64_t MidiSong::lengthFrames(double sampleRate) const {
    return tempoMap_.frameAt(beatAt(lengthTicks_), sampleRate);
}

std::vector<ScheduledEvent> MidiSong::scheduleAt(double sampleRate) const {
    return scheduleAt(sampleRate, messages_);
}

// Takes any message list, such as a rewritten copy of this song's, and stamps each message with
// the frame this song's tempo map gives its tick, keeping the list's order.
std::vector<ScheduledEvent> MidiSong::scheduleAt(double sampleRate,
                                                 const std::vector<MidiMessage>& messages) const {
    std::vector<ScheduledEvent> events;
    events.reserve(messages.size());
    for (const MidiMessage& message : messages) {
        events.push_back({tempoMap_.frameAt(beatAt(message.tick), sampleRate), message.data});
    }
    return events;
}

}  // namespace orlo::render
