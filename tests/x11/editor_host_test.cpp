// orlo-editor-host run as a user would: it opens the real plug-in's editor in
// its own window, plays a script through XTEST, saves screenshots, prints
// parameters and cycles the editor, and fails with a clear message.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "tests/tools/tool_test_files.h"
#include "tests/x11/x11_test.h"

// Declared here so posix_spawn can hand the child this process's environment, including any
// DISPLAY value set by a test case.
extern char** environ;

namespace orlo::test {
namespace {

using render::testing::readText;
using render::testing::ScratchFolder;
using render::testing::writeText;

// exitCode stays -1 when the host could not be spawned or did not exit normally, for example when
// a signal ended it.
struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the host synchronously with its stdout and stderr sent to files in the folder, each
// truncated per run, then reads both files back. The executable path and "--plugin" with the
// plug-in file are put in front of the caller's arguments.
RunResult runHost(const ScratchFolder& folder, std::vector<std::string> arguments) {
    const std::string outPath = folder.file("stdout.txt");
    const std::string errPath = folder.file("stderr.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    arguments.insert(arguments.begin(), {ORLO_EDITOR_HOST_EXE, "--plugin", ORLO_PLUGIN_FILE});
    std::vector<char*> argv;
    // argv points into the strings of `arguments`, so that vector must stay unchanged until
    // posix_spawn returns.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    RunResult result;
    if (posix_spawn(&child, ORLO_EDITOR_HOST_EXE, &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(child, &status, 0);
        // WEXITSTATUS is read only after WIFEXITED confirms a normal exit; any other ending
        // reports -1.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = readText(outPath);
    result.err = readText(errPath);
    return result;
}

// Width and height from a PNG file's header; nullopt when it is no PNG.
std::optional<std::pair<int, int>> pngSize(const std::string& path) {
    const std::string bytes = readText(path);
    // The eight-byte PNG signature; the length is given explicitly so the constructor copies
    // exactly these bytes.
    static const std::string kSignature("\x89PNG\r\n\x1a\n", 8);
    // Width and height sit at bytes 16 to 23 of the header chunk, so fewer than 24 bytes cannot
    // hold both.
    if (bytes.size() < 24 || bytes.compare(0, 8, kSignature) != 0) return std::nullopt;
    // Reads four bytes as a big-endian number: bytes 00 00 03 E8 give 1000.
    const auto number = [&](std::size_t at) {
        int value = 0;
        for (std::size_t i = 0; i < 4; ++i)
            value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
        return value;
    };
    return std::make_pair(number(16), number(20));
}

// The colour count of the line "screenshot PATH: W x H, N colours", or -1.
long colours(const std::string& out, const std::string& path, const std::string& size) {
    std::smatch match;
    // Path and size are pasted into the pattern as regex text, and the trailing newline ties the
    // match to the end of one report line.
    const std::regex line("screenshot " + path + ": " + size + ", ([0-9]+) colours\n");
    return std::regex_search(out, match, line) ? std::stol(match[1]) : -1;
}

using EditorHostTest = X11Test;

TEST_F(EditorHostTest, PlaysAScriptSavesScreenshotsAndPrintsParameters) {
    ScratchFolder folder;
    const std::string first = folder.file("first.png");
    const std::string later = folder.file("later.png");
    writeText(folder.file("script.txt"),
              "move 500 360\n"
              "down 500 360\n"
              "move 520 350   # a drag\n"
              "up 520 350\n"
              "down 600 300 3\nup 600 300 3\n"
              "wheel 400 400 2\n"
              "key Left\nkey a\n"
              "wait 120\n"
              "param 0\n"
              "param 1023\n"
              "screenshot " +
                  later + "\n");
    const RunResult run =
        runHost(folder, {"--screenshot", first, "--script", folder.file("script.txt")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("editor size: 1000 x 720\n"), std::string::npos) << run.out;
    EXPECT_GT(colours(run.out, first, "1000 x 720"), 16) << run.out;
    EXPECT_GT(colours(run.out, later, "1000 x 720"), 16) << run.out;
    EXPECT_EQ(pngSize(first), std::make_pair(1000, 720));
    EXPECT_EQ(pngSize(later), std::make_pair(1000, 720));
    // Each parameter line holds the index, a quoted name, a value of 0 or 1 with six decimals, and
    // a quoted display text; exactly two lines are expected, one each for the first and the last
    // index.
    const std::regex parameter("param (0|1023) \"[^\"\n]*\" [01]\\.[0-9]{6} \"[^\"\n]*\"\n");
    EXPECT_EQ(std::distance(std::sregex_iterator(run.out.begin(), run.out.end(), parameter),
                            std::sregex_iterator()),
              2)
        << run.out;
}

TEST_F(EditorHostTest, CyclingTheEditorLeavesNoWindowsAndNoConnections) {
    ScratchFolder folder;
    // The plug-in's own test cycles 200 times; this checks the host's report.
    const RunResult run = runHost(folder, {"--close-open", "25"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::smatch match;
    ASSERT_TRUE(std::regex_search(
        run.out, match,
        std::regex("close-open 25: editor windows left ([0-9]+), sockets before ([0-9]+) after "
                   "([0-9]+)\n")))
        << run.out;
    // No editor window may remain after the cycles.
    EXPECT_EQ(match[1], "0");
    // Equal socket counts before and after mean the cycles left no connection open.
    EXPECT_EQ(match[2], match[3]);
}

TEST_F(EditorHostTest, FaultsEndTheRunWithAReason) {
    ScratchFolder folder;
    writeText(folder.file("bad.txt"), "move 1 2\nclick 3 4\n");
    writeText(folder.file("param.txt"), "param 5000\n");
    struct Case {
        std::vector<std::string> arguments;
        std::optional<std::string> display;
        std::string message;
    };
    // Each case pairs the arguments and DISPLAY value with a text the error output must contain;
    // the last case passes no display value so that the X connection fails.
    const Case cases[] = {
        {{"--script", folder.file("bad.txt")}, display(), "line 2: unknown command 'click'"},
        {{"--script", folder.file("missing.txt")}, display(), "cannot read script"},
        {{"--script", folder.file("param.txt")},
         display(),
         "script line 1: param 5000: the plug-in has 1024 parameters"},
        {{"--screenshot", folder.file("no/such/folder/a.png")}, display(), "cannot write"},
        {{"--screenshot", folder.file("a.png")}, std::nullopt, "cannot open the X display"},
    };
    for (const Case& c : cases) {
        // Scoped per iteration, so each case's DISPLAY setting is restored before the next case
        // runs.
        ScopedEnvironment environment("DISPLAY", c.display);
        const RunResult run = runHost(folder, c.arguments);
        // Every fault must end the run with exit code 1 and an error line carrying the tool's
        // prefix.
        EXPECT_EQ(run.exitCode, 1) << c.message;
        EXPECT_NE(run.err.find("orlo-editor-host: error: "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace orlo::test
