// WaveWriter: a 16-bit stereo PCM wave file written in portions. Opening
// writes the 44-byte RIFF/WAVE header with a data size of 0; every write of
// whole frames adds to the data size; finishing writes the header again with
// the final sizes and closes the file, so the header states exactly the
// sample bytes the file holds after it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace orlo {

// One frame of the file: left sample first.
struct PcmFrame {
    std::int16_t left = 0;
    std::int16_t right = 0;
};

class WaveWriter {
  public:
    static constexpr std::size_t kHeaderBytes = 44;
    static constexpr int kChannels = 2;
    static constexpr int kBitsPerSample = 16;
    static constexpr std::size_t kFrameBytes = kChannels * kBitsPerSample / 8;
    // Longest path kept, as in the 512-byte name buffers (terminating zero
    // not counted).
    static constexpr std::size_t kMaxPathLength = 511;
    // The data size field is 32 bits and the RIFF size adds 36 to it.
    static constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFull - 36 - (0xFFFFFFFFull - 36) % 4;

    // The header of a file holding dataBytes sample bytes at rate frames per second.
    static std::array<std::uint8_t, kHeaderBytes> header(std::uint32_t rate,
                                                         std::uint32_t dataBytes);

    WaveWriter() = default;
    ~WaveWriter();
    WaveWriter(const WaveWriter&) = delete;
    WaveWriter& operator=(const WaveWriter&) = delete;

    // Creates the file at path for writing and writes the header (data size
    // 0). replace: an existing file is emptied; otherwise an existing file is
    // left untouched and the answer is false. Also false when a file is still
    // open here, the path is empty or too long, the rate is 0, or the file
    // cannot be created or its header not written (nothing is left open).
    bool open(const std::string& path, std::uint32_t rate, bool replace);

    // Appends up to `count` frames; answers how many were written whole. A
    // short answer means the disk refused the rest (or the size limit of the
    // format was reached): the writer is then failed and writes nothing more,
    // and the data size stays that of the frames written whole.
    std::size_t write(const PcmFrame* frames, std::size_t count);

    // Rewrites the header with the final sizes and closes the file. Answers
    // false when no file was open or the header or the close failed.
    bool finish();

    bool isOpen() const { return file_ != nullptr; }
    bool failed() const { return failed_; }
    const std::string& path() const { return path_; }
    std::uint32_t rate() const { return rate_; }
    std::uint32_t dataBytes() const { return dataBytes_; }
    std::uint64_t framesWritten() const { return dataBytes_ / kFrameBytes; }

  private:
    std::FILE* file_ = nullptr;
    std::string path_;
    std::uint32_t rate_ = 0;
    std::uint32_t dataBytes_ = 0;
    bool failed_ = false;
};

}  // namespace orlo
