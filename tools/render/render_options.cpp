/*
 * Turns the orlo-render command line into a RenderOptions in two passes. First, addOptions binds
 * CLI11 options to the options struct and to a few local holders. Then finishOptions applies the
 * checks CLI11 cannot express and moves the holders into their optional fields. parseCommandLine
 * runs both and turns help requests, CLI11 parse errors and RenderErrors into a ParsedCommandLine
 * instead of letting them escape. When a run starts, resolvePluginPath and executableFolder pick
 * the plug-in file.
 */
#include "tools/render/render_options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>

#include "tools/render/render_error.h"

namespace orlo::render {

namespace {

constexpr int kParameterIndexLimit = 1024;
constexpr double kMaxTailSeconds = 600.0;
constexpr int kMaxSequencerBars = 10000;

// Accepts the text only when std::from_chars consumes all of it, so "12x" and "" fail. from_chars
// skips no whitespace and takes no leading '+', so " 3" and "+0.5" fail too.
template <class T>
bool parseWhole(const std::string& text, T& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && stop == end;
}

void addOptions(CLI::App& app, RenderOptions& options, std::vector<std::string>& settings,
                int& program, int& sequencerBars, bool& floatOutput) {
    app.add_option("midi-file", options.midiPath, "Standard MIDI File to play");
    app.add_option("-o,--output", options.outputPath, "WAV file to write")->capture_default_str();
    app.add_option("-p,--plugin", options.pluginPath,
                   "VST 2 plug-in to load (default: $ORLO_PLUGIN_PATH, else orlo.so beside "
                   "this program)");
    app.add_option("-r,--rate", options.sampleRate, "sample rate in Hz")
        ->check(CLI::Range(8000, 384000))
        ->capture_default_str();
    app.add_option("-b,--block", options.blockSize, "frames per audio call")
        ->check(CLI::Range(1, 65536))
        ->capture_default_str();
    app.add_option("--project", options.projectPath,
                   "project file (.pop) the plug-in loads as its state before playing")
        ->check(CLI::ExistingFile);
    // allow_extra_args(false) makes each --set take exactly one value, so in "--set 3=0.5
    // song.mid" the file name still reaches the positional midi-file.
    app.add_option("--set", settings,
                   "set parameter INDEX (0..1023) to the normalised VALUE (0..1); repeatable")
        ->type_name("INDEX=VALUE")
        ->allow_extra_args(false);
    app.add_option("--program", program, "program to select before playing")
        ->check(CLI::Range(0, 127));
    app.add_option("--play-sequencer", sequencerBars,
                   "play the transport for at least BARS bars, so the project's sequencers and "
                   "arpeggiators play from it")
        ->type_name("BARS")
        ->check(CLI::Range(1, kMaxSequencerBars));
    // No range check is made here; finishOptions refuses values outside 0..600 and NaN.
    app.add_option("--tail", options.tailSeconds, "seconds rendered after the MIDI file ends")
        ->capture_default_str();
    app.add_flag("--all-outputs", options.allOutputs,
                 "write every output of the plug-in, not only the master pair");
    app.add_flag("--float", floatOutput, "write 32-bit float samples instead of 24-bit PCM");
    app.add_flag("-q,--quiet", options.quiet, "print nothing but errors");
    app.add_option("--program-tour", options.tourBank,
                   "instead of a MIDI file, play a short phrase through every program of BANK "
                   "(factory bank 1, 2 or 3, or a bank file) into one WAV file per program in "
                   "the folder given with -o (default: program-tour)")
        ->type_name("BANK");
}

// Checks what CLI11 cannot: the tail as a finite number and each --set.
void finishOptions(RenderOptions& options, const std::vector<std::string>& settings, int program,
                   int sequencerBars, bool floatOutput, bool outputGiven) {
    if (options.tourBank.empty() && options.midiPath.empty()) {
        throw RenderError("midi-file is required");
    }
    if (!options.tourBank.empty() && !options.midiPath.empty()) {
        throw RenderError("--program-tour plays no MIDI file; leave out '" + options.midiPath +
                          "'");
    }
    // The default "out.wav" is replaced only when -o was not typed, which the caller learns from
    // app.count, since outputPath alone cannot tell a default from a given value.
    if (!options.tourBank.empty() && !outputGiven) options.outputPath = "program-tour";
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused as well.
    if (!(options.tailSeconds >= 0.0 && options.tailSeconds <= kMaxTailSeconds)) {
        throw RenderError("--tail: must be a number of seconds from 0 to 600");
    }
    for (const std::string& setting : settings) {
        options.parameters.push_back(parseParameterSetting(setting));
    }
    // -1 and 0 are the caller's not-given markers; the CLI11 ranges keep any given --program at 0
    // or above and any --play-sequencer at 1 or above.
    if (program >= 0) {
        options.program = program;
    }
    if (sequencerBars > 0) {
        options.sequencerBars = sequencerBars;
    }
    options.format = floatOutput ? SampleFormat::Float32 : SampleFormat::Pcm24;
}

}  // namespace

ParsedCommandLine parseCommandLine(int argc, const char* const* argv) {
    CLI::App app("Renders a Standard MIDI File through a VST 2 instrument plug-in to a WAV file.",
                 "orlo-render");
    RenderOptions options;
    std::vector<std::string> settings;
    int program = -1;
    int sequencerBars = 0;
    bool floatOutput = false;
    addOptions(app, options, settings, program, sequencerBars, floatOutput);
    try {
        app.parse(argc, argv);
        finishOptions(options, settings, program, sequencerBars, floatOutput,
                      app.count("--output") > 0);
    } catch (const CLI::CallForHelp&) {
        return {std::nullopt, 0, app.help()};
    } catch (const CLI::ParseError& error) {
        return {std::nullopt, 1, error.what()};
    } catch (const RenderError& error) {
        return {std::nullopt, 1, error.what()};
    }
    return {options, 0, {}};
}

ParameterSetting parseParameterSetting(const std::string& text) {
    const std::string quoted = "--set '" + text + "': ";
    // Splits at the first '=', so "3=0.5=1" leaves "0.5=1" as the value, which parseWhole refuses;
    // "7=0.25" gives index 7 and value 0.25f.
    const size_t equals = text.find('=');
    if (equals == std::string::npos) {
        throw RenderError(quoted + "expected INDEX=VALUE");
    }
    int index = -1;
    if (!parseWhole(text.substr(0, equals), index) || index < 0 || index >= kParameterIndexLimit) {
        throw RenderError(quoted + "parameter index must be an integer from 0 to 1023");
    }
    double value = -1.0;
    // from_chars can read "nan" and "inf", so isfinite is needed: NaN would pass both range
    // comparisons unnoticed.
    if (!parseWhole(text.substr(equals + 1), value) || !std::isfinite(value) || value < 0.0 ||
        value > 1.0) {
        throw RenderError(quoted + "value must be a number from 0 to 1");
    }
    return {index, static_cast<float>(value)};
}

std::filesystem::path resolvePluginPath(const std::string& option, const char* environmentValue,
                                        const std::filesystem::path& executableFolder) {
    if (!option.empty()) {
        return option;
    }
    if (environmentValue != nullptr && environmentValue[0] != '\0') {
        return environmentValue;
    }
    // When executableFolder is empty, this is the bare relative path "orlo.so", looked up from the
    // current directory.
    return executableFolder / "orlo.so";
}

std::filesystem::path executableFolder() {
    std::error_code error;
    // /proc/self/exe is the Linux link to the running program; when it cannot be read, the error
    // code is set and an empty path comes back instead of an exception.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path();
}

}  // namespace orlo::render
