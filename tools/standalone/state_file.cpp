/*
 * Finds the default state path and moves a state file between disk and memory. Reading checks the
 * file's kind and size before loading it whole. Writing goes through a temporary copy that is
 * renamed over the target. Both report failure by returning an empty value or false, with a short
 * reason in the caller's string.
 */
#include "tools/standalone/state_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/paths.h"

namespace orlo::standalone {

std::string defaultStatePath() {
    return platform::folderOf(platform::settingsFilePath()) + "standalone.pop";
}

std::optional<std::vector<std::uint8_t>> readStateFile(const std::string& path,
                                                       std::string& error) {
    std::error_code code;
    // A folder at the path fails here as "not a file". The error code keeps these filesystem calls
    // from throwing.
    if (!std::filesystem::is_regular_file(path, code)) {
        error = std::filesystem::exists(path, code) ? "not a file" : "not found";
        return std::nullopt;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, code);
    if (code || size == 0 || size > kLargestStateFile) {
        // An error from file_size is reported before the size checks, since the size is then
        // meaningless.
        error = code ? "cannot be read" : size == 0 ? "empty" : "too large";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::ifstream file(path, std::ios::binary);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        error = "cannot be read";
        return std::nullopt;
    }
    return bytes;
}

bool writeStateFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                    std::string& error) {
    const std::string folder = platform::folderOf(path);
    if (!folder.empty() && !platform::makeFolders(folder)) {
        error = "cannot create the folder '" + folder + "'";
        return false;
    }
    const std::string temporary = path + ".new";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fflush runs even when fwrite fell short, so `written` keeps the earliest failure.
    written = std::fflush(file) == 0 && written;
    // On disk before the rename, so a crash leaves the old file or the new one.
    written = ::fsync(fileno(file)) == 0 && written;
    // fclose may change errno, so a failed write or sync reports the errno saved here, while a
    // failed rename reports errno as the rename left it.
    const int savedErrno = errno;
    written = std::fclose(file) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = std::strerror(written ? errno : savedErrno);
        // Any failure removes the temporary copy, so no ".new" file is kept beside the target.
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace orlo::standalone
