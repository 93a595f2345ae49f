// A fresh, empty folder for one test's files, removed with everything in it
// when the test ends.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace orlo::test {

class TempFolderTest : public ::testing::Test {
  protected:
    TempFolderTest() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "orlo-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make " << pattern;
        folder = pattern;
    }
    ~TempFolderTest() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string file(const std::string& name) const { return (folder / name).string(); }

    std::filesystem::path folder;
};

}  // namespace orlo::test
