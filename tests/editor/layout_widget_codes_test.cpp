// The factory's type codes and their design-menu labels.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "editor/widget_codes.h"

namespace orlo::test {
namespace {

// Codes go into a set, where duplicates collapse, so the set's size equalling the list's size
// shows that all 47 codes differ.
TEST(WidgetCodes, FortySevenDistinctFourCharacterCodes) {
    std::set<std::string_view> codes;
    for (const WidgetCode& c : widgetCodes()) {
        EXPECT_EQ(c.code.size(), 4u) << c.code;
        codes.insert(c.code);
    }
    EXPECT_EQ(widgetCodes().size(), 47u);
    EXPECT_EQ(codes.size(), widgetCodes().size());
}

// After the fixed pairs, each label must find the very code that carries it, so no two codes share
// a design label.
TEST(WidgetCodes, LabelsAndCodesFindEachOther) {
    struct Case {
        std::string_view code;
        std::string_view label;
    };
    const Case cases[] = {
        {"RECT", "Module rectangle"}, {"KNOB", "Knob (big)"},         {"BTN0", "Panic button"},
        {"SLC2", "Selection (std.)"}, {"MSEQ", "Dididezo Sequencer"}, {"DLOG", "Dialog"},
        {"LMTR", "Level meter"},      {"BTN8", "WR: Record"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(isWidgetCode(c.code)) << c.code;
        EXPECT_EQ(designLabelOf(c.code), c.label);
        EXPECT_EQ(codeOfDesignLabel(c.label), c.code);
    }
    for (const WidgetCode& c : widgetCodes()) {
        if (!c.designLabel.empty()) {
            EXPECT_EQ(codeOfDesignLabel(c.designLabel), c.code);
        }
    }
}

// Lookups match exactly: case, length and a leading blank all count. BKGD is a code with no design
// label. "Knob", a prefix of "Knob (big)", finds no code.
TEST(WidgetCodes, UnknownCodesAndLabelsFindNothing) {
    for (std::string_view code : {"", "KNO", "KNOBS", "knob", "XXXX", " KNB"}) {
        EXPECT_FALSE(isWidgetCode(code)) << code;
        EXPECT_TRUE(designLabelOf(code).empty()) << code;
    }
    EXPECT_TRUE(isWidgetCode("BKGD"));
    EXPECT_TRUE(designLabelOf("BKGD").empty());
    EXPECT_TRUE(codeOfDesignLabel("").empty());
    EXPECT_TRUE(codeOfDesignLabel("Knob").empty());
}

}  // namespace
}  // namespace orlo::test
