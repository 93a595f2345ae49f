// The editor's value spaces 10..41 on the sequencer: what a set stores, what
// a get answers, the texts, and values that must change nothing.
#include "performance/sequencer_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "performance/keyboard_state.h"
#include "performance/sequencer_store.h"

namespace orlo {
namespace {

// The normalised value of index n on a 0..127 scale, the form most spaces take and give back.
float indexed(int n) {
    return n / 127.0f;
}

class SequencerValuesTest : public ::testing::Test {
  protected:
    // Each case calls SetUp again, so every set starts from a fresh store and keyboard.
    void SetUp() override {
        store = std::make_unique<SequencerStore>();
        keys = std::make_unique<KeyboardState>();
        store->setKeyboard(keys.get());
    }
    std::unique_ptr<SequencerStore> store;
    std::unique_ptr<KeyboardState> keys;
};

TEST_F(SequencerValuesTest, SetStoresAndGetReadsBack) {
    struct Case {
        const char* what;
        int space, index;
        float value;
        float get;
    };
    // Spaces holding indexes take n / 127; tempo, loop start, song end, swing and the song cursor
    // take their own values. Mute turns on from index 64, and the cursor code is track * 256 +
    // position.
    const Case cases[] = {
        {"step note", 10, 5, indexed(50), indexed(50)},
        {"step velocity", 11, 63, indexed(127), indexed(127)},
        {"step controller", 12, 0, indexed(3), indexed(3)},
        {"tempo as itself", 13, 0, 97.25f, 97.25f},
        {"step key: all keys", 14, 2, indexed(9), indexed(9)},
        {"mode of part 7", 15, 7, indexed(5), indexed(5)},
        {"step length", 16, 1, indexed(17), indexed(17)},
        {"step chord", 17, 1, indexed(65), indexed(65)},
        {"step gate", 18, 1, indexed(100), indexed(100)},
        {"step mute from 64", 19, 4, indexed(64), 1.0f},
        {"step mute off below 64", 19, 4, indexed(63), 0.0f},
        {"step skip", 20, 4, 1.0f, 1.0f},
        {"start step", 21, 0, indexed(10), indexed(10)},
        {"end step", 22, 0, indexed(63), indexed(63)},
        {"selection bank", 23, 0, indexed(3), indexed(3)},
        {"selection row", 23, 1, indexed(7), indexed(7)},
        {"selection column", 23, 2, indexed(15), indexed(15)},
        {"play flags off", 27, 9, 0.0f, 0.0f},
        {"extra setting", 28, 0, indexed(12), indexed(12)},
        {"further selection", 29, 0, indexed(4), indexed(4)},
        {"loop start as itself", 30, 0, 200.0f, 200.0f},
        {"song end as itself", 31, 0, 255.0f, 255.0f},
        {"loop flag", 35, 0, 0.0f, 0.0f},
        {"swing as itself", 37, 0, 33.5f, 33.5f},
        {"song cursor: track 2, position 17", 38, 0, 2 * 256 + 17.0f, 2 * 256 + 17.0f},
    };
    for (const Case& c : cases) {
        SetUp();
        store->setValue(c.space, c.index, c.value);
        // The get answers in the form the set took, except that mute reads back as 0 or 1.
        EXPECT_FLOAT_EQ(store->value(c.space, c.index), c.get) << c.what;
    }
}

TEST_F(SequencerValuesTest, StepFieldsAddressTheSelectedPattern) {
    // Bank 2, row 3 and column 4 select pattern 2 * 128 + 3 * 16 + 4 = 308.
    store->setValue(23, 0, indexed(2));
    store->setValue(23, 1, indexed(3));
    store->setValue(23, 2, indexed(4));
    store->setValue(10, 7, indexed(77));
    // The start step set through space 21 also moves the running start.
    store->setValue(21, 0, indexed(2));
    EXPECT_EQ(store->pattern(2 * 128 + 3 * 16 + 4).steps[7].note, 77);
    EXPECT_EQ(store->pattern(2 * 128 + 3 * 16 + 4).startStep, 2);
    EXPECT_EQ(store->pattern(2 * 128 + 3 * 16 + 4).runningStart, 2);
    // Pattern 0, the default selection, is left alone.
    EXPECT_NE(store->pattern(0).steps[7].note, 77);
}

TEST_F(SequencerValuesTest, ValuesOutsideTheirRangesChangeNothing) {
    struct Case {
        int space, index;
        float value;
    };
    // Each value lies just outside its space's range, is not a number, or is infinite; none may
    // change the stored bytes.
    const Case cases[] = {
        {10, 64, indexed(5)},    // step 64
        {10, -1, indexed(5)},    // step -1
        {10, 0, std::nanf("")},  // not a number
        {11, 0, 1.5f},           // above 1
        {11, 0, -0.25f},         // below 0
        {14, 0, indexed(10)},    // key 10
        {16, 0, indexed(18)},    // length 18
        {17, 0, indexed(66)},    // chord 66
        {15, 0, indexed(7)},     // mode 7
        {15, 16, indexed(1)},    // part 16
        {13, 0, 0.5f},           // tempo below 1
        {13, 0, INFINITY},       // tempo infinite
        {21, 0, indexed(64)},    // start step 64
        {23, 0, indexed(4)},     // bank 4
        {23, 1, indexed(8)},     // row 8
        {30, 0, 256.0f},         // loop start 256
        {31, 0, -1.0f},          // song end -1
        {38, 0, 16 * 256.0f},    // cursor on track 16
        {39, 0, 37.0f},          // transposition 37
        {39, 0, -37.0f},         // transposition -37
        {40, 0, 512.0f},         // pattern 512
        {41, 0, 13.0f},          // command 13
        {41, 0, 0.0f},           // command 0
    };
    // The whole section as bytes, so a change anywhere shows as a difference.
    const auto snapshot = [&] {
        std::vector<std::uint8_t> bytes(SequencerStore::kSectionSize);
        store->saveSection(std::span<std::uint8_t, SequencerStore::kSectionSize>(bytes), 44100);
        return bytes;
    };
    const auto before = snapshot();
    const int views = store->viewChanges();
    for (const Case& c : cases) {
        store->setValue(c.space, c.index, c.value);
        EXPECT_EQ(snapshot(), before) << c.space << "/" << c.index << " = " << c.value;
        // The selection must stay at bank 0, row 0, column 0 after every refused set.
        for (int index = 0; index < 3; ++index)
            EXPECT_EQ(store->value(23, index), 0.0f) << c.space << "/" << c.index;
    }
    // Refused sets do not count as changes for the views.
    EXPECT_EQ(store->viewChanges(), views);
    // Reading space 41 answers the views' change count.
    EXPECT_EQ(store->value(41, 0), static_cast<float>(views));
    store->setValue(41, 0, 3.0f);  // "Clear pattern"
    EXPECT_EQ(store->value(41, 0), static_cast<float>(views + 1)) << "the views' change count";
}

TEST_F(SequencerValuesTest, SongEntriesThroughCursorSelectionAndCodes) {
    // Pattern 2 x 128 + 5 x 16 + 9 written at track 3, position 40.
    store->setValue(23, 0, indexed(2));
    store->setValue(23, 1, indexed(5));
    store->setValue(23, 2, indexed(9));
    // Index 4 of space 23 writes the selected pattern, 256 + 80 + 9 = 345, into the song at code 3
    // * 256 + 40.
    store->setValue(23, 4, 3 * 256 + 40.0f);
    const int pattern = 2 * 128 + 5 * 16 + 9;
    EXPECT_EQ(store->value(25, 3 * 256 + 40), pattern);
    // The text shows the pattern one higher than its number: 345 reads as 346.
    EXPECT_EQ(store->text(25, 3 * 256 + 40), "346");

    // The cursor edits the entry's pattern and transposition.
    store->setValue(38, 0, 3 * 256 + 41.0f);
    // Space 40 sets the pattern and space 39 the transposition of the entry under the cursor,
    // track 3, position 41.
    store->setValue(40, 0, 17.0f);
    store->setValue(39, 0, -24.0f);
    EXPECT_EQ(store->song().entry(3, 41), (SongEntry{17, -24, 0}));
    EXPECT_EQ(store->value(39, 3 * 256 + 41), -24.0f);
    EXPECT_EQ(store->text(39, 3 * 256 + 41), "-24");

    // Taking an entry selects its pattern, keeps its transposition for the
    // next write and empties it.
    store->setValue(23, 3, 3 * 256 + 41.0f);
    // Taking entry (3, 41) splits pattern 17 = 16 + 1 into bank 0, row 1, column 1 and leaves the
    // entry empty.
    EXPECT_EQ(store->song().entry(3, 41).pattern, -1);
    EXPECT_EQ(store->value(23, 0), 0.0f);
    EXPECT_EQ(store->value(23, 1), indexed(1));
    EXPECT_EQ(store->value(23, 2), indexed(1));
    store->setValue(23, 4, 0 * 256 + 0.0f);
    // The write carries the transposition -24 kept from the taken entry.
    EXPECT_EQ(store->song().entry(0, 0), (SongEntry{17, -24, 0}));
    // Choosing a column clears the pending transposition.
    store->setValue(23, 2, indexed(1));
    store->setValue(23, 4, 0 * 256 + 1.0f);
    // After the column set the pending transposition is 0.
    EXPECT_EQ(store->song().entry(0, 1), (SongEntry{17, 0, 0}));
    // Code 5 is track 0, position 5, never written; an empty entry reads as "-".
    EXPECT_EQ(store->text(25, 5), "-");
}

// Reading transpositions (as the song view does for every cell it draws)
// leaves the cursor and the pending transposition alone, so a transposition
// chosen after the reads still lands on the entry the cursor was set to.
TEST_F(SequencerValuesTest, ReadingTranspositionsMovesNeitherCursorNorPendingTransposition) {
    store->song().setEntry(2, 10, SongEntry{5, 7, 0});
    store->song().setEntry(9, 200, SongEntry{6, -12, 0});
    store->song().setEntry(0, 0, SongEntry{7, 3, 0});
    // Setting the cursor loads the entry's transposition 7 as the pending one.
    store->setValue(38, 0, 2 * 256 + 10.0f);  // the cursor on (2, 10), pending 7

    // A read at a code answers that entry's transposition without moving the cursor: code 9 * 256
    // + 200 is track 9, position 200.
    EXPECT_EQ(store->value(39, 9 * 256 + 200), -12.0f);
    EXPECT_EQ(store->value(39, 0), 3.0f);
    EXPECT_EQ(store->value(39, 5 * 256 + 5), 0.0f) << "an empty entry";
    // Codes below 0 or from 16 * 256 on lie outside the 16 tracks and answer 0.
    EXPECT_EQ(store->value(39, -1), 0.0f) << "outside the song";
    EXPECT_EQ(store->value(39, 16 * 256), 0.0f) << "outside the song";
    // A read of every code, as a full redraw of the song view would make.
    for (int code = 0; code < 16 * 256; ++code) store->value(39, code);
    EXPECT_EQ(store->value(38, 0), 2 * 256 + 10.0f) << "the cursor stays";

    // A transposition set writes at the cursor (2, 10) only.
    store->setValue(39, 0, 24.0f);
    EXPECT_EQ(store->song().entry(2, 10), (SongEntry{5, 24, 0}));
    EXPECT_EQ(store->song().entry(9, 200), (SongEntry{6, -12, 0}));
    EXPECT_EQ(store->song().entry(0, 0), (SongEntry{7, 3, 0}));
    // The pending transposition is still the one the cursor loaded: a write
    // of the selection carries 7.
    store->setValue(23, 4, 1 * 256 + 1.0f);
    // The 24 set through space 39 went into the entry alone and did not replace the pending value.
    EXPECT_EQ(store->song().entry(1, 1).transpose, 7);
}

TEST_F(SequencerValuesTest, LoopStartAndSongEndPushEachOther) {
    // Song end 10, then loop start 20: the end is raised to 20 so the loop start never passes it.
    store->setValue(31, 0, 10.0f);
    store->setValue(30, 0, 20.0f);
    EXPECT_EQ(store->value(31, 0), 20.0f) << "the end moves up";
    // A song end of 5, below the loop start 20, pulls the loop start down to 5.
    store->setValue(31, 0, 5.0f);
    EXPECT_EQ(store->value(30, 0), 5.0f) << "the loop start moves down";
}

TEST_F(SequencerValuesTest, HeldKeysOfTheEditorsPart) {
    keys->keyDown(4, 61, 90);
    // Key 61 is held on part 4, but the editor part is not yet 4, so it reads as not held.
    EXPECT_EQ(store->value(24, 61), 0.0f);
    store->setEditorPart(4);
    EXPECT_EQ(store->value(24, 61), 1.0f);
    EXPECT_EQ(store->value(24, 62), 0.0f);
    // Index 300 is past any key and reads 0.
    EXPECT_EQ(store->value(24, 300), 0.0f);
}

TEST_F(SequencerValuesTest, TransportThroughTheValues) {
    // Column 1 with bank and row 0 selects pattern 1, which the song plays on track 0 at position
    // 0.
    store->setValue(23, 2, indexed(1));  // edit pattern 1
    store->song().setEntry(0, 0, SongEntry{1, 0, 0});
    EXPECT_EQ(store->value(33, 0), 0.0f);
    EXPECT_EQ(store->value(36, 0), 0.0f) << "0 while stopped";
    // Space 33 starts the transport; it shows as running after the next blockStep.
    store->setValue(33, 0, 1.0f);
    store->blockStep();
    EXPECT_EQ(store->value(33, 0), 1.0f);
    // 192 sub-blocks of 32 samples are 6144 samples, and at 44.1 kHz and the default 120 beats per
    // minute a tick lasts 229.6875 samples, hence about 26 ticks.
    for (int b = 0; b < 8 * 24; ++b) store->blockStep();  // 44.1 kHz: about 26 ticks
    // While running, space 36 gives the step at which part 0 plays the selected pattern.
    EXPECT_EQ(store->value(36, 0), store->partStep(0));
    EXPECT_GT(store->value(34, 0), 0.0f);
    store->setValue(23, 2, indexed(2));
    EXPECT_EQ(store->value(36, 0), -1.0f) << "no part plays pattern 2";
    // Space 32 stops the transport, which again shows after the next blockStep.
    store->setValue(32, 0, 1.0f);
    store->blockStep();
    EXPECT_EQ(store->value(33, 0), 0.0f);
}

TEST_F(SequencerValuesTest, Texts) {
    // Step 0 of pattern 0, the default selection, gets the fields whose texts are checked below.
    SequencerPattern& p = store->pattern(0);
    p.steps[0] = SequencerStep{};
    p.steps[0].note = 62;
    p.steps[0].chord = 4;
    p.steps[0].key = 9;
    p.steps[0].length = 7;
    p.steps[0].mute = true;
    p.steps[0].velocity = 90;
    // Mode texts are read through space 15 for parts 0 and 1.
    store->setMode(0, SequencerMode::ArpeggioHold);
    store->setMode(1, SequencerMode::KeyGate);
    const struct {
        int space, index;
        const char* text;
    } rows[] = {{10, 0, "k+14\nminor"}, {14, 0, "all keys"},    {16, 0, "1/8"},
                {17, 0, "\nminor"},     {19, 0, "on"},          {20, 0, "off"},
                {11, 0, "90"},          {15, 1, "pattern sel"}, {15, 0, "arpeggio/hold"},
                {13, 0, "120.0"},       {10, 64, "error"},      {15, 16, "undef"}};
    // Tempo is the store's default, shown with one decimal; step 64 and part 16 are outside their
    // ranges and give "error" and "undef".
    for (const auto& row : rows)
        EXPECT_EQ(store->text(row.space, row.index), row.text) << row.space << "/" << row.index;
    // Once an editor part is set, the note text of the same step changes to a note name.
    store->setEditorPart(2);
    EXPECT_EQ(store->text(10, 0), "D3\nminor");
}

}  // namespace
}  // namespace orlo
