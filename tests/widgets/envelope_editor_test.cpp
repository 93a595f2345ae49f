// The envelope editor: the stage a press grabs, the value each stage takes
// from the pointer, drags that change only the grabbed stage, a click on a
// drawn corner that gives back its value, and the curve drawn over the
// picture.
#include "widgets/envelope_editor.h"

#include <gtest/gtest.h>

#include <set>

#include "editor/skin_ids.h"
#include "panel_fixture.h"

namespace orlo::test {
namespace {

constexpr int kLeft = 300;
constexpr int kTop = 200;
constexpr int kAttackId = 500;  // the envelope's first parameter
// Inner rectangle of a 188 x 62 editor: 180 x 54 from (304, 204).
constexpr int kInnerLeft = kLeft + 4;
constexpr int kInnerTop = kTop + 4;

class EnvelopeTest : public PanelTest {
  protected:
    void make(int width = 188, int height = 62) {
        build({record("BKGD", {0, 0, 1000, 720}, -1, 0),
               record("ADSR", {kLeft, kTop, kLeft + width, kTop + height}, 0, 2, 0, kAttackId)});
        panel.showPage(0);
        editor = dynamic_cast<EnvelopeEditor*>(panel.findBound(0, kAttackId));
        ASSERT_NE(editor, nullptr);
    }
    void setStages(int a, int d, int s, int r) {
        const int values[4] = {a, d, s, r};
        for (int i = 0; i < 4; ++i) model.values[{0, kAttackId + i}] = values[i] / 127.0f;
        model.sets.clear();
    }
    int stage(int i) { return static_cast<int>(model.values[{0, kAttackId + i}] * 127.0f + 0.1f); }
    std::set<int> writtenIndexes() const {
        std::set<int> indexes;
        for (const auto& [type, index] : model.sets) {
            EXPECT_EQ(type, 0);
            indexes.insert(index);
        }
        return indexes;
    }

    EnvelopeEditor* editor = nullptr;
};

TEST_F(EnvelopeTest, APressGrabsTheStageUnderItAndSetsItFromThePointer) {
    make();
    struct Case {
        int attack;  // stored A before the press (D, S, R are 40)
        int dx, dy;  // press offset from the inner top-left
        EnvelopeEditor::Stage stage;
        int value;  // the grabbed stage's new value
    };
    // One envelope unit is 180 / 3.1 = 58.06 pixels.
    const Case cases[] = {
        {0, 2, 20, EnvelopeEditor::kAttack, 4},     // fx 0.034, not past A + 0.05
        {0, 3, 20, EnvelopeEditor::kDecay, 6},      // fx 0.052
        {0, 30, 20, EnvelopeEditor::kDecay, 65},    // fx 0.517
        {0, 57, 20, EnvelopeEditor::kDecay, 124},   // fx 0.982, the end of the decay
        {0, 59, 27, EnvelopeEditor::kSustain, 63},  // fx 1.016; half height
        {127, 58, 20, EnvelopeEditor::kAttack, 126},
        {127, 63, 20, EnvelopeEditor::kDecay, 10},  // fx 1.085: D = (1.085 - 1) x 127
        {127, 117, 0, EnvelopeEditor::kSustain, 127},
        {127, 121, 54, EnvelopeEditor::kSustain, 0},
        {127, 123, 20, EnvelopeEditor::kRelease, 2},  // fx 2.118
        {127, 150, 20, EnvelopeEditor::kRelease, 61},
        {0, 180, 20, EnvelopeEditor::kRelease, 127},
        {0, 122, 20, EnvelopeEditor::kRelease,
         0},  // fx 2.101, just past the sustain: 0.1 x 127 / 127
    };
    for (const Case& c : cases) {
        setStages(c.attack, 40, 40, 40);
        panel.mouseDown(mouse_flag::kLeft, kInnerLeft + c.dx, kInnerTop + c.dy);
        panel.mouseUp(0, kInnerLeft + c.dx, kInnerTop + c.dy);
        EXPECT_EQ(editor->grabbed(), c.stage) << c.dx << ", " << c.dy;
        EXPECT_EQ(writtenIndexes(), std::set<int>{kAttackId + c.stage}) << c.dx << ", " << c.dy;
        EXPECT_EQ(stage(c.stage), c.value) << c.dx << ", " << c.dy;
    }
}

TEST_F(EnvelopeTest, DraggingTheSustainChangesOnlyTheSustainWhateverTheHorizontalMovement) {
    make();
    setStages(20, 30, 100, 50);
    panel.mouseDown(mouse_flag::kLeft, kInnerLeft + 100, kInnerTop + 10);
    ASSERT_EQ(editor->grabbed(), EnvelopeEditor::kSustain);
    struct Move {
        int dx, dy, sustain;
    };
    const Move moves[] = {{100, 27, 63}, {0, 27, 63},   {-50, 0, 127}, {170, 54, 0},
                          {400, 80, 0},  {5, -30, 127}, {60, 40, 32}};
    for (const Move& m : moves) {
        panel.mouseMove(mouse_flag::kLeft, kInnerLeft + m.dx, kInnerTop + m.dy);
        EXPECT_EQ(stage(EnvelopeEditor::kSustain), m.sustain) << m.dx << ", " << m.dy;
    }
    panel.mouseUp(0, kInnerLeft + 60, kInnerTop + 40);
    EXPECT_EQ(writtenIndexes(), std::set<int>{kAttackId + EnvelopeEditor::kSustain});
    EXPECT_EQ(stage(EnvelopeEditor::kAttack), 20);
    EXPECT_EQ(stage(EnvelopeEditor::kDecay), 30);
    EXPECT_EQ(stage(EnvelopeEditor::kRelease), 50);
}

TEST_F(EnvelopeTest, DraggingTheAttackMovesItAndTheDecayFollowsTheNewPeak) {
    make();
    setStages(0, 64, 64, 64);
    panel.mouseDown(mouse_flag::kLeft, kInnerLeft + 1, kInnerTop + 10);
    ASSERT_EQ(editor->grabbed(), EnvelopeEditor::kAttack);
    panel.mouseMove(mouse_flag::kLeft, kInnerLeft + 29, kInnerTop + 50);
    EXPECT_EQ(stage(EnvelopeEditor::kAttack), 63);  // fx 0.499
    panel.mouseMove(mouse_flag::kLeft, kInnerLeft + 170, kInnerTop + 50);
    EXPECT_EQ(stage(EnvelopeEditor::kAttack), 127);  // limited
    panel.mouseMove(mouse_flag::kLeft, kInnerLeft - 40, kInnerTop + 50);
    EXPECT_EQ(stage(EnvelopeEditor::kAttack), 0);
    panel.mouseUp(0, kInnerLeft - 40, kInnerTop + 50);
    EXPECT_EQ(writtenIndexes(), std::set<int>{kAttackId});

    // The decay is measured from wherever the peak now is.
    setStages(63, 0, 64, 64);
    panel.mouseDown(mouse_flag::kLeft, kInnerLeft + 40, kInnerTop + 10);
    ASSERT_EQ(editor->grabbed(), EnvelopeEditor::kDecay);
    panel.mouseMove(mouse_flag::kLeft, kInnerLeft + 58, kInnerTop + 10);
    EXPECT_EQ(stage(EnvelopeEditor::kDecay), 63);  // (0.9989 - 0.496) x 127
    panel.mouseUp(0, kInnerLeft + 58, kInnerTop + 10);
}

TEST_F(EnvelopeTest, ClickingOnTheReleaseEndPointLeavesTheReleaseUnchanged) {
    struct Case {
        int width;  // of the widget; the end point lies on a whole pixel
        int release;
        int dx;
        // Release 0 ends where the sustain ends, which belongs to the sustain.
        EnvelopeEditor::Stage grabbed;
    };
    const Case cases[] = {
        {188, 127, 180, EnvelopeEditor::kRelease}, {194, 127, 186, EnvelopeEditor::kRelease},
        {318, 127, 310, EnvelopeEditor::kRelease}, {194, 0, 126, EnvelopeEditor::kSustain},
        {318, 0, 210, EnvelopeEditor::kSustain},   {132, 0, 84, EnvelopeEditor::kSustain}};
    for (const Case& c : cases) {
        make(c.width);
        setStages(30, 30, 30, c.release);
        panel.mouseDown(mouse_flag::kLeft, kInnerLeft + c.dx, kInnerTop + 20);
        panel.mouseUp(0, kInnerLeft + c.dx, kInnerTop + 20);
        EXPECT_EQ(editor->grabbed(), c.grabbed) << c.width;
        EXPECT_EQ(stage(EnvelopeEditor::kRelease), c.release) << c.width << " " << c.release;
    }
}

TEST_F(EnvelopeTest, TheCurveRunsInOrangeThroughTheStages) {
    make();
    const SkinBitmap& picture = skin.picture(skin_id::kEnvelopeEditor);
    const SkinBitmap& back = surface.backBuffer();
    const auto isOrange = [](std::uint32_t c) {
        return (c >> 16 & 0xFF) > 200 && (c >> 8 & 0xFF) > 60 && (c >> 8 & 0xFF) < 140 &&
               (c & 0xFF) < 60;
    };
    // Full sustain: the sustain line runs along the inner top; none at the bottom there.
    setStages(0, 0, 127, 0);
    panel.redrawAll();
    EXPECT_TRUE(isOrange(back.rgbAt(kInnerLeft + 60, kInnerTop)));
    EXPECT_EQ(back.rgbAt(kInnerLeft + 60, kInnerTop + 54), picture.rgbAt(64, 58));
    // No sustain: the line lies on the bottom edge, the top shows the picture.
    setStages(0, 0, 0, 0);
    panel.redrawAll();
    EXPECT_TRUE(isOrange(back.rgbAt(kInnerLeft + 60, kInnerTop + 54)));
    EXPECT_EQ(back.rgbAt(kInnerLeft + 60, kInnerTop), picture.rgbAt(64, 4));
    // Outside the inner rectangle the picture is untouched.
    EXPECT_EQ(back.rgbAt(kLeft + 1, kTop + 1), picture.rgbAt(1, 1));
}

}  // namespace
}  // namespace orlo::test

namespace orlo::test {
namespace {

TEST_F(EnvelopeTest, AStageChangedElsewhereIsRedrawnAtTheNextTickAndNothingElseIs) {
    make();
    setStages(0, 0, 0, 0);
    panel.redrawAll();
    panel.idle();
    const int shown = target.count;
    panel.idle();
    EXPECT_EQ(target.count, shown);  // nothing changed: no redraw

    const std::uint32_t before = surface.backBuffer().rgbAt(kInnerLeft + 60, kInnerTop);
    // The sustain moved by host automation: the panel refreshes only
    // the widget bound to the attack, so the tick has to notice.
    model.values[{0, kAttackId + EnvelopeEditor::kSustain}] = 1.0f;
    panel.idle();
    EXPECT_GT(target.count, shown);
    EXPECT_NE(surface.backBuffer().rgbAt(kInnerLeft + 60, kInnerTop), before);
}

}  // namespace
}  // namespace orlo::test
