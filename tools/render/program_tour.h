// ProgramTour: plays one short phrase (three rising notes and a four-note
// chord, 1.2 s with the tail) through every program of a bank, each into a
// WAV file of its own, "NNN-Program-Name.wav" (NNN the one-based program
// number) in one folder, and prints each program's peak and loudness (the
// highest RMS of any 100 ms, both channels) in dBFS. Empty slots ("new
// program") are left out. The bank is a factory bank's number or the path of
// a version-5 bank file; each program plays dry, alone on part 1 with 8 voices.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/render/progress_bar.h"
#include "tools/render/render_options.h"

namespace orlo::render {

struct TourProgram {
    int program = 0;  // 0-based
    std::string name;
    std::string path;
    float peak = 0.0f;
    double loudness = 0.0;         // highest 100 ms RMS, linear
    int64_t nonFiniteSamples = 0;  // written as 0
};

class ProgramTour {
  public:
    static constexpr double kWindowSeconds = 0.1;

    explicit ProgramTour(RenderOptions options) : options_(std::move(options)) {}

    // Throws RenderError when the bank, the plug-in or a file cannot be used.
    std::vector<TourProgram> run(ProgressBar& progress);

  private:
    RenderOptions options_;
};

// The lines printed after a tour.
std::string formatTour(const std::vector<TourProgram>& programs);

}  // namespace orlo::render
