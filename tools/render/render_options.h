// RenderOptions: what orlo-render is asked to do, read from its command line
// and checked before anything is loaded.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orlo::render {

// A normalised parameter value as a host sends it with setParameter.
struct ParameterSetting {
    int index;    // 0..1023
    float value;  // 0..1
};

enum class SampleFormat { Pcm24, Float32 };

struct RenderOptions {
    std::string midiPath;
    std::string outputPath = "out.wav";
    std::string pluginPath;  // empty: see resolvePluginPath
    int sampleRate = 44100;
    int blockSize = 512;
    std::string projectPath;  // a project file given to the plug-in as its state; empty: none
    std::vector<ParameterSetting> parameters;  // sent in this order
    std::optional<int> program;
    double tailSeconds = 2.0;  // rendered after the end of the MIDI file
    bool allOutputs = false;   // every plug-in output instead of the master pair
    SampleFormat format = SampleFormat::Pcm24;
    bool quiet = false;
    // With --play-sequencer BARS the render lasts at least BARS bars of the
    // file's metre from its start, so a project whose parts play from their
    // sequencers is heard even when the MIDI file is short or holds only keys.
    std::optional<int> sequencerBars;
    // With --program-tour BANK no MIDI file is read: every program of BANK (a
    // factory bank number or a bank file) plays a short phrase into a WAV file
    // of its own in the folder outputPath (default "program-tour").
    std::string tourBank;
};

// The outcome of reading a command line: options to run with, or a text to
// print (help on standard output, a one-line error on standard error) and the
// exit code to end with.
struct ParsedCommandLine {
    std::optional<RenderOptions> options;
    int exitCode = 0;
    std::string message;
};

ParsedCommandLine parseCommandLine(int argc, const char* const* argv);

// Reads "INDEX=VALUE": INDEX an integer 0..1023, VALUE a finite number 0..1.
// Throws RenderError naming the fault.
ParameterSetting parseParameterSetting(const std::string& text);

// The plug-in to load: the --plugin option when given, else the environment
// variable ORLO_PLUGIN_PATH when set and not empty, else orlo.so in the folder
// of the orlo-render executable.
std::filesystem::path resolvePluginPath(const std::string& option, const char* environmentValue,
                                        const std::filesystem::path& executableFolder);

// Folder of the running executable (empty when the system does not say).
std::filesystem::path executableFolder();

}  // namespace orlo::render
