// The built-in layout: the embedded text is the committed file, reads back
// and writes again byte for byte, has the records each page and dialog is
// made of, binds a control to every value a user sets, and places its
// widgets at their picture sizes inside the window without overlapping.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "editor/bitmap_font.h"
#include "editor/built_in_layout.h"
#include "editor/layout_reader.h"
#include "editor/layout_writer.h"
#include "editor/skin.h"
#include "editor/skin_ids.h"
#include "params/param_definitions.h"

namespace orlo::test {
namespace {

const std::vector<LayoutRecord>& records() {
    static const LayoutReadResult result = readLayout(builtInLayoutText());
    return result.records;
}

std::string describe(const LayoutRecord& r) {
    std::string line = formatLayoutRecord(r);
    return line.substr(0, line.size() - 2);
}

TEST(BuiltInLayout, EmbeddedTextIsTheCommittedFile) {
    std::ifstream in(ORLO_LAYOUT_FILE, std::ios::binary);
    ASSERT_TRUE(in) << ORLO_LAYOUT_FILE;
    const std::string committed((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
    EXPECT_FALSE(committed.empty());
    EXPECT_TRUE(builtInLayoutText() == committed);
}

TEST(BuiltInLayout, ReadsAndWritesBackByteForByte) {
    const std::string_view text = builtInLayoutText();
    const LayoutReadResult result = readLayout(text);
    ASSERT_TRUE(result.ok) << "line " << result.errorLine << ": " << result.error;
    EXPECT_EQ(result.records.size(), 600u);  // 20 of them the recorder's controls
    EXPECT_TRUE(writeLayout(result.records) == text);
    EXPECT_NE(text.find("\r\n"), std::string_view::npos);
}

// ---- Record counts ----------------------------------------------------------------

using Surface = std::pair<int, int>;  // page, dialog

struct KindCount {
    Surface surface;
    const char* code;
    int count;
};

const KindCount kKindCounts[] = {
    {{-1, 0}, "BKGD", 1},
    // Performance page.
    {{0, 0}, "KEYB", 1},
    {{0, 0}, "PBTN", 16},
    {{0, 0}, "MWHL", 2},
    {{0, 0}, "SLC3", 2},
    // The recorder's controls in the top bar: record, stop, pause, the take's
    // time and (the second IFLD) its dropped samples.
    {{0, 0}, "IFLD", 2},
    {{0, 0}, "BTN8", 1},
    {{0, 0}, "BTN6", 1},
    {{0, 0}, "BTN7", 1},
    {{0, 0}, "BIFL", 1},
    {{0, 0}, "SPIN", 1},
    {{0, 0}, "SGBT", 1},
    {{0, 0}, "BTN0", 1},
    // Synthesis page.
    {{1, 0}, "RECT", 17},
    {{1, 0}, "KNOB", 13},
    {{1, 0}, "SKNB", 44},
    {{1, 0}, "SPIN", 35},
    {{1, 0}, "SLC2", 28},
    {{1, 0}, "SLCT", 16},
    {{1, 0}, "ADSR", 4},
    {{1, 0}, "WEDT", 1},
    {{1, 0}, "WBTN", 2},
    {{1, 0}, "MBTN", 8},
    {{1, 0}, "BTTN", 21},
    {{1, 0}, "PBTN", 16},
    {{1, 0}, "LMTR", 3},
    {{1, 0}, "SLC3", 2},
    // The recorder's controls in the top bar: record, stop, pause, the take's
    // time and (the second IFLD) its dropped samples.
    {{1, 0}, "IFLD", 2},
    {{1, 0}, "BTN8", 1},
    {{1, 0}, "BTN6", 1},
    {{1, 0}, "BTN7", 1},
    {{1, 0}, "BIFL", 1},
    {{1, 0}, "SGBT", 1},
    {{1, 0}, "BTN0", 1},
    {{1, 0}, "BTN4", 1},
    // Sequencer page.
    {{2, 0}, "SOSQ", 1},
    {{2, 0}, "STSQ", 1},
    {{2, 0}, "SCTR", 1},
    // The recorder's controls in the top bar: record, stop, pause, the take's
    // time and (the second IFLD) its dropped samples.
    {{2, 0}, "IFLD", 2},
    {{2, 0}, "BTN8", 1},
    {{2, 0}, "BTN6", 1},
    {{2, 0}, "BTN7", 1},
    {{2, 0}, "BIFL", 1},
    {{2, 0}, "BTN0", 1},
    // Multi page.
    {{3, 0}, "RECT", 20},
    {{3, 0}, "KNOB", 57},
    {{3, 0}, "SLDR", 17},
    {{3, 0}, "LMTR", 18},
    {{3, 0}, "SLC2", 80},
    {{3, 0}, "SPIN", 5},
    {{3, 0}, "BTTN", 34},
    {{3, 0}, "SLC3", 16},
    {{3, 0}, "SLCT", 3},
    // The recorder's controls in the top bar: record, stop, pause, the take's
    // time and (the second IFLD) its dropped samples.
    {{3, 0}, "IFLD", 2},
    {{3, 0}, "BTN8", 1},
    {{3, 0}, "BTN6", 1},
    {{3, 0}, "BTN7", 1},
    {{3, 0}, "BIFL", 1},
    {{3, 0}, "BTN0", 1},
    // Dialogs.
    {{-1, 1}, "DLOG", 1},
    {{-1, 1}, "EDIT", 5},
    {{-1, 2}, "DLOG", 1},
    {{-1, 2}, "SLC2", 2},
    {{-1, 2}, "KNOB", 2},
    {{-1, 3}, "DLOG", 1},
    {{-1, 3}, "SLC3", 3},
    {{-1, 4}, "DLOG", 1},
    {{-1, 4}, "SLC3", 2},
    {{-1, 4}, "EDTB", 2},
    {{-1, 4}, "SBTN", 1},
    {{-1, 4}, "CBTN", 1},
    {{-1, 5}, "DLOG", 1},
    {{-1, 5}, "SLC2", 40},
    {{-1, 5}, "KNOB", 20},
};

TEST(BuiltInLayout, EachPageAndDialogHasItsRecords) {
    using Key = std::tuple<int, int, std::string>;
    std::map<Key, int> expected, actual;
    for (const KindCount& k : kKindCounts) {
        expected[{k.surface.first, k.surface.second, k.code}] = k.count;
    }
    for (const LayoutRecord& r : records()) ++actual[{r.page, r.dialog, r.code}];
    for (const auto& [key, count] : expected) {
        EXPECT_EQ(actual[key], count) << "page " << std::get<0>(key) << " dialog "
                                      << std::get<1>(key) << " " << std::get<2>(key);
    }
    for (const auto& [key, count] : actual) {
        EXPECT_TRUE(expected.count(key))
            << count << " unexpected " << std::get<2>(key) << " on page " << std::get<0>(key)
            << " dialog " << std::get<1>(key);
    }
    std::map<int, int> perPage;
    int inDialogs = 0;
    for (const LayoutRecord& r : records()) r.dialog > 0 ? ++inDialogs : ++perPage[r.page];
    // Five records a page are the recorder's controls.
    EXPECT_EQ(perPage, (std::map<int, int>{{-1, 1}, {0, 30}, {1, 219}, {2, 10}, {3, 257}}));
    EXPECT_EQ(inDialogs, 83);
}

std::multiset<std::string> frameTitles(int page) {
    std::multiset<std::string> titles;
    for (const LayoutRecord& r : records()) {
        if (r.code == "RECT" && r.page == page) titles.insert(r.label);
    }
    return titles;
}

TEST(BuiltInLayout, ModuleFramesCarryTheirTitles) {
    EXPECT_EQ(frameTitles(1), (std::multiset<std::string>{
                                  "OSC 1", "OSC 2", "OSC 3", "MIXER", "FILTER 1", "FILTER 2",
                                  "FORMANT FILTER", "SPECTRUM OSC", "WAVEDELAY", "AMP", "EG 1-4",
                                  "LFO 1/2", "LFO 3/4", "RINGMOD", "SHAPER", "FX", "KEYBOARD"}));
    std::multiset<std::string> multi{"SYSTEM", "REVERB", "CHORUS", "MASTER"};
    for (int p = 1; p <= 16; ++p) multi.insert((p < 10 ? "CH 0" : "CH ") + std::to_string(p));
    EXPECT_EQ(frameTitles(3), multi);
}

// ---- Fixed places and bindings -------------------------------------------------------

std::vector<LayoutRecord> find(const std::string& code, int page, int dialog = 0) {
    std::vector<LayoutRecord> found;
    for (const LayoutRecord& r : records()) {
        if (r.code == code && r.page == page && r.dialog == dialog) found.push_back(r);
    }
    return found;
}

std::set<std::pair<int, int>> bindingsOf(const std::string& code, int page, int dialog = 0) {
    std::set<std::pair<int, int>> b;
    for (const LayoutRecord& r : find(code, page, dialog)) b.insert({r.type, r.index});
    return b;
}

TEST(BuiltInLayout, BackgroundDialogsAndSequencerViewsSitAtTheirPlaces) {
    struct Place {
        const char* code;
        int page, dialog;
        Rect rect;  // right and bottom 0: only the top-left corner is fixed
        const char* label;
    };
    const Place places[] = {
        {"BKGD", -1, 0, {0, 0, 1000, 720}, nullptr},
        {"DLOG", -1, 1, {796, 532, 954, 642}, "PROPERTIES"},
        {"DLOG", -1, 2, {130, 224, 284, 324}, "MODULATION"},
        {"DLOG", -1, 3, {100, 100, 500, 300}, "SYSTEM PREFERENCES"},
        {"DLOG", -1, 4, {400, 250, 630, 380}, "SAVE PROGRAM AS..."},
        {"DLOG", -1, 5, {244, 190, 744, 420}, "MODULATION MATRIX"},
        {"SOSQ", 2, 0, {36, 47, 0, 0}, nullptr},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.code);
        const auto found = find(p.code, p.page, p.dialog);
        ASSERT_EQ(found.size(), 1u);
        const Rect r = found[0].rect;
        if (p.rect.right == 0) {
            EXPECT_EQ(r.left, p.rect.left);
            EXPECT_EQ(r.top, p.rect.top);
        } else {
            EXPECT_EQ(r, p.rect);
        }
        if (p.label) {
            EXPECT_EQ(found[0].label, p.label);
        }
    }
    for (int page = 0; page < 4; ++page) {
        SCOPED_TRACE(page);
        const auto panic = find("BTN0", page);
        ASSERT_EQ(panic.size(), 1u);
        EXPECT_EQ(panic[0].rect.left, 977);
        EXPECT_EQ(panic[0].rect.top, 8);
        EXPECT_EQ(bindingsOf("BTN0", page), (std::set<std::pair<int, int>>{{50, 3}}));
        EXPECT_EQ(bindingsOf("IFLD", page), (std::set<std::pair<int, int>>{{9, 36}, {54, 1}}));
        // The recorder: record, stop and pause, the take's time, its dropped samples.
        EXPECT_EQ(bindingsOf("BTN8", page), (std::set<std::pair<int, int>>{{54, 0}}));
        EXPECT_EQ(bindingsOf("BTN6", page), (std::set<std::pair<int, int>>{{54, 1}}));
        EXPECT_EQ(bindingsOf("BTN7", page), (std::set<std::pair<int, int>>{{54, 2}}));
        EXPECT_EQ(bindingsOf("BIFL", page), (std::set<std::pair<int, int>>{{54, 0}}));
    }
}

TEST(BuiltInLayout, SpecialControlsAreBoundAsTheirKindsExpect) {
    using B = std::set<std::pair<int, int>>;
    struct Case {
        const char* code;
        int page, dialog;
        B bindings;
    };
    B partButtons;
    for (int p = 0; p < 16; ++p) partButtons.insert({9, 10 + p});
    B partMeters{{9, 34}, {9, 35}};
    for (int p = 0; p < 16; ++p) partMeters.insert({9, 80 + p});
    B partPrograms;
    for (int p = 0; p < 16; ++p) partPrograms.insert({9, 40 + p});
    B eightD;
    for (int d = 0; d < 8; ++d) eightD.insert({51, d});
    const Case cases[] = {
        {"PBTN", 0, 0, partButtons},
        {"PBTN", 1, 0, partButtons},
        {"SLC3", 0, 0, {{9, 5}, {9, 6}}},
        {"SLC3", 1, 0, {{9, 5}, {9, 6}}},
        {"SGBT", 0, 0, {{9, 102}}},
        {"SGBT", 1, 0, {{9, 102}}},
        {"MWHL", 0, 0, {{0, 56}, {0, 57}}},
        {"BTN4", 1, 0, {{50, 4}}},
        {"MBTN", 1, 0, eightD},
        {"WBTN", 1, 0, {{52, 0}, {52, 1}}},
        {"LMTR", 1, 0, {{9, 30}, {9, 31}, {9, 32}}},
        {"LMTR", 3, 0, partMeters},
        {"SLC3", 3, 0, partPrograms},
        {"SOSQ", 2, 0, {{1000, 0}}},
        {"STSQ", 2, 0, {{1000, 1}}},
        {"SCTR", 2, 0, {{1000, 2}}},
        {"SLC3", -1, 3, {{9, 1}, {9, 2}, {9, 4}}},
        {"SLC3", -1, 4, {{9, 104}, {9, 105}}},
        {"SBTN", -1, 4, {{9, 106}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bindingsOf(c.code, c.page, c.dialog), c.bindings)
            << c.code << " on page " << c.page << " dialog " << c.dialog;
    }
    std::multiset<std::string> fields, names;
    for (const LayoutRecord& r : find("EDIT", -1, 1)) {
        fields.insert(r.label);
        EXPECT_EQ(r.type, 1);
    }
    EXPECT_EQ(fields, (std::multiset<std::string>{"Typ", "Index", "Dialog ID", "Width", "Height"}));
    for (const LayoutRecord& r : find("EDTB", -1, 4)) {
        names.insert(r.label);
        EXPECT_GT(r.type, 0);
    }
    EXPECT_EQ(names, (std::multiset<std::string>{"New bank name", "New program name"}));
    std::set<int> tags;
    for (const LayoutRecord& r : records()) {
        if (r.dialog == 2 && r.code != "DLOG") tags.insert(r.tag);
    }
    EXPECT_EQ(tags, (std::set<int>{1000, 1001, 1010, 1011}));
}

TEST(BuiltInLayout, ModulationMatrixIsSixRowsOfTenSlots47PixelsApart) {
    std::map<int, std::vector<LayoutRecord>> rows;  // by top
    for (const LayoutRecord& r : records()) {
        if (r.dialog == 5 && r.code != "DLOG") rows[r.rect.top].push_back(r);
    }
    ASSERT_EQ(rows.size(), 6u);
    const struct {
        const char* code;
        int first;
    } expected[6] = {{"SLC2", 65}, {"KNOB", 36}, {"SLC2", 85},
                     {"SLC2", 75}, {"KNOB", 46}, {"SLC2", 95}};
    int r = 0;
    for (auto& [top, cells] : rows) {
        SCOPED_TRACE(r);
        std::sort(cells.begin(), cells.end(),
                  [](const auto& a, const auto& b) { return a.rect.left < b.rect.left; });
        ASSERT_EQ(cells.size(), 10u);
        for (int c = 0; c < 10; ++c) {
            EXPECT_EQ(cells[c].code, expected[r].code);
            EXPECT_EQ(cells[c].type, 0);
            EXPECT_EQ(cells[c].index, expected[r].first + c);
            EXPECT_EQ(cells[c].rect.left, cells[0].rect.left + 47 * c);
        }
        ++r;
    }
}

TEST(BuiltInLayout, MultiPageRepeatsOneColumnPerPartAt48Pixels) {
    std::map<std::pair<std::string, int>, Rect> partZero;  // (code, setting or meter)
    auto key = [](const LayoutRecord& r) {
        return std::make_pair(r.code, r.type == 1 ? r.index & 1023 : -1);
    };
    auto partOf = [](const LayoutRecord& r) { return r.type == 1 ? r.index >> 10 : r.index - 80; };
    auto isPartControl = [](const LayoutRecord& r) {
        return r.page == 3 && (r.type == 1 || (r.type == 9 && r.index >= 80 && r.index < 96));
    };
    for (const LayoutRecord& r : records()) {
        if (isPartControl(r) && partOf(r) == 0) partZero[key(r)] = r.rect;
    }
    EXPECT_EQ(partZero.size(), 12u);  // eleven part settings and the meter
    int checked = 0;
    for (const LayoutRecord& r : records()) {
        if (!isPartControl(r)) continue;
        const int p = partOf(r);
        const Rect base = partZero[key(r)];
        EXPECT_EQ(r.tag, p) << describe(r);
        EXPECT_EQ(r.rect.left, base.left + 48 * p) << describe(r);
        EXPECT_EQ(r.rect.top, base.top) << describe(r);
        ++checked;
    }
    EXPECT_EQ(checked, 16 * 12);
}

// ---- Coverage ---------------------------------------------------------------------

// Values a user sets that need no control of their own, and why.
const std::set<int> kProgramWithoutControl = {
    0,                                                 // not used
    2,   5,   153, 154, 160, 169, 173, 178, 179, 237,  // no widget: fixed by the sound design
    247, 268, 328, 330, 332,                           // no widget
    299, 300, 301, 302, 303, 304, 305, 306,            // moved by the editor's own 8D pads
    334, 335, 336, 337,                                // arpeggio settings: stored, no effect
    416,  // first 8D assignment byte: edited by Ctrl-dragging controls
};
const std::set<int> kMasterWithoutControl = {
    10, 17,  // stored preset numbers, no effect: presets are applied by globals 100 and 101
};
constexpr int kModWheel = 56;  // not defined (named "n/a"), yet the wheel sets it

bool isDefined(const ParamDef& def) {
    return std::string(def.name) != "n/a";
}

// The values each record edits: an envelope editor its four parameters from
// the attack on, the spectrum editor both spectra.
std::set<std::pair<int, int>> boundValues() {
    std::set<std::pair<int, int>> bound;
    for (const LayoutRecord& r : records()) {
        bound.insert({r.type, r.index});
        if (r.code == "ADSR") {
            for (int i = 1; i < 4; ++i) bound.insert({r.type, r.index + i});
        }
        if (r.code == "WEDT") {
            for (int i = 768; i < 1024; ++i) bound.insert({0, i});
        }
    }
    return bound;
}

TEST(BuiltInLayout, EveryValueAUserSetsHasAControl) {
    const auto& defs = ParamDefinitions::instance();
    const auto bound = boundValues();
    std::ostringstream missing;
    for (int id = 0; id < kDefinedParamLimit; ++id) {
        const bool wanted =
            (isDefined(defs.program(static_cast<ParamId>(id))) || id == kModWheel) &&
            !kProgramWithoutControl.count(id);
        if (wanted && !bound.count({0, id})) missing << " program " << id;
    }
    for (int i = kDefinedParamLimit; i < kParamCount; ++i) {
        if (i >= 768 && !bound.count({0, i})) missing << " spectrum " << i;
    }
    for (int s = 0; s < kPartSettingCount; ++s) {
        if (!isDefined(defs.partSetting(s))) continue;
        for (int p = 0; p < kPartCount; ++p) {
            if (!bound.count({1, partSettingIndex(p, s)})) {
                missing << " part " << p << " setting " << s;
            }
        }
    }
    for (int s = 0; s < kMasterSettingCount; ++s) {
        if (isDefined(defs.masterSetting(s)) && !kMasterWithoutControl.count(s) &&
            !bound.count({2, s})) {
            missing << " master " << s;
        }
    }
    for (int g : {100, 101}) {
        if (!bound.count({9, g})) missing << " global " << g;
    }
    EXPECT_EQ(missing.str(), "") << "values without a control:" << missing.str();
}

// ---- Geometry -------------------------------------------------------------------------

struct PictureSize {
    const char* code;
    int id;      // skin picture, 0 = fixed size below
    int frames;  // side by side in the picture
    int width, height;
};

const PictureSize kSizes[] = {
    {"KNOB", 1543, 128, 0, 0}, {"SKNB", 1649, 128, 0, 0}, {"SLDR", 1563, 1, 0, 0},
    {"SPIN", 677, 1, 0, 0},    {"MWHL", 1568, 64, 0, 0},  {"BTTN", 634, 1, 0, 0},
    {"BTN4", 1696, 1, 0, 0},   {"BTN0", 1616, 1, 0, 0},   {"SBTN", 1628, 1, 0, 0},
    {"CBTN", 1630, 1, 0, 0},   {"PBTN", 980, 1, 0, 0},    {"MBTN", 697, 1, 0, 0},
    {"WBTN", 1036, 1, 0, 0},   {"SLCT", 673, 1, 0, 0},    {"SLC2", 675, 1, 0, 0},
    {"SLC3", 984, 1, 0, 0},    {"EDIT", 677, 1, 0, 0},    {"EDTB", 984, 1, 0, 0},
    {"IFLD", 1606, 1, 0, 0},   {"ADSR", 632, 1, 0, 0},    {"WEDT", 707, 1, 0, 0},
    {"LMTR", 1569, 26, 0, 0},  {"SOSQ", 1026, 1, 0, 0},   {"STSQ", 1025, 1, 0, 0},
    {"SCTR", 1023, 1, 0, 0},   {"KEYB", 0, 1, 747, 120},  {"SGBT", 0, 1, 18, 18},
    {"BTN6", 1618, 1, 0, 0},   {"BTN7", 1620, 1, 0, 0},   {"BTN8", 1622, 1, 0, 0},
    {"BIFL", 1626, 1, 0, 0},
};

TEST(BuiltInLayout, WidgetsHaveTheirPictureSizesInsideTheWindow) {
    Skin skin;
    std::map<std::string, std::pair<int, int>> sizes;
    for (const PictureSize& s : kSizes) {
        if (s.id == 0) {
            sizes[s.code] = {s.width, s.height};
        } else {
            const SkinBitmap& picture = skin.picture(s.id);
            ASSERT_GT(picture.width(), 0) << s.code;
            sizes[s.code] = {picture.width() / s.frames, picture.height()};
        }
    }
    for (const LayoutRecord& r : records()) {
        const Rect w = r.rect;
        EXPECT_TRUE(w.left >= 0 && w.top >= 0 && w.right <= 1000 && w.bottom <= 720 && !w.empty())
            << describe(r);
        const auto size = sizes.find(r.code);
        if (size != sizes.end()) {
            EXPECT_EQ(std::make_pair(w.width(), w.height()), size->second) << describe(r);
        }
    }
}

TEST(BuiltInLayout, LayersPagesAndDialogOffsets) {
    std::map<int, Rect> dialogs;
    for (const LayoutRecord& r : records()) {
        if (r.code == "DLOG") dialogs[r.dialog] = r.rect;
    }
    for (const LayoutRecord& r : records()) {
        SCOPED_TRACE(describe(r));
        const bool background = r.code == "BKGD" || r.code == "DLOG";
        const bool lowered =
            r.code == "RECT" || r.code == "SOSQ" || r.code == "STSQ" || r.code == "KEYB";
        EXPECT_EQ(r.layer, background ? 0 : lowered ? 1 : 2);
        if (r.dialog > 0) {
            EXPECT_EQ(r.page, -1);
            ASSERT_TRUE(dialogs.count(r.dialog));
            const Rect d = dialogs[r.dialog];
            if (r.code != "DLOG") {
                EXPECT_EQ(r.x, r.rect.left - d.left);
                EXPECT_EQ(r.y, r.rect.top - d.top);
            }
        } else {
            EXPECT_TRUE(r.page >= 0 || r.code == "BKGD");
        }
    }
}

// The space a widget takes: its rectangle and the label some kinds draw below.
Rect footprint(const LayoutRecord& r, int labelHeight) {
    static const std::set<std::string> labelled = {"KNOB", "SKNB", "SLDR", "SSLD",
                                                   "SPIN", "WBTN", "EDIT", "EDTB"};
    static const std::set<std::string> labelledWhenNamed = {"BTTN", "SLC2", "SLC3"};
    Rect f = r.rect;
    bool named = false;
    if (r.type == 0 || r.type == 1 || r.type == 2 || r.type == 9) {
        const ParamDef* def =
            ParamDefinitions::instance().find(static_cast<ValueSpace>(r.type), r.index);
        named = def && def->name && def->name[0] != '\0';
    }
    if (labelled.count(r.code) || (labelledWhenNamed.count(r.code) && named)) {
        f.bottom += labelHeight;
    } else if (r.code == "BTTN") {
        f.bottom += 2;
    }
    return f;
}

bool overlaps(const Rect& a, const Rect& b) {
    return !intersect(a, b).empty();
}

bool inside(const Rect& inner, const Rect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Frames hold controls; the step view holds the controller lanes.
bool isContainer(const LayoutRecord& r) {
    return r.code == "RECT" || r.code == "DLOG" || r.code == "STSQ";
}

TEST(BuiltInLayout, ControlsOfAPageOrDialogNeverOverlap) {
    Skin skin;
    const int labelHeight = skin.fontStrip().height() / 4;
    ASSERT_GT(labelHeight, 0);
    std::map<Surface, std::vector<LayoutRecord>> surfaces;
    for (const LayoutRecord& r : records()) {
        if (r.code != "BKGD") surfaces[{r.page, r.dialog}].push_back(r);
    }
    for (const auto& [surface, list] : surfaces) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const LayoutRecord& a = list[i];
            const Rect fa = footprint(a, labelHeight);
            for (std::size_t j = i + 1; j < list.size(); ++j) {
                const LayoutRecord& b = list[j];
                const Rect fb = footprint(b, labelHeight);
                if (!overlaps(fa, fb)) continue;
                if (isContainer(a) != isContainer(b)) {
                    const bool contained = isContainer(a) ? inside(fb, a.rect) : inside(fa, b.rect);
                    EXPECT_TRUE(contained) << describe(a) << "\n  and\n" << describe(b);
                } else if (a.code != "DLOG" && b.code != "DLOG") {
                    ADD_FAILURE() << "overlap:\n" << describe(a) << "\n" << describe(b);
                }
            }
        }
    }
}

TEST(BuiltInLayout, PagesKeepClearOfTheSideStripsTheTopBarTheBottomBarAndThe8DPads) {
    // The panic button's place is fixed in the top bar; the controls every
    // page shares sit beside it. The sequencer views are wider than the space
    // between the strips, and the song view's place reaches into the top bar.
    // The synthesis and multi pages end above the bottom bar; the performance
    // page has a keyboard panel of its own instead, and the sequencer views
    // are placed apart.
    Skin skin;
    const int labelHeight = skin.fontStrip().height() / 4;
    const int bottomBar = 720 - skin.picture(skin_id::kBottomBar).height();
    ASSERT_EQ(bottomBar, 686);
    const std::set<std::string> topBar = {"BTN0", "IFLD", "PBTN", "SLC3", "SGBT",
                                          "BTN6", "BTN7", "BTN8", "BIFL"};
    const Rect pads{164, 55, 164 + 671, 55 + 441};
    for (const LayoutRecord& r : records()) {
        if (r.dialog > 0 || r.code == "BKGD" || r.code == "SOSQ" || r.code == "STSQ") continue;
        SCOPED_TRACE(describe(r));
        if (r.code != "BTN0") {
            EXPECT_GE(r.rect.left, 45);    // left strip
            EXPECT_LE(r.rect.right, 955);  // page tabs
        }
        if (!topBar.count(r.code)) {
            EXPECT_GE(r.rect.top, 58);  // top bar
        }
        if (r.page == 0) {
            EXPECT_FALSE(overlaps(r.rect, pads));
        } else if (r.page == 1 || r.page == 3) {
            EXPECT_LE(footprint(r, labelHeight).bottom, bottomBar);
        }
    }
}

// ---- Names below the controls --------------------------------------------------------

// Where a control draws its name: the box it clears first and the text with
// its shadow one pixel to the right, and how wide the text may be before the
// control cuts it (0: never cut). Controls that draw no name answer an empty
// box.
struct NameArea {
    Rect box;
    Rect text;
    int limit = 0;
    int width = 0;  // of the text, without the shadow
    std::string name;
};

NameArea nameArea(const LayoutRecord& r, const BitmapFont& font, int lineHeight) {
    std::string name;
    if (r.type == 0 || r.type == 1 || r.type == 2 || r.type == 9) {
        const ParamDef* def =
            ParamDefinitions::instance().find(static_cast<ValueSpace>(r.type), r.index);
        name = def && def->name ? def->name : "undef";
    }
    const bool shown = !name.empty() && name != "n/a" && name != "undef";
    NameArea area;
    int overhang = -1;  // of the box beyond each side of the control
    if (r.code == "KNOB" || r.code == "SKNB" || r.code == "SLDR" || r.code == "SSLD" ||
        r.code == "SPIN") {
        overhang = 10;
    } else if ((r.code == "SLC2" || r.code == "SLC3") && shown) {
        overhang = 10;
    } else if (r.code == "WBTN") {
        overhang = 2;
        name = r.index == 0 ? "A" : "B";
    }
    area.name = name;
    area.width = (font.measure(name) + 3) / 4;
    const int centre = (r.rect.left + r.rect.right) / 2;
    if (overhang >= 0) {
        area.box = {r.rect.left - overhang, r.rect.bottom, r.rect.right + overhang,
                    r.rect.bottom + lineHeight};
        area.limit = area.box.width();
        const int drawn = std::min(area.width, area.limit) + 1;
        area.text = {centre - drawn / 2, area.box.top, centre - drawn / 2 + drawn, area.box.bottom};
    } else if (r.code == "BTTN" && shown) {
        // A button's name rises into its picture and is never cut.
        area.box = {r.rect.left, r.rect.bottom, r.rect.right, r.rect.bottom + lineHeight};
        const int drawn = area.width + 1;
        area.text = {centre - drawn / 2, r.rect.bottom - 6, centre - drawn / 2 + drawn,
                     area.box.bottom};
    }
    return area;
}

TEST(BuiltInLayout, SynthesisPageNamesAreWholeAndClearOfOtherControls) {
    // A control clears its name's box before it draws the name, so that box
    // must reach neither another control's picture nor its name, and no name
    // may run into another control's picture or name.
    Skin skin;
    BitmapFont font;
    ASSERT_TRUE(font.setSlot(0, &skin.fontStrip(), skin.fontAdvances()));
    font.setSpacing(2);  // as the controls draw their names
    const int lineHeight = font.glyphHeight();
    std::vector<LayoutRecord> frames, controls;
    for (const LayoutRecord& r : records()) {
        if (r.page != 1 || r.dialog != 0) continue;
        (r.code == "RECT" ? frames : controls).push_back(r);
    }
    std::vector<NameArea> areas;
    for (const LayoutRecord& r : controls) areas.push_back(nameArea(r, font, lineHeight));
    int named = 0;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const LayoutRecord& r = controls[i];
        const NameArea& area = areas[i];
        if (area.box.empty()) continue;
        ++named;
        SCOPED_TRACE(describe(r) + " named " + area.name);
        if (area.limit > 0) {
            EXPECT_LE(area.width, area.limit);
        }
        // Inside its frame, clear of the frame's title strip and left edge.
        const Rect whole = unite(area.box, area.text);
        for (const LayoutRecord& f : frames) {
            if (!overlaps(r.rect, f.rect)) continue;
            const Rect inner{f.rect.left + 7, f.rect.top + 21, f.rect.right, f.rect.bottom};
            EXPECT_TRUE(inside(whole, inner)) << "frame " << f.label;
        }
        for (std::size_t j = 0; j < controls.size(); ++j) {
            if (j == i) continue;
            const LayoutRecord& other = controls[j];
            for (const Rect& mine : {area.box, area.text}) {
                EXPECT_FALSE(overlaps(mine, other.rect)) << "over " << describe(other);
                EXPECT_FALSE(overlaps(mine, areas[j].text))
                    << "over the name " << areas[j].name << " of " << describe(other);
            }
        }
    }
    EXPECT_GE(named, 130);
}

}  // namespace
}  // namespace orlo::test
