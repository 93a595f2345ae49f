// The on-screen keyboard: which key lies under each point, notes played and
// released through the editor commands (one note at a time while gliding),
// keys held elsewhere shown pressed at the next idle tick, and the picture
// each white key uses beside a held neighbour.
#include "widgets/on_screen_keyboard.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <vector>

#include "editor/skin_ids.h"
#include "panel_fixture.h"

namespace orlo::test {
namespace {

constexpr int kLeft = 164;
constexpr int kTop = 560;
constexpr int kEditorCommands = 50;
constexpr int kHeldKey = 24;

struct NoteEvent {
    bool on;
    int note;
    bool operator==(const NoteEvent&) const = default;
};

void PrintTo(const NoteEvent& e, std::ostream* out) {
    *out << (e.on ? "on " : "off ") << e.note;
}

class KeyboardTest : public PanelTest {
  protected:
    void SetUp() override {
        PanelTest::SetUp();
        build({record("BKGD", {0, 0, 1000, 720}, -1, 0),
               record("KEYB", {kLeft, kTop, kLeft + 747, kTop + 120}, 0, 1)});
        panel.showPage(0);
        keyboard = dynamic_cast<OnScreenKeyboard*>(panel.findBound(0, 0));
        ASSERT_NE(keyboard, nullptr);
        ASSERT_EQ(keyboard->typeCode(), "KEYB");
    }

    // The note commands sent since the last call, in order (a step sends at
    // most one note off and then one note on).
    std::vector<NoteEvent> takeNotes() {
        std::vector<NoteEvent> events;
        for (std::size_t i = seen_; i < model.sets.size(); ++i) {
            const auto [type, index] = model.sets[i];
            if (type != kEditorCommands) continue;
            const int note = static_cast<int>(model.values[{type, index}] * 127.0f + 0.1f);
            events.push_back({index == 1, note});
        }
        seen_ = model.sets.size();
        return events;
    }

    void press(int ox, int oy) { panel.mouseDown(mouse_flag::kLeft, kLeft + ox, kTop + oy); }
    void drag(int ox, int oy) { panel.mouseMove(mouse_flag::kLeft, kLeft + ox, kTop + oy); }
    void release(int ox, int oy) { panel.mouseUp(0, kLeft + ox, kTop + oy); }

    void hold(int note, bool held) { model.values[{kHeldKey, note}] = held ? 127.0f : 0.0f; }

    OnScreenKeyboard* keyboard = nullptr;

  private:
    std::size_t seen_ = 0;
};

TEST(KeyboardGeometry, PointsFindTheirKeys) {
    struct Case {
        int x, y, note;
    };
    const Case cases[] = {
        // Below the black keys: white keys only.
        {0, 100, 36},
        {19, 100, 36},
        {20, 100, 38},
        {41, 100, 38},
        {42, 100, 40},
        {61, 100, 40},
        {62, 100, 41},
        {82, 100, 41},
        {83, 100, 43},
        {104, 100, 43},
        {105, 100, 45},
        {126, 100, 45},
        {127, 100, 47},
        {148, 100, 47},
        // Among the black keys.
        {10, 10, 36},
        {11, 10, 37},
        {24, 10, 37},
        {25, 10, 38},
        {36, 10, 38},
        {37, 10, 39},
        {50, 10, 39},
        {51, 10, 40},
        {61, 10, 40},
        {62, 10, 41},
        {73, 10, 41},
        {74, 10, 42},
        {86, 10, 42},
        {87, 10, 43},
        {97, 10, 43},
        {98, 10, 44},
        {111, 10, 44},
        {112, 10, 45},
        {122, 10, 45},
        {123, 10, 46},
        {135, 10, 46},
        {136, 10, 47},
        // The black keys end below row 74.
        {15, 74, 37},
        {15, 75, 36},
        {0, 0, 36},
        {0, 118, 36},
        // Further octaves, and past the fifth one.
        {149, 100, 48},
        {2 * 149 + 11, 10, 61},
        {4 * 149 + 148, 100, 95},
        {745, 100, 96},
        {5 * 149 + 148, 50, 107},
        // Outside.
        {-1, 100, OnScreenKeyboard::kNoNote},
        {0, -1, OnScreenKeyboard::kNoNote},
        {0, 119, OnScreenKeyboard::kNoNote},
        {6 * 149, 50, OnScreenKeyboard::kNoNote},
        {-149, 50, OnScreenKeyboard::kNoNote},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OnScreenKeyboard::noteAt(c.x, c.y), c.note) << c.x << ", " << c.y;
    }
}

TEST_F(KeyboardTest, APressPlaysItsKeyAndTheReleaseStopsIt) {
    press(2 * 149 + 5, 100);  // C of the third octave
    EXPECT_EQ(takeNotes(), (std::vector<NoteEvent>{{true, 60}}));
    EXPECT_EQ(keyboard->heldNote(), 60);
    release(2 * 149 + 5, 100);
    EXPECT_EQ(takeNotes(), (std::vector<NoteEvent>{{false, 60}}));
    EXPECT_EQ(keyboard->heldNote(), OnScreenKeyboard::kNoNote);

    press(4 * 149 + 140, 100);  // the top B
    release(4 * 149 + 140, 100);
    EXPECT_EQ(takeNotes(), (std::vector<NoteEvent>{{true, 95}, {false, 95}}));
}

TEST_F(KeyboardTest, DraggingGlidesWithOneNoteOffAndOneNoteOnPerKeyChange) {
    struct Step {
        enum Kind { Press, Drag, Release } kind;
        int x, y;
        std::vector<NoteEvent> expected;
    };
    const Step steps[] = {
        {Step::Press, 5, 100, {{true, 36}}},
        {Step::Drag, 15, 100, {}},                          // same key
        {Step::Drag, 15, 30, {{false, 36}, {true, 37}}},    // up onto C#
        {Step::Drag, 30, 100, {{false, 37}, {true, 38}}},   // down onto D
        {Step::Drag, 155, 100, {{false, 38}, {true, 48}}},  // a jump of several keys
        {Step::Drag, 746, 100, {}},                         // right of the fifth octave: kept
        {Step::Drag, 155, 119, {{false, 48}}},              // below the keyboard: released
        {Step::Drag, 155, 130, {}},
        {Step::Drag, 155, 100, {{true, 48}}},  // back onto a key
        {Step::Release, 155, 100, {{false, 48}}},
        {Step::Press, 746, 100, {}},  // nothing to play there
        {Step::Drag, 5, 100, {{true, 36}}},
        {Step::Release, 900, 700, {{false, 36}}},
    };
    int sounding = 0;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        if (s.kind == Step::Press) press(s.x, s.y);
        if (s.kind == Step::Drag) drag(s.x, s.y);
        if (s.kind == Step::Release) release(s.x, s.y);
        const std::vector<NoteEvent> events = takeNotes();
        EXPECT_EQ(events, s.expected) << "step " << i;
        for (const NoteEvent& e : events) {
            sounding += e.on ? 1 : -1;
            EXPECT_GE(sounding, 0) << "step " << i;
            EXPECT_LE(sounding, 1) << "step " << i;
        }
    }
    EXPECT_EQ(sounding, 0);
}

TEST_F(KeyboardTest, LeavingTheKeyboardWithTheButtonHeldReleasesTheNoteAtOnce) {
    press(5, 100);
    takeNotes();
    panel.mouseMove(mouse_flag::kLeft, kLeft - 20, kTop + 50);
    EXPECT_EQ(takeNotes(), (std::vector<NoteEvent>{{false, 36}}));
    EXPECT_EQ(keyboard->heldNote(), OnScreenKeyboard::kNoNote);
}

TEST_F(KeyboardTest, ClosingTheEditorWhileAKeyIsPressedReleasesIt) {
    press(5, 100);
    takeNotes();
    panel.deleteAll();
    EXPECT_EQ(takeNotes(), (std::vector<NoteEvent>{{false, 36}}));
}

TEST_F(KeyboardTest, KeysHeldElsewhereShowPressedAtTheNextTick) {
    panel.idle();
    EXPECT_FALSE(keyboard->drawnDown(60));
    hold(60, true);
    hold(61, true);
    panel.idle();
    EXPECT_TRUE(keyboard->drawnDown(60));
    EXPECT_TRUE(keyboard->drawnDown(61));
    EXPECT_FALSE(keyboard->drawnDown(62));
    const SkinBitmap& back = surface.backBuffer();
    const int cX = kLeft + 2 * 149;
    // The white C below the black keys and the black C# show their down pictures.
    EXPECT_EQ(back.rgbAt(cX + 5, kTop + 100), skin.picture(skin_id::kWhiteKeys + 1).rgbAt(5, 100));
    EXPECT_NE(back.rgbAt(cX + 5, kTop + 100), skin.picture(skin_id::kWhiteKeys).rgbAt(5, 100));
    EXPECT_EQ(back.rgbAt(cX + 12 + 5, kTop + 40),
              skin.picture(skin_id::kBlackKeyDown).rgbAt(5, 40));
    EXPECT_NE(back.rgbAt(cX + 12 + 5, kTop + 40), skin.picture(skin_id::kBlackKeyUp).rgbAt(5, 40));

    hold(60, false);
    hold(61, false);
    panel.idle();
    EXPECT_FALSE(keyboard->drawnDown(60));
    EXPECT_EQ(back.rgbAt(cX + 5, kTop + 100), skin.picture(skin_id::kWhiteKeys).rgbAt(5, 100));
}

TEST_F(KeyboardTest, AHeldWhiteKeyBesideAHeldLeftNeighbourUsesTheThirdPicture) {
    struct Case {
        std::set<int> held;
        int note;   // a white key of the third octave
        int name;   // 0..6 for C..B
        int x;      // its left edge in the octave
        int state;  // 0 up, 1 down, 2 down beside a held left neighbour
    };
    const Case cases[] = {
        {{60}, 60, 0, 0, 1},      {{59, 60}, 60, 0, 0, 2},
        {{62, 64}, 64, 2, 42, 2}, {{63, 64}, 64, 2, 42, 1},  // the black key between does not count
        {{64, 65}, 65, 3, 63, 2}, {{65}, 65, 3, 63, 1},
        {{64}, 65, 3, 63, 0},     {{69, 71}, 71, 6, 127, 2},
    };
    const SkinBitmap& back = surface.backBuffer();
    for (const Case& c : cases) {
        for (int note = 36; note < 96; ++note) hold(note, c.held.count(note) > 0);
        panel.redrawAll();
        const SkinBitmap& expected = skin.picture(skin_id::kWhiteKeys + 3 * c.name + c.state);
        const int x = kLeft + 2 * 149 + c.x;
        for (int px = 0; px < expected.width(); ++px) {
            // Rows below the black keys show the white key alone.
            EXPECT_EQ(back.rgbAt(x + px, kTop + 110), expected.rgbAt(px, 110))
                << "note " << c.note << " state " << c.state << " column " << px;
            EXPECT_EQ(back.rgbAt(x + px, kTop + 80), expected.rgbAt(px, 80))
                << "note " << c.note << " state " << c.state << " column " << px;
        }
    }
}

}  // namespace
}  // namespace orlo::test
