// The first notes through the real orlo.so: a note at the very start of
// playing sounds at the same level and in the same place as the same note
// later on, whether the plug-in was just built or was just given a project
// as its state. (The part mixer and master values must not glide up from
// zero, fading the start in from the right.)
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/render/event_scheduler.h"
#include "tools/render/plugin_host.h"
#include "tools/render/render_options.h"
#include "tools/tool_test_files.h"

namespace orlo::render {
namespace {

using testing::ScopedVariable;
using testing::ScratchFolder;

constexpr double kRate = 44100.0;
constexpr int kBlock = 256;
constexpr int64_t kSecondNote = 3 * 44100;  // well after the first note's release
constexpr int64_t kNoteFrames = 8820;       // 200 ms
constexpr int64_t kWindow = 4410;           // the first 100 ms of each note

struct Levels {
    double left = 0.0;
    double right = 0.0;
};

double decibels(double ratio) {
    return 20.0 * std::log10(ratio);
}

// Plays key 60 on channel 1 at frame 0 and at kSecondNote; answers the RMS of
// both channels over the first kWindow frames of each note.
std::pair<Levels, Levels> playTwoNotes(PluginHost& host) {
    const std::vector<ScheduledEvent> events{{0, {0x90, 60, 100}},
                                             {kNoteFrames, {0x80, 60, 64}},
                                             {kSecondNote, {0x90, 60, 100}},
                                             {kSecondNote + kNoteFrames, {0x80, 60, 64}}};
    EventScheduler scheduler(events);
    Levels first, second;
    const int64_t end = kSecondNote + kWindow;
    for (int64_t position = 0; position < end; position += kBlock) {
        host.process(scheduler.takeBlock(position, kBlock), kBlock);
        for (int f = 0; f < kBlock; ++f) {
            const int64_t frame = position + f;
            Levels* into = frame < kWindow                                         ? &first
                           : frame >= kSecondNote && frame < kSecondNote + kWindow ? &second
                                                                                   : nullptr;
            if (into == nullptr) continue;
            into->left += static_cast<double>(host.output(0)[f]) * host.output(0)[f];
            into->right += static_cast<double>(host.output(1)[f]) * host.output(1)[f];
        }
    }
    for (Levels* l : {&first, &second}) {
        l->left = std::sqrt(l->left / kWindow);
        l->right = std::sqrt(l->right / kWindow);
    }
    return {first, second};
}

constexpr std::size_t kBankHeader = 1024;
constexpr std::size_t kEntry = 1440;

// The demo project's first song program: one oscillator, so that two notes
// of it sound alike whatever the oscillators' phases.
std::vector<std::uint8_t> demoProject(const ScratchFolder& folder) {
    const std::string project = folder.file("demo.pop");
    const std::string command = std::string(MAKE_DEMO_PROJECT_EXE) + " '" + project + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    const std::string bytes = testing::readText(project);
    return {bytes.begin(), bytes.end()};
}

// Bank 1 of the install folder holding that program in every slot, so the
// plug-in plays it right after construction.
void writeBankOfDemoPad(const std::string& home, const std::vector<std::uint8_t>& project) {
    std::vector<std::uint8_t> bank(kBankHeader, 0);
    bank[32] = 5;  // format version
    for (int k = 0; k < 128; ++k) {
        bank.insert(bank.end(), project.begin() + kBankHeader,
                    project.begin() + kBankHeader + kEntry);
    }
    std::filesystem::create_directories(home + "/Bank");
    testing::writeBytes(home + "/Bank/PNBank001.pnb", bank);
}

struct StartCase {
    const char* name;
    bool withProject;
};

TEST(FirstNotes, ANoteAtTheStartHasTheLevelAndPanOfTheSameNoteLater) {
    const StartCase cases[] = {{"after construction", false}, {"after a project", true}};
    for (const StartCase& c : cases) {
        ScratchFolder folder;
        const std::string home = folder.file("home");
        std::filesystem::create_directories(home);
        const ScopedVariable installFolder("ORLO_HOME", home);
        const ScopedVariable settingsFolder("XDG_CONFIG_HOME", home);

        const std::vector<std::uint8_t> project = demoProject(folder);
        ASSERT_GT(project.size(), kBankHeader + kEntry);
        writeBankOfDemoPad(home, project);

        PluginHost host(kRate, kBlock);
        host.load(
            resolvePluginPath("", nullptr, std::filesystem::path(ORLO_RENDER_EXE).parent_path()));
        if (c.withProject) host.setStateChunk(project);
        const auto [first, second] = playTwoNotes(host);
        host.close();

        ASSERT_GT(second.left, 1e-3) << c.name << ": the note must sound";
        ASSERT_GT(second.right, 1e-3) << c.name << ": the note must sound";
        EXPECT_NEAR(decibels(first.left / second.left), 0.0, 0.5) << c.name;
        EXPECT_NEAR(decibels(first.right / second.right), 0.0, 0.5) << c.name;
        // The same place between the speakers.
        EXPECT_NEAR(decibels((first.left / first.right) / (second.left / second.right)), 0.0, 0.25)
            << c.name;
    }
}

}  // namespace
}  // namespace orlo::render
