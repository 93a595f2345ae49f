// The project and wave-file chooser against a scripted dialog: the request it
// makes for each kind, what a choice and a cancel change, and that a chooser
// never shows two dialogs at once.
#include "storage/file_chooser.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace orlo {
namespace {

using platform::FileDialogMode;
using platform::FileDialogRequest;

// Answers scripted choices in order (cancel once they run out) and keeps every
// request. `during` runs while the "dialog" is open.
class ScriptedDialog final : public platform::FileDialog {
  public:
    // Records the request before `during` runs, so a nested request made from inside `during`
    // would already be counted behind it. An empty script answers every dialog with nullopt, which
    // the chooser treats as a cancel.
    std::optional<std::string> choose(const FileDialogRequest& request) override {
        requests.push_back(request);
        if (during) during();
        if (answers.empty()) return std::nullopt;
        std::optional<std::string> answer = answers.front();
        answers.pop_front();
        return answer;
    }

    // Each entry is one dialog's result: a string is the chosen path, nullopt a cancel. A test can
    // push to the front from inside `during` to script a nested dialog ahead of the outer answer
    // already queued.
    std::deque<std::optional<std::string>> answers;
    std::vector<FileDialogRequest> requests;
    // Runs while the dialog counts as open, after the request is recorded and before an answer is
    // taken; a test can make it throw to stand for a dialog that fails.
    std::function<void()> during;
};

// The three requests a test can make, routed by choose() below to the matching chooser method.
enum class Kind { OpenProject, SaveProject, WaveFile };

// Lets one table of cases drive all three chooser methods; the final false is reached only for a
// value outside the enum.
bool choose(FileChooser& chooser, Kind kind, std::string& path) {
    switch (kind) {
        case Kind::OpenProject:
            return chooser.chooseProjectToOpen(path);
        case Kind::SaveProject:
            return chooser.chooseProjectToSave(path);
        case Kind::WaveFile:
            return chooser.chooseWaveFile(path);
    }
    return false;
}

class FileChooserTest : public ::testing::Test {
  protected:
    // Members are declared settings, dialog, chooser, so both references exist before the chooser
    // is built. The project folder has no trailing slash and the wave folder has one; the request
    // test expects both passed on unchanged.
    FileChooserTest() : chooser(dialog, settings) {
        settings.projectPath = "/music/Project";
        settings.wavefilePath = "/music/Recordings/";
    }

    // Chooses `kind` with the dialog answering `answer`; answers the text given back.
    std::string chooseAnswering(Kind kind, std::optional<std::string> answer, bool expectChosen) {
        // Queues the answer behind any already scripted. Path starts as "left over" so a test can
        // see that a cancel or refusal empties it rather than leaving it alone.
        dialog.answers.push_back(std::move(answer));
        std::string path = "left over";
        EXPECT_EQ(choose(chooser, kind, path), expectChosen);
        return path;
    }

    SettingsStore settings;
    ScriptedDialog dialog;
    FileChooser chooser;
};

// With nothing scripted, every dialog cancels, so each call returns false while its request stays
// available to inspect. No file has been chosen yet, so the initial name is empty.
TEST_F(FileChooserTest, EachKindAsksWithItsTitleFilterAndFolder) {
    struct Case {
        Kind kind;
        const char* title;
        const char* filterName;
        const char* pattern;
        const char* extension;
        FileDialogMode mode;
        bool overwritePrompt;
        const char* folder;
    };
    const Case cases[] = {
        {Kind::OpenProject, "Open project from file...", "Project files (*.pop)", "*.pop", "pop",
         FileDialogMode::Open, false, "/music/Project"},
        {Kind::SaveProject, "Save project to file...", "Project files (*.pop)", "*.pop", "pop",
         FileDialogMode::Save, true, "/music/Project"},
        {Kind::WaveFile, "Record to file...", "Wave files (*.wav)", "*.wav", "wav",
         FileDialogMode::Save, true, "/music/Recordings/"},
    };
    for (const Case& c : cases) {
        std::string path;
        EXPECT_FALSE(choose(chooser, c.kind, path));
        const FileDialogRequest& request = dialog.requests.back();
        EXPECT_EQ(request.title, c.title);
        EXPECT_EQ(request.filterName, c.filterName);
        EXPECT_EQ(request.pattern, c.pattern);
        EXPECT_EQ(request.defaultExtension, c.extension);
        EXPECT_EQ(request.mode, c.mode) << c.title;
        EXPECT_EQ(request.overwritePrompt, c.overwritePrompt) << c.title;
        EXPECT_EQ(request.initialFolder, c.folder);
        EXPECT_EQ(request.initialName, "");
    }
}

// A choice keeps the full path as that kind's file name and stores its folder, with the trailing
// slash, in that kind's setting only: "/songs/live/set.pop" gives "/songs/live/".
TEST_F(FileChooserTest, AChoiceIsAnsweredAndItsFolderRememberedForItsKindOnly) {
    EXPECT_EQ(chooseAnswering(Kind::SaveProject, "/songs/live/set.pop", true),
              "/songs/live/set.pop");
    EXPECT_EQ(settings.projectPath, "/songs/live/");
    EXPECT_EQ(settings.wavefilePath, "/music/Recordings/");
    EXPECT_EQ(chooser.projectFileName(), "/songs/live/set.pop");
    EXPECT_EQ(chooser.waveFileName(), "");

    EXPECT_EQ(chooseAnswering(Kind::WaveFile, "/tmp/take 1.wav", true), "/tmp/take 1.wav");
    EXPECT_EQ(settings.wavefilePath, "/tmp/");
    EXPECT_EQ(settings.projectPath, "/songs/live/");
    EXPECT_EQ(chooser.waveFileName(), "/tmp/take 1.wav");
    EXPECT_EQ(chooser.projectFileName(), "/songs/live/set.pop");

    // Opening and saving projects share the project name and folder.
    chooseAnswering(Kind::OpenProject, std::nullopt, false);
    // The next dialog of a kind starts in the remembered folder with the last file name as its
    // initial name; opening reuses the name chosen when saving.
    EXPECT_EQ(dialog.requests.back().initialFolder, "/songs/live/");
    EXPECT_EQ(dialog.requests.back().initialName, "set.pop");
    chooseAnswering(Kind::WaveFile, std::nullopt, false);
    EXPECT_EQ(dialog.requests.back().initialFolder, "/tmp/");
    EXPECT_EQ(dialog.requests.back().initialName, "take 1.wav");
}

// One accepted choice per kind sets known settings and names; each refused case below must leave
// all four exactly as they were, with the path emptied and the chooser idle.
TEST_F(FileChooserTest, CancelOrAnUnfitPathLeavesSettingsAndNamesAlone) {
    chooseAnswering(Kind::OpenProject, "/songs/a.pop", true);
    chooseAnswering(Kind::WaveFile, "/takes/a.wav", true);
    // "/" plus kNameBufferSize - 2 characters is kNameBufferSize - 1 bytes, the longest path
    // accepted; one more character is refused.
    const std::string longest = "/" + std::string(FileChooser::kNameBufferSize - 2, 'n');
    struct Case {
        Kind kind;
        std::optional<std::string> answer;
    };
    // An empty path, an overlong path and a path with a zero byte inside are refused like a
    // cancel. The zero-byte string is built with an explicit length of 13 so ".wav" is kept after
    // the zero.
    const Case cases[] = {
        {Kind::OpenProject, std::nullopt},
        {Kind::SaveProject, std::nullopt},
        {Kind::WaveFile, std::nullopt},
        {Kind::SaveProject, ""},
        {Kind::SaveProject, longest + "x"},  // one byte more than the buffer holds
        {Kind::WaveFile, std::string("/takes/b\0.wav", 13)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chooseAnswering(c.kind, c.answer, false), "");
        EXPECT_EQ(settings.projectPath, "/songs/");
        EXPECT_EQ(settings.wavefilePath, "/takes/");
        EXPECT_EQ(chooser.projectFileName(), "/songs/a.pop");
        EXPECT_EQ(chooser.waveFileName(), "/takes/a.wav");
        EXPECT_FALSE(chooser.busy());
    }
    EXPECT_EQ(chooseAnswering(Kind::SaveProject, longest, true), longest);
    EXPECT_EQ(chooser.projectFileName(), longest);
}

// While the outer dialog is open, `during` tries every kind. Each nested call must return false,
// empty its path and show no dialog, so only the outer request is ever recorded.
TEST_F(FileChooserTest, WhileADialogIsOpenEveryFurtherRequestIsRefused) {
    std::vector<bool> innerAnswers;
    std::vector<std::string> innerPaths;
    bool inside = false;  // a chooser that let the inner requests through runs this once only
    dialog.during = [&] {
        // The guard keeps `during` from running its nested requests more than once.
        if (std::exchange(inside, true)) return;
        EXPECT_TRUE(chooser.busy());
        for (Kind kind : {Kind::OpenProject, Kind::SaveProject, Kind::WaveFile}) {
            std::string path = "left over";
            // Put at the front so a nested dialog would take it before the outer answer; popped
            // after the call because a refused request leaves it in place.
            dialog.answers.push_front("/inner/" + std::to_string(innerPaths.size()) + ".pop");
            innerAnswers.push_back(choose(chooser, kind, path));
            innerPaths.push_back(path);
            dialog.answers.pop_front();
        }
    };
    EXPECT_EQ(chooseAnswering(Kind::OpenProject, "/outer/song.pop", true), "/outer/song.pop");
    EXPECT_EQ(dialog.requests.size(), 1u);
    EXPECT_EQ(innerAnswers, std::vector<bool>(3, false));
    EXPECT_EQ(innerPaths, std::vector<std::string>(3, ""));
    EXPECT_EQ(settings.projectPath, "/outer/");
    EXPECT_FALSE(chooser.busy());

    // Once closed, the next request shows a dialog again.
    dialog.during = nullptr;
    EXPECT_EQ(chooseAnswering(Kind::WaveFile, "/next/take.wav", true), "/next/take.wav");
}

// The dialog throws while open and the exception passes out of the chooser. The chooser must still
// end idle with the project folder unchanged, so the following request opens a dialog normally.
TEST_F(FileChooserTest, ADialogThatFailsLeavesTheChooserUsable) {
    dialog.during = [] { throw std::runtime_error("no display"); };
    std::string path;
    EXPECT_THROW(chooser.chooseProjectToOpen(path), std::runtime_error);
    EXPECT_FALSE(chooser.busy());
    EXPECT_EQ(settings.projectPath, "/music/Project");

    dialog.during = nullptr;
    dialog.answers.clear();
    EXPECT_EQ(chooseAnswering(Kind::OpenProject, "/songs/b.pop", true), "/songs/b.pop");
}

}  // namespace
}  // namespace orlo
