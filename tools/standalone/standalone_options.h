// StandaloneOptions: what the standalone program `orlo` is asked to do, read
// from its command line and checked before any device or plug-in is opened.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orlo::standalone {

// Which plug-in outputs the audio stream carries.
enum class OutputChoice {
    Automatic,  // every output on JACK, the master pair elsewhere
    All,
    Master,
};

struct StandaloneOptions {
    std::string backend = "auto";  // auto, jack, alsa or pulse
    std::string device;            // name (part of it) or number; empty: the default
    unsigned sampleRate = 0;       // Hz; 0: the device's own rate
    unsigned bufferFrames = 0;     // frames per audio call; 0: the default
    OutputChoice outputs = OutputChoice::Automatic;
    bool connectOutputs = true;           // JACK: connect the first pair to the device
    std::vector<std::string> midiInputs;  // ports to connect (names or parts of names)
    std::string midiBackend;              // jack or alsa; empty: follow the audio backend
    bool midi = true;
    std::string projectPath;  // a project loaded instead of the saved state
    std::string pluginPath;   // empty: $ORLO_PLUGIN_PATH, else orlo.so beside the program
    double tempo = 120.0;     // beats per minute
    bool play = false;        // start with the transport playing
    bool editor = true;
    bool list = false;  // list devices and MIDI ports, then end
};

// Options to run with, or a text to print (help on standard output, a
// one-line error on standard error) and the exit code to end with.
struct ParsedOptions {
    std::optional<StandaloneOptions> options;
    int exitCode = 0;
    std::string message;
};

ParsedOptions parseOptions(int argc, const char* const* argv);

// The backend that runs a MIDI input beside the audio backend `audioApi`
// ("jack" or "alsa"): JACK MIDI beside JACK audio, else the ALSA sequencer.
std::string midiBackendFor(const StandaloneOptions& options, const std::string& audioApi);

}  // namespace orlo::standalone
