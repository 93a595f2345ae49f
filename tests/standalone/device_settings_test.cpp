// The device preferences the standalone program takes from settings.ini when
// its command line names no device, port or buffer.
#include "tools/standalone/device_settings.h"

#include <gtest/gtest.h>

#include "tests/tools/tool_test_files.h"

namespace orlo::standalone {
namespace {

using render::testing::ScratchFolder;
using render::testing::writeText;

// The file also holds a key the settings do not expose (UIColorEffect), and it does not disturb
// the three values read.
TEST(DeviceSettings, ReadsTheDeviceValuesOfTheSettingsFile) {
    ScratchFolder folder;
    const std::string path = folder.file("settings.ini");
    writeText(path,
              "[Settings]\nSoundDeviceOut=USB Audio\nMIDIDeviceIn=Keystation\n"
              "DirectXDelay=12\nUIColorEffect=3\n");
    const DeviceSettings settings = DeviceSettings::readFile(path);
    EXPECT_EQ(settings.soundDeviceOut, "USB Audio");
    EXPECT_EQ(settings.midiDeviceIn, "Keystation");
    EXPECT_EQ(settings.outputDelayMs, 12);
}

// Every case expects a delay of 0: a negative value (-5), an oversized one (100000) and a
// non-number ("soon") are all refused.
TEST(DeviceSettings, MissingOrUnusableValuesLeaveTheDefaults) {
    ScratchFolder folder;
    const std::string path = folder.file("settings.ini");
    const std::string longName(100, 'x');
    // deviceLength is the expected size of the output device name: 0 when none is given, and 63
    // when a 100-character name is cut short rather than dropped.
    const struct {
        std::string text;
        int delay;
        std::size_t deviceLength;
    } cases[] = {
        {"[Settings]\nDirectXDelay=-5\n", 0, 0},
        {"[Settings]\nDirectXDelay=100000\n", 0, 0},
        {"[Settings]\nDirectXDelay=soon\nSoundDeviceOut=" + longName + "\n", 0, 63},
    };
    // The same path is rewritten for each case, so no value carries over from an earlier case's
    // file.
    for (const auto& c : cases) {
        writeText(path, c.text);
        const DeviceSettings settings = DeviceSettings::readFile(path);
        EXPECT_EQ(settings.outputDelayMs, c.delay) << c.text;
        EXPECT_EQ(settings.soundDeviceOut.size(), c.deviceLength) << c.text;
        EXPECT_EQ(settings.midiDeviceIn, "") << c.text;
    }
    // A file that does not exist gives the defaults instead of an error.
    const DeviceSettings none = DeviceSettings::readFile(folder.file("missing.ini"));
    EXPECT_EQ(none.soundDeviceOut, "");
    EXPECT_EQ(none.outputDelayMs, 0);
}

}  // namespace
}  // namespace orlo::standalone
