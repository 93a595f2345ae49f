// The system file dialog run against small fake zenity and kdialog scripts:
// what it answers for each way a tool can end, which tool it picks, and the
// exact argument vector each tool receives.
#include "platform/file_dialog.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace orlo::platform {
namespace {

namespace fs = std::filesystem;

// A fresh folder for fake tools and their records, removed after the test.
class FakeTools : public ::testing::Test {
  protected:
    // mkdtemp swaps the trailing XXXXXX in place for a unique suffix and creates the folder, so
    // the buffer must be writable. If creation fails, the ASSERT ends the test and folder_ stays
    // empty.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "orlo-dialog-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    // Removes the scripts, their records, any subfolders and files a test placed here, such as
    // song.pop.
    void TearDown() override { fs::remove_all(folder_); }

    // Writes an executable /bin/sh script `name` with `body`.
    void writeTool(const std::string& name, const std::string& body,
                   fs::perms perms = fs::perms::owner_all) const {
        // A name may hold a subfolder, as in "second/zenity", and that subfolder must already
        // exist because the stream does not create folders.
        const fs::path path = fs::path(folder_) / name;
        // The temporary stream is flushed and closed at the end of this statement, so the script
        // is complete before its permissions change.
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        // This sets the whole permission set. The default owner_all makes the script runnable;
        // passing owner_read leaves a tool that is present but cannot run.
        fs::permissions(path, perms);
    }

    // A tool that writes its arguments, each ended by a zero byte, to
    // "<name>.args" and then runs `then`.
    void writeRecordingTool(const std::string& name, const std::string& then) const {
        // printf repeats its format for each argument, so every argument, starting with $0, ends
        // in a zero byte. Whatever `then` holds runs after the record is written, so "exit 1"
        // gives a cancelled dialog that still leaves its record.
        writeTool(name, "printf '%s\\000' \"$0\" \"$@\" > '" + recordPath(name) + "'\n" + then);
    }

    // The record sits beside the tools: "kdialog" writes "kdialog.args".
    std::string recordPath(const std::string& name) const { return folder_ + "/" + name + ".args"; }

    // The recorded argv, argv[0] replaced by the tool's name alone.
    std::vector<std::string> recordedArguments(const std::string& name) const {
        // Binary mode keeps zero bytes and newlines inside arguments unchanged.
        std::ifstream in(recordPath(name), std::ios::binary);
        const std::string all((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
        std::vector<std::string> arguments;
        // Splits at each zero byte. Since every argument ends in one, "a\0b\0" gives {"a", "b"}. A
        // missing record, from a tool that never ran, gives an empty vector.
        for (std::size_t begin = 0; begin < all.size();) {
            const std::size_t end = all.find('\0', begin);
            arguments.push_back(all.substr(begin, end - begin));
            begin = end + 1;
        }
        // $0 is the full path by which the dialog ran the script. Keeping only the file name lets
        // the expected vectors say "zenity" whatever the temporary folder is.
        if (!arguments.empty()) arguments.front() = fs::path(arguments.front()).filename();
        return arguments;
    }

    // Each call builds a new dialog whose only search folder is folder_, so tools written or
    // removed between calls take effect on the next run.
    std::optional<std::string> run(const FileDialogRequest& request) const {
        SystemFileDialog dialog(folder_);
        return dialog.choose(request);
    }

    std::string folder_;
};

FileDialogRequest projectSaveRequest() {
    FileDialogRequest request;
    request.title = "Save project to file...";
    request.filterName = "Project files (*.pop)";
    request.pattern = "*.pop";
    request.defaultExtension = "pop";
    request.initialFolder = "/data/Project";
    request.initialName = "song.pop";
    request.mode = FileDialogMode::Save;
    request.overwritePrompt = true;
    return request;
}

// Derived from the save request, so folder, name and filter match it and only the title, mode and
// prompt differ.
FileDialogRequest projectOpenRequest() {
    FileDialogRequest request = projectSaveRequest();
    request.title = "Open project from file...";
    request.mode = FileDialogMode::Open;
    request.overwritePrompt = false;
    return request;
}

TEST_F(FakeTools, AnswersWhatTheToolPrintsOnlyWhenItIsAUsablePath) {
    struct Case {
        const char* body;
        std::optional<std::string> expected;
    };
    // Only the first two cases give an answer: one absolute file path on a single line, with or
    // without a final newline, spaces kept. A nonzero exit refuses even a well-formed path.
    const Case cases[] = {
        {"printf '/home/me/song.pop\\n'", "/home/me/song.pop"},
        {"printf '/home/me/with space.pop'", "/home/me/with space.pop"},
        {"printf '/home/me/song.pop\\n'; exit 1", std::nullopt},  // cancel button
        {"exit 0", std::nullopt},                                 // nothing chosen
        {"kill -9 $$", std::nullopt},                             // the tool died
        {"printf 'song.pop\\n'", std::nullopt},                   // not a full path
        {"printf '/home/me/\\n'", std::nullopt},                  // a folder, no file
        {"printf '/home/me/a\\nb.pop\\n'", std::nullopt},         // two lines
    };
    for (const Case& c : cases) {
        // Each case overwrites the same zenity script, so every run sees only that case's body.
        writeTool("zenity", c.body);
        EXPECT_EQ(run(projectOpenRequest()), c.expected) << c.body;
    }
}

TEST_F(FakeTools, EndlessOutputIsRefusedWithoutHanging) {
    // Prints 2000 × 17 = 34000 bytes without a newline; the dialog must give up on this and still
    // return.
    writeTool("zenity",
              "i=0; while [ $i -lt 2000 ]; do printf '/0123456789abcdef'; i=$((i+1)); done");
    EXPECT_EQ(run(projectOpenRequest()), std::nullopt);
}

TEST_F(FakeTools, WithoutAnyRunnableToolTheDialogIsCancelled) {
    // The folder is still empty here, so no tool exists at all.
    EXPECT_EQ(run(projectOpenRequest()), std::nullopt);

    // Present but not executable, or a folder: neither is run.
    writeTool("zenity", "printf '/home/me/song.pop\\n'", fs::perms::owner_read);
    // A folder named like the second tool must not count as that tool.
    fs::create_directory(fs::path(folder_) / "kdialog");
    EXPECT_EQ(run(projectOpenRequest()), std::nullopt);

    // An empty search path names no folder to look in.
    SystemFileDialog emptySearchPath("");
    EXPECT_EQ(emptySearchPath.choose(projectOpenRequest()), std::nullopt);
}

TEST_F(FakeTools, ZenityIsPreferredAndKdialogServesWithoutIt) {
    // While only kdialog exists it answers; once zenity is added beside it, zenity's answer wins.
    writeTool("kdialog", "printf '/from/kdialog.pop\\n'");
    EXPECT_EQ(run(projectOpenRequest()), "/from/kdialog.pop");
    writeTool("zenity", "printf '/from/zenity.pop\\n'");
    EXPECT_EQ(run(projectOpenRequest()), "/from/zenity.pop");
}

TEST_F(FakeTools, SearchPathFoldersAreTriedInOrder) {
    const std::string first = folder_ + "/first";
    const std::string second = folder_ + "/second";
    fs::create_directories(first);
    fs::create_directories(second);
    // Only the second folder has a tool at first, so the answer proves the empty first folder was
    // passed over.
    writeTool("second/zenity", "printf '/from/second.pop\\n'");
    // Empty and relative entries would name tools in the current folder: skipped.
    fs::create_directories(folder_ + "/relative/bin");
    writeTool("relative/bin/zenity", "printf '/from/relative.pop\\n'");
    writeTool("relative/zenity", "printf '/from/current.pop\\n'");
    // Moving into "relative" means the empty entries would reach relative/zenity and "bin" would
    // reach relative/bin/zenity. The old folder is restored before any check, so a failing check
    // cannot leave the process in the scratch folder.
    const fs::path previous = fs::current_path();
    fs::current_path(folder_ + "/relative");
    // Two empty entries, one relative entry, then the two absolute folders in order.
    SystemFileDialog dialog("::bin:" + first + ":" + second);
    const std::optional<std::string> fromSecond = dialog.choose(projectOpenRequest());
    fs::current_path(previous);
    EXPECT_EQ(fromSecond, "/from/second.pop");
    // The same dialog object now finds the tool in the first folder, so the lookup happens on each
    // choose call.
    writeTool("first/zenity", "printf '/from/first.pop\\n'");
    EXPECT_EQ(dialog.choose(projectOpenRequest()), "/from/first.pop");
}

TEST_F(FakeTools, EachToolGetsItsArgumentVector) {
    struct Case {
        const char* tool;
        FileDialogRequest request;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"zenity",
         projectOpenRequest(),
         {"zenity", "--file-selection", "--title=Open project from file...",
          "--filename=/data/Project/song.pop", "--file-filter=Project files (*.pop) | *.pop"}},
        {"zenity",
         projectSaveRequest(),
         {"zenity", "--file-selection", "--title=Save project to file...",
          "--filename=/data/Project/song.pop", "--file-filter=Project files (*.pop) | *.pop",
          "--save", "--confirm-overwrite"}},
        {"kdialog",
         projectOpenRequest(),
         {"kdialog", "--title=Open project from file...", "--getopenfilename",
          "/data/Project/song.pop", "*.pop|Project files (*.pop)"}},
        {"kdialog",
         projectSaveRequest(),
         {"kdialog", "--title=Save project to file...", "--getsavefilename",
          "/data/Project/song.pop", "*.pop|Project files (*.pop)"}},
    };
    for (const Case& c : cases) {
        // Removes any zenity left by an earlier case, so a kdialog case is not answered by zenity.
        fs::remove(fs::path(folder_) / "zenity");
        writeRecordingTool(c.tool, "exit 1");
        EXPECT_EQ(run(c.request), std::nullopt);
        EXPECT_EQ(recordedArguments(c.tool), c.expected) << c.tool << " " << c.request.title;
    }
}

TEST_F(FakeTools, StartPathIsAbsoluteAndEndsInTheInitialName) {
    struct Case {
        std::string folder;
        std::string name;
        std::string expected;
    };
    // Empty and relative folders are expected to resolve against the process's current folder.
    const std::string here = fs::current_path().string();
    // A trailing slash is not doubled, an empty name leaves the path ending in "/", "-rf" becomes
    // absolute so it cannot start with a dash, and an initial name carrying folders keeps only its
    // file name.
    const Case cases[] = {
        {"/data/Project/", "song.pop", "/data/Project/song.pop"},
        {"/data/Project", "", "/data/Project/"},
        {"", "", here + "/"},
        {"-rf", "x.pop", here + "/-rf/x.pop"},  // never read as an option
        {"/data", "/elsewhere/old.pop", "/data/old.pop"},
    };
    for (const Case& c : cases) {
        // Rewritten for each case, so the record holds only this run's arguments.
        writeRecordingTool("kdialog", "exit 1");
        FileDialogRequest request = projectOpenRequest();
        request.initialFolder = c.folder;
        request.initialName = c.name;
        run(request);
        const std::vector<std::string> arguments = recordedArguments("kdialog");
        // kdialog's open call takes five arguments, and the start path is the fourth.
        ASSERT_EQ(arguments.size(), 5u);
        EXPECT_EQ(arguments[3], c.expected) << c.folder << " + " << c.name;
    }
}

// Text from outside reaches the tool as one unchanged argument and never runs.
TEST_F(FakeTools, HostileTextArrivesUnchangedAndRunsNothing) {
    // A shell running any of the $(...), backtick or ";" commands in the text would create this
    // file.
    const std::string marker = folder_ + "/ran";
    const std::string hostile = "My \"song\" 'x' $(touch " + marker + "); touch " + marker +
                                " `touch " + marker + "` | \\ * \n--help";
    const std::string hostileName = "-x \"a\" $(id); `id` | *\n--help.pop";
    for (const char* tool : {"zenity", "kdialog"}) {
        fs::remove(fs::path(folder_) / "zenity");
        writeRecordingTool(tool, "exit 1");
        FileDialogRequest request = projectSaveRequest();
        request.title = hostile;
        request.initialFolder = "/data/" + hostile;
        request.initialName = hostileName;
        run(request);
        const std::vector<std::string> arguments = recordedArguments(tool);
        ASSERT_GE(arguments.size(), 4u) << tool;
        const bool isZenity = std::string(tool) == "zenity";
        const std::string startPath = "/data/" + hostile + "/" + hostileName;
        // zenity's title follows "--file-selection", while kdialog's comes first.
        EXPECT_EQ(arguments[isZenity ? 2 : 1], "--title=" + hostile) << tool;
        // The start path is folder plus "/" plus name, even though the name starts with "-x" and
        // contains a newline.
        EXPECT_EQ(arguments[3], isZenity ? "--filename=" + startPath : startPath) << tool;
        EXPECT_FALSE(fs::exists(marker)) << tool;
    }
}

TEST_F(FakeTools, SavedNameWithoutExtensionGetsTheDefaultOne) {
    struct Case {
        FileDialogMode mode;
        const char* printed;
        const char* expected;
    };
    const Case cases[] = {
        {FileDialogMode::Save, "/home/me/song", "/home/me/song.pop"},
        {FileDialogMode::Save, "/home/me/song.pop", "/home/me/song.pop"},
        {FileDialogMode::Save, "/home/me/song.txt", "/home/me/song.txt"},
        {FileDialogMode::Save, "/home/me.d/song", "/home/me.d/song.pop"},  // dot in a folder
        {FileDialogMode::Open, "/home/me/song", "/home/me/song"},
    };
    for (const Case& c : cases) {
        // The path is printed as one quoted argument, followed by a newline.
        writeTool("zenity", std::string("printf '%s\\n' '") + c.printed + "'");
        FileDialogRequest request = projectSaveRequest();
        request.mode = c.mode;
        EXPECT_EQ(run(request), c.expected) << c.printed;
    }
}

// The tool asked about "song"; "song.pop" already existing is asked about here.
TEST_F(FakeTools, ReplacingAFileNamedByTheAddedExtensionIsAskedFirst) {
    // The file that the added extension will collide with.
    const std::string existing = folder_ + "/song.pop";
    std::ofstream(existing) << "old project";
    struct Case {
        const char* tool;
        int answer;  // exit status of the question: 0 = replace
        std::optional<std::string> expected;
        std::vector<std::string> question;
    };
    const std::string text = "song.pop already exists.\nDo you want to replace it?";
    const Case cases[] = {
        {"zenity",
         0,
         existing,
         {"zenity", "--question", "--title=Save project to file...", "--no-markup",
          "--text=" + text}},
        {"zenity",
         1,
         std::nullopt,
         {"zenity", "--question", "--title=Save project to file...", "--no-markup",
          "--text=" + text}},
        {"kdialog",
         1,
         std::nullopt,
         {"kdialog", "--title=Save project to file...", "--warningyesno=" + text}},
    };
    for (const Case& c : cases) {
        fs::remove(fs::path(folder_) / "zenity");
        // Answers the file dialog with the name typed without extension; records the question.
        writeRecordingTool(c.tool, "case \"$*\" in *--question*|*--warningyesno*) exit " +
                                       std::to_string(c.answer) + ";; esac\nrm '" +
                                       recordPath(c.tool) + "'\nprintf '%s\\n' '" + folder_ +
                                       "/song'");
        // Answer 0 gives the path with ".pop" added; any other answer cancels.
        EXPECT_EQ(run(projectSaveRequest()), c.expected) << c.tool << " " << c.answer;
        EXPECT_EQ(recordedArguments(c.tool), c.question) << c.tool;
    }

    // No prompt wanted, or the name typed in full (the tool asked itself): no question.
    for (const char* printed : {"/song", "/song.pop"}) {
        // "/song" with no prompt wanted, or "/song.pop" typed in full with the prompt on: both
        // return the existing file.
        writeRecordingTool("zenity", "printf '%s\\n' '" + folder_ + printed + "'");
        FileDialogRequest request = projectSaveRequest();
        request.overwritePrompt = std::string(printed) == "/song.pop";
        EXPECT_EQ(run(request), existing) << printed;
        // "--file-selection" in the record shows the last call was the file dialog, so no question
        // was asked.
        EXPECT_EQ(recordedArguments("zenity").at(1), "--file-selection") << printed;
    }
}

}  // namespace
}  // namespace orlo::platform
