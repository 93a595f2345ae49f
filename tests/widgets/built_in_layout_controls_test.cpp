// Every value control, button and selector on the keyboard, synthesis and
// multi pages of the built-in layout reaches its binding: a drag or click at
// the record's centre changes the bound value (or, for the 8D and wave
// buttons, the parameter table's selection).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "editor/built_in_layout.h"
#include "editor/layout_reader.h"
#include "panel_fixture.h"
#include "platform/x11/key_translation.h"

namespace orlo::test {
namespace {

// How each kind is driven and checked: Drag pulls upward, Menu picks a row by keys, EightD and
// Wave are judged by the parameter table's selection rather than a set value, and Click is a plain
// press and release.
enum class Gesture { Drag, Click, Menu, EightD, Wave };

// Any code that is not a drag, menu, 8D or wave code falls through to Click, which covers the
// remaining button kinds listed in isOurKind.
Gesture gestureFor(const std::string& code) {
    static const std::set<std::string> drags{"KNOB", "SKNB", "SLDR", "SSLD",
                                             "SPIN", "MWHL", "MKNB"};
    if (drags.count(code)) return Gesture::Drag;
    if (code == "SLCT" || code == "SLC2" || code == "SLC3") return Gesture::Menu;
    if (code == "MBTN" || code == "MTXB") return Gesture::EightD;
    if (code == "WBTN") return Gesture::Wave;
    return Gesture::Click;
}

// Records of any other code in the layout are skipped by the test.
bool isOurKind(const std::string& code) {
    static const std::set<std::string> kinds{
        "KNOB", "SKNB", "SLDR", "SSLD", "SPIN", "MWHL", "MKNB", "BTTN", "BTN0", "BTN1",
        "BTN2", "BTN3", "BTN4", "BTN5", "BTN6", "BTN7", "BTN8", "PBTN", "MBTN", "MTXB",
        "WBTN", "SGBT", "OPBT", "SPBT", "MOBN", "PICB", "ABTN", "SLCT", "SLC2", "SLC3"};
    return kinds.count(code) != 0;
}

TEST_F(PanelTest, EveryControlOfTheKeyboardSynthesisAndMultiPagesReachesItsBinding) {
    const LayoutReadResult layout = readLayout(builtInLayoutText());
    ASSERT_FALSE(layout.records.empty());
    build(layout.records);
    int checked = 0;
    for (const LayoutRecord& r : layout.records) {
        // Only main-window records (dialog 0) on pages 0, 1 and 3 are checked.
        if (!isOurKind(r.code) || r.dialog != 0 || (r.page != 0 && r.page != 1 && r.page != 3)) {
            continue;
        }
        const std::string where = r.code + " " + std::to_string(r.type) + "/" +
                                  std::to_string(r.index) + " page " + std::to_string(r.page);
        panel.selectPage(r.page);
        const int x = (r.rect.left + r.rect.right) / 2;
        const int y = (r.rect.top + r.rect.bottom) / 2;
        // A press at the rect's centre must hit the widget built from this very record, matched by
        // code and index.
        Widget* hit = panel.widgetAt(x, y);
        ASSERT_NE(hit, nullptr) << where;
        EXPECT_EQ(hit->typeCode(), r.code) << where;
        EXPECT_EQ(hit->index(), r.index) << where;
        // Clearing the recorded sets and values lets the checks below see only what this gesture
        // wrote.
        model.sets.clear();
        model.values.clear();
        // The 8D dimension and active spectrum are saved before the gesture so that a change can
        // be detected afterwards.
        const int dimension = parameters.selectedEightDDimension();
        const int spectrum = parameters.activeSpectrum();
        switch (gestureFor(r.code)) {
            case Gesture::Drag:
                panel.mouseDown(mouse_flag::kLeft, x, y);
                // The pointer moves 40 pixels upward with the left button held.
                panel.mouseMove(mouse_flag::kLeft, x, y - 40);
                panel.mouseUp(0, x, y - 40);
                break;
            case Gesture::Menu:
                // Chosen by keys while the button is held: a menu shifted up
                // to stay inside the window may lie under the pointer. The
                // third row, or the second of the second row's sub-menu.
                panel.mouseDown(mouse_flag::kLeft, x, y);
                ASSERT_TRUE(panel.menuOpen()) << where;
                panel.key(platform::kVkDown, 0, 0);
                panel.key(platform::kVkRight, 0, 0);
                panel.key(platform::kVkDown, 0, 0);
                panel.key(platform::kVkReturn, 0, 0);
                panel.mouseUp(0, x, y);
                break;
            default:
                panel.mouseDown(mouse_flag::kLeft, x, y);
                panel.mouseUp(0, x, y);
                break;
        }
        // Whatever the gesture, no menu may stay open afterwards.
        EXPECT_FALSE(panel.menuOpen()) << where;
        switch (gestureFor(r.code)) {
            case Gesture::EightD:
                EXPECT_NE(parameters.selectedEightDDimension(), dimension) << where;
                break;
            case Gesture::Wave:
                EXPECT_NE(parameters.activeSpectrum(), spectrum) << where;
                break;
            default: {
                const auto bound = std::pair{r.type, r.index};
                bool reached = false;
                // The binding counts as reached if any recorded set names this record's type and
                // index.
                for (const auto& set : model.sets) reached = reached || set == bound;
                EXPECT_TRUE(reached) << where;
                if (gestureFor(r.code) == Gesture::Drag) {
                    // A drag must also leave a non-zero value on the binding.
                    EXPECT_NE(model.values[bound], 0.0f) << where;
                }
                break;
            }
        }
        ++checked;
    }
    // Makes sure the filter above has not skipped almost everything: more than 300 controls must
    // have been checked.
    EXPECT_GT(checked, 300);
}

}  // namespace
}  // namespace orlo::test
