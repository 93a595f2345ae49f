/*
 * Rebuilds a Standard MIDI File byte by byte. repair walks the chunks after the header and hands
 * each MTrk body to a TrackRewriter, which re-encodes it event by event into fresh bytes. It then
 * wraps the rewritten tracks in a new six-byte header. TrackRewriter keeps its read position and
 * running status across readEvent calls and reports how far it read, so that nextChunk can find
 * the following track when the declared length is wrong. Variable-length numbers are read
 * leniently and written back in their shortest form.
 */
#include "tools/render/smf_repair.h"

#include <algorithm>
#include <cstring>

namespace orlo::render {

namespace {

constexpr std::size_t kChunkHeaderSize = 8;
constexpr std::size_t kHeaderDataSize = 6;
constexpr std::uint8_t kMeta = 0xFF;
constexpr std::uint8_t kEndOfTrack = 0x2F;
constexpr std::uint8_t kSysEx = 0xF0;
constexpr std::uint8_t kSysExContinued = 0xF7;
constexpr int kMaxVarLenBytes = 4;

using Bytes = std::vector<std::uint8_t>;

std::uint32_t bigEndian(std::span<const std::uint8_t> bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

void putBigEndian(Bytes& out, std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Writes value in its shortest form, with the high groups first and the continuation bit set, so
// 200 becomes 0x81 0x48. Values come from readVarLen with at most 28 bits, so at most four bytes
// are written.
void putVarLen(Bytes& out, std::uint32_t value) {
    std::uint8_t groups[kMaxVarLenBytes + 1];
    int n = 0;
    do {
        groups[n++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0 && n < kMaxVarLenBytes + 1);
    while (n > 1) out.push_back(static_cast<std::uint8_t>(groups[--n] | 0x80));
    out.push_back(groups[0]);
}

bool isChunk(std::span<const std::uint8_t> file, std::size_t at, const char* id) {
    // Tests at against the size before subtracting, so that an offset past the end cannot wrap the
    // unsigned difference.
    return at <= file.size() && file.size() - at >= 4 && std::memcmp(file.data() + at, id, 4) == 0;
}

// Data bytes that follow a channel status.
int channelDataLength(std::uint8_t status) {
    const int kind = status >> 4;
    // Program change (0xC) and channel pressure (0xD) carry one data byte, while 0x8, 0x9, 0xA,
    // 0xB and 0xE carry two; so 0xC3 gives 1 and 0x93 gives 2.
    return kind == 0xC || kind == 0xD ? 1 : 2;
}

// Reads one track's events from data and writes them fully framed into out.
class TrackRewriter {
  public:
    explicit TrackRewriter(std::span<const std::uint8_t> data) : data_(data) {}

    // Answers how many bytes of data were used (up to the end-of-track event
    // or the first byte that cannot start an event).
    std::size_t rewrite(Bytes& out) {
        while (pos_ < data_.size()) {
            const std::size_t eventStart = pos_;
            std::uint32_t delta = 0;
            if (!readVarLen(delta) || pos_ >= data_.size()) {
                // Rewinding to the event's start makes the returned count cover only complete
                // events, and nextChunk starts its search from that count.
                pos_ = eventStart;
                break;
            }
            Bytes event;
            const Step step = readEvent(event);
            if (step == Step::Stop) {
                pos_ = eventStart;
                break;
            }
            putVarLen(out, delta);
            out.insert(out.end(), event.begin(), event.end());
            if (step == Step::EndOfTrack) return pos_;
        }
        // No end-of-track event: one right where the readable data ends.
        out.insert(out.end(), {0x00, kMeta, kEndOfTrack, 0x00});
        // The appended end-of-track has delta 0, so the track ends at the time of its last
        // complete event.
        return pos_;
    }

  private:
    enum class Step { Event, EndOfTrack, Stop };

    bool readVarLen(std::uint32_t& value) {
        value = 0;
        // A fourth byte that is still flagged as continued is refused, so values stay within 28
        // bits.
        for (int i = 0; i < kMaxVarLenBytes; ++i) {
            if (pos_ >= data_.size()) return false;
            const std::uint8_t byte = data_[pos_++];
            value = (value << 7) | (byte & 0x7Fu);
            if (!(byte & 0x80)) return true;
        }
        return false;
    }

    // Copies count bytes of data into event, when they are all there.
    bool take(Bytes& event, std::uint32_t count) {
        // pos_ never exceeds the size, so the subtraction cannot wrap, and a length running past
        // the data is refused.
        if (count > data_.size() - pos_) return false;
        event.insert(event.end(), data_.begin() + static_cast<std::ptrdiff_t>(pos_),
                     data_.begin() + static_cast<std::ptrdiff_t>(pos_ + count));
        pos_ += count;
        return true;
    }

    Step readEvent(Bytes& event) {
        const std::uint8_t first = data_[pos_];
        if (first == kMeta) {
            ++pos_;
            if (pos_ >= data_.size()) return Step::Stop;
            const std::uint8_t type = data_[pos_++];
            std::uint32_t length = 0;
            if (!readVarLen(length)) return Step::Stop;
            event.push_back(kMeta);
            event.push_back(type);
            // The length is re-encoded, so a padded form such as 0x80 0x05 is written as 0x05, and
            // the output then counts as changed.
            putVarLen(event, length);
            if (!take(event, length)) return Step::Stop;
            return type == kEndOfTrack ? Step::EndOfTrack : Step::Event;
        }
        if (first == kSysEx || first == kSysExContinued) {
            ++pos_;
            std::uint32_t length = 0;
            if (!readVarLen(length)) return Step::Stop;
            event.push_back(first);
            putVarLen(event, length);
            return take(event, length) ? Step::Event : Step::Stop;
        }
        // Status bytes 0xF1 to 0xFE, other than 0xF7, end the track here.
        if (first >= 0xF0) return Step::Stop;  // no other system byte belongs in a file
        if (first & 0x80) {
            running_ = first;
            ++pos_;
        } else if (running_ == 0) {
            return Step::Stop;  // data without any status before it
        }
        // The status is written for every channel event, so running-status input comes out
        // expanded and the result counts as changed.
        event.push_back(running_);
        const int length = channelDataLength(running_);
        for (int i = 0; i < length; ++i) {
            // A byte with the top bit set where data is expected ends the track rather than being
            // read as data.
            if (pos_ >= data_.size() || (data_[pos_] & 0x80)) return Step::Stop;
            event.push_back(data_[pos_++]);
        }
        return Step::Event;
    }

    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
    std::uint8_t running_ = 0;  // kept across meta and system-exclusive events
};

// Where the chunk after a track starts: at its declared end when a chunk
// starts there, else at the next "MTrk" after the data the track used.
std::size_t nextChunk(std::span<const std::uint8_t> file, std::size_t declaredEnd,
                      std::size_t usedEnd) {
    // A declared end at or past the file's end fails isChunk and falls through to the search.
    if (isChunk(file, declaredEnd, "MTrk")) return declaredEnd;
    static constexpr char kTrackId[] = "MTrk";
    // When no MTrk is found, std::search yields the end, and the file size comes back, which ends
    // repair's loop.
    const auto found = std::search(file.begin() + static_cast<std::ptrdiff_t>(usedEnd), file.end(),
                                   kTrackId, kTrackId + 4);
    return static_cast<std::size_t>(found - file.begin());
}

bool isChunkId(std::span<const std::uint8_t> file, std::size_t at) {
    for (std::size_t i = 0; i < 4; ++i) {
        const std::uint8_t c = file[at + i];
        if (c < 0x20 || c > 0x7E) return false;
    }
    return true;
}

}  // namespace

SmfRepairResult SmfRepair::repair(std::span<const std::uint8_t> file) {
    SmfRepairResult result;
    // The id plus the six header data bytes, 14 bytes in all, must be present before any field is
    // read.
    if (!isChunk(file, 0, "MThd") || file.size() < kChunkHeaderSize + kHeaderDataSize) {
        result.fault = "is not a Standard MIDI File";
        return result;
    }
    const std::uint32_t headerSize = bigEndian(file, 4, 4);
    if (headerSize < kHeaderDataSize || headerSize > file.size() - kChunkHeaderSize) {
        result.fault = "is malformed: header chunk too short";
        return result;
    }
    const std::uint32_t declaredTracks = bigEndian(file, 10, 2);

    Bytes tracks;
    // A header longer than six bytes is stepped over here and written back at six.
    std::size_t pos = kChunkHeaderSize + headerSize;
    // Tracks beyond the header's count are not read, and the loop also stops when no chunk header
    // fits in what is left.
    while (static_cast<std::uint32_t>(result.tracks) < declaredTracks &&
           pos + kChunkHeaderSize <= file.size()) {
        const std::size_t start = pos + kChunkHeaderSize;
        const std::size_t available = file.size() - start;
        const std::size_t declared = bigEndian(file, pos + 4, 4);
        if (!isChunk(file, pos, "MTrk")) {
            // A chunk of another kind is skipped when it fits; anything else
            // is the garbage after the last track.
            if (!isChunkId(file, pos) || declared > available) break;
            pos = start + declared;
            continue;
        }
        Bytes track;
        const std::size_t used =
            TrackRewriter(file.subspan(start, std::min(declared, available))).rewrite(track);
        tracks.insert(tracks.end(), {'M', 'T', 'r', 'k'});
        putBigEndian(tracks, static_cast<std::uint32_t>(track.size()), 4);
        tracks.insert(tracks.end(), track.begin(), track.end());
        ++result.tracks;
        const std::size_t declaredEnd = declared > available ? file.size() : start + declared;
        pos = nextChunk(file, declaredEnd, start + used);
    }
    if (result.tracks == 0) {
        result.fault = "is malformed: no track";
        return result;
    }

    Bytes& out = result.bytes;
    out.insert(out.end(), {'M', 'T', 'h', 'd', 0, 0, 0, kHeaderDataSize});
    out.insert(out.end(), file.begin() + 8, file.begin() + 10);  // format
    putBigEndian(out, static_cast<std::uint32_t>(result.tracks), 2);
    out.insert(out.end(), file.begin() + 12, file.begin() + 14);  // time division
    out.insert(out.end(), tracks.begin(), tracks.end());
    // changed is false only when the rebuilt bytes equal the input byte for byte.
    result.changed = !std::equal(out.begin(), out.end(), file.begin(), file.end());
    return result;
}

}  // namespace orlo::render
