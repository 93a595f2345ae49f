// The four 8D pads on the keyboard page: which pad a point belongs to, the
// values at the diamond's vertices and in its dead zone, drags that stay with
// their pad, Ctrl moving all four, the marker following values set elsewhere,
// and the MIDI learn menu of each pad's outer quarter.
#include <gtest/gtest.h>

#include <cmath>

#include "panel_fixture.h"
#include "platform/x11/key_translation.h"
#include "widgets/eight_d_pad.h"

namespace orlo::test {
namespace {

using namespace platform;

constexpr Rect kArea = EightDPad::kArea;
// Integer division puts the centre on a whole pixel, and the tests step a few pixels off it to
// land clearly inside one pad's quadrant.
constexpr int kCentreX = (kArea.left + kArea.right) / 2;  // 499
constexpr int kCentreY = (kArea.top + kArea.bottom) / 2;  // 275

class EightDPadsTest : public PanelTest {
  protected:
    // The page gets only a background record; addEditorWidgets then adds the pads on its own, and
    // showPage runs after that so the page is shown with the pads in it.
    void SetUp() override {
        PanelTest::SetUp();
        build({record("BKGD", {0, 0, 1000, 720}, -1, 0)});
        factory.addEditorWidgets(panel);
        panel.showPage(0);
    }
    // Finds the EightDPad whose pad() is n by scanning every widget; on a miss it records a
    // non-fatal failure and falls back to widget 1, which throws std::bad_cast if that widget is
    // not a pad.
    EightDPad& pad(int n) {
        for (int i = 0; i < panel.widgetCount(); ++i) {
            if (auto* p = dynamic_cast<EightDPad*>(&panel.widgetAt(i)); p && p->pad() == n)
                return *p;
        }
        ADD_FAILURE() << "no pad " << n;
        return dynamic_cast<EightDPad&>(panel.widgetAt(1));
    }
    // Pad n owns two type-0 parameters: x at 299 + 2 * (n - 1) and y one above it, so pad 3 uses
    // 303 and 304.
    float param(int id) { return model.editorValue(0, id); }
};

TEST_F(EightDPadsTest, TheEditorAddsFourPadsWithoutLayoutRecords) {
    // Five widgets are the background plus the four pads, all sharing kArea, layer 1 and index
    // 416, and each tagged with its own number.
    EXPECT_EQ(panel.widgetCount(), 5);
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(pad(n).rect(), kArea);
        EXPECT_EQ(pad(n).layer(), 1);
        EXPECT_EQ(pad(n).tag(), n);
        EXPECT_EQ(pad(n).index(), 416);
        EXPECT_EQ(pad(n).xParameter(), 299 + 2 * (n - 1));
    }
    EXPECT_EQ(panel.records().size(), 1u);  // the background's only
    panel.showPage(1);
    // On page 1 the point above the centre hits the background, so the pads appear only on page 0.
    EXPECT_EQ(panel.widgetAt(kCentreX, kCentreY - 100)->typeCode(), "BKGD");
}

TEST_F(EightDPadsTest, EachVertexTakesItsPadsParametersToOne) {
    struct Case {
        int x;
        int y;
        int pad;
    };
    const Case cases[] = {{kCentreX, kArea.top + 1, 1},
                          {kArea.right - 2, kCentreY, 2},
                          {kCentreX, kArea.bottom - 2, 3},
                          {kArea.left + 1, kCentreY, 4}};
    for (const Case& c : cases) {
        // Values and writes are cleared per case so that each press is judged alone; exactly two
        // writes means a press touches only its own pad's pair.
        model.values.clear();
        model.sets.clear();
        ASSERT_EQ(panel.widgetAt(c.x, c.y), &pad(c.pad)) << c.pad;
        panel.mouseDown(mouse_flag::kLeft, c.x, c.y);
        panel.mouseUp(0, c.x, c.y);
        const int first = 299 + 2 * (c.pad - 1);
        EXPECT_FLOAT_EQ(param(first), 1.0f) << c.pad;
        EXPECT_FLOAT_EQ(param(first + 1), 1.0f) << c.pad;
        EXPECT_EQ(model.sets.size(), 2u) << c.pad;
    }
}

TEST_F(EightDPadsTest, TheDeadZoneAlongTheAxesGivesZero) {
    // Starting both values at 0.5 shows that a press in the dead zone writes zeros rather than
    // leaving the old values alone.
    model.values[{0, 299}] = 0.5f;
    model.values[{0, 300}] = 0.5f;
    // Just above the centre: pad 1, both values inside the dead zone.
    panel.mouseDown(mouse_flag::kLeft, kCentreX, kCentreY - 10);
    panel.mouseUp(0, kCentreX, kCentreY - 10);
    EXPECT_FLOAT_EQ(param(299), 0.0f);
    EXPECT_FLOAT_EQ(param(300), 0.0f);
    // Along pad 1's right edge (towards the right vertex) only y grows.
    const EightDPad::PadValues edge = EightDPad::valuesAt(kArea, kCentreX + 150, kCentreY - 100);
    EXPECT_EQ(edge.pad, 1);
    EXPECT_FLOAT_EQ(edge.x, 0.0f);
    EXPECT_GT(edge.y, 0.5f);
}

TEST_F(EightDPadsTest, ADragStaysWithThePadOfItsPress) {
    // The press is 20 pixels left of the centre in pad 1's upper quadrant; the assert confirms it
    // already wrote a positive x.
    panel.mouseDown(mouse_flag::kLeft, kCentreX - 20, kArea.top + 60);
    ASSERT_GT(param(299), 0.0f);
    model.sets.clear();
    // Far into pad 2's quadrant: pad 1 keeps the drag, at its border.
    panel.mouseMove(mouse_flag::kLeft, kArea.right - 20, kCentreY + 30);
    panel.mouseUp(0, kArea.right - 20, kCentreY + 30);
    // Every write after the move must belong to pad 1 (299 or 300). x ends at 0 because the
    // pointer is held at pad 1's border, and 301, pad 2's x, is never stored.
    for (const auto& set : model.sets) {
        EXPECT_TRUE(set == std::pair(0, 299) || set == std::pair(0, 300)) << set.second;
    }
    EXPECT_FLOAT_EQ(param(299), 0.0f);
    EXPECT_EQ(model.values.count({0, 301}), 0u);
}

TEST_F(EightDPadsTest, CtrlAtThePressMovesAllFourPads) {
    // Ctrl at the press, at the top vertex, drives all eight parameters (299 to 306) to 1.
    panel.mouseDown(mouse_flag::kLeft | mouse_flag::kControl, kCentreX, kArea.top + 1);
    panel.mouseUp(mouse_flag::kControl, kCentreX, kArea.top + 1);
    for (int id = 299; id <= 306; ++id) EXPECT_FLOAT_EQ(param(id), 1.0f) << id;
    // Without Ctrl the next press moves only its own pad.
    panel.mouseDown(mouse_flag::kLeft, kCentreX, kCentreY - 10);
    panel.mouseUp(0, kCentreX, kCentreY - 10);
    EXPECT_FLOAT_EQ(param(299), 0.0f);
    for (int id = 301; id <= 306; ++id) EXPECT_FLOAT_EQ(param(id), 1.0f) << id;
}

TEST_F(EightDPadsTest, TheMarkerShowsTheValuesAndFollowsChangesMadeElsewhere) {
    // The marker of a pad's values lies where a press gives those values.
    for (int n = 1; n <= 4; ++n) {
        for (const auto& [x, y] : {std::pair{0.25f, 0.75f}, {0.6f, 0.1f}, {0.9f, 0.9f}}) {
            // Marker coordinates are divided by 4 to get panel pixels; the round trip through
            // valuesAt must return the same pad and values within 0.02.
            const Point m = EightDPad::markerAt(kArea, n, x, y);
            const EightDPad::PadValues back = EightDPad::valuesAt(kArea, m.x / 4, m.y / 4);
            EXPECT_EQ(back.pad, n);
            EXPECT_NEAR(back.x, x, 0.02f) << n;
            EXPECT_NEAR(back.y, y, 0.02f) << n;
        }
    }
    const Point before = pad(3).marker();
    model.values[{0, 303}] = 0.8f;
    model.values[{0, 304}] = 0.4f;
    // The idle tick picks up values written straight into the model and moves pad 3's marker to
    // where markerAt puts 0.8 and 0.4.
    panel.idle();
    EXPECT_EQ(pad(3).marker().x, EightDPad::markerAt(kArea, 3, 0.8f, 0.4f).x);
    EXPECT_EQ(pad(3).marker().y, EightDPad::markerAt(kArea, 3, 0.8f, 0.4f).y);
    EXPECT_NE(pad(3).marker().x, before.x);
    // The old place shows the background again.
    const Point m = pad(3).marker();
    // The box around the new marker runs from -6 to +8 pixels. Pixels of the old box that fall
    // under it are skipped, and the rest are compared with a surface drawn by the background
    // alone.
    const Rect now{m.x / 4 - 6, m.y / 4 - 6, m.x / 4 + 8, m.y / 4 + 8};
    DrawingSurface clean(skin);
    ASSERT_TRUE(clean.create(1000, 720));
    panel.widgetAt(0).draw(clean);
    int stale = 0;
    for (int y = before.y / 4 - 6; y < before.y / 4 + 8; ++y) {
        for (int x = before.x / 4 - 6; x < before.x / 4 + 8; ++x) {
            const bool underNew = x >= now.left && x < now.right && y >= now.top && y < now.bottom;
            if (!underNew && surface.backBuffer().rgbAt(x, y) != clean.backBuffer().rgbAt(x, y)) {
                ++stale;
            }
        }
    }
    EXPECT_EQ(stale, 0);
}

TEST_F(EightDPadsTest, TheOuterQuarterOfEachPadOffersMidiLearnForOneParameter) {
    struct Case {
        int x;
        int y;
        int learned;  // 0: no menu
    };
    // Each pair sits 5 pixels on either side of an axis near one vertex and learns a different
    // parameter of that pad; the last two points lie nearer the centre and open no menu.
    const Case cases[] = {
        {kCentreX + 5, kArea.top + 40, 299},    {kCentreX - 5, kArea.top + 40, 300},
        {kArea.right - 60, kCentreY - 5, 301},  {kArea.right - 60, kCentreY + 5, 302},
        {kCentreX - 5, kArea.bottom - 40, 303}, {kCentreX + 5, kArea.bottom - 40, 304},
        {kArea.left + 60, kCentreY + 5, 305},   {kArea.left + 60, kCentreY - 5, 306},
        {kCentreX, kCentreY - 60, 0},           {kCentreX + 90, kCentreY, 0},
    };
    for (const Case& c : cases) {
        model.learned.clear();
        panel.rightClick(0, c.x, c.y);
        if (c.learned == 0) {
            EXPECT_FALSE(panel.menuOpen()) << c.x << "," << c.y;
            continue;
        }
        // Menu id 4 is the pad's learn menu. Return takes its first row, which must send exactly
        // one learn request for type 0 and that case's parameter.
        ASSERT_EQ(panel.openMenuId(), 4) << c.learned;
        panel.key(kVkReturn, 0, 0);  // "MIDI learn" is the first row
        ASSERT_EQ(model.learned.size(), 1u) << c.learned;
        EXPECT_EQ(model.learned[0], std::pair(0, c.learned));
    }
}

TEST_F(EightDPadsTest, PadsSwallowTheValueKeysAndChangeNothing) {
    for (const int key : {kVkPrior, kVkNext, kVkEnd, kVkHome, kVkUp, kVkDown, kVkDelete}) {
        // keyDown returns true for these value keys, so the pad consumes them, yet no value is
        // written; a letter key is not consumed.
        EXPECT_TRUE(pad(1).keyDown(key, 0, 0)) << key;
    }
    EXPECT_FALSE(pad(1).keyDown('A', 'a', 0));
    EXPECT_TRUE(model.sets.empty());
}

}  // namespace
}  // namespace orlo::test
