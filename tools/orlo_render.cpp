// orlo-render: plays a Standard MIDI File through a VST 2 instrument plug-in
// (orlo.so by default) as a host would and writes the result to a WAV file;
// with --program-tour it plays a phrase through every program of a bank.
#include <unistd.h>

#include <cstdio>
#include <exception>

#include "tools/render/program_tour.h"
#include "tools/render/progress_bar.h"
#include "tools/render/render_options.h"
#include "tools/render/render_session.h"

// portSMF frees its attribute names with delete instead of delete[] when the
// program exits (Alg_atoms::~Alg_atoms in allegro.h). Builds with
// AddressSanitizer read these options at start-up and must not stop there.
extern "C" const char* __asan_default_options() {
    return "alloc_dealloc_mismatch=0";
}

int main(int argc, char** argv) {
    using namespace orlo::render;
    const ParsedCommandLine parsed = parseCommandLine(argc, argv);
    if (!parsed.options) {
        if (parsed.exitCode == 0) {
            std::fputs(parsed.message.c_str(), stdout);
        } else {
            std::fprintf(stderr, "orlo-render: error: %s\n", parsed.message.c_str());
        }
        return parsed.exitCode;
    }
    const RenderOptions& options = *parsed.options;
    ProgressBar progress(!options.quiet && isatty(STDERR_FILENO));
    try {
        if (!options.tourBank.empty()) {
            const std::vector<TourProgram> programs = ProgramTour(options).run(progress);
            if (!options.quiet) std::fputs(formatTour(programs).c_str(), stdout);
            return 0;
        }
        const RenderSummary summary = RenderSession(options).run(progress);
        if (!options.quiet) {
            std::fputs(formatSummary(summary).c_str(), stdout);
        }
        return 0;
    } catch (const std::exception& error) {
        progress.finish();
        std::fprintf(stderr, "orlo-render: error: %s\n", error.what());
        return 1;
    }
}
