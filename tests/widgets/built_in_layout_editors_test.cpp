// The keyboard, envelope editors and spectrum editor of the built-in layout:
// a press at each record's centre reaches what the kind writes (notes for
// the keyboard, one envelope stage, a partial and the rebuild for the
// spectrum), and the wave buttons decide which spectrum the editor draws on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/built_in_layout.h"
#include "editor/layout_reader.h"
#include "panel_fixture.h"
#include "widgets/spectrum_editor.h"

namespace orlo::test {
namespace {

class BuiltInEditorsTest : public PanelTest {
  protected:
    void SetUp() override {
        PanelTest::SetUp();
        const LayoutReadResult layout = readLayout(builtInLayoutText());
        ASSERT_TRUE(layout.ok);
        records = layout.records;
        build(records);
    }
    std::vector<LayoutRecord> ofKind(const std::string& code) const {
        std::vector<LayoutRecord> found;
        for (const LayoutRecord& r : records) {
            if (r.code == code && r.dialog == 0) found.push_back(r);
        }
        return found;
    }
    // A press and release at the record's centre on its page.
    void pressCentre(const LayoutRecord& r) {
        panel.selectPage(r.page);
        const int x = (r.rect.left + r.rect.right) / 2;
        const int y = (r.rect.top + r.rect.bottom) / 2;
        ASSERT_NE(panel.widgetAt(x, y), nullptr);
        ASSERT_EQ(panel.widgetAt(x, y)->typeCode(), r.code);
        model.sets.clear();
        model.values.clear();
        panel.mouseDown(mouse_flag::kLeft, x, y);
        panel.mouseUp(0, x, y);
    }

    std::vector<LayoutRecord> records;
};

TEST_F(BuiltInEditorsTest, TheKeyboardPlaysAndReleasesTheKeyAtItsCentre) {
    const std::vector<LayoutRecord> keyboards = ofKind("KEYB");
    ASSERT_EQ(keyboards.size(), 1u);
    pressCentre(keyboards[0]);
    const std::vector<std::pair<int, int>> expected{{50, 1}, {50, 0}};
    EXPECT_EQ(model.sets, expected);
    // The centre lies on the black F sharp of the third octave.
    EXPECT_EQ(static_cast<int>(model.values[{50, 0}] * 127.0f + 0.1f), 66);
}

TEST_F(BuiltInEditorsTest, EveryEnvelopeEditorSetsOneOfItsOwnStages) {
    const std::vector<LayoutRecord> envelopes = ofKind("ADSR");
    ASSERT_EQ(envelopes.size(), 4u);
    for (const LayoutRecord& r : envelopes) {
        pressCentre(r);
        ASSERT_EQ(model.sets.size(), 1u) << r.label;
        const auto [type, index] = model.sets[0];
        EXPECT_EQ(type, 0) << r.label;
        // From all stages at 0 the centre lies on the sustain, at half height.
        EXPECT_EQ(index, r.index + 2) << r.label;
        const float sustain = model.values[{type, index}];
        EXPECT_GT(sustain, 0.4f) << r.label;
    }
}

TEST_F(BuiltInEditorsTest, TheSpectrumEditorDrawsOnTheSpectrumTheWaveButtonsChoose) {
    const std::vector<LayoutRecord> editors = ofKind("WEDT");
    ASSERT_EQ(editors.size(), 1u);
    const std::vector<LayoutRecord> buttons = ofKind("WBTN");
    ASSERT_EQ(buttons.size(), 2u);
    struct Step {
        int button;  // wave button pressed first, -1 none
        int base;    // the spectrum the stroke lands on
    };
    for (const Step s : {Step{-1, 768}, Step{1, 896}, Step{1, 768}, Step{0, 896}}) {
        if (s.button >= 0) pressCentre(buttons[static_cast<std::size_t>(s.button)]);
        pressCentre(editors[0]);
        ASSERT_FALSE(model.sets.empty());
        const int partial = model.sets.front().second - s.base;
        EXPECT_GE(partial, 0) << s.base;
        EXPECT_LT(partial, 127) << s.base;
        EXPECT_EQ(model.sets.back(), std::make_pair(0, s.base + 127)) << s.base;
    }
}

}  // namespace
}  // namespace orlo::test
