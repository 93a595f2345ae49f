// WavWriter: streams rendered blocks into a WAV file through libsndfile. The
// samples go to a temporary file beside the target, which takes the target's
// name only when the render completes, so a failed render leaves an existing
// file untouched. Tracks the peak level of what it writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/render/render_options.h"

struct sf_private_tag;

namespace orlo::render {

class WavWriter {
  public:
    // Throws RenderError when the file cannot be created.
    WavWriter(const std::string& path, int sampleRate, int channels, SampleFormat format);
    ~WavWriter();  // removes the temporary file unless committed
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Writes `frames` frames taken from channels[0 .. channel count - 1].
    // Samples that are not finite numbers are written as 0 and counted. Values
    // beyond +-1 are clipped in PCM files.
    void write(const float* const* channels, int32_t frames);

    // Finishes the file and gives it its name. Throws RenderError on failure.
    void commit();

    int64_t framesWritten() const { return framesWritten_; }
    float peak() const { return peak_; }  // largest |sample| written
    int64_t nonFiniteSamples() const { return nonFiniteSamples_; }

  private:
    int closeFile();  // answers libsndfile's error code

    std::string path_;
    std::string temporaryPath_;
    sf_private_tag* file_ = nullptr;
    int channels_;
    std::vector<float> interleaved_;
    int64_t framesWritten_ = 0;
    int64_t nonFiniteSamples_ = 0;
    float peak_ = 0.0f;
    bool committed_ = false;
};

}  // namespace orlo::render
