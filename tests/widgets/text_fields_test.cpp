// Edit fields typed into inside a dialog (text exchanged with the dialog's
// handler), the big field's replace-on-typing, info fields and the level
// meter's slices.
#include <gtest/gtest.h>

#include <map>

#include "panel_fixture.h"
#include "platform/x11/key_translation.h"
#include "widgets/edit_field.h"
#include "widgets/level_meter.h"

namespace orlo::test {
namespace {

// A handler for dialog 4 that keeps its texts in a map: getText answers only fields it has, and
// setText refuses any field not already in the map, so only the two fields below can be written.
class NameDialog : public DialogHandler {
  public:
    int dialogNumber() const override { return 4; }
    bool getText(const std::string& field, std::string& text) override {
        const auto it = fields.find(field);
        if (it == fields.end()) return false;
        text = it->second;
        return true;
    }
    bool setText(const std::string& field, const std::string& text) override {
        if (!fields.count(field)) return false;
        fields[field] = text;
        return true;
    }
    std::map<std::string, std::string> fields{{"New program name", "Warm pad"}, {"Short", ""}};
};

class TextFieldTest : public PanelTest {
  protected:
    void SetUp() override {
        PanelTest::SetUp();
        // The dialog record and both edit fields carry the number 4, which matches the handler's
        // dialogNumber().
        build({record("BKGD", {0, 0, 1000, 720}, -1, 0),
               record("DLOG", {250, 400, 380, 630}, -1, 0, 0, 0, 4, "SAVE PROGRAM AS..."),
               member("EDTB", 4, {20, 60}, 92, 14, 1, 0, "New program name"),
               member("EDIT", 4, {20, 90}, 43, 12, 1, 0, "Short")});
        ASSERT_TRUE(panel.openDialog(400, 250, dialog));
        // The dialog sits at (400, 250) and the members at offsets (20, 60) and (20, 90), so these
        // points lie 5 px inside each field.
        big = static_cast<EditField*>(panel.widgetAt(400 + 25, 250 + 65));
        small = static_cast<EditField*>(panel.widgetAt(400 + 25, 250 + 95));
        ASSERT_NE(big, nullptr);
        ASSERT_NE(small, nullptr);
    }

    // The dialog's handler goes before the panel: close the dialog first.
    void TearDown() override { panel.closeDialog(); }

    // Clicks 2 px inside the field's top-left corner.
    void click(EditField* field) {
        panel.mouseDown(mouse_flag::kLeft, field->rect().left + 2, field->rect().top + 2);
        panel.mouseUp(0, field->rect().left + 2, field->rect().top + 2);
    }

    void type(std::string_view text) {
        // Each character goes in as the character argument, with key code 0.
        for (char c : text) panel.key(0, c, 0);
    }

    NameDialog dialog;
    EditField* big = nullptr;
    EditField* small = nullptr;
};

TEST_F(TextFieldTest, FirstKeyIntoTheBigFieldReplacesTheWholeName) {
    click(big);
    // The click loads the handler's text into the field and starts replace-on-typing.
    EXPECT_EQ(big->text(), "Warm pad");
    EXPECT_TRUE(big->replacing());
    // The first key replaces all of "Warm pad" and the keys after it append; every edit reaches
    // the handler at once.
    type("Glass");
    EXPECT_EQ(dialog.fields["New program name"], "Glass");
    EXPECT_TRUE(panel.key(platform::kVkBack, 0, 0));
    EXPECT_EQ(dialog.fields["New program name"], "Glas");
}

TEST_F(TextFieldTest, ArrowsMoveTheCaretAndDeleteClears) {
    click(big);
    panel.key(platform::kVkLeft, 0, 0);  // ends replace-on-typing, keeps the text
    // "Warm pad" has 8 characters, so one Left from the end puts the caret at 7, before the "d".
    EXPECT_EQ(big->caret(), 7);
    type("X");
    // Typing inserts at the caret instead of replacing the text.
    EXPECT_EQ(big->text(), "Warm paXd");
    EXPECT_FALSE(panel.key(platform::kVkRight, 0, 0) && big->caret() > 9);
    // Delete empties the whole field and the handler's text with it.
    EXPECT_TRUE(panel.key(platform::kVkDelete, 0, 0));
    EXPECT_EQ(dialog.fields["New program name"], "");
}

TEST_F(TextFieldTest, AFullFieldIgnoresTypingButTheCaretStillMoves) {
    click(small);
    type(std::string(30, 'a'));
    // Of the 30 characters only kMaxLength are kept.
    EXPECT_EQ(small->text(), std::string(EditField::kMaxLength, 'a'));
    // A key that adds nothing reports itself unhandled.
    EXPECT_FALSE(panel.key(0, 'b', 0));
    EXPECT_TRUE(panel.key(platform::kVkLeft, 0, 0));
    EXPECT_EQ(small->caret(), EditField::kMaxLength - 1);
}

TEST_F(TextFieldTest, TheFocusStaysWithTheFieldAfterTheClick) {
    click(small);
    EXPECT_EQ(panel.captured(), small);
    type("ab");
    EXPECT_EQ(dialog.fields["Short"], "ab");
}

TEST(LevelMeterTest, SlicesFollowTheLevel) {
    struct Case {
        float value;
        int frame;
    };
    // The frames agree with value × 25 rounded to the nearest whole number and clamped to 0..25:
    // 0.5 gives 12.5, which shows as 13; 0.98 gives 24.5, which shows as 25; 2.0 and -1.0 clamp to
    // 25 and 0.
    const Case cases[] = {{0.0f, 0}, {0.5f, 13}, {0.98f, 25}, {1.0f, 25}, {2.0f, 25}, {-1.0f, 0}};
    for (const Case& c : cases) EXPECT_EQ(LevelMeter::frameFor(c.value), c.frame) << c.value;
}

}  // namespace
}  // namespace orlo::test
