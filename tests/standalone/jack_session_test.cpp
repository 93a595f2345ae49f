// The standalone program run as a user runs it, against a JACK server of the
// test's own on the dummy backend: its ports, MIDI in and audio out at the
// asked buffer size without xruns, the state kept from one run to the next,
// and the one-line failure without an audio device.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "tests/standalone/jack_harness.h"
#include "tools/render/auto_setup.h"
#include "tools/render/factory_bank.h"

namespace orlo::standalone::testing {
namespace {

using render::ProjectLayout;
using render::testing::readText;
using render::testing::ScratchFolder;
using render::testing::writeBytes;

constexpr int kRate = 44100;
// 23 ms a cycle: on a busy machine of two cores the server itself misses
// shorter deadlines now and then (every client then counts an xrun).
constexpr int kPeriod = 1024;
constexpr milliseconds kStartTime{15000};
constexpr const char* kReady = "orlo: playing through";

std::vector<std::string> jackArguments() {
    return {"--no-editor",           "--backend", "jack",          "--buffer",
            std::to_string(kPeriod), "--plugin",  ORLO_PLUGIN_FILE};
}

std::string statePath(const ScratchFolder& home) {
    return home.file("config") + "/palnor-orlo/standalone.pop";
}

// The name of the sound part 1 plays, from a saved state: a project image,
// whose song program 1 holds part 1's sound under the name it was chosen by.
std::string partOneSound(const std::string& path) {
    const std::string bytes = readText(path);
    if (bytes.size() < ProjectLayout::kMinimumSize) return "(no state)";
    const std::string name = bytes.substr(ProjectLayout::kSongBank, 32);
    return name.substr(0, name.find('\0'));
}

std::string factoryProgramName(int program) {
    return render::FactoryBank::builtIn(render::FactoryBank::kGeneralMidi).programName(program);
}

int lineCount(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

class StandaloneOnJack : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!jackdInstalled()) GTEST_SKIP() << "jackd is not installed (Debian package jackd2)";
        server_ = std::make_unique<DummyJackServer>(kRate, kPeriod);
        ASSERT_TRUE(server_->ready())
            << "the dummy JACK server did not start: " << readText(server_->log());
    }

    std::unique_ptr<DummyJackServer> server_;
    ScratchFolder home_;
};

// The run starts over a damaged saved state (one start less for the suite):
// it warns, starts fresh and leaves the file as it is.
TEST_F(StandaloneOnJack, PlaysMidiFromJackOnItsSixteenOutputsForTenSecondsWithoutXruns) {
    const std::vector<std::uint8_t> damaged(300, 0xAB);
    std::filesystem::create_directories(home_.file("config") + "/palnor-orlo");
    writeBytes(statePath(home_), damaged);

    OrloProcess orlo(home_, jackArguments());
    ASSERT_TRUE(orlo.waitForOutput(kReady, kStartTime)) << orlo.err();
    EXPECT_NE(
        orlo.out().find("44100 Hz, " + std::to_string(kPeriod) + " frames per buffer, 16 outputs"),
        std::string::npos)
        << orlo.out();

    TestClient client;
    ASSERT_TRUE(client.open());
    EXPECT_EQ(
        client.ports("^orlo:outport [0-9]+$", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput).size(),
        16u);
    EXPECT_EQ(client.ports("^orlo-midi:in$", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput).size(), 1u);
    ASSERT_TRUE(client.connect("orlo", "orlo-midi:in"));

    // Silence until the first note.
    ASSERT_TRUE(client.waitFrames(kRate / 4, milliseconds(5000)));
    for (int input = 0; input < TestClient::kInputs; ++input) client.takePeak(input);
    ASSERT_TRUE(client.waitFrames(kRate / 4, milliseconds(5000)));
    float quiet = 0.0f;
    for (int input = 0; input < TestClient::kInputs; ++input) {
        quiet = std::max(quiet, client.takePeak(input));
    }
    EXPECT_LT(quiet, 1e-4f) << "sound before any note";

    // Ten seconds of the server's time with a note a second, counted once the
    // connections are made (a change of the graph may cost the server a
    // cycle). A machine busy with other work can make even the server's own
    // real-time thread late, and every client then counts an xrun; so a
    // window with xruns is played once more, twice at most: a program that
    // causes xruns itself has them in every window.
    constexpr int kWindows = 3;
    std::string counts;
    bool clean = false;
    for (int window = 0; window < kWindows && !clean; ++window) {
        const long xrunsBefore = orlo.xrunsNow(milliseconds(5000));
        ASSERT_GE(xrunsBefore, 0) << orlo.out();
        const std::uint64_t start = client.frames();
        float loudest = 0.0f;
        for (int second = 0; second < 10; ++second) {
            const auto key = static_cast<std::uint8_t>(60 + second);
            client.send({0x90, key, 100});
            ASSERT_TRUE(client.waitFrames(kRate / 2, milliseconds(5000)));
            client.send({0x80, key, 0});
            ASSERT_TRUE(client.waitFrames(kRate / 2, milliseconds(5000)));
            loudest = std::max({loudest, client.takePeak(0), client.takePeak(1)});
        }
        EXPECT_GE(client.frames() - start, static_cast<std::uint64_t>(10 * kRate));
        EXPECT_GT(loudest, 0.01f) << "the notes did not come back as audio on the master pair";
        const long xruns = orlo.xrunsNow(milliseconds(5000)) - xrunsBefore;
        counts += " " + std::to_string(xruns);
        clean = xruns == 0;
    }
    EXPECT_TRUE(clean) << "xruns in each ten-second window:" << counts << "\n"
                       << readText(server_->log());
    EXPECT_EQ(client.smallestBuffer(), static_cast<std::uint32_t>(kPeriod));
    EXPECT_EQ(client.largestBuffer(), static_cast<std::uint32_t>(kPeriod));

    EXPECT_EQ(orlo.terminate(milliseconds(10000)), 0) << orlo.err();
    EXPECT_NE(orlo.out().find("orlo: stopped: "), std::string::npos) << orlo.out();

    EXPECT_EQ(readText(statePath(home_)), std::string(damaged.begin(), damaged.end()));
    const std::string err = orlo.err();
    EXPECT_NE(err.find("warning: the saved state"), std::string::npos) << err;
    EXPECT_EQ(lineCount(err), 2) << err;  // refused at the start, not saved over at the end
}

TEST_F(StandaloneOnJack, QuittingSavesTheStateAndTheNextStartRestoresIt) {
    {
        OrloProcess orlo(home_, jackArguments());
        ASSERT_TRUE(orlo.waitForOutput(kReady, kStartTime)) << orlo.err();
        TestClient client;
        ASSERT_TRUE(client.connect("orlo", "orlo-midi:in"));
        ASSERT_TRUE(client.waitFrames(kPeriod * 4, milliseconds(5000)));
        // Part 1 (MIDI channel 1) changes from program 1 to program 43.
        client.send({0xC0, 42, 0}, 2);
        ASSERT_TRUE(client.waitFrames(kRate / 5, milliseconds(5000)));
        ASSERT_EQ(orlo.terminate(milliseconds(10000)), 0) << orlo.err();
    }
    const std::string chosen = factoryProgramName(42);
    ASSERT_NE(chosen, factoryProgramName(0));
    ASSERT_EQ(partOneSound(statePath(home_)), chosen);

    // The next start plays the saved state and saves it again at its end.
    OrloProcess orlo(home_, jackArguments());
    ASSERT_TRUE(orlo.waitForOutput(kReady, kStartTime)) << orlo.err();
    EXPECT_NE(orlo.out().find("restored the state"), std::string::npos) << orlo.out();
    ASSERT_EQ(orlo.terminate(milliseconds(10000)), 0) << orlo.err();
    EXPECT_EQ(partOneSound(statePath(home_)), chosen);
    EXPECT_EQ(orlo.err(), "");
}

TEST(StandaloneWithoutAudio, ExitsWithOneLineAndLeavesNoFileBehind) {
    ScratchFolder home;
    // A server name no server runs under.
    render::testing::ScopedVariable server("JACK_DEFAULT_SERVER",
                                           "orlo-test-none-" + std::to_string(::getpid()));
    OrloProcess orlo(home, jackArguments());
    EXPECT_EQ(orlo.wait(milliseconds(10000)), 1);
    const std::string err = orlo.err();
    EXPECT_EQ(lineCount(err), 1) << err;
    EXPECT_EQ(err.rfind("orlo: error: no audio device could be opened (JACK: no server", 0), 0u)
        << err;
    EXPECT_EQ(orlo.out(), "");
    for (const char* folder : {"home", "config", "data", "orlo"}) {
        EXPECT_FALSE(std::filesystem::exists(home.file(folder))) << folder;
    }
}

}  // namespace
}  // namespace orlo::standalone::testing
