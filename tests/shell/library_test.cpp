// The plug-in module as a host loads it: exported entries, and the settings
// file read at load and written back at unload.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/paths.h"
#include "test_host.h"

namespace orlo::test {
namespace {

// The plug-in module built beside this test program.
const char* pluginPath() {
    return ORLO_PLUGIN_FILE;
}

std::string readFile(const std::string& path) {
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

TEST(PluginLibrary, BothEntriesCreateAnInstanceAndSettingsSurviveUnload) {
    const std::string settings = platform::settingsFilePath();
    std::filesystem::create_directories(std::filesystem::path(settings).parent_path());
    std::ofstream(settings) << "[Settings]\nKnobAnimation=5\nUIColorEffect=4\n";

    void* library = dlopen(pluginPath(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const char* name : {vst2::kEntryName, vst2::kLegacyEntryName}) {
        auto entry = reinterpret_cast<vst2::EntryProc>(dlsym(library, name));
        ASSERT_NE(entry, nullptr) << name;
        TestHost host(entry);
        ASSERT_NE(host.effect(), nullptr) << name;
        EXPECT_EQ(host.effect()->magic, vst2::kEffectMagic);
        EXPECT_EQ(host.close(), 1);
    }
    EXPECT_EQ(dlsym(library, "createSynthPlugin"), nullptr);  // nothing else is exported
    ASSERT_EQ(dlclose(library), 0);

    const std::string written = readFile(settings);
    EXPECT_NE(written.find("KnobAnimation=1\n"), std::string::npos) << written;
    EXPECT_NE(written.find("UIColorEffect=4\n"), std::string::npos) << written;
    EXPECT_NE(written.find("ProjectPath=" + platform::installFolder() + "Project\n"),
              std::string::npos)
        << written;
}

}  // namespace
}  // namespace orlo::test
