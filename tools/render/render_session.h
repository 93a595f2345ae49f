// RenderSession: one run of orlo-render. Reads the MIDI file, loads the
// plug-in, sets its program and parameters, plays the file block by block
// with the song's time information and writes the outputs to a WAV file.
#pragma once

#include <cstdint>
#include <string>

#include "tools/render/progress_bar.h"
#include "tools/render/render_options.h"

namespace orlo::render {

struct RenderSummary {
    std::string midiPath;
    std::string pluginPath;
    std::string outputPath;
    int sampleRate = 0;
    int channels = 0;
    SampleFormat format = SampleFormat::Pcm24;
    int64_t songFrames = 0;  // length of the MIDI file
    int64_t frames = 0;      // written: song plus tail
    int64_t eventCount = 0;  // MIDI messages sent to the plug-in
    float peak = 0.0f;       // largest |sample| written
    int64_t nonFiniteSamples = 0;
    double renderSeconds = 0.0;  // wall-clock time of the process loop
    std::string setup;           // the setup built from the MIDI file (AutoSetup::describe)
};

class RenderSession {
  public:
    explicit RenderSession(RenderOptions options) : options_(std::move(options)) {}

    // Throws RenderError when an input cannot be used or the output cannot be
    // written; the output file is then left as it was.
    RenderSummary run(ProgressBar& progress);

  private:
    RenderOptions options_;
};

// The lines printed after a render: what was written, duration, peak level
// (dBFS and linear) and real-time factor (seconds of audio per second of
// rendering).
std::string formatSummary(const RenderSummary& summary);

}  // namespace orlo::render
