// The process-wide settings: defaults, the settings file round trip and the
// working sample rate.
#include "host/settings_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace orlo {
namespace {

class SettingsFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The folder name joins the run's random seed and the test's name, so each test gets its
        // own folder; removing it first clears anything an interrupted earlier run left behind.
        folder =
            std::filesystem::temp_directory_path() /
            ("orlo-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        // Only the path is set here; the palnor-orlo folder exists only once writeRaw or a
        // successful writeFile makes it, so a test that writes nothing starts with no file.
        path = (folder / "palnor-orlo" / "settings.ini").string();
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    void writeRaw(const std::string& text) {
        std::filesystem::create_directories(folder / "palnor-orlo");
        // The temporary stream is flushed and closed at the end of this statement, before any read
        // of the file.
        std::ofstream(path) << text;
    }
    std::string readRaw() const {
        std::stringstream text;
        text << std::ifstream(path).rdbuf();
        return text.str();
    }

    std::filesystem::path folder;
    std::string path;
};

TEST_F(SettingsFileTest, DefaultsWithoutAFile) {
    SettingsStore store;
    store.resetToDefaults("/data/orlo/");
    // With no file, readFile returns false and the values from resetToDefaults stay, so both paths
    // are the given folder with Project appended.
    EXPECT_FALSE(store.readFile(path));
    EXPECT_EQ(store.projectPath, "/data/orlo/Project");
    EXPECT_EQ(store.wavefilePath, "/data/orlo/Project");
    EXPECT_TRUE(store.knobAnimation);
    EXPECT_FALSE(store.parameterLabel);
    EXPECT_EQ(store.colourEffect, 0);
    EXPECT_EQ(store.sampleRate(), 44100u);
    // The duration is the block size over the rate: 32 / 44100 s = 0.7256236 ms, and the inverse
    // block size is 1 / 32 = 0.03125.
    EXPECT_NEAR(store.blockDurationMs(), 0.7256236f, 1e-6f);
    EXPECT_FLOAT_EQ(store.inverseBlockSize(), 0.03125f);
    EXPECT_EQ(store.blockSize(), 32u);
}

TEST_F(SettingsFileTest, ValuesWrittenAtUnloadAreReadAtTheNextLoad) {
    SettingsStore first;
    first.resetToDefaults("/data/orlo/");
    first.projectPath = "/home/me/songs";
    first.wavefilePath = "/home/me/takes";
    first.midiDeviceIn = "USB Keys";
    first.midiDeviceOut = "Out";
    first.soundDeviceOut = "hw:0";
    first.outputDelay = 256;
    first.colourEffect = 3;
    first.background = 2;
    first.knobAnimation = false;
    first.parameterLabel = true;
    // The folder does not exist yet, so writeFile must create it for this to succeed.
    ASSERT_TRUE(first.writeFile(path));

    SettingsStore second;
    second.resetToDefaults("/data/orlo/");
    ASSERT_TRUE(second.readFile(path));
    EXPECT_EQ(second.projectPath, "/home/me/songs");
    EXPECT_EQ(second.wavefilePath, "/home/me/takes");
    EXPECT_EQ(second.midiDeviceIn, "USB Keys");
    EXPECT_EQ(second.midiDeviceOut, "Out");
    EXPECT_EQ(second.soundDeviceOut, "hw:0");
    EXPECT_EQ(second.outputDelay, 256);
    EXPECT_EQ(second.colourEffect, 3);
    EXPECT_EQ(second.background, 2);
    EXPECT_FALSE(second.knobAnimation);
    EXPECT_TRUE(second.parameterLabel);
}

TEST_F(SettingsFileTest, AnyNonZeroFlagReadsTrueAndIsWrittenBackAsOne) {
    writeRaw("[Settings]\nKnobAnimation=5\nParameterLabel=-2\n");
    SettingsStore store;
    // No resetToDefaults here: the flags come only from the file, where 5 and -2 both count as
    // true.
    ASSERT_TRUE(store.readFile(path));
    EXPECT_TRUE(store.knobAnimation);
    EXPECT_TRUE(store.parameterLabel);
    ASSERT_TRUE(store.writeFile(path));
    const std::string text = readRaw();
    EXPECT_NE(text.find("KnobAnimation=1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("ParameterLabel=1\n"), std::string::npos) << text;
}

TEST_F(SettingsFileTest, MalformedValuesKeepTheirDefaults) {
    // There is no [Settings] line, yet the values are still read; lines without a usable key are
    // skipped, "abc" and "12x" are rejected whole so 0 stays, 7 is taken, and the trailing
    // carriage return is dropped from the path.
    writeRaw(
        "garbage line\n=nothing\nUIColorEffect=abc\nUIBackground=7\nDirectXDelay=12x\n"
        "ProjectPath=/p\r\n");
    SettingsStore store;
    store.resetToDefaults("/i/");
    ASSERT_TRUE(store.readFile(path));
    EXPECT_EQ(store.colourEffect, 0);
    EXPECT_EQ(store.background, 7);
    EXPECT_EQ(store.outputDelay, 0);
    EXPECT_EQ(store.projectPath, "/p");
}

TEST_F(SettingsFileTest, UiScaleIsOneOneAndAHalfOrTwo) {
    const struct {
        const char* text;
        float scale;
        const char* written;
    } rows[] = {
        {"1", 1.0f, "1"},    {"1.5", 1.5f, "1.5"}, {"2", 2.0f, "2"}, {"2.0", 2.0f, "2"},
        {"1.25", 1.0f, "1"}, {"3", 1.0f, "1"},     {"0", 1.0f, "1"}, {"-1.5", 1.0f, "1"},
        {"1,5", 1.0f, "1"},  {"1.5x", 1.0f, "1"},  {"", 1.0f, "1"},  {"nan", 1.0f, "1"},
    };
    for (const auto& row : rows) {
        writeRaw(std::string("[Settings]\nUIScale=") + row.text + "\n");
        SettingsStore store;
        // Starting at 2.0 shows that a rejected text resets the scale to 1 rather than keeping the
        // old value; 1.25 is not rounded to a nearby allowed step, and "2.0" is written back as
        // "2".
        store.uiScale = 2.0f;
        ASSERT_TRUE(store.readFile(path));
        EXPECT_EQ(store.uiScale, row.scale) << row.text;
        ASSERT_TRUE(store.writeFile(path));
        EXPECT_NE(readRaw().find(std::string("UIScale=") + row.written + "\n"), std::string::npos)
            << row.text;
    }
}

TEST_F(SettingsFileTest, LongAndMultiLineTextsCannotCorruptTheFile) {
    SettingsStore store;
    store.resetToDefaults("/i/");
    // The embedded newline ends the path at "/a" in the file, so the text after it never becomes a
    // KnobAnimation key, and the flag reads back as the true value written for it.
    store.projectPath = "/a\nKnobAnimation=0";
    store.midiDeviceIn = std::string(200, 'x');
    ASSERT_TRUE(store.writeFile(path));
    SettingsStore again;
    ASSERT_TRUE(again.readFile(path));
    EXPECT_EQ(again.projectPath, "/a");
    EXPECT_TRUE(again.knobAnimation);
    // 200 characters are cut to 63 on the way through the file.
    EXPECT_EQ(again.midiDeviceIn.size(), 63u);
}

TEST_F(SettingsFileTest, UnknownValuesInTheFileSurviveAWrite) {
    // writeFile keeps keys it does not know from the file already there instead of replacing the
    // whole file.
    writeRaw("[Settings]\nSomethingNewer=42\n");
    SettingsStore store;
    ASSERT_TRUE(store.writeFile(path));
    EXPECT_NE(readRaw().find("SomethingNewer=42"), std::string::npos);
}

TEST(SettingsSampleRate, BlockDurationFollowsTheRate) {
    // One store serves every row, so each row starts from the rate the row before left.
    SettingsStore store;
    const struct {
        double hostRate;
        bool accepted;
        unsigned rate;
        float durationMs;
    } rows[] = {
        {48000.0, true, 48000, 0.6666667f},    {96000.9, true, 96000, 0.3333333f},
        {44100.0, true, 44100, 0.7256236f},    {0.0, false, 44100, 0.7256236f},
        {-48000.0, false, 44100, 0.7256236f},  {std::nan(""), false, 44100, 0.7256236f},
        {1.0 / 0.0, false, 44100, 0.7256236f},
    };
    for (const auto& row : rows) {
        // 96000.9 is truncated to 96000, giving 32 / 96000 s = 0.3333333 ms; zero, negative, NaN
        // and infinite rates return false and leave the rate at 44100.
        EXPECT_EQ(store.setSampleRate(row.hostRate), row.accepted) << row.hostRate;
        EXPECT_EQ(store.sampleRate(), row.rate) << row.hostRate;
        EXPECT_NEAR(store.blockDurationMs(), row.durationMs, 1e-6f) << row.hostRate;
    }
}

}  // namespace
}  // namespace orlo
