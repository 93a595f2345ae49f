/*
 * Carries out one render. RenderSession::run loads the MIDI song, works out how many frames to
 * render, and loads and prepares the plug-in. PlayLoop then drives the plug-in block by block,
 * feeding it scheduled events and time information and writing each block of outputs to the
 * WavWriter. The plug-in is set up in a fixed order: an automatic setup built from the song, only
 * when no project is given, then the project state, the program and the --set parameters. The
 * RenderSummary filled along the way is what formatSummary turns into the report.
 */
#include "tools/render/render_session.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "tools/render/auto_setup.h"
#include "tools/render/event_scheduler.h"
#include "tools/render/midi_song.h"
#include "tools/render/plugin_host.h"
#include "tools/render/render_error.h"
#include "tools/render/wav_writer.h"

namespace orlo::render {

namespace {

// Refuses to write the WAV over the MIDI file being read.
void checkOutputIsNotInput(const std::string& outputPath, const std::string& midiPath) {
    std::error_code error;
    // The error_code form does not throw, and an output that does not exist yet compares unequal,
    // so the check passes.
    if (std::filesystem::equivalent(outputPath, midiPath, error)) {
        throw RenderError("the output '" + outputPath + "' is the MIDI file itself");
    }
}

// The whole file; a project is well under this.
constexpr std::uintmax_t kLargestProject = 64u << 20;

std::vector<std::uint8_t> readProject(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // Sizes above 64 MiB (64 << 20 bytes) are refused before the buffer is allocated.
    if (error || size > kLargestProject) {
        throw RenderError("--project '" + path + "': cannot be read");
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::ifstream file(path, std::ios::binary);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        throw RenderError("--project '" + path + "': cannot be read");
    }
    return bytes;
}

// Without a project the plug-in gets a setup built from the song, when it
// gives its state as a project image; the messages then go as the setup
// rewrote them. A plug-in without such a state plays the song as it is.
std::vector<MidiMessage> buildSetup(PluginHost& host, const MidiSong& song, std::string& text) {
    std::vector<std::uint8_t> project = host.stateChunk();
    // A state smaller than the layout's minimum is not treated as a project image, so the song's
    // messages go on unchanged and no setup text is set.
    if (project.size() < ProjectLayout::kMinimumSize) return song.messages();
    const AutoSetup setup = AutoSetup::plan(song.messages());
    setup.applyTo(project);
    host.setStateChunk(project);
    text = setup.describe();
    return setup.messages();
}

void preparePlugin(PluginHost& host, const RenderOptions& options) {
    if (!options.projectPath.empty()) {
        try {
            host.setStateChunk(readProject(options.projectPath));
        } catch (const RenderError& error) {
            // Errors from readProject already name the option and pass on as they are; any other
            // RenderError raised here gets the --project prefix added.
            if (std::string(error.what()).starts_with("--project")) throw;
            throw RenderError("--project '" + options.projectPath + "': " + error.what());
        }
    }
    // Program and parameters go after the project state, so the --set values are the last ones
    // sent.
    if (options.program) {
        host.setProgram(*options.program);
    }
    for (const ParameterSetting& setting : options.parameters) {
        host.setParameter(setting.index, setting.value);
    }
}

// Frame at which `bars` bars of the song's metre have passed since its start.
int64_t framesOfBars(const TempoMap& tempoMap, int bars, double sampleRate) {
    // Each pass moves from barStartAt(beat) by the bar length that the tempo map's time signature
    // gives at that beat; the frame of the final beat is the result.
    double beat = 0.0;
    for (int bar = 0; bar < bars; ++bar) {
        beat = tempoMap.barStartAt(beat) + tempoMap.timeSignatureAt(beat).barLengthBeats();
    }
    return tempoMap.frameAt(beat, sampleRate);
}

struct PlayLoop {
    const TempoMap& tempoMap;
    PluginHost& host;
    EventScheduler& scheduler;
    WavWriter& writer;
    ProgressBar& progress;
    double sampleRate;
    int32_t blockSize;
    int channels;

    void run(int64_t totalFrames) {
        std::vector<const float*> sources(static_cast<size_t>(channels));
        // The last block is shortened to what remains: 1000 frames at a block size of 512 give
        // blocks of 512 and 488.
        for (int64_t position = 0; position < totalFrames;) {
            const auto frames =
                static_cast<int32_t>(std::min<int64_t>(blockSize, totalFrames - position));
            vst2::VstTimeInfo info = tempoMap.timeInfoAt(position, sampleRate);
            if (position == 0) {
                info.flags |= vst2::kVstTransportChanged;  // playback starts here
            }
            host.setTimeInfo(info);
            host.process(scheduler.takeBlock(position, frames), frames);
            // Output pointers are read after each process call, and only the first `channels`
            // outputs are written.
            for (int channel = 0; channel < channels; ++channel) {
                sources[static_cast<size_t>(channel)] = host.output(channel);
            }
            writer.write(sources.data(), frames);
            position += frames;
            // Called after position advances, so the final call reports done equal to total.
            progress.update(position, totalFrames);
        }
    }
};

}  // namespace

RenderSummary RenderSession::run(ProgressBar& progress) {
    const MidiSong song = MidiSong::load(options_.midiPath);
    checkOutputIsNotInput(options_.outputPath, options_.midiPath);
    const auto rate = static_cast<double>(options_.sampleRate);

    RenderSummary summary;
    summary.midiPath = options_.midiPath;
    summary.outputPath = options_.outputPath;
    summary.pluginPath =
        resolvePluginPath(options_.pluginPath, std::getenv("ORLO_PLUGIN_PATH"), executableFolder())
            .string();
    summary.sampleRate = options_.sampleRate;
    summary.format = options_.format;
    summary.songFrames = song.lengthFrames(rate);
    // --play-sequencer can only lengthen the song part, never shorten it, and the tail is added
    // after whichever is longer.
    if (options_.sequencerBars) {
        summary.songFrames = std::max(summary.songFrames,
                                      framesOfBars(song.tempoMap(), *options_.sequencerBars, rate));
    }
    // For example, a 2 s tail at 44100 Hz adds 88200 frames.
    summary.frames = summary.songFrames + std::llround(options_.tailSeconds * rate);

    PluginHost host(rate, options_.blockSize);
    host.load(summary.pluginPath);
    std::vector<MidiMessage> messages = song.messages();
    // Because this runs before preparePlugin, a --program or --set from the command line is
    // applied on top of the automatic setup.
    if (options_.projectPath.empty()) messages = buildSetup(host, song, summary.setup);
    summary.eventCount = static_cast<int64_t>(messages.size());
    preparePlugin(host, options_);
    // Without --all-outputs, only the first two plug-in outputs, the master pair, are written.
    summary.channels = options_.allOutputs ? host.outputCount() : 2;

    WavWriter writer(options_.outputPath, options_.sampleRate, summary.channels, options_.format);
    // The schedule uses the messages chosen above, which the setup may have rewritten, not the
    // song's own list.
    EventScheduler scheduler(song.scheduleAt(rate, messages));
    PlayLoop loop{song.tempoMap(), host, scheduler,          writer,
                  progress,        rate, options_.blockSize, summary.channels};
    const auto start = std::chrono::steady_clock::now();
    loop.run(summary.frames);
    summary.renderSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    progress.finish();

    // The WAV is committed only after the whole loop has run; a throw before this point never
    // reaches commit.
    host.close();
    writer.commit();
    summary.peak = writer.peak();
    summary.nonFiniteSamples = writer.nonFiniteSamples();
    return summary;
}

std::string formatSummary(const RenderSummary& s) {
    const double seconds = static_cast<double>(s.frames) / s.sampleRate;
    const double songSeconds = static_cast<double>(s.songFrames) / s.sampleRate;
    // The 1e-9 floor keeps a zero render time from dividing by zero.
    const double speed = seconds / std::max(s.renderSeconds, 1e-9);
    // The clipping note applies only to 24-bit PCM, since float samples can hold values above 1.0.
    const bool clipped = s.peak > 1.0f && s.format == SampleFormat::Pcm24;
    char peakDb[32] = "-inf";
    if (s.peak > 0.0f) {
        // A peak of 0.5 prints as -6.02; a peak of 0 keeps "-inf", since log10(0) is not finite.
        std::snprintf(peakDb, sizeof peakDb, "%.2f", 20.0 * std::log10(s.peak));
    }
    char numbers[512];
    std::snprintf(numbers, sizeof numbers,
                  "  duration: %.3f s (%lld frames at %d Hz: MIDI %.3f s + tail %.3f s)\n"
                  "  format: WAV, %d channels, %s\n"
                  "  events: %lld\n"
                  "  peak: %s dBFS (%.6f)%s\n"
                  "  real-time factor: %.1f (%.3f s to render)\n",
                  seconds, static_cast<long long>(s.frames), s.sampleRate, songSeconds,
                  seconds - songSeconds, s.channels,
                  s.format == SampleFormat::Pcm24 ? "24-bit PCM" : "32-bit float",
                  static_cast<long long>(s.eventCount), peakDb, static_cast<double>(s.peak),
                  clipped ? ", clipped in the file" : "", speed, s.renderSeconds);
    std::string text = "rendered '" + s.midiPath + "' through '" + s.pluginPath + "' to '" +
                       s.outputPath + "'\n" + numbers;
    if (!s.setup.empty()) text += "  setup built from the MIDI file:\n" + s.setup;
    if (s.nonFiniteSamples > 0) {
        text += "  warning: " + std::to_string(s.nonFiniteSamples) +
                " samples were not finite numbers and were written as 0\n";
    }
    return text;
}

}  // namespace orlo::render
