/*
 * Tests the render tool's command-line parsing and its plugin lookup. A helper builds an argv with
 * a program name in front and hands it to parseCommandLine, whose ParsedCommandLine holds either
 * options or an exit code and a message. The tests check the defaults when only a MIDI file is
 * given, that each option is read, that each malformed command line fails with exit code 1 and a
 * one-line message, and that --help succeeds with exit code 0. resolvePluginPath is checked for
 * the order of its sources, and executableFolder against where the test binary lives.
 */
#include "tools/render/render_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orlo::render {
namespace {

// The vector is taken by value so the program name can be put at the front without touching the
// caller's list. The resulting argv looks like a real launch, with argv[0] as the program name.
ParsedCommandLine parse(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "orlo-render");
    // These pointers point into the strings of arguments, so argv is valid only while arguments
    // lives, which is until this function returns.
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    return parseCommandLine(static_cast<int>(argv.size()), argv.data());
}

// Only the MIDI path is required, and every other field must hold its default: output out.wav, no
// plugin path, 44100 Hz, 512-frame blocks, 2 s of tail, 24-bit PCM.
TEST(RenderOptions, DefaultsNeedOnlyTheMidiFile) {
    const ParsedCommandLine parsed = parse({"song.mid"});
    ASSERT_TRUE(parsed.options) << parsed.message;
    const RenderOptions& options = *parsed.options;
    EXPECT_EQ(options.midiPath, "song.mid");
    EXPECT_EQ(options.outputPath, "out.wav");
    EXPECT_EQ(options.pluginPath, "");
    EXPECT_EQ(options.sampleRate, 44100);
    EXPECT_EQ(options.blockSize, 512);
    EXPECT_TRUE(options.parameters.empty());
    EXPECT_FALSE(options.program);
    EXPECT_EQ(options.tailSeconds, 2.0);
    EXPECT_FALSE(options.allOutputs);
    EXPECT_EQ(options.format, SampleFormat::Pcm24);
    EXPECT_FALSE(options.quiet);
    EXPECT_FALSE(options.sequencerBars);
}

// Each option is given once except --set, which is given three times; the MIDI path comes after
// all the options.
TEST(RenderOptions, ReadsEveryOption) {
    const ParsedCommandLine parsed = parse({"-o",
                                            "x.wav",
                                            "-p",
                                            "p.so",
                                            "-r",
                                            "48000",
                                            "-b",
                                            "100",
                                            "--set",
                                            "3=0.25",
                                            "--set",
                                            "1023=1",
                                            "--set",
                                            "0=0",
                                            "--program",
                                            "127",
                                            "--tail",
                                            "0.5",
                                            "--all-outputs",
                                            "--float",
                                            "-q",
                                            "--play-sequencer",
                                            "16",
                                            "song.mid"});
    ASSERT_TRUE(parsed.options) << parsed.message;
    const RenderOptions& options = *parsed.options;
    EXPECT_EQ(options.midiPath, "song.mid");
    EXPECT_EQ(options.outputPath, "x.wav");
    EXPECT_EQ(options.pluginPath, "p.so");
    EXPECT_EQ(options.sampleRate, 48000);
    EXPECT_EQ(options.blockSize, 100);
    // Repeated --set entries pile up in command-line order. Index 1023 and value 1 are accepted as
    // upper bounds and 0=0 as lower bounds, while 1024 and -1 are refused below.
    ASSERT_EQ(options.parameters.size(), 3u);
    EXPECT_EQ(options.parameters[0].index, 3);
    EXPECT_EQ(options.parameters[0].value, 0.25f);
    EXPECT_EQ(options.parameters[1].index, 1023);
    EXPECT_EQ(options.parameters[1].value, 1.0f);
    EXPECT_EQ(options.parameters[2].index, 0);
    // 127 is the highest program accepted; 128 fails among the bad cases.
    EXPECT_EQ(options.program, 127);
    EXPECT_EQ(options.tailSeconds, 0.5);
    EXPECT_TRUE(options.allOutputs);
    EXPECT_EQ(options.format, SampleFormat::Float32);
    EXPECT_TRUE(options.quiet);
    EXPECT_EQ(options.sequencerBars, 16);
}

// Every case must give no options, exit code 1 and a non-empty message without a newline. The
// cases cover a missing MIDI file, a --set index or value out of range, not a number or
// incomplete, a bad block size, sample rate, program, tail or sequencer bar count, an unknown
// option and a second MIDI file.
TEST(RenderOptions, BadCommandLinesGiveAOneLineError) {
    const std::vector<std::vector<std::string>> cases{
        {},
        {"song.mid", "--set", "1024=0.5"},
        {"song.mid", "--set", "-1=0.5"},
        {"song.mid", "--set", "2.5=0.5"},
        {"song.mid", "--set", "3=1.5"},
        {"song.mid", "--set", "3=-0.1"},
        {"song.mid", "--set", "3=nan"},
        {"song.mid", "--set", "3=inf"},
        {"song.mid", "--set", "3=0.5x"},
        {"song.mid", "--set", "3="},
        {"song.mid", "--set", "=0.5"},
        {"song.mid", "--set", "3"},
        {"song.mid", "-b", "0"},
        {"song.mid", "-b", "many"},
        {"song.mid", "-r", "100"},
        {"song.mid", "--program", "128"},
        {"song.mid", "--program", "-1"},
        {"song.mid", "--tail", "-1"},
        {"song.mid", "--tail", "nan"},
        {"song.mid", "--tail", "1e9"},
        {"song.mid", "--play-sequencer", "0"},
        {"song.mid", "--play-sequencer", "10001"},
        {"song.mid", "--play-sequencer", "2.5"},
        {"song.mid", "--play-sequencer"},
        {"song.mid", "--no-such-option"},
        {"song.mid", "other.mid"},
    };
    for (const std::vector<std::string>& arguments : cases) {
        const ParsedCommandLine parsed = parse(arguments);
        // The arguments joined with spaces name the failing case in the trace.
        std::string line;
        for (const std::string& argument : arguments) {
            line += argument + " ";
        }
        SCOPED_TRACE(line);
        EXPECT_FALSE(parsed.options);
        EXPECT_EQ(parsed.exitCode, 1);
        EXPECT_FALSE(parsed.message.empty());
        EXPECT_EQ(parsed.message.find('\n'), std::string::npos) << parsed.message;
    }
}

// 7=2 has a valid index but a value above 1, so the message must quote the whole setting and name
// the 0 to 1 range.
TEST(RenderOptions, ASetErrorNamesTheSetting) {
    const ParsedCommandLine parsed = parse({"song.mid", "--set", "7=2"});
    EXPECT_NE(parsed.message.find("--set '7=2'"), std::string::npos) << parsed.message;
    EXPECT_NE(parsed.message.find("0 to 1"), std::string::npos) << parsed.message;
}

// --help gives no options but still exits with 0, and its help text arrives as the message, which
// must mention --all-outputs.
TEST(RenderOptions, HelpIsPrintedWithExitCodeZero) {
    const ParsedCommandLine parsed = parse({"--help"});
    EXPECT_FALSE(parsed.options);
    EXPECT_EQ(parsed.exitCode, 0);
    EXPECT_NE(parsed.message.find("--all-outputs"), std::string::npos);
}

// A non-empty option wins, then a non-empty environment value, then orlo.so in the given folder.
// An empty environment value and a null one both fall through, so each gives
// /opt/orlo/build/orlo.so.
TEST(RenderOptions, PluginPathComesFromOptionThenEnvironmentThenTheToolsFolder) {
    const std::filesystem::path folder = "/opt/orlo/build";
    EXPECT_EQ(resolvePluginPath("my.so", "/env/orlo.so", folder), "my.so");
    EXPECT_EQ(resolvePluginPath("", "/env/orlo.so", folder), "/env/orlo.so");
    EXPECT_EQ(resolvePluginPath("", "", folder), "/opt/orlo/build/orlo.so");
    EXPECT_EQ(resolvePluginPath("", nullptr, folder), "/opt/orlo/build/orlo.so");
}

TEST(RenderOptions, ExecutableFolderIsWhereTheTestProgramLives) {
    // executableFolder must name the folder of the running binary, which is shown by finding the
    // test program orlo_tools_tests there.
    EXPECT_TRUE(std::filesystem::exists(executableFolder() / "orlo_tools_tests"));
}

}  // namespace
}  // namespace orlo::render
