/*
 * Reads the command line into a StandaloneOptions with CLI11. addOptions binds each option and
 * flag directly to a field of one StandaloneOptions and attaches range, membership or file checks.
 * parseOptions runs the parse and turns its outcome into a ParsedOptions: help text with exit code
 * 0, an error message with exit code 2, or the filled options. midiBackendFor later picks the MIDI
 * backend from those options and the audio API that was actually opened.
 */
#include "tools/standalone/standalone_options.h"

#include <CLI/CLI.hpp>
#include <map>

#include "tools/standalone/host_transport.h"

namespace orlo::standalone {
namespace {

// Each binding writes into `options` while app.parse runs, so `options` must outlive the parse.
// Anything not given on the command line keeps its StandaloneOptions default.
void addOptions(CLI::App& app, StandaloneOptions& options) {
    // capture_default_str makes the help show the field's current value, "auto", as the default.
    app.add_option("-b,--backend", options.backend, "audio backend")
        ->check(CLI::IsMember({"auto", "jack", "alsa", "pulse"}))
        ->capture_default_str();
    app.add_option("-d,--device", options.device,
                   "audio device: its number or (part of) its name from --list (default: "
                   "SoundDeviceOut of settings.ini, else the backend's default)");
    app.add_option("-r,--rate", options.sampleRate,
                   "sample rate in Hz (default: the device's; JACK: the server's)")
        ->check(CLI::Range(8000u, 384000u));
    app.add_option("--buffer", options.bufferFrames,
                   "frames per audio call (default: DirectXDelay of settings.ini in "
                   "milliseconds, else 256; JACK: the server's)")
        ->check(CLI::Range(16u, 8192u));
    // CheckedTransformer turns "all" or "master", in any case, into the enum and rejects any other
    // word. Without --outputs the field stays Automatic.
    std::map<std::string, OutputChoice> outputs{{"all", OutputChoice::All},
                                                {"master", OutputChoice::Master}};
    app.add_option("--outputs", options.outputs,
                   "all: the plug-in's 16 outputs, master: its master pair (default: all on "
                   "JACK, master elsewhere)")
        ->transform(CLI::CheckedTransformer(outputs, CLI::ignore_case));
    // The "!" prefix makes the flag store false when given, so connectOutputs stays true unless
    // --no-connect appears. --no-midi and --no-editor work the same way.
    app.add_flag("!--no-connect", options.connectOutputs,
                 "JACK: leave the outputs unconnected (default: the master pair goes to the "
                 "device's playback ports)");
    // allow_extra_args(false) makes each -m take exactly one value, so several ports need -m
    // repeated; each value is appended to midiInputs.
    app.add_option("-m,--midi-in", options.midiInputs,
                   "MIDI port to connect, its number or (part of) its name from --list; "
                   "repeatable (default: MIDIDeviceIn of settings.ini); a port of orlo's own "
                   "is always offered")
        ->allow_extra_args(false);
    app.add_option("--midi-backend", options.midiBackend,
                   "MIDI backend (default: jack with JACK audio, else alsa)")
        ->check(CLI::IsMember({"jack", "alsa"}));
    app.add_flag("!--no-midi", options.midi, "open no MIDI input");
    app.add_option("--project", options.projectPath,
                   "project file (.pop) to start from instead of the state saved at the last "
                   "exit")
        ->check(CLI::ExistingFile);
    app.add_option("-p,--plugin", options.pluginPath,
                   "VST 2 plug-in to play (default: $ORLO_PLUGIN_PATH, else orlo.so beside this "
                   "program)");
    // The accepted range is HostTransport's own tempo limits, so a tempo accepted here is one the
    // transport accepts too.
    app.add_option("-t,--tempo", options.tempo, "transport tempo in beats per minute")
        ->check(CLI::Range(HostTransport::kMinTempo, HostTransport::kMaxTempo))
        ->capture_default_str();
    app.add_flag("--play", options.play, "start with the transport playing");
    app.add_flag("!--no-editor", options.editor, "open no window (headless)");
    app.add_flag("-l,--list", options.list, "list the audio devices and MIDI ports, then end");
}

}  // namespace

ParsedOptions parseOptions(int argc, const char* const* argv) {
    CLI::App app(
        "Plays the ORLO synthesizer without a sequencer: audio through JACK, ALSA or "
        "PulseAudio, MIDI input, its editor and a transport. The sound setup is saved at exit "
        "and restored at the next start.",
        "orlo");
    StandaloneOptions options;
    addOptions(app, options);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // Help is not a failure: main prints this text on standard output and ends with 0.
        return {std::nullopt, 0, app.help()};
    } catch (const CLI::ParseError& error) {
        // Any other parse failure, such as an unknown option, an out-of-range value or a missing
        // --project file, ends with 2 and a one-line message.
        return {std::nullopt, 2, error.what()};
    }
    return {options, 0, {}};
}

// An explicit --midi-backend always wins. Otherwise audio on "jack" gives "jack", and any other
// API, for example "pulse", gives "alsa".
std::string midiBackendFor(const StandaloneOptions& options, const std::string& audioApi) {
    if (!options.midiBackend.empty()) return options.midiBackend;
    return audioApi == "jack" ? "jack" : "alsa";
}

}  // namespace orlo::standalone
