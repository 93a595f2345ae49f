/*
 * Files are read in 64 KiB chunks into one vector, giving up once the total would pass the limit.
 * A file is written by filling a uniquely named temporary file beside it and renaming that over
 * the target. Each failure after the temporary file exists removes it.
 */
#include "platform/binary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace orlo::platform {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePointer = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

std::optional<std::vector<std::uint8_t>> readWholeFile(const std::string& path,
                                                       std::size_t maxSize) {
    FilePointer file(std::fopen(path.c_str(), "rb"));
    if (!file) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    for (;;) {
        const std::size_t count = std::fread(chunk, 1, sizeof chunk, file.get());
        // The limit is checked before appending, so a file of exactly maxSize bytes is accepted.
        if (bytes.size() + count > maxSize) return std::nullopt;
        bytes.insert(bytes.end(), chunk, chunk + count);
        // A short read ends the loop either at end of file or on an error, and ferror below tells
        // the two apart.
        if (count < sizeof chunk) break;
    }
    if (std::ferror(file.get())) return std::nullopt;
    return bytes;
}

bool replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::string temporary = path + ".XXXXXX";
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0) return false;
    FilePointer file(::fdopen(descriptor, "wb"));
    if (!file) {
        ::close(descriptor);
        ::unlink(temporary.c_str());
        return false;
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    // Each step is the left operand of &&, so it runs even after an earlier failure and the stream
    // is still closed. The flag only gathers the outcome.
    written = std::fflush(file.get()) == 0 && written;
    // mkstemp creates the file for its owner only; a saved file gets the usual rights.
    written = ::fchmod(descriptor, 0644) == 0 && written;
    written = std::fclose(file.release()) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace orlo::platform
