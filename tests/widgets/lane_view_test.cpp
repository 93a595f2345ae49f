// The controller-lane view on a panel with a recording model: the step and
// level a press, drag or release sets, at the edges and beyond, on the lane
// the lane choice names, and the bars it draws in that lane's colour.
#include "widgets/lane_view.h"

#include <gtest/gtest.h>

#include "panel_fixture.h"

namespace orlo::test {
namespace {

constexpr int kLanesLeft = 113;
constexpr int kLanesTop = 343;
constexpr int kLaneA = 11, kLaneB = 12, kLaneChoice = 29;

class LaneViewTest : public PanelTest {
  protected:
    void SetUp() override {
        PanelTest::SetUp();
        build({record("BKGD", {0, 0, 1000, 720}, -1, 0),
               record("SCTR", {kLanesLeft, kLanesTop, kLanesLeft + 836, kLanesTop + 66}, 0, 2, 1000,
                      2)});
        panel.showPage(0);
        lanes = dynamic_cast<LaneView*>(panel.findBound(1000, 2));
        ASSERT_NE(lanes, nullptr);
    }
    void set(int type, int index, int number) { model.values[{type, index}] = number / 127.0f; }
    void click(int x, int y) {
        panel.mouseDown(mouse_flag::kLeft, x, y);
        panel.mouseUp(0, x, y);
    }

    LaneView* lanes = nullptr;
};

TEST_F(LaneViewTest, SetsTheStepUnderThePointerToItsHeight) {
    const int innerLeft = kLanesLeft + 2, innerBottom = kLanesTop + 64;
    struct Case {
        int lane;  // the lane choice
        int x, y;
        int step, level;  // level of 0..61
    };
    const Case cases[] = {
        {0, innerLeft, innerBottom - 1, 0, 0},
        {0, innerLeft + 12, innerBottom - 31, 0, 30},
        {0, innerLeft + 13, innerBottom - 62, 1, 61},
        {0, innerLeft + 13 * 63 + 5, innerBottom - 2, 63, 1},
        {1, kLanesLeft + 835, kLanesTop, 63, 61},  // the outer corner
        {1, kLanesLeft, kLanesTop + 65, 0, 0},
    };
    for (const Case& c : cases) {
        model.values.clear();
        model.sets.clear();
        model.values[{kLaneChoice, 0}] = static_cast<float>(c.lane);
        click(c.x, c.y);
        const int type = c.lane == 0 ? kLaneA : kLaneB;
        ASSERT_FALSE(model.sets.empty());
        for (const auto& written : model.sets) EXPECT_EQ(written, (std::pair{type, c.step}));
        EXPECT_FLOAT_EQ(model.values[(std::pair{type, c.step})], c.level / 61.0f)
            << c.x << ", " << c.y;
    }
    // A drag and its release set the steps they pass over, and beyond the
    // view they stay at the edges.
    model.values.clear();
    panel.mouseDown(mouse_flag::kLeft, innerLeft + 5, innerBottom - 10);
    panel.mouseMove(mouse_flag::kLeft, innerLeft + 13 * 5, kLanesTop - 40);
    panel.mouseUp(0, innerLeft - 30, innerBottom + 50);
    EXPECT_FLOAT_EQ(model.values[(std::pair{kLaneA, 0})], 0.0f);
    EXPECT_FLOAT_EQ(model.values[(std::pair{kLaneA, 5})], 1.0f);
}

TEST_F(LaneViewTest, DrawsItsLaneInItsColour) {
    for (int step = 0; step < 64; ++step) {
        set(kLaneA, step, 127);
        set(kLaneB, step, 127);
    }
    panel.redrawAll();
    const int x = kLanesLeft + 2 + 13 * 10 + 5;
    const int y = kLanesTop + 40;
    const std::uint32_t blue = surface.backBuffer().rgbAt(x, y);
    EXPECT_GT(blue & 0xFF, blue >> 16) << "lane 11 is light blue";
    EXPECT_GT(blue >> 16, 180u);
    model.values[{kLaneChoice, 0}] = 1.0f;
    panel.idle();
    const std::uint32_t yellow = surface.backBuffer().rgbAt(x, y);
    EXPECT_LT(yellow & 0xFF, yellow >> 16) << "lane 12 is light yellow";
    // A bar is as tall as its value: 127 reaches the inner top, 0 nothing.
    set(kLaneB, 10, 0);
    panel.idle();
    EXPECT_NE(surface.backBuffer().rgbAt(x, y), yellow);
}

}  // namespace
}  // namespace orlo::test
