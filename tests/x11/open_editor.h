// The plug-in loaded through its VST 2 entry with settings and install
// folders of its own, its editor open in a host window, and real X input
// sent through XTEST, for the editor tests under Xvfb.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/tools/tool_test_files.h"
#include "tests/x11/xvfb_server.h"
#include "tools/editor_host/host_window.h"
#include "tools/render/plugin_host.h"

namespace orlo::test {

using editorhost::HostWindow;
using editorhost::RgbImage;

// The plug-in with settings and install folders of its own, and its editor
// open in a host window.
class OpenEditor {
  public:
    OpenEditor()
        : config_("XDG_CONFIG_HOME", folder_.file("config")),
          home_("ORLO_HOME", folder_.file("home")) {
        std::filesystem::create_directories(folder_.file("home"));
    }
    ~OpenEditor() { unload(); }

    void load() {
        host.load(ORLO_PLUGIN_FILE);
        loaded_ = true;
        open();
    }
    void open() {
        ASSERT_EQ(host.dispatch(vst2::effEditOpen, 0, 0,
                                reinterpret_cast<void*>(static_cast<std::uintptr_t>(window.id()))),
                  1);
        idleFor(100);
        // A click gives the editor the keyboard focus, as in a host; the
        // background's middle does nothing else.
        click(500, 360);
    }
    void close() { host.dispatch(vst2::effEditClose); }
    void unload() {
        if (!loaded_) return;
        close();
        host.close();
        loaded_ = false;
    }

    // The host's user-interface loop: an idle every 20 ms.
    void idleFor(int milliseconds) {
        for (int waited = 0; waited <= milliseconds; waited += 20) {
            host.dispatch(vst2::effEditIdle);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    RgbImage picture() {
        idleFor(60);
        return window.capture(window.children().at(0));
    }
    void key(const std::string& name) {
        window.tapKey(name);
        idleFor(60);
    }
    void click(int x, int y, int button = 1) {
        window.movePointer(x, y);
        window.pressButton(button, true);
        idleFor(40);
        window.pressButton(button, false);
        idleFor(60);
    }
    std::string file(const std::string& name) const { return folder_.file(name); }

    render::PluginHost host{44100.0, 512};
    HostWindow window{1000, 720, "host"};

  private:
    render::testing::ScratchFolder folder_;
    ScopedEnvironment config_;
    ScopedEnvironment home_;
    bool loaded_ = false;
};

inline int differingPixels(const RgbImage& a, const RgbImage& b) {
    int count = 0;
    for (std::size_t i = 0; i + 2 < a.rgb.size() && i + 2 < b.rgb.size(); i += 3) {
        if (a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2])
            ++count;
    }
    return count;
}

// A MIDI note on (velocity > 0) or off for channel 1, ready to pass to the
// host's process call.
struct MidiNote {
    explicit MidiNote(int note, int velocity) {
        event.type = vst2::kVstMidiType;
        event.byteSize = sizeof event;
        event.midiData[0] = static_cast<char>(velocity > 0 ? 0x90 : 0x80);
        event.midiData[1] = static_cast<char>(note);
        event.midiData[2] = static_cast<char>(velocity);
        events.numEvents = 1;
        events.events[0] = reinterpret_cast<vst2::VstEvent*>(&event);
    }
    MidiNote(const MidiNote&) = delete;  // events points into this object
    MidiNote& operator=(const MidiNote&) = delete;
    vst2::VstMidiEvent event{};
    vst2::VstEvents events{};
};

// Pixels that differ inside one rectangle of two pictures.
inline int differingPixelsIn(const RgbImage& a, const RgbImage& b, int left, int top, int right,
                             int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 3;
            if (a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] ||
                a.rgb[i + 2] != b.rgb[i + 2])
                ++count;
        }
    }
    return count;
}

}  // namespace orlo::test
