/*
 * Checks the shared menu table through its singleton: the row layout, which menu ids exist, label
 * lookup that searches sub-menus depth-first, stepping with keys across sub-menus and separators,
 * and the largest value of each menu tree. The helper walkWithDown calls step again and again to
 * list a tree's values in menu order, and several tests compare that walk with sets of values. The
 * setRow test changes the singleton, so it writes the placeholder label back before it ends,
 * keeping later lookups on that list as they were.
 */
#include "params/menu_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "params/menu_id.h"

namespace orlo {
namespace {

// Every test reads through this one reference, so all of them see the same instance, including the
// relabel done by the setRow test.
const MenuTable& table() {
    return MenuTable::instance();
}

// Values of the menu tree in depth-first order, following Down from Home.
std::vector<int> walkWithDown(int menu) {
    // The largest value is an item of the tree, so Home from it is the first item.
    std::vector<int> values{table().step(menu, table().largestValue(menu), StepKey::Home)};
    // The 500-step cap ends the walk even if step never reaches a fixed point; the longest list
    // walked here, Keys, needs 97 values.
    for (int i = 0; i < 500; ++i) {
        const int next = table().step(menu, values.back(), StepKey::Down);
        // Down on the last item returns the same value, which ends the walk; a value repeated in
        // the tree would also stop it early, so the walk is only meaningful for menus whose values
        // are distinct.
        if (next == values.back()) break;
        values.push_back(next);
    }
    return values;
}

// Row r must carry rowNumber r for every row, and menu id 0 appears both at row 0 and just past
// the populated rows.
TEST(MenuTable, BuildsOnceAndFitsWithRowNumbersFilled) {
    EXPECT_EQ(&MenuTable::instance(), &menuTable());
    const int populated = table().populatedRows();
    EXPECT_GT(populated, 1000);
    EXPECT_LT(populated, MenuTable::kRowCount);
    for (int r = 0; r < MenuTable::kRowCount; ++r) EXPECT_EQ(table().row(r).rowNumber, r);
    EXPECT_EQ(table().row(0).menuId, 0);
    // Populated rows are 1..populatedRows(), so populated + 1 is the first row past them.
    EXPECT_EQ(table().row(populated + 1).menuId, 0) << "the populated part ends with menu id 0";
}

// A menu's rows must form one unbroken run whose positions count 1, 2, 3 and so on, and a sub-menu
// row must name a menu that starts later in the table.
TEST(MenuTable, EveryMenuIsContiguousNumberedAndItsSubMenusExist) {
    std::set<int> seen;
    int previous = -1;
    for (int r = 1; r <= table().populatedRows(); ++r) {
        const MenuRow& row = table().row(r);
        // insert returning false means this id already had a run earlier, so its rows are split.
        if (row.menuId != previous) {
            EXPECT_TRUE(seen.insert(row.menuId).second) << "menu " << row.menuId << " split";
            EXPECT_EQ(row.position, 1) << "menu " << row.menuId;
        } else {
            EXPECT_EQ(row.position, table().row(r - 1).position + 1);
        }
        previous = row.menuId;
        // Because a sub-menu's first row lies after its parent's first row, a forward pass over
        // the table reaches children after their parents.
        if (row.kind == MenuRowKind::SubMenu) {
            EXPECT_TRUE(table().hasMenu(row.subMenu)) << "sub-menu " << row.subMenu;
            EXPECT_GT(table().rowsOf(row.subMenu).first, table().rowsOf(row.menuId).first)
                << "a sub-menu follows its menu";
        }
    }
}

TEST(MenuTable, HoldsEveryMenuTheSystemNames) {
    // hasMenu must be true for each id listed here and false for an id between defined ones, a
    // negative id and a large id.
    std::vector<int> ids = {1, 2, 3, 4, 1086, 10040, 10050, 10060, 10070};
    for (int id = 400; id <= 407; ++id) ids.push_back(id);
    for (int id = 500; id <= 502; ++id) ids.push_back(id);
    for (int id : {100, 110, 120, 130, 140, 141, 150, 160, 170, 180, 190, 200, 210, 220,
                   230, 240, 250, 260, 270, 271, 272, 273, 274, 275, 276, 277, 278, 279}) {
        ids.push_back(id);
    }
    for (int id = 300; id <= 308; ++id) ids.push_back(id);
    // Adds 10000, 10010, 10020 and 10030.
    for (int id = 10000; id <= 10030; id += 10) ids.push_back(id);
    // Each name list base also owns eight sub-lists, base + 1 to base + 8, checked in the last
    // test.
    for (int base : {10040, 10050, 10060}) {
        for (int s = 1; s <= 8; ++s) ids.push_back(base + s);
    }
    for (int id : ids) EXPECT_TRUE(table().hasMenu(id)) << id;
    EXPECT_FALSE(table().hasMenu(5));
    EXPECT_FALSE(table().hasMenu(-3));
    EXPECT_FALSE(table().hasMenu(99999));
}

// Row 0, a negative index and the large indexes 2048 and 5000 must all give -1 from both queries.
TEST(MenuTable, RowQueriesAnswerMinusOneOutsideTheTable) {
    const MenuTable::Span span = table().rowsOf(MenuId::LfoWaves);
    // span.first is the menu's first row, so first + 2 is its third item, which carries value 2 in
    // this menu.
    EXPECT_EQ(table().menuIdOfRow(span.first + 2), MenuId::LfoWaves);
    EXPECT_EQ(table().valueOfRow(span.first + 2), 2);
    for (int bad : {0, -1, 2048, 5000}) {
        EXPECT_EQ(table().valueOfRow(bad), -1) << bad;
        EXPECT_EQ(table().menuIdOfRow(bad), -1) << bad;
    }
}

struct LabelCase {
    int menu;
    int value;
    const char* shortLabel;
    const char* longLabel;
};

// Each case names a top-level menu and a value; the label comes from the item carrying that value
// even when it sits in a nested sub-menu. Short and long labels may differ, and a short label may
// be empty while the long one is not, as with 110/0.
TEST(MenuTable, ShortAndLongLabelsSearchSubMenusDepthFirst) {
    const LabelCase cases[] = {
        {100, 0, "Sawtooth", "Sawtooth"},
        {100, 5, "Formant 1", "Formant 1"},
        {100, 40, "ResoPulse10", "ResoPulse10"},
        {100, 63, "NegSlope 9", "NegSlope 9"},
        {110, 0, "", "OFF"},
        {110, 1, "Key", "Keytrack"},
        {110, 15, "EG2*Vel", "EG 2*Velocity"},
        {110, 18, "lfo3*AT", "LFO 3*Aftertouch"},
        {120, 13, "Cutoff 1", "Cutoff"},
        {120, 22, "Volume", "Volume"},
        {120, 25, "EG1time", "All times"},  // two sub-menus deep
        {120, 61, "EG2 A", "Attack"},
        {120, 83, "XFade", "Crossfade"},
        {120, 54, "Amnt 20", "Amount 20"},
        {140, 6, "24dB LP II", "24dB LP II"},
        {170, 1, "15 bit", "15 bit"},
        {190, 3, "1:2:3:4:5:6", "6 Osc 1:2:3:4:5:6"},
        {270, 11, "Subosc", "Oscillator 1 subharmonic"},
        {271, 15, "16", "Channel 16"},
        {272, 0, "-", "0 Voices"},
        {272, 32, "32", "32 Voices"},
        {273, 12, "C-1", "C-1"},
        {273, 61, "C#3", "C#3"},
        {273, 107, "B6", "B6"},
        {274, 36, "+/-36", "+/-36"},
        {276, 23, "Shakey", "Shakey"},
        {277, 0, "Light", "Light"},
        {279, 7, "Out 8", "Out 8"},
        {300, 1001, "Gate time 75%", "Gate time 75%"},
        {301, 14, "1/2-", "dotted"},
        {307, 36, "+36", "+12"},
        {307, -23, "-23", "-11"},
        {1086, 12, "All parameters", "All parameters"},
        {3, 29, "Type 10", "Type 10"},
        {10070, 15, "<empty>", "<empty>"},
    };
    for (const LabelCase& c : cases) {
        EXPECT_STREQ(table().shortLabel(c.menu, c.value), c.shortLabel) << c.menu << "/" << c.value;
        EXPECT_STREQ(table().longLabel(c.menu, c.value), c.longLabel) << c.menu << "/" << c.value;
    }
}

// The text "error" is returned for a value no item carries, a value past the largest (64 in menu
// 100), an unknown menu, and menu 0.
TEST(MenuTable, MissingValuesAndMenusGiveError) {
    EXPECT_STREQ(table().shortLabel(110, 19), "error");  // no item carries source 19
    EXPECT_STREQ(table().shortLabel(100, 64), "error");
    EXPECT_STREQ(table().shortLabel(12345, 0), "error");
    EXPECT_STREQ(table().longLabel(0, 0), "error");
}

TEST(MenuTable, AValueCarriedTwiceIsNamedByItsFirstItemInDepthFirstOrder) {
    // Value 0 is "+0" in "Transpose up", then the item "0", then "-0" in "Transpose down".
    EXPECT_STREQ(table().longLabel(MenuId::Transpositions, 0), "+0");
    // The same first-match rule applies in the context menu: value 53 is named by whichever item
    // carrying it comes first.
    EXPECT_STREQ(table().longLabel(MenuId::ParamContextNoMod, 53), "MIDI learn");
}

struct StepCase {
    int menu;
    int value;
    StepKey key;
    int expected;
};

// step returns the value of the item the key moves to, in tree order rather than numeric order. At
// either end, on a value the tree lacks, with StepKey::Other and in an unknown menu, it returns
// the value unchanged.
TEST(MenuTable, StepsThroughItemsAcrossSubMenusAndSeparators) {
    const StepCase cases[] = {
        {100, 4, StepKey::Down, 5},  // Sine -> first item of "Formant"
        {100, 5, StepKey::Up, 4},
        {100, 16, StepKey::PageDown, 17},  // last Formant -> first Vocal
        {100, 17, StepKey::PageUp, 16},
        {100, 30, StepKey::Home, 0},
        {100, 0, StepKey::End, 63},
        {100, 63, StepKey::Down, 63},  // last item keeps its value
        {100, 0, StepKey::Up, 0},      // first item keeps its value
        {140, 0, StepKey::Down, 6},    // menu order, not numeric order
        {140, 4, StepKey::Down, 1},    // over a separator
        {140, 3, StepKey::Home, 0},
        {140, 0, StepKey::End, 3},
        {110, 20, StepKey::Down, 5},  // into "Envelope"
        {110, 15, StepKey::Down, 9},  // "Envelope" -> "LFO"
        {110, 0, StepKey::End, 18},
        {120, 24, StepKey::Down, 25},  // into the nested "EG 1"
        {120, 60, StepKey::Down, 27},  // "EG 1" -> "EG 2"
        {273, 0, StepKey::Down, 12},
        {273, 23, StepKey::Down, 24},
        {100, 99, StepKey::Down, 99},  // a value the tree lacks stays
        {100, 99, StepKey::Home, 99},
        {100, 10, StepKey::Other, 10},
        {5, 1, StepKey::Down, 1},  // unknown menu
    };
    for (const StepCase& c : cases) {
        EXPECT_EQ(table().step(c.menu, c.value, c.key), c.expected)
            << "menu " << c.menu << " value " << c.value << " key " << static_cast<int>(c.key);
    }
}

// Waveforms walks 0..63 in order. Keys holds 0 and then 12..107, as the step case 0 to 12 shows,
// which gives the 1 + 96 values.
TEST(MenuTable, DownFromHomeVisitsEveryItemOnceForMenusWithDistinctValues) {
    const std::vector<int> waves = walkWithDown(MenuId::Waveforms);
    ASSERT_EQ(waves.size(), 64u);
    for (int v = 0; v < 64; ++v) EXPECT_EQ(waves[v], v);
    const std::vector<int> keys = walkWithDown(MenuId::Keys);
    EXPECT_EQ(keys.size(), 1u + 96u);
    EXPECT_EQ(keys.back(), 107);
}

// largestValue scans the whole tree including nested sub-menus, so menu 120 reports 83 from a
// nested list; the unknown menu 9999 gives 0.
TEST(MenuTable, LargestValueCoversTheWholeTree) {
    const std::pair<int, int> cases[] = {
        {100, 63}, {110, 20}, {120, 83},    {130, 6},     {140, 7},    {150, 6},  {160, 2},
        {170, 15}, {190, 8},  {230, 15},    {270, 16},    {271, 15},   {272, 32}, {273, 107},
        {274, 36}, {275, 5},  {276, 23},    {279, 7},     {300, 1003}, {301, 17}, {307, 36},
        {308, 12}, {3, 29},   {10040, 127}, {10050, 127}, {10070, 15}, {9999, 0},
    };
    for (const auto& [menu, largest] : cases)
        EXPECT_EQ(table().largestValue(menu), largest) << menu;
}

TEST(MenuTable, SequencerListsCarryTheSequencerValues) {
    // Chords: 18 sub-menus covering 1..65 once each, plus single note and gates.
    std::set<int> chords;
    for (int v : walkWithDown(MenuId::Chords)) chords.insert(v);
    // 4 + 1 + 65 counts 1000..1003, 0, and 1..65.
    EXPECT_EQ(chords.size(), 4u + 1u + 65u);
    EXPECT_TRUE(chords.count(1000) && chords.count(1003) && chords.count(0) && chords.count(65));
    // Lengths: every index 0..17 once.
    std::set<int> lengths;
    for (int v : walkWithDown(MenuId::StepLengths)) lengths.insert(v);
    EXPECT_EQ(lengths.size(), 18u);
    EXPECT_STREQ(table().longLabel(MenuId::StepLengths, 0), "triplet");
    EXPECT_STREQ(table().longLabel(MenuId::StepLengths, 16), "standard");
    // Sequencer modes offer 0, 1, 2, 4, 6 only.
    const std::vector<int> modes = walkWithDown(MenuId::SequencerModes);
    // Comparing the walk itself also checks the order; mode values 3 and 5 have no item.
    EXPECT_EQ(modes, (std::vector<int>{0, 1, 2, 4, 6}));
    EXPECT_EQ(table().largestValue(MenuId::KeyChoices), 8);
    EXPECT_STREQ(table().shortLabel(MenuId::PatternCommands, 6), "Steps");
    EXPECT_EQ(table().step(MenuId::PatternCommands, 5, StepKey::Down), 6);
}

// setRow addresses a sub-list and a 1-based position. Position 5 of list 10043 is name k = 2 × 16
// + 4 = 36 under the layout of the last test, which is why menu 10040 now finds the new label for
// value 36.
TEST(MenuTable, SetRowRelabelsARunTimeListEntryAndRejectsUnknownRows) {
    MenuTable& t = MenuTable::instance();
    EXPECT_TRUE(t.setRow(10043, 5, true, "037 Strings"));
    EXPECT_STREQ(t.shortLabel(10040, 36), "037 Strings");
    EXPECT_STREQ(t.longLabel(10043, 36), "037 Strings");
    // first + 4 is the row at position 5; only its label and checked flag change.
    const MenuRow& row = t.row(t.rowsOf(10043).first + 4);
    EXPECT_TRUE(row.checked);
    EXPECT_EQ(row.value, 36) << "set row keeps the value";

    const std::string longName(100, 'x');
    EXPECT_TRUE(t.setRow(10043, 5, false, longName));
    // A 100-character name is cut to kLabelSize - 1 characters, which leaves room for the
    // terminator.
    EXPECT_EQ(std::string(t.shortLabel(10040, 36)), std::string(MenuRow::kLabelSize - 1, 'x'));

    // Position 17 is past the 16 rows of the sub-list, 0 is below position 1, and 4242 is no menu,
    // so all three calls are refused.
    EXPECT_FALSE(t.setRow(10043, 17, false, "x"));
    EXPECT_FALSE(t.setRow(10043, 0, false, "x"));
    EXPECT_FALSE(t.setRow(4242, 1, false, "x"));
    // Writes the placeholder back because every later test shares this table.
    t.setRow(10043, 5, false, "<empty>");
}

// Eight sub-list rows of 16 entries each give 8 × 16 = 128 names with values 0..127.
TEST(MenuTable, RunTimeNameListsSpreadOneHundredTwentyEightEntriesOverEightSubLists) {
    for (int list : {10040, 10050, 10060}) {
        EXPECT_EQ(table().rowsOf(list).count, 8) << list;
        for (int s = 1; s <= 8; ++s) EXPECT_EQ(table().rowsOf(list + s).count, 16) << list + s;
        // Name k sits at sub-list list + 1 + k / 16, position k % 16 + 1.
        for (int k : {0, 17, 127}) {
            // For example, k = 17 lands in sub-list list + 2 at row first + 1 and must carry value
            // 17.
            const int r = table().rowsOf(list + 1 + k / 16).first + k % 16;
            EXPECT_EQ(table().valueOfRow(r), k);
        }
    }
}

}  // namespace
}  // namespace orlo
