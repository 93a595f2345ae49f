// Golden render: the first two seconds of the demo song (examples/demo.mid with
// the demo project from make_demo_project) played through the real orlo.so,
// loaded in this process the way orlo-render loads it, compared with the
// reference in tests/golden/demo_render.txt. It is the safety net for changes
// that must not change the sound (speed work on the voice loop, moves of
// code): any change of the engine's arithmetic or of its module order shows.
//
// The pad (the project's current part) is re-patched by host parameter
// changes after the first audio call so that its voices run through every
// processing module: oscillator 1 modulates 2, which modulates 3; the three
// and the ring modulator (3 x 1) meet in the mixer, which feeds the chain wave
// delay, shaper, filter 1, filter 2, formant filter into the amplifier's input
// A, and the amplifier's input B directly. A module running one sample out of
// its place delays one branch and moves the waveform.
//
// The reference holds, for the master pair, the RMS and peak of every block of
// 512 frames and a raw excerpt of 1024 frames. Tolerances: 1e-4 absolute on
// every excerpt sample, 1e-4 + 1e-3 x the reference on every RMS and peak.
// They allow for the float differences between optimisation levels (the
// suite also runs at -O1 with the sanitizers); a sample moved by one frame
// changes the excerpt by orders of magnitude more.
//
// Regenerate the reference (after a change that is meant to change the sound,
// and only then): ORLO_REGENERATE_GOLDEN=1 build/tests/orlo_tools_tests
// --gtest_filter='GoldenRender.*' writes tests/golden/demo_render.txt in the
// source tree and skips the comparison.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/render/event_scheduler.h"
#include "tools/render/midi_song.h"
#include "tools/render/plugin_host.h"
#include "tools/render/render_options.h"
#include "tools/tool_test_files.h"

namespace orlo::render {
namespace {

using testing::ScopedVariable;
using testing::ScratchFolder;

constexpr double kSampleRate = 44100.0;
constexpr int kBlock = 512;
constexpr int kBlocks = 173;  // 88576 frames: a little over two seconds
constexpr int kExcerptFirst = 44100;
constexpr int kExcerptFrames = 1024;
constexpr double kSampleTolerance = 1e-4;
constexpr double kLevelTolerance = 1e-4;
constexpr double kLevelRelativeTolerance = 1e-3;

const std::filesystem::path kReference =
    std::filesystem::path(__FILE__).parent_path().parent_path() / "golden" / "demo_render.txt";

// A program parameter as a host sets it: stored value / 127 (every value
// below has the range 0..127).
struct HostValue {
    int index;
    int stored;
};

// Audio source numbers of the plug-in's source menus.
enum Source {
    Osc1 = 1,
    Osc2 = 2,
    Osc3 = 3,
    Ring = 6,
    Mixer = 7,
    Shaper = 8,
    Filter1 = 9,
    WaveDelay = 10,
    FormantFilter = 12,
    Filter2 = 13,
};
// Parameter index, stored value.
constexpr HostValue kPadPatch[] = {
    {238, Osc1},           // oscillator 2 FM input
    {4, 20},               // oscillator 2 FM index
    {239, Osc2},           // oscillator 3 FM input
    {6, 30},               // oscillator 3 FM index
    {8, 40},               // mixer level 2 (oscillator 2)
    {9, 40},               // mixer level 3 (oscillator 3)
    {240, Osc3},           // ring modulator input A
    {241, Osc1},           // ring modulator input B
    {245, Ring},           // mixer input 4
    {253, Mixer},          // wave delay input 1
    {248, WaveDelay},      // shaper input
    {15, 70},              // shaper level
    {250, Shaper},         // filter 1 input
    {257, Filter1},        // filter 2 input
    {32, 90},              // filter 2 cutoff
    {33, 20},              // filter 2 resonance
    {256, Filter2},        // formant filter input
    {31, 40},              // formant depth
    {24, 30},              // formant band levels
    {27, 30},              //
    {30, 30},              //
    {255, FormantFilter},  // amplifier input A
    {339, Mixer},          // amplifier input B
    {60, 50},              // amplifier crossfade
};

struct Summary {
    std::vector<std::array<double, 4>> blocks;   // RMS left, RMS right, peak left, peak right
    std::vector<std::array<double, 2>> excerpt;  // left, right
};

// Renders the demo's first kBlocks blocks and returns the master pair.
std::vector<std::array<float, 2>> renderDemo(const ScratchFolder& folder) {
    const std::string project = folder.file("demo.pop");
    const std::string command = std::string(MAKE_DEMO_PROJECT_EXE) + " '" + project + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    const std::string bytes = testing::readText(project);

    const MidiSong song = MidiSong::load(ORLO_DEMO_MIDI);
    EventScheduler scheduler(song.scheduleAt(kSampleRate));
    PluginHost host(kSampleRate, kBlock);
    host.load(resolvePluginPath("", nullptr, std::filesystem::path(ORLO_RENDER_EXE).parent_path()));
    host.setStateChunk(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));

    std::vector<std::array<float, 2>> out;
    for (int b = 0; b < kBlocks; ++b) {
        const int64_t position = static_cast<int64_t>(b) * kBlock;
        vst2::VstTimeInfo info = song.tempoMap().timeInfoAt(position, kSampleRate);
        if (b == 0) info.flags |= vst2::kVstTransportChanged;
        host.setTimeInfo(info);
        host.process(scheduler.takeBlock(position, kBlock), kBlock);
        for (int f = 0; f < kBlock; ++f) out.push_back({host.output(0)[f], host.output(1)[f]});
        // After the song's program change at the start has loaded the pad.
        if (b == 0) {
            for (const HostValue& v : kPadPatch) host.setParameter(v.index, v.stored / 127.0f);
        }
    }
    host.close();
    return out;
}

Summary summarise(const std::vector<std::array<float, 2>>& frames) {
    Summary s;
    for (int b = 0; b < kBlocks; ++b) {
        std::array<double, 4> level{};
        for (int f = b * kBlock; f < (b + 1) * kBlock; ++f) {
            for (int c = 0; c < 2; ++c) {
                const double x = frames[f][c];
                level[c] += x * x;
                level[2 + c] = std::max(level[2 + c], std::abs(x));
            }
        }
        level[0] = std::sqrt(level[0] / kBlock);
        level[1] = std::sqrt(level[1] / kBlock);
        s.blocks.push_back(level);
    }
    for (int f = kExcerptFirst; f < kExcerptFirst + kExcerptFrames; ++f) {
        s.excerpt.push_back({frames[f][0], frames[f][1]});
    }
    return s;
}

void write(const Summary& s, const std::filesystem::path& path) {
    std::ofstream file(path, std::ios::trunc);
    file.precision(9);
    file << "# Golden render of the demo: see tests/tools/golden_render_test.cpp\n";
    file << "blocks " << s.blocks.size() << " of " << kBlock << " frames\n";
    for (const auto& level : s.blocks) {
        file << level[0] << ' ' << level[1] << ' ' << level[2] << ' ' << level[3] << '\n';
    }
    file << "excerpt " << s.excerpt.size() << " frames from " << kExcerptFirst << '\n';
    for (const auto& frame : s.excerpt) file << frame[0] << ' ' << frame[1] << '\n';
}

// The reference as written by `write`; empty when the file is missing or cut.
Summary read(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);  // comment
    std::string word, of, unit;
    size_t count = 0;
    int number = 0;
    Summary s;
    if (!(file >> word >> count >> of >> number >> unit) || word != "blocks") return {};
    s.blocks.resize(count);
    for (auto& level : s.blocks) {
        if (!(file >> level[0] >> level[1] >> level[2] >> level[3])) return {};
    }
    std::string from;
    if (!(file >> word >> count >> unit >> from >> number) || word != "excerpt") return {};
    s.excerpt.resize(count);
    for (auto& frame : s.excerpt) {
        if (!(file >> frame[0] >> frame[1])) return {};
    }
    return s;
}

TEST(GoldenRender, TheDemosFirstTwoSecondsSoundAsTheReference) {
    ScratchFolder folder;
    // The plug-in's banks and settings go to the scratch folder, so no file of
    // another run or of the user can change the sound.
    const std::string home = folder.file("home");
    std::filesystem::create_directories(home);
    const ScopedVariable installFolder("ORLO_HOME", home);
    const ScopedVariable settingsFolder("XDG_CONFIG_HOME", home);

    const Summary rendered = summarise(renderDemo(folder));
    double excerptPeak = 0.0;
    for (const auto& frame : rendered.excerpt) {
        excerptPeak = std::max({excerptPeak, std::abs(frame[0]), std::abs(frame[1])});
    }
    ASSERT_GT(excerptPeak, 0.01) << "the excerpt must sound for the comparison to mean anything";

    const char* regenerate = std::getenv("ORLO_REGENERATE_GOLDEN");
    if (regenerate != nullptr && std::string(regenerate) == "1") {
        write(rendered, kReference);
        GTEST_SKIP() << "wrote " << kReference;
    }

    const Summary reference = read(kReference);
    ASSERT_EQ(reference.blocks.size(), rendered.blocks.size()) << "cannot read " << kReference;
    ASSERT_EQ(reference.excerpt.size(), rendered.excerpt.size()) << "cannot read " << kReference;
    int levelFaults = 0;
    for (size_t b = 0; b < rendered.blocks.size(); ++b) {
        for (int i = 0; i < 4; ++i) {
            const double want = reference.blocks[b][i];
            const double got = rendered.blocks[b][i];
            const double tolerance = kLevelTolerance + kLevelRelativeTolerance * want;
            if (std::abs(got - want) > tolerance && ++levelFaults <= 5) {
                ADD_FAILURE() << "block " << b << (i < 2 ? " RMS " : " peak ")
                              << (i % 2 ? "right" : "left") << ": " << got << ", reference "
                              << want;
            }
        }
    }
    EXPECT_EQ(levelFaults, 0) << "blocks whose level left the tolerance";
    int sampleFaults = 0;
    for (size_t f = 0; f < rendered.excerpt.size(); ++f) {
        for (int c = 0; c < 2; ++c) {
            const double want = reference.excerpt[f][c];
            const double got = rendered.excerpt[f][c];
            if (std::abs(got - want) > kSampleTolerance && ++sampleFaults <= 5) {
                ADD_FAILURE() << "excerpt frame " << kExcerptFirst + f << (c ? " right" : " left")
                              << ": " << got << ", reference " << want;
            }
        }
    }
    EXPECT_EQ(sampleFaults, 0) << "excerpt samples that left the tolerance";
}

}  // namespace
}  // namespace orlo::render
