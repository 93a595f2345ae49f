/*
 * Writes rendered audio into a temporary file that mkstemp creates next to the target. Each block
 * of separate channel buffers is turned into interleaved frames for libsndfile. Only commit
 * renames the temporary file to the target name. If commit has not succeeded, the destructor
 * closes the file and deletes the temporary copy, so a render that throws leaves the target path
 * as it was.
 */
#include "tools/render/wav_writer.h"

#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "tools/render/render_error.h"

namespace orlo::render {

namespace {

[[noreturn]] void fail(const std::string& path, const std::string& reason) {
    throw RenderError("cannot write '" + path + "': " + reason);
}

// mkstemp creates files readable by the owner only; give the output the
// permissions a newly created file normally gets.
void applyUsualPermissions(int fd) {
    // The umask can only be read by setting it, so it is set to 0 and restored at once. With a
    // mask of 022 the file gets 0644.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
}

}  // namespace

WavWriter::WavWriter(const std::string& path, int sampleRate, int channels, SampleFormat format)
    : path_(path), channels_(channels) {
    std::error_code error;
    // A folder is refused before any temporary file is created, because renaming a file over a
    // folder cannot succeed.
    if (std::filesystem::is_directory(path, error)) {
        fail(path, "it is a folder");
    }
    // mkstemp replaces the six X's in place with a unique suffix, so the writable copy holds the
    // real temporary name afterwards.
    std::string pattern = path + ".XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        fail(path, std::strerror(errno));
    }
    temporaryPath_ = pattern;
    applyUsualPermissions(fd);

    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format =
        SF_FORMAT_WAV | (format == SampleFormat::Float32 ? SF_FORMAT_FLOAT : SF_FORMAT_PCM_24);
    // SF_TRUE makes libsndfile close the descriptor in sf_close.
    file_ = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
    // On failure the descriptor is still this code's to close. The destructor does not run when a
    // constructor throws, so the descriptor is closed and the temporary file removed here.
    if (file_ == nullptr) {
        const std::string reason = sf_strerror(nullptr);
        ::close(fd);
        std::remove(temporaryPath_.c_str());
        fail(path, reason);
    }
    // Without clipping, libsndfile wraps values beyond full scale around.
    sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

WavWriter::~WavWriter() {
    closeFile();
    if (!committed_ && !temporaryPath_.empty()) {
        std::remove(temporaryPath_.c_str());
    }
}

void WavWriter::write(const float* const* channels, int32_t frames) {
    // The buffer is reused between calls and only grows. For example, 512 frames of 2 channels
    // take 1024 floats, laid out L0 R0 L1 R1 and so on.
    interleaved_.resize(static_cast<size_t>(frames) * static_cast<size_t>(channels_));
    float* out = interleaved_.data();
    for (int32_t frame = 0; frame < frames; ++frame) {
        for (int channel = 0; channel < channels_; ++channel) {
            float sample = channels[channel][frame];
            // NaN and infinity are replaced before the peak is taken, so peak_ stays finite.
            if (!std::isfinite(sample)) {
                sample = 0.0f;
                ++nonFiniteSamples_;
            }
            peak_ = std::max(peak_, std::fabs(sample));
            *out++ = sample;
        }
    }
    // A short write throws, and the destructor then removes the temporary file.
    if (sf_writef_float(file_, interleaved_.data(), frames) != frames) {
        fail(path_, sf_strerror(file_));
    }
    framesWritten_ += frames;
}

void WavWriter::commit() {
    // The file is closed before the rename. An error from sf_close leaves the temporary file
    // unrenamed, and the destructor deletes it.
    const int result = closeFile();
    if (result != 0) {
        fail(path_, sf_error_number(result));
    }
    // A POSIX rename replaces an existing target in one step, so the target path names either the
    // old file or the complete new one.
    if (std::rename(temporaryPath_.c_str(), path_.c_str()) != 0) {
        fail(path_, std::strerror(errno));
    }
    // Set only after a successful rename, so a commit that throws still leaves the destructor to
    // remove the temporary file.
    committed_ = true;
}

int WavWriter::closeFile() {
    int result = 0;
    // file_ is null after the first close, so commit and the destructor can both call this while
    // sf_close runs only once.
    if (file_ != nullptr) {
        result = sf_close(file_);
        file_ = nullptr;
    }
    return result;
}

}  // namespace orlo::render
