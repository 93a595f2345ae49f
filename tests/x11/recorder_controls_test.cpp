// The wave recorder's controls in the top bar as a user meets them in a host:
// orlo.so's editor under Xvfb with real clicks, the file question answered by
// a stand-in for the desktop's file chooser (a "zenity" of the test's own
// first on the PATH), and the host's own audio calls. The take holds exactly
// what the host received on outputs 1 and 2, and the time display shows the
// take's length.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/host/wave_file_image.h"
#include "tests/widgets/panel_fixture.h"
#include "tests/x11/open_editor.h"
#include "tests/x11/x11_test.h"

namespace orlo::test {
namespace {

using RecorderControlsTest = X11Test;

// The recorder's controls in every page's top bar.
constexpr int kRecordX = 329, kStopX = 352, kButtonY = 17;
constexpr Rect kTimeField{385, 10, 477, 24};
constexpr int kFrames = 44100;  // one second at the host's rate
constexpr int kBlock = 512;

// A float sample as a 16-bit one: full scale 32767, truncated towards zero,
// clipped beyond full scale.
std::int16_t pcm16(float v) {
    if (!(v == v)) return 0;
    if (v > 1.0f) v = 1.0f;
    if (v < -1.0f) v = -1.0f;
    return static_cast<std::int16_t>(v * 32767.0f);
}

// A file chooser that answers `path` to every question.
void writeChooser(const std::string& folder, const std::string& path) {
    std::filesystem::create_directories(folder);
    const std::string tool = folder + "/zenity";
    std::ofstream(tool) << "#!/bin/sh\nprintf '%s\\n' '" << path << "'\n";
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
}

// The time field as the editor draws it showing `text`.
std::vector<std::uint32_t> timeFieldShowing(const std::string& text) {
    Skin skin;
    DrawingSurface surface{skin};
    EXPECT_TRUE(surface.create(1000, 720));
    ParameterTable parameters;
    RecordingModel model;
    model.texts[{54, 0}] = text;
    CollectingTarget target;
    StandardWidgetFactory factory;
    WidgetPanel panel{{surface, skin, parameters, model, target, factory}};
    panel.build(
        {record("BKGD", {0, 0, 1000, 720}, -1, 0), record("BIFL", kTimeField, 0, 2, 54, 0)});
    panel.showPage(0);
    std::vector<std::uint32_t> pixels;
    for (int y = kTimeField.top; y < kTimeField.bottom; ++y) {
        for (int x = kTimeField.left; x < kTimeField.right; ++x) {
            pixels.push_back(surface.backBuffer().rgbAt(x, y));
        }
    }
    return pixels;
}

std::vector<std::uint32_t> timeFieldOf(const RgbImage& picture) {
    std::vector<std::uint32_t> pixels;
    for (int y = kTimeField.top; y < kTimeField.bottom; ++y) {
        for (int x = kTimeField.left; x < kTimeField.right; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * picture.width + x) * 3;
            pixels.push_back(static_cast<std::uint32_t>(picture.rgb[i]) << 16 |
                             static_cast<std::uint32_t>(picture.rgb[i + 1]) << 8 |
                             picture.rgb[i + 2]);
        }
    }
    return pixels;
}

TEST_F(RecorderControlsTest, RecordPlayStopWritesWhatTheHostReceivedAndShowsTheTakesTime) {
    OpenEditor editor;
    const std::string take = editor.file("take.wav");
    writeChooser(editor.file("bin"), take);
    const char* path = std::getenv("PATH");
    // Set before the plug-in loads: it looks for the chooser on the PATH then.
    ScopedEnvironment chooser("PATH", editor.file("bin") + ":" + (path ? path : "/usr/bin:/bin"));
    editor.load();

    const MidiNote note(60, 110);
    editor.host.process(note.events, kBlock);  // before the take

    editor.click(kRecordX, kButtonY);
    editor.window.movePointer(700, 400);  // off the fields, which light up under it
    std::vector<float> heard;             // left and right interleaved
    for (int frames = 0, call = 0; frames < kFrames; ++call) {
        const int length = std::min(kBlock, kFrames - frames);
        editor.host.process(vst2::VstEvents{}, length);
        for (int f = 0; f < length; ++f) {
            heard.push_back(editor.host.output(0)[f]);
            heard.push_back(editor.host.output(1)[f]);
        }
        frames += length;
        // The recorder's writer empties its ring every 10 ms; the host here
        // renders far faster than real time.
        if (call % 8 == 7) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    editor.idleFor(40);
    EXPECT_EQ(timeFieldOf(editor.picture()), timeFieldShowing("00:00:01.000"))
        << "the time display shows one second";

    editor.click(kStopX, kButtonY);
    editor.host.process(vst2::VstEvents{}, kBlock);  // after the take
    const WaveFileImage image = WaveFileImage::read(take);
    ASSERT_TRUE(image.wholeAndCanonical());
    EXPECT_EQ(image.rate(), 44100u);
    EXPECT_EQ(image.bytesPerSecond(), 4u * 44100);
    EXPECT_EQ(image.blockAlign(), 4u);
    ASSERT_EQ(image.framesInFile(), static_cast<std::size_t>(kFrames));
    std::size_t loud = 0;
    for (std::size_t n = 0; n < heard.size(); ++n) {
        ASSERT_EQ(image.sample(n), pcm16(heard[n])) << "sample " << n;
        if (std::abs(image.sample(n)) > 30) ++loud;
    }
    EXPECT_GT(loud, heard.size() / 10) << "the note is heard in the take";
    // Between takes the display names the file.
    editor.idleFor(60);
    EXPECT_EQ(timeFieldOf(editor.picture()), timeFieldShowing("take.wav"));
}

}  // namespace
}  // namespace orlo::test
