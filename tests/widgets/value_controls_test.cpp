// The value controls through the panel: dragging over the whole range for
// every number of steps, keys, the wheel, reset to default, slider paging,
// the spin field's one step per pixel, the pitch wheel's spring, the strip
// frame a value shows, MIDI learn from the parameter menu and the
// modulation knob's partner selector.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "editor/skin_ids.h"
#include "panel_fixture.h"
#include "params/fake_value_world.h"
#include "params/menu_table.h"
#include "platform/x11/key_translation.h"
#include "widgets/knob.h"
#include "widgets/modulation_knob.h"
#include "widgets/slider.h"

namespace orlo::test {
namespace {

using namespace platform;

// Program parameters with different numbers of steps (ranges 127, 96, 100, 1).
constexpr int kCutoff = 16;     // 127 steps, default 0.5, coarse 0.1
constexpr int kSemitone = 148;  // 96 steps, default 0.5, coarse 0.1251
constexpr int kFine = 149;      // 100 steps
constexpr int kTrack = 151;     // 1 step
constexpr int kSequencerSpace = 10;
constexpr ParamId kCutoffId = static_cast<ParamId>(kCutoff);

struct ControlKind {
    const char* code;
    Rect rect;
};

// Each kind at a place of page 0; a slider is grabbed at its handle.
const ControlKind kKinds[] = {
    {"KNOB", {100, 100, 142, 142}},
    {"SKNB", {100, 100, 132, 132}},
    {"SLDR", {100, 100, 142, 244}},
    {"SSLD", {100, 100, 132, 244}},
};

class ValueControlsTest : public PanelTest {
  protected:
    Widget& single(const char* code, Rect rect, int type, int index) {
        build({record("BKGD", {0, 0, 1000, 720}, -1, 0), record(code, rect, 0, 2, type, index)});
        panel.showPage(0);
        return panel.widgetAt(1);
    }
    // Where to press so that the drag moves the value (a slider's handle).
    static Point grab(const Widget& w, float value) {
        if (const auto* slider = dynamic_cast<const Slider*>(&w)) {
            const int position =
                static_cast<int>(value * static_cast<float>(slider->steps()) + 0.01f) * 127 /
                slider->steps();
            return {w.rect().left + w.rect().width() / 2, slider->handleY(position)};
        }
        return {w.rect().left + w.rect().width() / 2, w.rect().top + w.rect().height() / 2};
    }
    void drag(Point from, int dy, int flags = 0) {
        panel.mouseDown(mouse_flag::kLeft | flags, from.x, from.y);
        panel.mouseMove(mouse_flag::kLeft | flags, from.x, from.y + dy);
        panel.mouseUp(flags, from.x, from.y + dy);
    }
    float value(int type, int index) { return model.editorValue(type, index); }
};

TEST_F(ValueControlsTest, DraggingTheWholeTravelCoversTheRangeForEveryNumberOfSteps) {
    for (const ControlKind& kind : kKinds) {
        for (const int index : {kCutoff, kSemitone, kFine, kTrack}) {
            Widget& w = single(kind.code, kind.rect, 0, index);
            model.values[{0, index}] = 0.0f;
            drag(grab(w, 0.0f), -127);
            EXPECT_FLOAT_EQ(value(0, index), 1.0f) << kind.code << " " << index;
            drag(grab(w, 1.0f), 127);
            EXPECT_FLOAT_EQ(value(0, index), 0.0f) << kind.code << " " << index;
            // Beyond the travel the value stays at its limit.
            drag(grab(w, 0.0f), -400);
            EXPECT_FLOAT_EQ(value(0, index), 1.0f) << kind.code << " " << index;
        }
    }
}

TEST_F(ValueControlsTest, EachPixelIsOne127thOfTheRangeInTheParametersSteps) {
    Widget& w = single("KNOB", {100, 100, 142, 142}, 0, kSemitone);
    struct Case {
        int pixels;
        int steps;  // of 96
    };
    const Case cases[] = {{1, 0}, {2, 1}, {4, 3}, {64, 48}, {126, 95}, {127, 96}};
    for (const Case& c : cases) {
        model.values[{0, kSemitone}] = 0.0f;
        drag(grab(w, 0.0f), -c.pixels);
        EXPECT_FLOAT_EQ(value(0, kSemitone), static_cast<float>(c.steps) / 96.0f) << c.pixels;
    }
    // The drag starts from the value the control shows.
    model.values[{0, kSemitone}] = 48.0f / 96.0f;
    drag(grab(w, 0.5f), 10);
    EXPECT_FLOAT_EQ(value(0, kSemitone), 40.0f / 96.0f);
}

TEST_F(ValueControlsTest, KeysStepTheHoveredControl) {
    struct Case {
        int key;
        int from;  // steps of 96
        int to;
    };
    // Coarse step: trunc(0.1251 x 96) = 12; the default is 48.
    const Case cases[] = {
        {kVkUp, 10, 11},  {kVkDown, 10, 9},   {kVkDown, 0, 0},  {kVkUp, 96, 96}, {kVkPrior, 10, 22},
        {kVkNext, 10, 0}, {kVkPrior, 90, 96}, {kVkHome, 50, 0}, {kVkEnd, 3, 96}, {kVkDelete, 7, 48},
    };
    for (const char* code : {"KNOB", "SKNB", "SLDR", "SPIN"}) {
        Widget& w = single(code, {100, 100, 143, 143}, 0, kSemitone);
        panel.mouseMove(0, 110, 110);
        ASSERT_TRUE(w.isSelected()) << code;
        for (const Case& c : cases) {
            model.values[{0, kSemitone}] = static_cast<float>(c.from) / 96.0f;
            EXPECT_TRUE(panel.key(c.key, 0, 0)) << code;
            EXPECT_FLOAT_EQ(value(0, kSemitone), static_cast<float>(c.to) / 96.0f)
                << code << " key " << c.key << " from " << c.from;
        }
        // Other keys are left to the panel (the page keys still work).
        model.sets.clear();
        EXPECT_FALSE(panel.key('A', 'a', 0)) << code;
        EXPECT_TRUE(panel.key(kVkF1 + 2, 0, 0)) << code;
        EXPECT_EQ(panel.page(), 2) << code;
        EXPECT_TRUE(model.sets.empty()) << code;
    }
}

TEST_F(ValueControlsTest, TheWheelMovesOneStepPerNotch) {
    single("KNOB", {100, 100, 142, 142}, 0, kSemitone);
    model.values[{0, kSemitone}] = 10.0f / 96.0f;
    panel.wheel(0, 120, 120, 1);
    EXPECT_FLOAT_EQ(value(0, kSemitone), 11.0f / 96.0f);
    panel.wheel(0, 120, 120, -3);
    EXPECT_FLOAT_EQ(value(0, kSemitone), 8.0f / 96.0f);
    panel.wheel(0, 120, 120, -20);
    EXPECT_FLOAT_EQ(value(0, kSemitone), 0.0f);
}

TEST_F(ValueControlsTest, AttachTakesTheParametersStepsAndDefault) {
    struct Case {
        int type;
        int index;
        int steps;
        int defaultSteps;
    };
    const Case cases[] = {
        {0, kCutoff, 127, 63},
        {0, kSemitone, 96, 48},
        {0, kTrack, 1, 0},
        // A space the parameter table does not define answers range 0: the
        // control keeps 0..127 rather than dividing by zero.
        {kSequencerSpace, 3, 127, 0},
    };
    for (const Case& c : cases) {
        auto& w =
            dynamic_cast<ValueController&>(single("KNOB", {100, 100, 142, 142}, c.type, c.index));
        EXPECT_EQ(w.steps(), c.steps) << c.index;
        EXPECT_EQ(w.defaultSteps(), c.defaultSteps) << c.index;
    }
    Widget& w = single("SLDR", {100, 100, 142, 244}, kSequencerSpace, 3);
    drag(grab(w, 0.0f), -127);
    EXPECT_FLOAT_EQ(value(kSequencerSpace, 3), 1.0f);
}

TEST_F(ValueControlsTest, AClickBesideTheSliderHandlePagesTowardsThePointer) {
    Widget& w = single("SLDR", {100, 100, 142, 244}, 0, kCutoff);
    const auto& slider = dynamic_cast<const Slider&>(w);
    model.values[{0, kCutoff}] = 0.0f;
    // Coarse step 12 of 127: each evaluation moves 12 while the pointer is
    // more than 12 pixels away from the handle.
    const int x = 121;
    const int far = slider.handleY(100);
    panel.mouseDown(mouse_flag::kLeft, x, far);
    EXPECT_TRUE(slider.paging());
    EXPECT_FLOAT_EQ(value(0, kCutoff), 12.0f / 127.0f);
    for (int i = 0; i < 20; ++i) panel.mouseMove(mouse_flag::kLeft, x, far);
    panel.mouseUp(0, x, far);
    const int reached = static_cast<int>(value(0, kCutoff) * 127.0f + 0.5f);
    EXPECT_LE(std::abs(reached - 100), 12) << reached;
    EXPECT_LE(reached, 108);
    // A click below the handle pages down.
    panel.mouseDown(mouse_flag::kLeft, x, slider.handleY(0) + 5);
    EXPECT_FLOAT_EQ(value(0, kCutoff), static_cast<float>(reached - 12) / 127.0f);
    panel.mouseUp(0, x, slider.handleY(0) + 5);
}

TEST_F(ValueControlsTest, TheSpinFieldCountsOneStepPerPixel) {
    single("SPIN", {100, 100, 143, 112}, 0, kSemitone);
    model.values[{0, kSemitone}] = 10.0f / 96.0f;
    drag({110, 105}, -5);
    EXPECT_FLOAT_EQ(value(0, kSemitone), 15.0f / 96.0f);
    drag({110, 105}, 50);
    EXPECT_FLOAT_EQ(value(0, kSemitone), 0.0f);
    drag({110, 105}, -500);
    EXPECT_FLOAT_EQ(value(0, kSemitone), 1.0f);
    // Ctrl means nothing special to a spin field.
    model.values[{0, kSemitone}] = 10.0f / 96.0f;
    drag({110, 105}, -3, mouse_flag::kControl);
    EXPECT_FLOAT_EQ(value(0, kSemitone), 13.0f / 96.0f);
}

TEST_F(ValueControlsTest, ThePitchWheelSpringsBackAndTheModulationWheelStays) {
    build({record("BKGD", {0, 0, 1000, 720}, -1, 0),
           record("MWHL", {100, 100, 118, 180}, 0, 2, 0, 57),
           record("MWHL", {200, 100, 218, 180}, 0, 2, 0, 58)});
    panel.showPage(0);
    model.values[{0, 57}] = 0.5f;
    model.values[{0, 58}] = 0.0f;
    panel.mouseDown(mouse_flag::kLeft, 109, 140);
    panel.mouseMove(mouse_flag::kLeft, 109, 100);
    EXPECT_GT(value(0, 57), 0.75f);
    panel.mouseUp(0, 109, 100);
    EXPECT_FLOAT_EQ(value(0, 57), 0.5f);

    drag({209, 140}, -64);
    EXPECT_NEAR(value(0, 58), 64.0f / 127.0f, 1e-6);
}

// The face a knob shows for a value is frame trunc(steps x 127 / S) of the
// strip: compare the drawn pixels with the frame drawn directly.
TEST_F(ValueControlsTest, AKnobShowsTheStripFrameOfItsValue) {
    Skin& s = skin;
    struct Case {
        int index;
        int steps;  // value in steps
        int frame;
    };
    const Case cases[] = {{kCutoff, 0, 0},     {kCutoff, 127, 127}, {kSemitone, 1, 1},
                          {kSemitone, 48, 63}, {kTrack, 1, 127},    {kFine, 99, 125}};
    std::set<int> frames;
    for (const Case& c : cases) {
        Widget& w = single("KNOB", {100, 100, 142, 142}, 0, c.index);
        auto& knob = dynamic_cast<Knob&>(w);
        EXPECT_EQ(knob.frameFor(c.steps), c.frame) << c.index << " " << c.steps;
        model.values[{0, c.index}] = static_cast<float>(c.steps) / static_cast<float>(knob.steps());
        knob.draw(surface);

        DrawingSurface reference(s);
        ASSERT_TRUE(reference.create(1000, 720));
        reference.drawBackground(knob.rect());
        reference.setPen(rgb(255, 255, 255));
        reference.tint8(knob.rect(), s.picture(skin_id::kKnobShading),
                        s.picture(skin_id::kKnobMask), 42 * c.frame, 0);
        int differing = 0;
        // Away from the default arc (radius 18 around the centre).
        for (int y = 112; y < 130; ++y) {
            for (int x = 112; x < 130; ++x) {
                if (surface.backBuffer().rgbAt(x, y) != reference.backBuffer().rgbAt(x, y)) {
                    ++differing;
                }
            }
        }
        EXPECT_EQ(differing, 0) << c.index << " " << c.steps;
        frames.insert(c.frame);
    }
    EXPECT_EQ(frames.size(), 5u);
}

TEST_F(ValueControlsTest, CtrlDraggingEditsTheEightDAmountOfTheSelectedDimension) {
    FakeStore store;
    FakeEngine engine;
    parameters.connect(&store, &engine);
    for (const char* code : {"KNOB", "SLDR", "MKNB"}) {
        Widget& w = single(code, {100, 100, 142, 244}, 0, kCutoff);
        const Point at{w.rect().left + 21, w.rect().top + 20};
        model.values[{0, kCutoff}] = 0.5f;
        parameters.selectEightDDimension(2);
        drag(at, -20, mouse_flag::kControl);
        EXPECT_EQ(parameters.eightDAmount(0, kCutoffId), 20) << code;
        EXPECT_FLOAT_EQ(value(0, kCutoff), 0.5f) << code;  // the value stays
        // The next Ctrl-drag starts from the stored amount, limited to 63.
        drag(at, -100, mouse_flag::kControl);
        EXPECT_EQ(parameters.eightDAmount(0, kCutoffId), 63) << code;
        drag(at, 200, mouse_flag::kControl);
        EXPECT_EQ(parameters.eightDAmount(0, kCutoffId), -63) << code;
        // An amount of -1..1 removes the assignment.
        drag(at, -62, mouse_flag::kControl);
        EXPECT_EQ(parameters.eightDAmount(0, kCutoffId), 0) << code;
        EXPECT_FALSE(parameters.hasEightDAssignment(0, kCutoffId)) << code;
        // Another dimension has its own amount; none selected edits nothing.
        parameters.selectEightDDimension(-1);
        drag(at, -30, mouse_flag::kControl);
        parameters.selectEightDDimension(2);
        EXPECT_EQ(parameters.eightDAmount(0, kCutoffId), 0) << code;
        parameters.selectEightDDimension(-1);
    }
}

TEST_F(ValueControlsTest, AKnobShowsItsEightDAmountAsASector) {
    FakeStore store;
    FakeEngine engine;
    parameters.connect(&store, &engine);
    Widget& w = single("KNOB", {100, 100, 142, 142}, 0, kCutoff);
    model.values[{0, kCutoff}] = 0.5f;
    parameters.selectEightDDimension(0);
    w.draw(surface);
    const SkinBitmap plain = surface.backBuffer();
    auto differing = [&] {
        int count = 0;
        for (int y = 100; y < 142; ++y) {
            for (int x = 100; x < 142; ++x)
                count += plain.rgbAt(x, y) != surface.backBuffer().rgbAt(x, y);
        }
        return count;
    };
    parameters.setEightDAmount(0, kCutoffId, 30);
    w.draw(surface);
    EXPECT_GT(differing(), 40);
    parameters.setEightDAmount(0, kCutoffId, 0);
    w.draw(surface);
    EXPECT_EQ(differing(), 0);
}

TEST_F(ValueControlsTest, AValueOutsideTheRangeDrawsNothing) {
    Widget& w = single("KNOB", {100, 100, 142, 142}, 0, kCutoff);
    surface.setPen(rgb(1, 2, 3));
    surface.fillRect(w.rect(), 1.0f);
    model.values[{0, kCutoff}] = 1.5f;
    EXPECT_EQ(w.draw(surface), w.rect());
    EXPECT_EQ(surface.backBuffer().rgbAt(121, 121), surface.backBuffer().rgbAt(101, 101));
    model.values[{0, kCutoff}] = NAN;
    EXPECT_EQ(w.draw(surface), w.rect());
}

TEST_F(ValueControlsTest, TheParameterMenuLearnsAndForgetsTheControlsController) {
    single("KNOB", {100, 100, 142, 142}, 0, kCutoff);
    // Menu 2: "Modulation", separator, "MIDI learn", "MIDI forget".
    panel.rightClick(0, 120, 120);
    ASSERT_EQ(panel.openMenuId(), 2);
    panel.key(kVkDown, 0, 0);
    panel.key(kVkReturn, 0, 0);
    ASSERT_EQ(model.learned.size(), 1u);
    EXPECT_EQ(model.learned[0], std::make_pair(0, kCutoff));

    panel.rightClick(0, 120, 120);
    panel.key(kVkDown, 0, 0);
    panel.key(kVkDown, 0, 0);
    panel.key(kVkReturn, 0, 0);
    ASSERT_EQ(model.forgotten.size(), 1u);
    EXPECT_EQ(model.forgotten[0], std::make_pair(0, kCutoff));
}

TEST_F(ValueControlsTest, TheModulationKnobEditsItsBindingAndItsPartnerSource) {
    // The amount of matrix slot 3 (parameter 38) pairs with its source (67).
    build({record("BKGD", {0, 0, 1000, 720}, -1, 0),
           record("MKNB", {100, 100, 143, 159}, 0, 2, 0, 38)});
    panel.showPage(0);
    auto& knob = dynamic_cast<ModulationKnob&>(panel.widgetAt(1));
    EXPECT_EQ(ModulationKnob::partnerOf(0, 38), 67);
    EXPECT_EQ(ModulationKnob::partnerOf(0, 16), ModulationKnob::kNoPartner);
    EXPECT_EQ(ModulationKnob::partnerOf(1, 38), ModulationKnob::kNoPartner);

    const Rect area = knob.knobArea();
    model.values[{0, 38}] = 0.0f;
    drag({area.left + 15, area.top + 15}, -127);
    EXPECT_FLOAT_EQ(value(0, 38), 1.0f);
    drag({area.left + 15, area.top + 15}, 27);
    EXPECT_FLOAT_EQ(value(0, 38), 100.0f / 127.0f);
    // Keys act on the knob after a click on it.
    panel.mouseMove(0, area.left + 15, area.top + 15);
    panel.key(kVkDelete, 0, 0);
    EXPECT_FLOAT_EQ(value(0, 38), static_cast<float>(knob.defaultSteps()) / 127.0f);

    // The box opens the source list just below itself; a row sets the source.
    const Rect box = knob.box();
    const int menu = parameters.valueMenu(ValueSpace::Program, 67);
    ASSERT_TRUE(MenuTable::instance().hasMenu(menu));
    panel.mouseDown(mouse_flag::kLeft, box.left + 5, box.top + 5);
    ASSERT_TRUE(panel.menuOpen());
    EXPECT_EQ(panel.openMenuId(), menu);
    panel.key(kVkDown, 0, 0);
    panel.key(kVkReturn, 0, 0);
    const int second = MenuTable::instance().step(
        menu, MenuTable::instance().step(menu, 0, StepKey::Home), StepKey::Down);
    EXPECT_FLOAT_EQ(value(0, 67), static_cast<float>(second) / 127.0f);
    // Now keys step the source through its list; the amount stays.
    const float amount = value(0, 38);
    panel.mouseMove(0, box.left + 5, box.top + 5);
    panel.key(kVkHome, 0, 0);
    EXPECT_FLOAT_EQ(
        value(0, 67),
        static_cast<float>(MenuTable::instance().step(menu, second, StepKey::Home)) / 127.0f);
    EXPECT_FLOAT_EQ(value(0, 38), amount);
}

}  // namespace
}  // namespace orlo::test
