// Where the settings file and the install folder are found.
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace orlo::platform {
namespace {

// Sets environment variables for one test and restores them after.
class Environment {
  public:
    void set(const char* name, const char* value) {
        // The old value is copied into a string before setenv or unsetenv, since either may
        // invalidate the pointer getenv returned. A null value means the variable is unset.
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~Environment() {
        // Restoring in reverse order means a variable set twice ends with its value from before
        // the first set.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

std::string scratch(const char* name) {
    // A fixed name under the temporary folder, so tests clear it before and after use.
    return (std::filesystem::temp_directory_path() / ("orlo-paths-" + std::string(name))).string();
}

TEST(Paths, InstallFolderComesFromOrloHomeAndIsCreated) {
    Environment env;
    const std::string home = scratch("home");
    // Removed first, so the check below sees a folder that installFolder itself created.
    std::filesystem::remove_all(home);
    env.set("ORLO_HOME", home.c_str());
    EXPECT_EQ(installFolder(), home + "/");
    EXPECT_TRUE(std::filesystem::is_directory(home));
    std::filesystem::remove_all(home);
}

TEST(Paths, WithoutOrloHomeTheXdgFoldersServe) {
    Environment env;
    const std::string data = scratch("data");
    env.set("ORLO_HOME", nullptr);
    env.set("XDG_DATA_HOME", data.c_str());
    env.set("XDG_CONFIG_HOME", "/etc/xdg-test");
    // The data folder gets the app's subfolder and a trailing slash.
    EXPECT_EQ(installFolder(), data + "/palnor-orlo/");
    EXPECT_EQ(settingsFilePath(), "/etc/xdg-test/palnor-orlo/settings.ini");
    std::filesystem::remove_all(data);
}

TEST(Paths, RelativeOrMissingXdgFoldersFallBackToHome) {
    Environment env;
    const std::string home = scratch("user");
    env.set("ORLO_HOME", nullptr);
    env.set("HOME", home.c_str());
    // A relative XDG_DATA_HOME is ignored in favour of HOME/.local/share, and an unset
    // XDG_CONFIG_HOME falls back to HOME/.config.
    env.set("XDG_DATA_HOME", "relative/path");
    env.set("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(installFolder(), home + "/.local/share/palnor-orlo/");
    EXPECT_EQ(settingsFilePath(), home + "/.config/palnor-orlo/settings.ini");
    std::filesystem::remove_all(home);
}

TEST(Paths, FolderOfAPath) {
    // The folder keeps its trailing slash, and a bare file name has no folder, so the result is
    // empty.
    EXPECT_EQ(folderOf("/a/b/c.pop"), "/a/b/");
    EXPECT_EQ(folderOf("c.pop"), "");
    EXPECT_EQ(folderOf("/c"), "/");
}

}  // namespace
}  // namespace orlo::platform
