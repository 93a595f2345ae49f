// The plug-in's editor as a host opens it: orlo.so loaded through its VST 2
// entry, the editor opened with effEditOpen on a host window, idled, closed
// and reopened; without a display it stays closed and the plug-in plays on.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "tests/tools/tool_test_files.h"
#include "tests/x11/open_editor.h"
#include "tests/x11/x11_test.h"
#include "tools/editor_host/editor_session.h"
#include "tools/editor_host/host_window.h"
#include "tools/render/plugin_host.h"

namespace orlo::test {
namespace {

using editorhost::HostWindow;
using render::PluginHost;

// The plug-in with a settings file of its own: settings are read when the
// library loads, so each load sees the "UIScale" it was given.
class LoadedPlugin {
  public:
    // The settings file is written before host.load because settings are read when the library
    // loads. Without a uiScale no file is written, so the default scale applies.
    explicit LoadedPlugin(const std::optional<std::string>& uiScale = std::nullopt)
        : config_("XDG_CONFIG_HOME", folder_.file("config")) {
        if (uiScale) {
            // This path lies under the scratch config folder that XDG_CONFIG_HOME points to while
            // this object lives.
            const std::filesystem::path settings = folder_.file("config/palnor-orlo/settings.ini");
            std::filesystem::create_directories(settings.parent_path());
            std::ofstream(settings) << "[Settings]\nUIScale=" << *uiScale << "\n";
        }
        host.load(ORLO_PLUGIN_FILE);
    }
    ~LoadedPlugin() { host.close(); }

    std::pair<int, int> editorSize() {
        vst2::ERect* rect = nullptr;
        // The plug-in answers by filling a pointer to its own rectangle. If that pointer stays
        // null, the size is 0 by 0, so the size checks fail instead of crashing.
        EXPECT_EQ(host.dispatch(vst2::effEditGetRect, 0, 0, &rect), 1);
        if (rect == nullptr) return {0, 0};
        return {rect->right - rect->left, rect->bottom - rect->top};
    }
    intptr_t open(const HostWindow& parent) {
        // The host window's X id travels through the pointer argument, the way a VST 2 host hands
        // over its parent window.
        return host.dispatch(vst2::effEditOpen, 0, 0,
                             reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent.id())));
    }
    void idle() { host.dispatch(vst2::effEditIdle); }
    void close() { host.dispatch(vst2::effEditClose); }

    // Plays a note for a few blocks; answers the loudest sample of outputs 1 and 2.
    float playNote() {
        const MidiNote note(60, 100);
        const vst2::VstEvents none{};
        float peak = 0.0f;
        for (int block = 0; block < 20; ++block) {
            // Only the first block carries the note; later blocks pass an empty event list. Twenty
            // blocks of 512 frames at 44100 Hz cover about 0.23 s.
            host.process(block == 0 ? note.events : none, 512);
            for (int channel = 0; channel < 2; ++channel) {
                for (int frame = 0; frame < 512; ++frame) {
                    peak = std::max(peak, std::abs(host.output(channel)[frame]));
                }
            }
        }
        return peak;
    }

    PluginHost host{44100.0, 512};

  private:
    // folder_ is declared before config_ so it is built first and config_'s initializer can use
    // its path.
    render::testing::ScratchFolder folder_;
    ScopedEnvironment config_;
};

using PluginEditorTest = X11Test;

TEST_F(PluginEditorTest, OpensInTheHostWindowAtTheScaledSizeAndShowsAPicture) {
    struct Case {
        std::optional<std::string> uiScale;
        int width;
        int height;
    };
    // The expected sizes are 1000 by 720 times UIScale, e.g. 1.5 gives 1500 by 1080.
    const Case cases[] = {{std::nullopt, 1000, 720}, {"1.5", 1500, 1080}, {"2", 2000, 1440}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uiScale.value_or("default"));
        LoadedPlugin plugin(c.uiScale);
        const auto [width, height] = plugin.editorSize();
        ASSERT_EQ(width, c.width);
        ASSERT_EQ(height, c.height);
        HostWindow parent(width, height, "host");
        ASSERT_EQ(plugin.open(parent), 1);
        const auto children = parent.children();
        ASSERT_EQ(children.size(), 1u);
        EXPECT_EQ(parent.sizeOf(children[0]), std::make_pair(width, height));
        plugin.idle();
        // More than 16 colours shows that the editor drew a picture, not a flat fill.
        EXPECT_GT(parent.capture(children[0]).colourCount(), 16u);
        plugin.close();
        EXPECT_TRUE(parent.children().empty());
    }
}

TEST_F(PluginEditorTest, WithoutADisplayTheEditorStaysClosedAndTheNotesPlay) {
    // Both an unset DISPLAY and one naming a display the test expects no server on must be
    // handled.
    const std::optional<std::string> displays[] = {std::nullopt, ":4321"};
    for (const std::optional<std::string>& display : displays) {
        SCOPED_TRACE(display.value_or("no DISPLAY"));
        ScopedEnvironment environment("DISPLAY", display);
        LoadedPlugin plugin;
        const int sockets = editorhost::openSocketCount();
        // Open must answer 0, and idle and close after that failed open must leave the socket
        // count as it was.
        EXPECT_EQ(plugin.host.dispatch(vst2::effEditOpen, 0, 0, reinterpret_cast<void*>(0x400001)),
                  0);
        plugin.idle();
        plugin.close();
        EXPECT_EQ(editorhost::openSocketCount(), sockets);
        EXPECT_GT(plugin.playNote(), 1e-4f);
    }
}

TEST_F(PluginEditorTest, OpenAndCloseTwoHundredTimesLeavesNoWindowAndNoConnection) {
    LoadedPlugin plugin;
    HostWindow parent(1000, 720, "host");
    const int sockets = editorhost::openSocketCount();
    // Two hundred cycles make a leak of one window or one X connection per cycle show up in the
    // counts after the loop.
    for (int cycle = 0; cycle < 200; ++cycle) {
        ASSERT_EQ(plugin.open(parent), 1) << cycle;
        plugin.idle();
        plugin.close();
    }
    EXPECT_TRUE(parent.children().empty());
    EXPECT_EQ(editorhost::openSocketCount(), sockets);

    // Hosts also close what they never opened and open twice without closing.
    plugin.close();
    // A second open without a close still leaves one child and one extra connection. A single
    // close then removes both, and the second close changes nothing.
    ASSERT_EQ(plugin.open(parent), 1);
    ASSERT_EQ(plugin.open(parent), 1);
    EXPECT_EQ(parent.children().size(), 1u);
    EXPECT_EQ(editorhost::openSocketCount(), sockets + 1);
    plugin.close();
    plugin.close();
    EXPECT_TRUE(parent.children().empty());
    EXPECT_EQ(editorhost::openSocketCount(), sockets);
}

TEST_F(PluginEditorTest, AHostThatDestroysItsWindowFirstCanStillIdleCloseAndReopen) {
    LoadedPlugin plugin;
    auto parent = std::make_unique<HostWindow>(1000, 720, "host");
    ASSERT_EQ(plugin.open(*parent), 1);
    // The parent is destroyed while the editor is open. Idle and close must still return, and a
    // later open into a new window must work and leave the audio playing.
    parent.reset();
    plugin.idle();
    plugin.idle();
    plugin.close();
    HostWindow second(1000, 720, "host");
    ASSERT_EQ(plugin.open(second), 1);
    EXPECT_EQ(second.children().size(), 1u);
    plugin.close();
    EXPECT_GT(plugin.playNote(), 1e-4f);
}

}  // namespace
}  // namespace orlo::test
