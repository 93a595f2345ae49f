// The modulation dialog a control's "Modulation" menu entry opens: its two
// selectors and two knobs are rebound to the matrix slots that modulate the
// control's parameter.
#include <gtest/gtest.h>

#include "panel_fixture.h"

namespace orlo::test {
namespace {

// Copies the record and sets its tag so that byTag can find the dialog's members later.
LayoutRecord tagged(LayoutRecord r, int tag) {
    r.tag = tag;
    return r;
}

class ModulationDialogTest : public PanelTest {
  protected:
    void SetUp() override {
        PanelTest::SetUp();
        // Page 1 holds the Cutoff knob on parameter 16, the key model.slots uses, and the Master
        // knob with a different record argument. Dialog 2 has two selectors starting at index 65
        // and two knobs starting at 36.
        build({record("BKGD", {0, 0, 1000, 720}, -1, 0),
               record("KNOB", {100, 100, 142, 142}, 1, 2, 0, 16, 0, "Cutoff"),
               record("KNOB", {200, 100, 242, 142}, 1, 2, 2, 5, 0, "Master"),
               record("DLOG", {130, 224, 284, 324}, -1, 0, 0, 0, 2, "MODULATION"),
               tagged(member("SLC2", 2, {10, 30}, 60, 11, 0, 65), 1000),
               tagged(member("SLC2", 2, {80, 30}, 60, 11, 0, 65), 1001),
               tagged(member("KNOB", 2, {10, 50}, 42, 42, 0, 36), 1010),
               tagged(member("KNOB", 2, {80, 50}, 42, 42, 0, 36), 1011)});
        panel.showPage(1);
    }

    // Linear search by tag; a missing tag throws, which fails the test.
    Widget& byTag(int tag) {
        for (int i = 0; i < panel.widgetCount(); ++i) {
            if (panel.widgetAt(i).tag() == tag) return panel.widgetAt(i);
        }
        throw std::runtime_error("no widget with that tag");
    }
};

TEST_F(ModulationDialogTest, SlotsRebindTheDialogsControls) {
    struct Case {
        std::array<int, 2> slots;
        bool opens;
        int firstSource, secondSource;  // -1: hidden
    };
    // Slot s maps to selector index 65 + s - 1 and knob index selector - 65 + 36, so slot 3 gives
    // 67 and 38. Slot 0 hides its pair and resets it to 65 and 36, and slots of -1 keep the dialog
    // closed.
    const Case cases[] = {
        {{3, 7}, true, 65 + 2, 65 + 6},
        {{4, 0}, true, 65 + 3, -1},
        {{0, 0}, true, -1, -1},
        {{-1, -1}, false, -1, -1},
    };
    Widget& cutoff = *panel.widgetAt(120, 120);
    for (const Case& c : cases) {
        model.slots[16] = c.slots;
        ASSERT_EQ(cutoff.prepareModulation(), c.opens);
        if (!c.opens) continue;
        const int sources[2] = {c.firstSource, c.secondSource};
        for (int pair = 0; pair < 2; ++pair) {
            Widget& selector = byTag(1000 + pair);
            Widget& knob = byTag(1010 + pair);
            const bool shown = sources[pair] >= 0;
            EXPECT_EQ(selector.shown(), shown) << pair;
            EXPECT_EQ(knob.shown(), shown) << pair;
            EXPECT_EQ(selector.index(), shown ? sources[pair] : 65);
            EXPECT_EQ(knob.index(), shown ? sources[pair] - 65 + 36 : 36);
        }
    }
    // Only program parameters can be modulated.
    EXPECT_FALSE(panel.widgetAt(220, 120)->prepareModulation());
}

TEST_F(ModulationDialogTest, TheMenuEntryOpensTheDialogAtTheClick) {
    // Slot 2 maps to selector index 66, which the dialog's first selector shows once the menu row
    // opens it with its left edge at the click's x of 120.
    model.slots[16] = {2, 0};
    panel.rightClick(0, 120, 120);
    ASSERT_TRUE(panel.menuOpen());
    ASSERT_EQ(panel.openMenuId(), panel_menu::kParameter);
    panel.key(0x0D, 0, 0);  // "Modulation", the first row
    EXPECT_EQ(panel.openDialogId(), 2);
    EXPECT_EQ(panel.findDialog(2)->rect().left, 120);
    EXPECT_EQ(byTag(1000).index(), 66);
}

}  // namespace
}  // namespace orlo::test
