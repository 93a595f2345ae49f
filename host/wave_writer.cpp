/*
 * Turns `PcmFrame`s into RIFF/WAVE bytes in little-endian order, whatever the host's byte order.
 * `open` writes a header stating zero data bytes. `write` encodes frames in chunks of 4096 into a
 * stack buffer, appends them and adds to `dataBytes_`. `finish` seeks back to the start, writes
 * the header again with the final size and closes the file. `failed_` stays set after the first
 * short write until the next `open`.
 */
#include "host/wave_writer.h"

#include <algorithm>
#include <cstring>

namespace orlo {
namespace {

// Low byte first: 0x1234 is stored as 34 12.
void putU16(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

// 0x0000AC44 is stored as 44 AC 00 00.
void putU32(std::uint8_t* at, std::uint32_t value) {
    putU16(at, value & 0xFFFF);
    putU16(at + 2, value >> 16);
}

// Frames go to the file as little-endian 16-bit samples, whatever the machine.
void encode(const PcmFrame* frames, std::size_t count, std::uint8_t* bytes) {
    for (std::size_t i = 0; i < count; ++i) {
        // The cast keeps the two's-complement bits, so -1 is stored as FF FF.
        putU16(bytes + 4 * i, static_cast<std::uint16_t>(frames[i].left));
        putU16(bytes + 4 * i + 2, static_cast<std::uint16_t>(frames[i].right));
    }
}

}  // namespace

std::array<std::uint8_t, WaveWriter::kHeaderBytes> WaveWriter::header(std::uint32_t rate,
                                                                      std::uint32_t dataBytes) {
    std::array<std::uint8_t, kHeaderBytes> h{};
    std::memcpy(h.data(), "RIFF", 4);
    // The RIFF size counts everything after its own field: "WAVE" (4), the fmt chunk (24) and the
    // data chunk header (8), plus the data.
    putU32(h.data() + 4, dataBytes + 36);
    std::memcpy(h.data() + 8, "WAVEfmt ", 8);
    putU32(h.data() + 16, 16);
    putU16(h.data() + 20, 1);  // PCM
    putU16(h.data() + 22, kChannels);
    putU32(h.data() + 24, rate);
    // The byte rate is frames per second times 4 bytes: 48000 Hz gives 192000.
    putU32(h.data() + 28, rate * static_cast<std::uint32_t>(kFrameBytes));
    putU16(h.data() + 32, kFrameBytes);
    putU16(h.data() + 34, kBitsPerSample);
    std::memcpy(h.data() + 36, "data", 4);
    putU32(h.data() + 40, dataBytes);
    return h;
}

WaveWriter::~WaveWriter() {
    finish();
}

bool WaveWriter::open(const std::string& path, std::uint32_t rate, bool replace) {
    // A non-null `file_` means a file is still open, so it is refused, as is a rate of 0.
    if (file_ || path.empty() || path.size() > kMaxPathLength ||
        path.find('\0') != std::string::npos || rate == 0)
        return false;
    // "x": fail rather than empty a file that exists.
    std::FILE* file = std::fopen(path.c_str(), replace ? "w+b" : "w+bx");
    if (!file) return false;
    // Until `finish` runs, the file on disk is a 44-byte header stating no data.
    const auto h = header(rate, 0);
    if (std::fwrite(h.data(), 1, h.size(), file) != h.size()) {
        std::fclose(file);
        return false;
    }
    file_ = file;
    path_ = path;
    rate_ = rate;
    dataBytes_ = 0;
    failed_ = false;
    return true;
}

std::size_t WaveWriter::write(const PcmFrame* frames, std::size_t count) {
    if (!file_ || failed_ || count == 0) return 0;
    // `kMaxDataBytes` is a multiple of 4 and `dataBytes_` never exceeds it, so the subtraction
    // cannot wrap and `room` counts whole frames.
    const std::uint64_t room = (kMaxDataBytes - dataBytes_) / kFrameBytes;
    const std::size_t wanted = count < room ? count : static_cast<std::size_t>(room);
    std::array<std::uint8_t, 4096 * kFrameBytes> bytes;
    std::size_t written = 0;
    while (written < wanted) {
        const std::size_t n = std::min<std::size_t>(wanted - written, 4096);
        encode(frames + written, n, bytes.data());
        // An item size of `kFrameBytes` makes `fwrite` count whole frames, so a partly written
        // frame is not added to the size.
        const std::size_t whole = std::fwrite(bytes.data(), kFrameBytes, n, file_);
        written += whole;
        dataBytes_ += static_cast<std::uint32_t>(whole * kFrameBytes);
        if (whole != n) break;
    }
    // The comparison is with `count`, not `wanted`, so reaching the format's size limit also sets
    // `failed_`.
    if (written < count) failed_ = true;
    return written;
}

bool WaveWriter::finish() {
    if (!file_) return false;
    const auto h = header(rate_, dataBytes_);
    // Each step is tried even after an earlier one fails, and `ok` collects the results. `fclose`
    // always runs, so `file_` is cleared either way.
    bool ok = std::fflush(file_) == 0;
    ok = std::fseek(file_, 0, SEEK_SET) == 0 && ok;
    ok = std::fwrite(h.data(), 1, h.size(), file_) == h.size() && ok;
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    return ok;
}

}  // namespace orlo
