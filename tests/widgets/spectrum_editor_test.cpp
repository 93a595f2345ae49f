// The spectrum editor: a press sets the partial under it, strokes fill every
// partial they cross, Shift and Ctrl decide even partials, every change ends
// with the last partial written again (the oscillator's rebuild), the
// right-click menu's copy, paste, peaks and notches, and the two spectra
// drawn in the active and the other colour.
#include "widgets/spectrum_editor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "panel_fixture.h"
#include "params/menu_id.h"

namespace orlo::test {
namespace {

constexpr int kLeft = 200;
constexpr int kTop = 300;
constexpr int kInnerLeft = kLeft + 4;
constexpr int kInnerTop = kTop + 4;
constexpr int kA = 768;
constexpr int kB = 896;
constexpr int kEnter = 13;
constexpr int kDown = 0x28;

class SpectrumTest : public PanelTest {
  protected:
    void SetUp() override {
        PanelTest::SetUp();
        build({record("BKGD", {0, 0, 1000, 720}, -1, 0),
               record("WEDT", {kLeft, kTop, kLeft + 521, kTop + 134}, 0, 2, 0, kA)});
        panel.showPage(0);
        editor = dynamic_cast<SpectrumEditor*>(panel.findBound(0, kA));
        ASSERT_NE(editor, nullptr);
    }
    // Every partial of both spectra to `level` (0..127); forgets the writes.
    void fill(int level) {
        for (int id = kA; id < kA + 256; ++id) model.values[{0, id}] = level / 127.0f;
        model.sets.clear();
    }
    int level(int id) { return static_cast<int>(model.values[{0, id}] * 127.0f + 0.1f); }
    // Written parameters in order.
    std::vector<int> writes() const {
        std::vector<int> ids;
        for (const auto& [type, index] : model.sets) {
            EXPECT_EQ(type, 0);
            ids.push_back(index);
        }
        return ids;
    }
    void press(int dx, int dy, int flags = 0) {
        panel.mouseDown(mouse_flag::kLeft | flags, kInnerLeft + dx, kInnerTop + dy);
    }
    void drag(int dx, int dy, int flags = 0) {
        panel.mouseMove(mouse_flag::kLeft | flags, kInnerLeft + dx, kInnerTop + dy);
    }
    void release(int dx, int dy) { panel.mouseUp(0, kInnerLeft + dx, kInnerTop + dy); }
    // Right-click the editor and choose the menu row `downs` steps below the first.
    void choose(int downs) {
        panel.rightClick(0, kLeft + 100, kTop + 50);
        ASSERT_EQ(panel.openMenuId(), MenuId::SpectrumEditor);
        for (int i = 0; i < downs; ++i) panel.key(kDown, 0, 0);
        panel.key(kEnter, 0, 0);
        ASSERT_FALSE(panel.menuOpen());
    }

    SpectrumEditor* editor = nullptr;
};

TEST_F(SpectrumTest, APressSetsThePartialUnderItOnTheActiveSpectrum) {
    struct Case {
        int spectrum;  // active
        int dx, dy, flags;
        int id, level;
    };
    const Case cases[] = {
        {0, 40, 27, 0, kA + 10, 100},
        {0, 43, 27, 0, kA + 10, 100},  // four pixels a partial
        {0, 44, 0, 0, kA + 11, 127},
        {0, 0, 127, 0, kA + 0, 0},
        {0, 514, -3, 0, kA + 127, 127},  // both limited, in the frame
        {0, -3, 129, 0, kA + 0, 0},
        {1, 40, 27, 0, kB + 10, 100},
        {0, 40, 27, mouse_flag::kShift, kA + 10, 127},  // even: full
        {0, 40, 27, mouse_flag::kControl, kA + 10, 0},  // even: silent
        {0, 44, 27, mouse_flag::kShift, kA + 11, 100},  // odd: as drawn
        {1, 44, 27, mouse_flag::kControl, kB + 11, 100},
    };
    for (const Case& c : cases) {
        parameters.setActiveSpectrum(c.spectrum);
        fill(50);
        press(c.dx, c.dy, c.flags);
        release(c.dx, c.dy);
        const int last = c.spectrum == 0 ? kA + 127 : kB + 127;
        EXPECT_EQ(writes(), (std::vector<int>{c.id, last})) << c.dx << ", " << c.dy;
        EXPECT_EQ(level(c.id), c.level) << c.dx << ", " << c.dy;
    }
    parameters.setActiveSpectrum(2);  // no such spectrum: B stays active
    EXPECT_EQ(editor->activeBase(), kB);
}

TEST_F(SpectrumTest, AFastStrokeSetsEveryPartialItCrossesOnAStraightLine) {
    fill(50);
    press(0, 127);  // partial 0 at level 0
    drag(400, 27);  // partial 100 at level 100 in one step
    std::map<int, int> count;
    for (int id : writes()) ++count[id];
    for (int k = 0; k <= 100; ++k) {
        EXPECT_EQ(count[kA + k], 1) << k;
        EXPECT_EQ(level(kA + k), k) << k;
    }
    EXPECT_EQ(level(kA + 101), 50);
    EXPECT_EQ(writes().back(), kA + 127);  // then the rebuild

    // Back again, fast: from partial 100 down to 60, levels 100 down to 20.
    model.sets.clear();
    drag(240, 107);
    count.clear();
    for (int id : writes()) ++count[id];
    for (int k = 60; k < 100; ++k) {
        EXPECT_EQ(count[kA + k], 1) << k;
        EXPECT_EQ(level(kA + k), 20 + 2 * (k - 60)) << k;
    }
    EXPECT_EQ(count[kA + 100], 0);  // the previous point keeps its level
    EXPECT_EQ(level(kA + 100), 100);
    EXPECT_EQ(level(kA + 59), 59);

    // A step within one partial sets just that partial.
    model.sets.clear();
    drag(242, 7);
    EXPECT_EQ(writes(), (std::vector<int>{kA + 60, kA + 127}));
    EXPECT_EQ(level(kA + 60), 120);
    release(242, 7);
}

TEST_F(SpectrumTest, ShiftAndCtrlStrokesDecideOnlyTheEvenPartials) {
    fill(50);
    press(0, 67, mouse_flag::kShift);  // level 60
    drag(40, 67, mouse_flag::kShift);
    for (int k = 0; k <= 10; ++k) {
        EXPECT_EQ(level(kA + k), k % 2 == 0 ? 127 : 60) << k;
    }
    release(40, 67);
    press(0, 67, mouse_flag::kControl);
    drag(40, 67, mouse_flag::kControl);
    for (int k = 0; k <= 10; ++k) {
        EXPECT_EQ(level(kA + k), k % 2 == 0 ? 0 : 60) << k;
    }
    release(40, 67);
}

TEST_F(SpectrumTest, PeaksAndNotchesChangeOnlyTheEvenPartials) {
    for (int k = 0; k < 256; ++k) model.values[{0, kA + k}] = static_cast<float>(k % 97) / 127.0f;
    model.sets.clear();
    choose(2);  // "Make peaks", below the separator
    for (int k = 0; k < 128; ++k) {
        EXPECT_EQ(level(kA + k), k % 2 == 0 ? 127 : k % 97) << k;
        EXPECT_EQ(level(kB + k), (128 + k) % 97) << k;  // the other spectrum stays
    }
    EXPECT_EQ(writes().back(), kA + 127);
    choose(3);  // "Make notches"
    for (int k = 0; k < 128; ++k) {
        EXPECT_EQ(level(kA + k), k % 2 == 0 ? 0 : k % 97) << k;
    }
    EXPECT_EQ(writes().back(), kA + 127);
}

TEST_F(SpectrumTest, CopyAndPasteCarryASpectrumAcrossAndPasteBeforeCopyWritesZeros) {
    for (int k = 0; k < 256; ++k) model.values[{0, kA + k}] = static_cast<float>(k / 2) / 127.0f;
    parameters.setActiveSpectrum(1);
    choose(1);  // "Paste spectrum" before any copy
    for (int k = 0; k < 128; ++k) EXPECT_EQ(level(kB + k), 0) << k;
    EXPECT_EQ(writes().back(), kB + 127);

    parameters.setActiveSpectrum(0);
    model.sets.clear();
    choose(0);  // "Copy spectrum" writes nothing
    EXPECT_TRUE(writes().empty());
    parameters.setActiveSpectrum(1);
    choose(1);
    for (int k = 0; k < 128; ++k) EXPECT_EQ(level(kB + k), k / 2) << k;
    EXPECT_EQ(writes().back(), kB + 127);
}

TEST_F(SpectrumTest, TheActiveSpectrumIsDrawnDarkAndTheOtherGrey) {
    for (int k = 0; k < 128; ++k) {
        model.values[{0, kA + k}] = 100 / 127.0f;
        model.values[{0, kB + k}] = 20 / 127.0f;
    }
    const SkinBitmap& back = surface.backBuffer();
    const auto dark = [](std::uint32_t c) {
        return (c >> 16 & 0xFF) < 80 && (c >> 8 & 0xFF) < 80 && (c & 0xFF) < 60;
    };
    const auto grey = [](std::uint32_t c) {
        const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
        return r > 140 && r < 180 && g > 140 && g < 180 && b > 140 && b < 180;
    };
    const int x = kInnerLeft + 4 * 50 + 2;
    const int yA = kInnerTop + 27;
    const int yB = kInnerTop + 107;
    panel.redrawAll();
    EXPECT_TRUE(dark(back.rgbAt(x, yA))) << std::hex << back.rgbAt(x, yA);
    EXPECT_TRUE(grey(back.rgbAt(x, yB))) << std::hex << back.rgbAt(x, yB);
    parameters.setActiveSpectrum(1);
    panel.redrawAll();
    EXPECT_TRUE(grey(back.rgbAt(x, yA))) << std::hex << back.rgbAt(x, yA);
    EXPECT_TRUE(dark(back.rgbAt(x, yB))) << std::hex << back.rgbAt(x, yB);
}

}  // namespace
}  // namespace orlo::test

namespace orlo::test {
namespace {

TEST_F(SpectrumTest, APartialOrTheActiveSpectrumChangedElsewhereIsRedrawnAtTheNextTick) {
    fill(0);
    panel.redrawAll();
    panel.idle();
    const int shown = target.count;
    panel.idle();
    EXPECT_EQ(target.count, shown);  // nothing changed: no redraw

    const int x = kInnerLeft + 4 * 100;
    const std::uint32_t before = surface.backBuffer().rgbAt(x, kInnerTop + 27);
    model.values[{0, kB + 100}] = 100 / 127.0f;  // host automation of one partial of B
    panel.idle();
    EXPECT_GT(target.count, shown);
    const std::uint32_t grey = surface.backBuffer().rgbAt(x, kInnerTop + 27);
    EXPECT_NE(grey, before);

    parameters.setActiveSpectrum(1);  // a wave button
    panel.idle();
    EXPECT_NE(surface.backBuffer().rgbAt(x, kInnerTop + 27), grey);
}

}  // namespace
}  // namespace orlo::test
