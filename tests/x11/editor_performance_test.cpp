// The on-screen keyboard and the envelope and spectrum editors in the real
// plug-in: orlo.so loaded through its VST 2 entry, its editor open in a host
// window, input sent through XTEST, and the host as the judge: the audio it
// renders, the parameters it reads and the automation it is told of.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/tools/tool_test_files.h"
#include "tests/x11/layout_places.h"
#include "tests/x11/open_editor.h"
#include "tests/x11/x11_test.h"
#include "tools/editor_host/host_window.h"
#include "tools/render/plugin_host.h"

namespace orlo::test {
namespace {

using editorhost::HostWindow;
using editorhost::RgbImage;

constexpr int kBlock = 512;
constexpr double kRate = 44100.0;
// The keyboard of page 0 and the editors of page 1 in the built-in layout.
constexpr int kKeyboardLeft = 207;
constexpr int kKeyboardTop = 578;
constexpr int kEnvelopeAttack = 186;  // envelope 1: parameters 186..189
const int kEnvelopeLeft = placeInLayout(1, kEnvelopeAttack).left;
const int kEnvelopeTop = placeInLayout(1, kEnvelopeAttack).top;
constexpr int kSpectrumA = 768;
const int kSpectrumLeft = placeInLayout(1, kSpectrumA).left;
const int kSpectrumTop = placeInLayout(1, kSpectrumA).top;

// A played note's frequency in hertz; the C of the keyboard's octave 0..4
// lies 5 pixels into it, below the black keys.
double pitchOf(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}
int keyX(int note) {
    return kKeyboardLeft + (note - 36) / 12 * 149 + 5;
}

// The fundamental frequency of a stretch of samples, from its
// autocorrelation: past the first zero of the autocorrelation, the shortest
// lag whose correlation comes within 10 % of the strongest one (so rich
// sounds are not taken an octave low or high).
double fundamentalOf(const std::vector<float>& samples) {
    const std::size_t n = samples.size();
    double mean = 0.0;
    for (float v : samples) mean += v;
    mean /= static_cast<double>(n);
    const auto correlation = [&](std::size_t lag) {
        double sum = 0.0;
        for (std::size_t i = 0; i + lag < n; ++i)
            sum += (samples[i] - mean) * (samples[i + lag] - mean);
        return sum / static_cast<double>(n - lag);
    };
    const std::size_t shortest = static_cast<std::size_t>(kRate / 4000.0);
    const std::size_t longest = std::min(n / 2, static_cast<std::size_t>(kRate / 30.0));
    std::vector<double> r(longest + 2, 0.0);
    for (std::size_t lag = 1; lag <= longest + 1; ++lag) r[lag] = correlation(lag);
    std::size_t start = shortest;
    while (start < longest && r[start] > 0.0) ++start;
    double strongest = 0.0;
    for (std::size_t lag = start; lag <= longest; ++lag) strongest = std::max(strongest, r[lag]);
    if (strongest <= 0.0) return 0.0;
    std::size_t lag = start;
    while (lag < longest && r[lag] < 0.9 * strongest) ++lag;
    while (lag < longest && r[lag + 1] > r[lag]) ++lag;
    // A parabola through the peak and its neighbours places it between samples.
    const double a = r[lag - 1], b = r[lag], c = r[lag + 1];
    const double denominator = a - 2.0 * b + c;
    const double shift = denominator != 0.0 ? 0.5 * (a - c) / denominator : 0.0;
    return kRate / (static_cast<double>(lag) + shift);
}

// The plug-in with folders of its own and its editor open in a host window;
// the test plays both the user (pointer and keys) and the host (idle every
// 20 ms, audio blocks).
class EditorInHost {
  public:
    EditorInHost()
        : config_("XDG_CONFIG_HOME", folder_.file("config")),
          home_("ORLO_HOME", folder_.file("home")) {
        std::filesystem::create_directories(folder_.file("home"));
        host.load(ORLO_PLUGIN_FILE);
        const auto parent = static_cast<std::uintptr_t>(window.id());
        opened_ = host.dispatch(vst2::effEditOpen, 0, 0, reinterpret_cast<void*>(parent)) == 1;
        idle(5);
    }
    ~EditorInHost() {
        if (closeEditorFirst) host.dispatch(vst2::effEditClose);
        host.close();
        window.pressButton(1, false);  // a test may end with the button held
    }
    bool opened() const { return opened_; }
    // Whether the host closes the editor before the plug-in (most do).
    bool closeEditorFirst = true;

    // `count` idle steps 20 ms apart.
    void idle(int count) {
        for (int i = 0; i < count; ++i) {
            host.dispatch(vst2::effEditIdle);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // Renders `blocks` audio blocks (with `events` in the first) and keeps
    // output 1.
    std::vector<float> render(int blocks, const vst2::VstEvents& events = {}) {
        std::vector<float> samples;
        for (int block = 0; block < blocks; ++block) {
            host.process(block == 0 ? events : vst2::VstEvents{}, kBlock);
            samples.insert(samples.end(), host.output(0), host.output(0) + kBlock);
        }
        return samples;
    }
    void press(int x, int y, int button = 1) {
        window.movePointer(x, y);
        window.pressButton(button, true);
        idle(2);
    }
    void moveTo(int x, int y) {
        window.movePointer(x, y);
        idle(2);
    }
    void release(int button = 1) {
        window.pressButton(button, false);
        idle(2);
    }
    // Page 1 through its tab at the right edge (which also gives the editor
    // the keyboard focus, as a click does in a host).
    void showSynthesisPage() {
        press(987, 160);
        release();
    }
    void key(const std::string& name) {
        window.tapKey(name);
        idle(3);
    }
    RgbImage picture() { return window.capture(window.children().at(0)); }

    render::PluginHost host{kRate, kBlock};
    HostWindow window{1000, 720, "host"};

  private:
    render::testing::ScratchFolder folder_;
    ScopedEnvironment config_;
    ScopedEnvironment home_;
    bool opened_ = false;
};

float peak(const std::vector<float>& samples) {
    float loudest = 0.0f;
    for (float s : samples) loudest = std::max(loudest, std::abs(s));
    return loudest;
}

using EditorPerformanceTest = X11Test;

TEST_F(EditorPerformanceTest, AKeyboardPressPlaysThatKeysPitchAndADragGlidesToTheNext) {
    EditorInHost editor;
    ASSERT_TRUE(editor.opened());
    EXPECT_LT(peak(editor.render(10)), 1e-4f);  // silence before

    struct Case {
        int note;
    };
    for (const Case c : {Case{48}, Case{60}, Case{72}}) {
        SCOPED_TRACE(c.note);
        // The same key played by MIDI is the reference for what the voice
        // does with a pitch; the keyboard must give the same frequency.
        MidiNote on(c.note, 127);
        editor.render(2, on.events);
        const double midiRate = fundamentalOf(editor.render(40));
        MidiNote off(c.note, 0);
        editor.render(60, off.events);

        editor.press(keyX(c.note), kKeyboardTop + 100);
        const std::vector<float> held = editor.render(42);
        EXPECT_GT(peak(held), 1e-3f);
        const double rate = fundamentalOf({held.begin() + 2 * kBlock, held.end()});
        EXPECT_NEAR(rate, midiRate, midiRate * 0.03);
        EXPECT_NEAR(midiRate, pitchOf(c.note), pitchOf(c.note) * 0.1);
        editor.release();
        editor.render(60);
        EXPECT_LT(peak(editor.render(4)), 1e-3f);  // released
    }

    // Press C3, drag to C4: the pitch follows the pointer.
    editor.press(keyX(48), kKeyboardTop + 100);
    editor.render(10);
    editor.moveTo(keyX(60), kKeyboardTop + 100);
    editor.render(30);
    const double glided = fundamentalOf(editor.render(40));
    EXPECT_NEAR(glided, pitchOf(60), pitchOf(60) * 0.1);
    editor.release();
}

TEST_F(EditorPerformanceTest, AHostThatClosesThePlugInWhileAKeyIsPressedCanStillDoSo) {
    // The keyboard releases its note as the editor goes; the plug-in must
    // still be whole then (the sanitizer builds watch this).
    EditorInHost editor;
    ASSERT_TRUE(editor.opened());
    editor.press(keyX(60), kKeyboardTop + 100);
    EXPECT_GT(peak(editor.render(20)), 1e-3f);
    editor.closeEditorFirst = false;
}

TEST_F(EditorPerformanceTest, AKeyHeldByMidiShowsPressedAtTheNextIdle) {
    EditorInHost editor;
    ASSERT_TRUE(editor.opened());
    const RgbImage before = editor.picture();
    MidiNote on(64, 100);
    editor.render(1, on.events);
    editor.idle(1);  // one idle: what the 50 ms timer gives at least
    const RgbImage held = editor.picture();
    const int keyLeft = kKeyboardLeft + 2 * 149 + 42;  // the E of the third octave
    EXPECT_GT(differingPixelsIn(before, held, keyLeft, kKeyboardTop + 80, keyLeft + 19,
                                kKeyboardTop + 118),
              500);
    // The other keys stay up (the part's activity lights elsewhere may change).
    EXPECT_EQ(differingPixelsIn(before, held, kKeyboardLeft, kKeyboardTop, keyLeft - 1,
                                kKeyboardTop + 120),
              0);
    EXPECT_EQ(differingPixelsIn(before, held, keyLeft + 21, kKeyboardTop, kKeyboardLeft + 747,
                                kKeyboardTop + 120),
              0);

    MidiNote off(64, 0);
    editor.render(1, off.events);
    editor.idle(1);
    EXPECT_EQ(differingPixelsIn(before, editor.picture(), kKeyboardLeft, kKeyboardTop,
                                kKeyboardLeft + 747, kKeyboardTop + 120),
              0);
}

TEST_F(EditorPerformanceTest, DraggingTheSustainOfAnEnvelopeChangesOnlyTheSustain) {
    EditorInHost editor;
    ASSERT_TRUE(editor.opened());
    editor.showSynthesisPage();
    editor.host.clearAutomatedChanges();
    // Inner rectangle 180 x 54 from (686, 84); the sustain runs from 2.05
    // units (119 pixels) leftwards to the decay's end.
    const int innerLeft = kEnvelopeLeft + 4;
    const int innerTop = kEnvelopeTop + 4;
    editor.press(innerLeft + 118, innerTop + 27);
    editor.moveTo(innerLeft + 60, innerTop + 10);
    editor.moveTo(innerLeft + 170, innerTop + 54);
    editor.release();
    ASSERT_FALSE(editor.host.automatedChanges().empty());
    for (const auto& change : editor.host.automatedChanges()) {
        EXPECT_EQ(change.index, kEnvelopeAttack + 2);
    }
    EXPECT_EQ(editor.host.parameter(kEnvelopeAttack + 2), 0.0f);
}

TEST_F(EditorPerformanceTest, AFastSpectrumStrokeSetsEveryPartialAndMakePeaksSetsTheEvenOnes) {
    EditorInHost editor;
    ASSERT_TRUE(editor.opened());
    editor.showSynthesisPage();
    const int innerLeft = kSpectrumLeft + 4;
    const int innerTop = kSpectrumTop + 4;
    // One step from partial 10 at level 27 to partial 90 at level 107.
    editor.press(innerLeft + 40, innerTop + 100);
    editor.moveTo(innerLeft + 360, innerTop + 20);
    editor.release();
    for (int k = 10; k <= 90; ++k) {
        const float expected = static_cast<float>(27 + (k - 10)) / 127.0f;
        EXPECT_NEAR(editor.host.parameter(kSpectrumA + k), expected, 0.5f / 127.0f) << k;
    }

    const float odd = editor.host.parameter(kSpectrumA + 3);
    editor.press(kSpectrumLeft + 200, kSpectrumTop + 60, 3);
    editor.release(3);
    // "Copy spectrum", "Paste spectrum", then below the separator "Make peaks".
    for (const char* name : {"Down", "Down", "Return"}) editor.key(name);
    for (int k = 0; k < 128; k += 2) EXPECT_EQ(editor.host.parameter(kSpectrumA + k), 1.0f) << k;
    EXPECT_EQ(editor.host.parameter(kSpectrumA + 3), odd);
}

}  // namespace
}  // namespace orlo::test
