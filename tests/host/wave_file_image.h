// A wave file read back whole for tests: its header fields and its samples,
// decoded from the little-endian bytes independently of the writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace orlo::test {

struct WaveFileImage {
    std::vector<std::uint8_t> bytes;

    static WaveFileImage read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {})};
    }

    std::uint32_t u16(std::size_t at) const { return bytes[at] | bytes[at + 1] << 8; }
    std::uint32_t u32(std::size_t at) const { return u16(at) | u16(at + 2) << 16; }
    std::string tag(std::size_t at) const {
        return std::string(bytes.begin() + at, bytes.begin() + at + 4);
    }

    std::uint32_t riffSize() const { return u32(4); }
    std::uint32_t rate() const { return u32(24); }
    std::uint32_t bytesPerSecond() const { return u32(28); }
    std::uint32_t blockAlign() const { return u16(32); }
    std::uint32_t dataSize() const { return u32(40); }
    // Frames after the header, counted from the file's length.
    std::size_t framesInFile() const { return bytes.size() < 44 ? 0 : (bytes.size() - 44) / 4; }
    // Sample n of the data (left and right interleaved).
    std::int16_t sample(std::size_t n) const {
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(u16(44 + 2 * n)));
    }

    // Whether the header is the canonical 16-bit stereo PCM one and states
    // exactly the sample bytes that follow it.
    bool wholeAndCanonical() const {
        return bytes.size() >= 44 && tag(0) == "RIFF" && tag(8) == "WAVE" && tag(12) == "fmt " &&
               u32(16) == 16 && u16(20) == 1 && u16(22) == 2 && u16(34) == 16 &&
               tag(36) == "data" && bytesPerSecond() == 4 * rate() && blockAlign() == 4 &&
               dataSize() == bytes.size() - 44 && riffSize() == dataSize() + 36;
    }
};

}  // namespace orlo::test
