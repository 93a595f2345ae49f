// The standalone program's state file: where it lives, a round trip, and a
// failed write that leaves the previous file whole.
#include "tools/standalone/state_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/tools/tool_test_files.h"

namespace orlo::standalone {
namespace {

using render::testing::readText;
using render::testing::ScopedVariable;
using render::testing::ScratchFolder;
using render::testing::writeText;

TEST(StateFile, LivesBesideTheSettingsFile) {
    {
        // The inner block ends this variable's scope before the second check sets XDG_CONFIG_HOME
        // and HOME again.
        ScopedVariable config("XDG_CONFIG_HOME", "/tmp/orlo-config");
        EXPECT_EQ(defaultStatePath(), "/tmp/orlo-config/palnor-orlo/standalone.pop");
    }
    // An empty XDG_CONFIG_HOME counts as unset, so the path falls back to HOME followed by
    // ".config".
    ScopedVariable config("XDG_CONFIG_HOME", "");
    ScopedVariable home("HOME", "/home/player");
    EXPECT_EQ(defaultStatePath(), "/home/player/.config/palnor-orlo/standalone.pop");
}

TEST(StateFile, WritesIntoANewFolderAndReadsBackTheSameBytes) {
    ScratchFolder folder;
    // Neither config nor palnor-orlo exists in the scratch folder yet, so writeStateFile has to
    // create both folders.
    const std::string path = folder.file("config/palnor-orlo/standalone.pop");
    // The bytes include 0 and 255, so a write that stops at a zero or changes bytes would show in
    // the comparison.
    const std::vector<std::uint8_t> state{0, 1, 2, 255, 0, 7};
    std::string error;
    ASSERT_TRUE(writeStateFile(path, state, error)) << error;
    const auto read = readStateFile(path, error);
    ASSERT_TRUE(read.has_value()) << error;
    EXPECT_EQ(*read, state);
    // The write goes through a sibling ".new" file, and a successful write must leave none behind.
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));
}

TEST(StateFile, AFailedWriteLeavesThePreviousFileWhole) {
    ScratchFolder folder;
    const std::string path = folder.file("standalone.pop");
    writeText(path, "the state of the last run");
    // The copy cannot be made where it would go.
    std::filesystem::create_directory(path + ".new");
    std::string error;
    EXPECT_FALSE(writeStateFile(path, {1, 2, 3}, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(readText(path), "the state of the last run");
}

TEST(StateFile, RefusesWhatCannotBeAState) {
    ScratchFolder folder;
    writeText(folder.file("empty.pop"), "");
    std::filesystem::create_directory(folder.file("folder.pop"));
    // Each case pairs a path with the exact error text readStateFile must set for it: a missing
    // path, a file of zero bytes, and a folder.
    const struct {
        std::string name;
        std::string reason;
    } cases[] = {
        {"missing.pop", "not found"}, {"empty.pop", "empty"}, {"folder.pop", "not a file"}};
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(readStateFile(folder.file(c.name), error).has_value()) << c.name;
        EXPECT_EQ(error, c.reason) << c.name;
    }
}

}  // namespace
}  // namespace orlo::standalone
