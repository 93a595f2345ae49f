// End-to-end runs of the orlo-render executable against stand-in plug-ins.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tools/render/midi_song.h"
#include "tools/render/smf_writer.h"
#include "tools/tool_test_files.h"

namespace orlo::render {
namespace {

using testing::ScratchFolder;
using Environment = std::vector<std::pair<std::string, std::string>>;

// exitCode is the child's exit status, or -1 when it did not exit normally.
struct RunResult {
    int exitCode;
    std::string out;
    std::string err;
};

// Runs orlo-render with `arguments`, the environment variables `environment`
// set on top of the test's own, and standard output and error captured.
RunResult runRender(const ScratchFolder& folder, const std::vector<std::string>& arguments,
                    const Environment& environment = {}) {
    // Both captures are files in the scratch folder, deleted before returning, so a test that
    // lists the folder sees only its own files.
    const std::string outPath = folder.file("stdout.txt");
    const std::string errPath = folder.file("stderr.txt");
    const pid_t child = fork();
    // In the child: redirect both streams into the capture files, add the environment, then
    // replace the process with the executable.
    if (child == 0) {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        // An overwrite flag of 1 replaces any value the test process already has for the variable.
        for (const auto& [name, value] : environment) {
            setenv(name.c_str(), value.c_str(), 1);
        }
        // argv[0] is the executable path, followed by the arguments and the terminating null that
        // execv needs; the const_casts only fit execv's signature.
        std::vector<char*> argv{const_cast<char*>(ORLO_RENDER_EXE)};
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execv(ORLO_RENDER_EXE, argv.data());
        // Reached only when execv fails: _exit skips the copied test process's exit handlers and
        // buffered output, and 127 makes the run a failure.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    RunResult result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, testing::readText(outPath),
                     testing::readText(errPath)};
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return result;
}

struct WavFile {
    SF_INFO info{};
    std::vector<float> samples;  // interleaved
};

// For an unreadable file the test fails and the result has zero frames and no samples.
WavFile readWav(const std::string& path) {
    WavFile wav;
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &wav.info);
    if (file == nullptr) {
        ADD_FAILURE() << "cannot read " << path;
        return wav;
    }
    // frames × channels floats, since sf_readf_float reads whole interleaved frames.
    wav.samples.resize(static_cast<size_t>(wav.info.frames * wav.info.channels));
    sf_readf_float(file, wav.samples.data(), wav.info.frames);
    sf_close(file);
    return wav;
}

// std::getline drops each newline and yields no empty entry after a final one, so "x\n" is one
// line.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        result.push_back(line);
    }
    return result;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Two beats at 120 BPM (1 s), then two at 150 BPM (0.8 s): 1.8 s in all.
void writeShortSong(const std::string& path) {
    SmfWriter smf(480);
    const int track = smf.addTrack();
    smf.tempo(track, 0, 120.0);
    // Tick 960 is beat 2, where 150 BPM starts; later beats last 0.4 s.
    smf.tempo(track, 960, 150.0);
    smf.noteOn(track, 0, 0, 60, 100);
    smf.noteOff(track, 480, 0, 60);
    // Tick 1440 is beat 3: 1 s plus 0.4 s, the 1.4 s logged as frame 67200 at 48 kHz.
    smf.controlChange(track, 1440, 0, 7, 90);
    // Ending at beat 4 gives the song its 1.8 s length.
    smf.setEndTick(track, 1920);
    ASSERT_TRUE(smf.writeFile(path));
}

// Each test gets a fresh scratch folder; folder_ is declared before the paths, so it already
// exists when they are built from it.
class OrloRender : public ::testing::Test {
  protected:
    // Writes the song before every test.
    void SetUp() override { writeShortSong(song_); }

    ScratchFolder folder_;
    const std::string song_ = folder_.file("song.mid");
    const std::string wav_ = folder_.file("out.wav");
    const std::string log_ = folder_.file("plugin.log");
};

TEST_F(OrloRender, RendersTheSongPlusTailAndPrintsASummary) {
    const RunResult run =
        runRender(folder_,
                  {song_, "-p", FAKE_PLUGIN, "-o", wav_, "-r", "48000", "-b", "333", "--tail",
                   "0.25", "--program", "3", "--set", "5=0.75", "--set", "2=0.125"},
                  {{"FAKE_PLUGIN_LOG", log_}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");  // no progress bar when standard error is not a terminal
    // 2.050 s is the 1.8 s song plus the 0.25 s tail, 98400 frames at 48000 Hz.
    EXPECT_TRUE(contains(run.out,
                         "duration: 2.050 s (98400 frames at 48000 Hz: MIDI 1.800 s + "
                         "tail 0.250 s)"))
        << run.out;
    EXPECT_TRUE(contains(run.out, "format: WAV, 2 channels, 24-bit PCM")) << run.out;
    EXPECT_TRUE(contains(run.out, "events: 3")) << run.out;
    // 0.1 is -20 dBFS, since 20·log10(0.1) = -20.
    EXPECT_TRUE(contains(run.out, "peak: -20.00 dBFS (0.100000)")) << run.out;
    EXPECT_TRUE(contains(run.out, "real-time factor: ")) << run.out;

    const WavFile wav = readWav(wav_);
    EXPECT_EQ(wav.info.frames, 98400);  // 1.8 s + 0.25 s at 48 kHz
    EXPECT_EQ(wav.info.channels, 2);
    EXPECT_EQ(wav.info.samplerate, 48000);
    EXPECT_EQ(wav.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_24);
    ASSERT_EQ(wav.samples.size(), 2u * 98400u);
    // The first and the last frame must both show 0.05 left and 0.10 right, so the levels hold
    // through the tail too.
    for (size_t frame : {size_t{0}, size_t{98399}}) {
        EXPECT_NEAR(wav.samples[2 * frame], 0.05f, 1e-6);
        EXPECT_NEAR(wav.samples[2 * frame + 1], 0.10f, 1e-6);
    }
}

TEST_F(OrloRender, DrivesThePluginLikeAHost) {
    const RunResult run =
        runRender(folder_,
                  {song_, "-p", FAKE_PLUGIN, "-o", wav_, "-r", "48000", "-b", "333", "--tail",
                   "0.25", "--program", "3", "--set", "5=0.75", "--set", "2=0.125", "-q"},
                  {{"FAKE_PLUGIN_LOG", log_}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");  // quiet

    // With -q there is no summary; the plug-in's log is split into event lines, block lines and
    // every other call.
    std::vector<std::string> calls;
    std::vector<std::string> events;
    std::vector<std::string> blocks;
    for (const std::string& line : lines(testing::readText(log_))) {
        (startsWith(line, "event")   ? events
         : startsWith(line, "block") ? blocks
                                     : calls)
            .push_back(line);
    }
    // The calls must appear in exactly this order.
    const std::vector<std::string> expectedCalls{
        "open",
        "host sample_rate 48000 block_size 333 want_midi 1 level 1",
        "cando sendVstEvents 1",
        "cando sendVstMidiEvent 1",
        "cando sendVstTimeInfo 1",
        "cando receiveVstEvents -1",
        "cando noSuchFeature 0",
        "sample_rate 48000",
        "dispatch 11 0 333",  // effSetBlockSize
        "dispatch 12 0 1",    // effMainsChanged: resume
        "dispatch 2 0 3",     // effSetProgram
        "param 5 0.750000",
        "param 2 0.125000",
        "dispatch 12 0 0",  // suspend
        "close",
    };
    EXPECT_EQ(calls, expectedCalls);

    // Note on at 0 s, its note off at 0.5 s, the controller at 1 s + 0.4 s.
    const std::vector<std::string> expectedEvents{"event 0 0 90 3c 64", "event 24000 24 80 3c 40",
                                                  "event 67200 267 b0 07 5a"};
    EXPECT_EQ(events, expectedEvents);

    ASSERT_EQ(blocks.size(), 296u);  // 295 blocks of 333 frames and one of 165
    // Blocks 0 and 180 differ in tempo, PPQ and flags; bar stays 0 because PPQ 2.62 is still
    // inside the first 4/4 bar.
    EXPECT_EQ(blocks[0],
              "block 0 333 pos 0 ppq 0.000000000 tempo 120.000000 bar 0.000000000 sig 4/4 "
              "flags 11779 tempo_at 1200000 level 4");
    // Frame 59940 = 1.24875 s: beat 2 + 0.24875 s at 150 BPM.
    EXPECT_EQ(blocks[180],
              "block 59940 333 pos 59940 ppq 2.621875000 tempo 150.000000 bar 0.000000000 sig "
              "4/4 flags 11778 tempo_at 1500000 level 4");
    // 98235 = 295 × 333, the start of the final short block.
    EXPECT_TRUE(startsWith(blocks.back(), "block 98235 165 pos 98235 ")) << blocks.back();
}

TEST_F(OrloRender, WritesEveryOutputAsFloatWhenAsked) {
    const RunResult run =
        runRender(folder_, {song_, "-p", FAKE_PLUGIN, "-o", wav_, "--all-outputs", "--float"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(contains(run.out, "format: WAV, 16 channels, 32-bit float")) << run.out;
    // 0.8 is the largest level, on output 16 (16 / 20), and 20·log10(0.8) ≈ -1.94.
    EXPECT_TRUE(contains(run.out, "peak: -1.94 dBFS (0.800000)")) << run.out;
    const WavFile wav = readWav(wav_);
    EXPECT_EQ(wav.info.channels, 16);
    EXPECT_EQ(wav.info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    // With no --tail, 3.8 s is the 1.8 s song plus a 2 s tail at the default 44100 Hz.
    EXPECT_EQ(wav.info.frames, std::llround(3.8 * 44100));
    // Frame 1000 of output c holds (c + 1) / 20, so each output keeps its own level in its own WAV
    // channel.
    for (int channel = 0; channel < 16; ++channel) {
        EXPECT_EQ(wav.samples[16 * 1000 + channel], static_cast<float>(channel + 1) / 20.0f);
    }
}

TEST_F(OrloRender, LoadsThroughTheLegacyMainEntryAndTheEnvironment) {
    // The first run loads through the legacy main entry. The second gives no -p and finds the
    // plug-in through ORLO_PLUGIN_PATH, whose path the summary must name.
    EXPECT_EQ(runRender(folder_, {song_, "-p", FAKE_PLUGIN_LEGACY_MAIN, "-o", wav_}).exitCode, 0);
    const RunResult run =
        runRender(folder_, {song_, "-o", wav_}, {{"ORLO_PLUGIN_PATH", FAKE_PLUGIN}});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(contains(run.out, FAKE_PLUGIN)) << run.out;
}

struct FailureCase {
    const char* name;
    std::vector<std::string> arguments;  // "SONG", "OUT", "DIR" are replaced
    Environment environment;
    const char* reason;
};

// Takes the arguments by value, so the case table stays as written; "DIR/x" becomes the scratch
// path of x.
std::vector<std::string> substitute(std::vector<std::string> arguments, const std::string& song,
                                    const std::string& wav, const ScratchFolder& folder) {
    for (std::string& argument : arguments) {
        if (argument == "SONG") {
            argument = song;
        } else if (argument == "OUT") {
            argument = wav;
        } else if (startsWith(argument, "DIR/")) {
            argument = folder.file(argument.substr(4));
        }
    }
    return arguments;
}

TEST_F(OrloRender, FailsWithOneLineAndLeavesTheOutputAlone) {
    testing::writeText(folder_.file("text.so"), "not a library");
    testing::writeText(folder_.file("text.mid"), "not a MIDI file");
    const std::string songBytes = testing::readText(song_);
    // The song's header chunk, then bytes that hold no track.
    std::vector<uint8_t> noTrack(songBytes.begin(), songBytes.begin() + 14);
    std::vector<uint8_t> random;
    // A second fixed-seed generator whose top byte per step fills 2000 bytes for random.mid; the
    // first 300 follow the real header in notrack.mid.
    uint32_t seed = 99;
    for (int i = 0; i < 2000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        random.push_back(static_cast<uint8_t>(seed >> 24));
    }
    noTrack.insert(noTrack.end(), random.begin(), random.begin() + 300);
    testing::writeBytes(folder_.file("notrack.mid"), noTrack);
    testing::writeBytes(folder_.file("random.mid"), random);
    const FailureCase cases[] = {
        {"missing plug-in", {"SONG", "-o", "OUT", "-p", "DIR/none.so"}, {}, "not found"},
        {"plug-in not a library",
         {"SONG", "-o", "OUT", "-p", "DIR/text.so"},
         {},
         "cannot load plug-in"},
        {"no entry",
         {"SONG", "-o", "OUT", "-p", FAKE_PLUGIN_NO_ENTRY},
         {},
         "has no VSTPluginMain or main entry"},
        {"null effect",
         {"SONG", "-o", "OUT", "-p", FAKE_PLUGIN},
         {{"FAKE_PLUGIN_MODE", "null"}},
         "gave no effect"},
        {"bad magic",
         {"SONG", "-o", "OUT", "-p", FAKE_PLUGIN},
         {{"FAKE_PLUGIN_MODE", "bad_magic"}},
         "is not a VST 2 plug-in"},
        {"one output",
         {"SONG", "-o", "OUT", "-p", FAKE_PLUGIN},
         {{"FAKE_PLUGIN_MODE", "outputs1"}},
         "has 1 outputs; 2 to 64 are supported"},
        {"65 outputs",
         {"SONG", "-o", "OUT", "-p", FAKE_PLUGIN},
         {{"FAKE_PLUGIN_MODE", "outputs65"}},
         "has 65 outputs"},
        {"missing MIDI file", {"DIR/none.mid", "-o", "OUT", "-p", FAKE_PLUGIN}, {}, "not found"},
        {"MIDI file of text",
         {"DIR/text.mid", "-o", "OUT", "-p", FAKE_PLUGIN},
         {},
         "is not a Standard MIDI File"},
        {"MIDI file of random bytes",
         {"DIR/random.mid", "-o", "OUT", "-p", FAKE_PLUGIN},
         {},
         "is not a Standard MIDI File"},
        {"MIDI header followed by random bytes",
         {"DIR/notrack.mid", "-o", "OUT", "-p", FAKE_PLUGIN},
         {},
         "is malformed: no track"},
        {"program beyond the plug-in's",
         {"SONG", "-o", "OUT", "-p", FAKE_PLUGIN, "--program", "8"},
         {},
         "the plug-in has 8 programs"},
        {"parameter beyond the plug-in's",
         {"SONG", "-o", "OUT", "-p", FAKE_PLUGIN, "--set", "16=1"},
         {},
         "the plug-in has 16 parameters"},
        {"bad parameter value",
         {"SONG", "-o", "OUT", "-p", FAKE_PLUGIN, "--set", "1=2"},
         {},
         "value must be a number from 0 to 1"},
        {"missing project",
         {"SONG", "-o", "OUT", "--project", "DIR/none.pop"},
         {},
         "File does not exist"},
        {"project to a plug-in without state chunks",
         {"SONG", "-o", "OUT", "-p", FAKE_PLUGIN, "--project", "DIR/text.mid"},
         {},
         "does not take a state chunk"},
        {"project the plug-in refuses",
         {"SONG", "-o", "OUT", "--project", "DIR/text.mid"},
         {},
         "the plug-in refused the state"},
        {"output is the MIDI file",
         {"SONG", "-o", "SONG", "-p", FAKE_PLUGIN},
         {},
         "is the MIDI file itself"},
    };
    for (const FailureCase& failure : cases) {
        SCOPED_TRACE(failure.name);
        // Rewrites out.wav before each case, so any run that touched it is caught.
        testing::writeText(wav_, "keep me");
        const RunResult run = runRender(
            folder_, substitute(failure.arguments, song_, wav_, folder_), failure.environment);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        const std::vector<std::string> errorLines = lines(run.err);
        // Exactly one line on standard error, with the tool's error prefix and the expected
        // reason.
        ASSERT_EQ(errorLines.size(), 1u) << run.err;
        EXPECT_TRUE(startsWith(errorLines[0], "orlo-render: error: ")) << run.err;
        EXPECT_TRUE(contains(errorLines[0], failure.reason)) << run.err;
        EXPECT_EQ(testing::readText(wav_), "keep me");
    }
    // After all cases only the fixture's and this test's own files may remain; runRender deletes
    // its captures, so any extra entry is output left behind by a run.
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.file(""))) {
        left.insert(entry.path().filename().string());
    }
    const std::set<std::string> expected{"song.mid", "out.wav",    "text.so",
                                         "text.mid", "random.mid", "notrack.mid"};
    EXPECT_EQ(left, expected);  // no temporary output left behind
}

// A file cut short, as many downloaded files are, still plays to its end.
TEST_F(OrloRender, ACutShortMidiFileRenders) {
    const std::string songBytes = testing::readText(song_);
    const std::string cut = folder_.file("cut.mid");
    // Dropping the last 8 bytes cuts the track short of its written end.
    testing::writeBytes(cut, std::vector<uint8_t>(songBytes.begin(), songBytes.end() - 8));
    const RunResult run = runRender(folder_, {cut, "-o", wav_, "-p", FAKE_PLUGIN});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Events still reach the plug-in and audio is written.
    EXPECT_TRUE(contains(run.out, "events: ")) << run.out;
    EXPECT_GT(readWav(wav_).info.frames, 0);
}

TEST(OrloRenderDemo, TheCheckedInDemoIsTheGeneratorsOutput) {
    ScratchFolder folder;
    const std::string generated = folder.file("demo.mid");
    // The path is single-quoted for the shell, and the new file must equal the checked-in demo
    // byte for byte.
    ASSERT_EQ(std::system((std::string(MAKE_DEMO_MIDI_EXE) + " '" + generated + "'").c_str()), 0);
    EXPECT_EQ(testing::readText(generated), testing::readText(ORLO_DEMO_MIDI));
}

TEST(OrloRenderDemo, TheDemoIsAShortMultiChannelSongWithTempoChange) {
    const MidiSong song = MidiSong::load(ORLO_DEMO_MIDI);
    // The song must last 12 to 20 s, with different tempos at the two queried points.
    EXPECT_GE(song.lengthSeconds(), 12.0);
    EXPECT_LE(song.lengthSeconds(), 20.0);
    EXPECT_NE(song.tempoMap().tempoAt(0.0), song.tempoMap().tempoAt(31.0));
    std::set<int> channels;
    std::set<int> kinds;
    for (const MidiMessage& message : song.messages()) {
        // The status byte's low nibble is the channel and its high nibble the kind: the demo must
        // use channels 1, 2, 3 and 10 and all seven channel message kinds.
        channels.insert(message.data[0] & 0x0F);
        kinds.insert(message.data[0] & 0xF0);
    }
    EXPECT_EQ(channels, (std::set<int>{0, 1, 2, 9}));
    EXPECT_EQ(kinds, (std::set<int>{0x80, 0x90, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0}));
}

TEST(OrloRenderDemo, TheDemoRendersToItsLengthPlusTail) {
    ScratchFolder folder;
    const std::string wav = folder.file("demo.wav");
    const std::string log = folder.file("plugin.log");
    const RunResult run = runRender(folder, {ORLO_DEMO_MIDI, "-p", FAKE_PLUGIN, "-o", wav},
                                    {{"FAKE_PLUGIN_LOG", log}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const MidiSong song = MidiSong::load(ORLO_DEMO_MIDI);
    // At the default 44100 Hz the output is the song plus a 2 s tail, and every scheduled message
    // must be logged as one event.
    EXPECT_EQ(readWav(wav).info.frames, song.lengthFrames(44100.0) + 2 * 44100);
    size_t events = 0;
    for (const std::string& line : lines(testing::readText(log))) {
        events += startsWith(line, "event") ? 1 : 0;
    }
    EXPECT_EQ(events, song.messages().size());
}

// Every MIDI channel reaches its own part through the real plug-in. The
// routing project gives each part 4 voices and sends part p alone to output
// p (even parts hard left on pair p / 2, odd parts hard right), so channel c
// playing in its own half second must sound on output c and nowhere else.
TEST(OrloRenderProject, EveryChannelOfAMultiChannelSongPlaysOnItsOwnPart) {
    ScratchFolder folder;
    const std::string project = folder.file("routing.pop");
    const std::string song = folder.file("channels.mid");
    const std::string wav = folder.file("parts.wav");
    ASSERT_EQ(
        std::system((std::string(MAKE_DEMO_PROJECT_EXE) + " --routing '" + project + "'").c_str()),
        0);

    constexpr int kChannels = 16;
    constexpr uint32_t kSlot = 480;  // one beat at 120 BPM: half a second
    SmfWriter smf(480);
    const int track = smf.addTrack();
    smf.tempo(track, 0, 120.0);
    for (int channel = 0; channel < kChannels; ++channel) {
        // Channel c plays in slot c + 1, which leaves the first half second silent; each note
        // lasts a quarter second.
        const uint32_t start = (channel + 1) * kSlot;
        smf.noteOn(track, start, channel, 60, 110);
        smf.noteOff(track, start + kSlot / 2, channel, 60);
    }
    // One more slot after the last channel's ends the song at 17 × 0.5 = 8.5 s.
    smf.setEndTick(track, (kChannels + 1) * kSlot);
    ASSERT_TRUE(smf.writeFile(song));

    const RunResult run = runRender(folder, {song, "--project", project, "--all-outputs", "--float",
                                             "--tail", "0.5", "-o", wav});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const WavFile out = readWav(wav);
    ASSERT_EQ(out.info.channels, kChannels);

    // Output levels while channel c's note sounds (the first 0.2 s of it).
    const int slotFrames = 22050;
    for (int channel = 0; channel < kChannels; ++channel) {
        std::vector<double> rms(kChannels, 0.0);
        // Starts 441 frames (10 ms) into the slot and measures 8820 frames (0.2 s), inside the
        // 0.25 s note.
        const int first = (channel + 1) * slotFrames + 441;
        const int frames = 8820;
        for (int f = first; f < first + frames; ++f) {
            for (int o = 0; o < kChannels; ++o) {
                const double x = out.samples[static_cast<size_t>(f) * kChannels + o];
                rms[o] += x * x;
            }
        }
        for (double& r : rms) r = std::sqrt(r / frames);
        EXPECT_GT(rms[channel], 1e-3) << "channel " << channel + 1 << " is silent";
        for (int o = 0; o < kChannels; ++o) {
            if (o == channel) continue;
            // Every other output must stay 60 dB below the played one.
            EXPECT_LT(rms[o], rms[channel] * 1e-3)
                << "channel " << channel + 1 << " also sounds on output " << o;
        }
    }
}

// RMS of output `channel` of an interleaved file over [from, to) seconds.
double rmsOf(const WavFile& wav, int channel, double from, double to) {
    // from is truncated to a whole frame and to is clamped to the file's length; an empty range
    // gives 0.
    const auto first = static_cast<int64_t>(from * wav.info.samplerate);
    const auto last =
        std::min<int64_t>(static_cast<int64_t>(to * wav.info.samplerate), wav.info.frames);
    double sum = 0.0;
    for (int64_t f = first; f < last; ++f) {
        const double x = wav.samples[static_cast<size_t>(f * wav.info.channels + channel)];
        sum += x * x;
    }
    return last > first ? std::sqrt(sum / static_cast<double>(last - first)) : 0.0;
}

// The sequencer project: part 1 plays a bassline from its song on the master
// pair, part 2 arpeggiates the keys of MIDI channel 2 on pair 2. The host's
// transport plays from the file's start; the plug-in starts its sequencers on
// the bar after PPQ 4, at 4 s (120 BPM). Keys alone never sound on part 2.
TEST(OrloRenderProject, PlaySequencerPlaysPatternsAndArpeggiosFromTheTransport) {
    ScratchFolder folder;
    const std::string project = folder.file("sequencer.pop");
    ASSERT_EQ(std::system(
                  (std::string(MAKE_DEMO_PROJECT_EXE) + " --sequencer '" + project + "'").c_str()),
              0);
    // Runs once with a held chord and once with none; both runs write the same file names, each
    // replacing the last.
    for (bool keys : {true, false}) {
        SCOPED_TRACE(keys ? "keys held on channel 2" : "no keys");
        const std::string song = folder.file("keys.mid");
        const std::string wav = folder.file("sequencer.wav");
        SmfWriter smf(480);
        const int track = smf.addTrack();
        smf.tempo(track, 0, 120.0);
        if (keys) {
            // The chord is on channel index 1, MIDI channel 2, and is held for 20 beats, which is
            // 10 s.
            for (int key : {60, 64, 67}) smf.noteOn(track, 0, 1, key, 100);
            for (int key : {60, 64, 67}) smf.noteOff(track, 480 * 20, 1, key);
        }
        // Without keys the file lasts one beat, yet the render length checked below is the same.
        smf.setEndTick(track, keys ? 480 * 20 : 480);
        ASSERT_TRUE(smf.writeFile(song));

        const RunResult run =
            runRender(folder, {song, "--project", project, "--play-sequencer", "6", "--all-outputs",
                               "--float", "--tail", "0.5", "-o", wav});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const WavFile out = readWav(wav);
        // Six bars of 2 s, longer than the file's keys, and the tail.
        EXPECT_EQ(out.info.frames, 12 * 44100 + 22050);
        // Outputs 0 to 3 are the master pair and pair 2; 3.95 s leaves a margin before the 4 s
        // start.
        for (int channel : {0, 1, 2, 3})
            EXPECT_LT(rmsOf(out, channel, 0.0, 3.95), 1e-5)
                << "before the start, output " << channel;
        EXPECT_GT(rmsOf(out, 0, 4.0, 8.0), 1e-3) << "the bassline";
        if (keys) {
            // Output 2 is the first channel of pair 2, where part 2's arpeggio sounds.
            EXPECT_GT(rmsOf(out, 2, 4.0, 8.0), 1e-3) << "the arpeggio";
        } else {
            EXPECT_LT(rmsOf(out, 2, 0.0, 12.0), 1e-5) << "no keys, no arpeggio";
        }
    }
}

}  // namespace
}  // namespace orlo::render
