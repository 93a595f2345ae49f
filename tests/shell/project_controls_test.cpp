// The editor's project and program-store commands (global controls 103, 106
// and 109) with a scripted file dialog.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "platform/file_dialog.h"
#include "scripted_file_dialog.h"
#include "shell/synth_plugin.h"
#include "test_host.h"

namespace orlo::test {
namespace {

// These are global editor controls. 104 and 105 choose the bank and slot for storing; 103, 106 and
// 109 are commands fired by setting them to 127.
constexpr int kSaveProject = 103;
constexpr int kDialogBank = 104;
constexpr int kDialogProgram = 105;
constexpr int kStoreProgram = 106;
constexpr int kOpenProject = 109;

SynthPlugin& pluginOf(TestHost& host) {
    return *static_cast<SynthPlugin*>(vst2::EffectBase::fromEffect(host.effect()));
}

// Editor values are normalised to 0..1: x / 127, so 127 becomes 1.0 and 12 becomes about 0.094.
void setGlobal(SynthPlugin& plugin, int id, int x) {
    plugin.setEditorValue(ValueSpace::Global, id, static_cast<float>(x) / 127.0f);
}

// Each test gets its own temporary folder, removed afterwards with errors ignored. The fixture
// holds two separate instances, source and target.
class ProjectControls : public ::testing::Test {
  protected:
    ProjectControls() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "orlo-projects-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make " << pattern;
        folder_ = pattern;
    }
    ~ProjectControls() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    std::string file(const char* name) const { return (folder_ / name).string(); }
    // Dialog answers are used in order, one per dialog opened; std::nullopt is a cancelled dialog.
    void answer(SynthPlugin& plugin, std::deque<std::optional<std::string>> answers) {
        plugin.setFileDialog(std::make_unique<ScriptedFileDialog>(std::move(answers)));
    }

    std::filesystem::path folder_;
    TestHost source;
    TestHost target;
};

// Saving moves part 6 into kSongBank and keeps its record. Opening the file in the second instance
// reproduces the record, the part's level and the whole project image.
TEST_F(ProjectControls, ASavedProjectOpensInAnotherInstance) {
    SynthPlugin& from = pluginOf(source);
    from.programStore().programRecord(6)[ParamId::Filter1Cutoff] = 17;
    from.programStore().partSettings(6)[toIndex(PartSetting::Level)] = 33;
    answer(from, {file("song.pop")});
    setGlobal(from, kSaveProject, 127);
    ASSERT_TRUE(std::filesystem::exists(file("song.pop")));
    EXPECT_EQ(from.programStore().partBank(6), kSongBank);
    EXPECT_EQ(from.programStore().programRecord(6)[ParamId::Filter1Cutoff], 17);

    SynthPlugin& to = pluginOf(target);
    answer(to, {file("song.pop")});
    setGlobal(to, kOpenProject, 127);
    EXPECT_EQ(to.programStore().programRecord(6), from.programStore().programRecord(6));
    EXPECT_EQ(to.programStore().partSettings(6)[toIndex(PartSetting::Level)], 33);
    EXPECT_EQ(to.projectImage(), from.projectImage());
}

// Three opens in turn meet a cancelled dialog, a missing file and a text file that is not a
// project. None changes the image, and part 0 stays in bank 1.
TEST_F(ProjectControls, CancelledOrUnreadableProjectsChangeNothing) {
    SynthPlugin& plugin = pluginOf(target);
    const auto before = plugin.projectImage();
    { std::ofstream(file("notes.pop")) << "not a project"; }
    answer(plugin, {std::nullopt, file("missing.pop"), file("notes.pop")});
    for (int attempt = 0; attempt < 3; ++attempt) setGlobal(plugin, kOpenProject, 127);
    EXPECT_EQ(plugin.projectImage(), before);
    EXPECT_EQ(plugin.programStore().partBank(0), 1);

    answer(plugin, {std::nullopt});
    setGlobal(plugin, kSaveProject, 127);
    EXPECT_EQ(plugin.programStore().partBank(0), 1);  // a cancelled save moves nothing
}

// The stored program is found by a separate instance in bank 12, slot 40. Its name, cutoff and the
// bank name typed after choosing the bank all come back.
TEST_F(ProjectControls, StoringAProgramWritesItIntoTheChosenBankSlot) {
    SynthPlugin& plugin = pluginOf(source);
    plugin.programStore().programRecord(0)[ParamId::Filter1Cutoff] = 21;
    plugin.programStore().setNewProgramName("Stored Pad");
    setGlobal(plugin, kDialogBank, 12);
    setGlobal(plugin, kDialogProgram, 40);
    plugin.programStore().setNewBankName("My Sounds");  // typed after choosing the bank
    setGlobal(plugin, kStoreProgram, 127);

    // Another instance finds it in the bank file.
    SynthPlugin& other = pluginOf(target);
    ASSERT_TRUE(other.programStore().loadAndSelect(5, 12, 40));
    EXPECT_EQ(other.programStore().programName(5, 40), "Stored Pad");
    EXPECT_EQ(other.programStore().programRecord(5)[ParamId::Filter1Cutoff], 21);
    EXPECT_EQ(nameView(other.programStore().partBankContent(5)->name()), "My Sounds");
}

}  // namespace
}  // namespace orlo::test
