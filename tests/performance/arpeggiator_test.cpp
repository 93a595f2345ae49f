// The arpeggio modes through the sequencer: which held keys a step plays, the
// step's note and chord on them, and the key-driven modes (key gate, pattern
// selection, part mutes, recording). One tick per sub-block.
#include "performance/arpeggiator.h"

#include <gtest/gtest.h>

#include <vector>

#include "performance/chord_table.h"
#include "performance/recording_output.h"

namespace orlo {
namespace {

using Mode = SequencerMode;

// Helpers for one arpeggiating part. Steps are 24 ticks apart, so play(n) runs 24 * (n - 1) + 1
// ticks, enough to include the start of step n - 1. For example, play(4) runs 73 ticks, covering
// the steps at 0, 24, 48 and 72.
class ArpeggiatorTest : public testing::SequencerFixture {
  protected:
    // Part 0 plays pattern 5: sixteenth steps of note 48, key field `key`.
    SequencerPattern& arpeggio(Mode mode, int key, int note = 48) {
        SequencerPattern& p = plainPattern(5, 0, 15);
        for (auto& s : p.steps) {
            s.note = static_cast<std::uint8_t>(note);
            s.key = static_cast<std::uint8_t>(key);
        }
        songOf(0, 5);
        store->setMode(0, mode);
        return p;
    }
    void hold(std::initializer_list<int> held, int velocity = 100) {
        for (int key : held) keys->keyDown(0, key, velocity);
    }
    // Keys started by the first `steps` sixteenth steps.
    std::vector<int> play(int steps) {
        start();
        step(24 * (steps - 1) + 1);
        return output.startedKeys(0);
    }
};

TEST_F(ArpeggiatorTest, KeyFieldsChooseAmongTheHeldKeys) {
    struct Case {
        const char* what;
        int keyField;
        std::vector<int> held;
        std::vector<int> keys;
    };
    // Key field 0 walks the held keys upwards by pitch and wraps. Fields 1..3 pick one key by
    // pitch order, whatever order the keys were pressed in. Field 9 plays them all each step. A
    // field with no matching key stays silent.
    const Case cases[] = {
        {"next key cycles upwards and wraps", 0, {60, 64, 67}, {60, 64, 67, 60}},
        {"first key", 1, {67, 60, 64}, {60, 60, 60, 60}},
        {"third key", 3, {67, 60, 64}, {67, 67, 67, 67}},
        {"second key with one key held is silent", 2, {60}, {}},
        {"all keys at once", 9, {60, 64}, {60, 64, 60, 64, 60, 64, 60, 64}},
        {"no key held plays nothing", 0, {}, {}},
    };
    for (const Case& c : cases) {
        // Each case starts over through SetUp before building its pattern and holding its keys.
        SetUp();
        arpeggio(Mode::Arpeggio, c.keyField);
        for (int key : c.held) keys->keyDown(0, key, 100);
        EXPECT_EQ(play(4), c.keys) << c.what;
    }
}

TEST_F(ArpeggiatorTest, AllKeysAreLimitedByThePartsVoices) {
    arpeggio(Mode::Arpeggio, Arpeggiator::kAllKeys);
    // With two voices, all-keys plays only the two lowest held keys.
    output.voices[0] = 2;
    hold({60, 64, 67});
    EXPECT_EQ(play(1), (std::vector<int>{60, 64}));
}

TEST_F(ArpeggiatorTest, HoldModeKeepsReleasedKeysUntilANewKey) {
    arpeggio(Mode::ArpeggioHold, 0);
    hold({60, 64});
    keys->keyUp(0, 60);
    keys->keyUp(0, 64);
    EXPECT_EQ(play(3), (std::vector<int>{60, 64, 60}));
    keys->keyDown(0, 72, 100);  // forgets the remembered keys
    output.events.clear();
    // After play(3) the clock stands at tick 49. 72 more ticks cover the steps at 72, 96 and 120,
    // so three starts of the new key.
    step(24 * 3);
    EXPECT_EQ(output.startedKeys(0), (std::vector<int>{72, 72, 72}));

    SetUp();  // the plain arpeggio drops a released key at once
    arpeggio(Mode::Arpeggio, 0);
    hold({60});
    keys->keyUp(0, 60);
    EXPECT_TRUE(play(2).empty());
}

TEST_F(ArpeggiatorTest, StepNoteTransposesHeldKeysOrPlaysItself) {
    struct Case {
        Mode mode;
        int transpose;
        int key;
    };
    // In the arpeggio modes the step note counts from 48, so note 50 adds 2 to the held key: 60
    // becomes 62, and with song transpose 5 it becomes 67. In mode None the step note itself
    // sounds, shifted by the song transpose: 50 - 12 = 38.
    const Case cases[] = {{Mode::Arpeggio, 0, 62},
                          {Mode::None, 0, 50},
                          {Mode::None, -12, 38},
                          {Mode::ArpeggioHold, 5, 67}};
    for (const Case& c : cases) {
        SetUp();
        arpeggio(c.mode, 0, 50);
        store->song().setEntry(0, 0, SongEntry{5, static_cast<int8_t>(c.transpose), 0});
        hold({60});
        EXPECT_EQ(play(1), std::vector<int>{c.key}) << static_cast<int>(c.mode);
    }
}

TEST_F(ArpeggiatorTest, VelocityIsKeyVelocityTimesStepVelocity) {
    SequencerPattern& p = arpeggio(Mode::Arpeggio, 1);
    p.steps[0].velocity = 64;
    hold({60}, 100);
    play(1);
    ASSERT_EQ(output.starts(0).size(), 1u);
    // 100 * 64 / 128 = 50.
    EXPECT_EQ(output.starts(0)[0].velocity, 100 * 64 / 128);
}

TEST_F(ArpeggiatorTest, ChordsTakeOneVoiceEachUpToThePartsVoices) {
    struct Case {
        int chord;
        int voices;
        bool unison;
        std::vector<int> keys;
    };
    // Chord offsets add to the step note 48, with as many notes as the part has voices. Chord 24
    // gives 48 - 5 = 43 and so on. A unison part plays only the root.
    const Case cases[] = {
        {22, 3, false, {48, 52, 55}},      // 6 chord, cut to three voices
        {22, 8, false, {48, 52, 55, 57}},  // all four notes
        {24, 8, false, {43, 45, 48, 52}},  // second inversion reaches below
        {1, 8, true, {48}},                // unison plays the single note
        {0, 8, false, {48}},
    };
    for (const Case& c : cases) {
        SetUp();
        SequencerPattern& p = arpeggio(Mode::None, 0);
        p.steps[0].chord = static_cast<std::uint8_t>(c.chord);
        output.voices[0] = c.voices;
        output.unisons[0] = c.unison;
        EXPECT_EQ(play(1), c.keys) << "chord " << c.chord << " voices " << c.voices;
    }
}

TEST_F(ArpeggiatorTest, KeyGateRunsThePatternWhileAKeyIsHeld) {
    arpeggio(Mode::KeyGate, 0);
    start();
    // Thirty ticks with no key down start nothing, even though the pattern has been running.
    step(30);
    EXPECT_TRUE(output.starts(0).empty());
    keys->keyDown(0, 61, 100);
    step(2);  // the gate opens at the next tick and plays step 0
    ASSERT_EQ(output.startedKeys(0), std::vector<int>{48});
    keys->keyUp(0, 61);
    step(1);
    EXPECT_EQ(output.events.back().kind, testing::NoteEvent::Release);
    step(48);
    // After the release, 48 more ticks start nothing, so the gate holds the pattern back.
    EXPECT_EQ(output.starts(0).size(), 1u) << "held back while no key is down";
}

TEST_F(ArpeggiatorTest, PatternSelectWritesTheSelectedPatternIntoTheNextSongPosition) {
    arpeggio(Mode::PatternSelect, 0);
    store->song().setSongEnd(1);
    // Values 23 of indexes 0, 1 and 2 act as bank, row and column for the selection.
    store->setValue(23, 0, 1 / 127.0f);  // bank 1
    store->setValue(23, 1, 2 / 127.0f);  // row 2
    start();
    keys->keyDown(0, 63, 100);  // column 63 mod 12 = 3
    step(2);
    EXPECT_EQ(store->value(23, 2), 3 / 127.0f);
    // Position 1 gets 128 * bank + 16 * row + column = 128 + 32 + 3 = 163.
    EXPECT_EQ(store->song().entry(0, 1).pattern, 128 + 2 * 16 + 3);
    EXPECT_GT(store->viewChanges(), 0);
    int key = 0, velocity = 0;
    EXPECT_FALSE(keys->takeNewKey(0, key, velocity)) << "the mode consumed the new key";
}

TEST_F(ArpeggiatorTest, MutePartTogglesAPartsFlagsAtTheNextBar) {
    arpeggio(Mode::MutePart, 0);
    plainPattern(6, 0, 15);
    songOf(2, 6);
    start();
    keys->keyDown(0, 26, 100);  // 26 mod 12: part 2
    // A bar is 384 ticks (16 steps of 24). The mute waits for it: still playing at tick 101 and
    // stopped after tick 384.
    step(100);
    EXPECT_TRUE(store->playing(2)) << "not before the bar";
    step(384 - 100);
    EXPECT_FALSE(store->playing(2));
    const std::size_t before = output.starts(2).size();
    step(48);
    EXPECT_EQ(output.starts(2).size(), before);
}

TEST_F(ArpeggiatorTest, RecordWritesANewKeyIntoTheStepItPlays) {
    arpeggio(Mode::Record, 0);
    start();
    keys->keyDown(0, 65, 100);
    // The key pressed before step 1 at tick 24 overwrites that step's note. Step 2 keeps 48, and
    // step 0 had already played 48.
    step(25);  // step 1 takes the key
    EXPECT_EQ(store->pattern(5).steps[1].note, 65);
    EXPECT_EQ(store->pattern(5).steps[2].note, 48);
    EXPECT_EQ(output.startedKeys(0), (std::vector<int>{48, 65}));
}

TEST(ArpeggiatorTexts, StepKeyModeAndLengthTexts) {
    SequencerStep step;
    step.note = 50;
    step.chord = 1;
    // Arpeggio modes show the step note as an offset from 48 ("k+2", "k-12"). Other modes show the
    // note name. A chord name follows after a newline, and chord 0 adds nothing.
    EXPECT_EQ(Arpeggiator::stepText(Mode::Arpeggio, step), "k+2\nMajor");
    EXPECT_EQ(Arpeggiator::stepText(Mode::None, step), "D2\nMajor");
    step.note = 36;
    step.chord = 0;
    EXPECT_EQ(Arpeggiator::stepText(Mode::ArpeggioHold, step), "k-12");
    EXPECT_EQ(Arpeggiator::stepText(Mode::Record, step), "C1");

    const struct {
        int value;
        const char* key;
        const char* mode;
        const char* length;
    } rows[] = {{0, "next key", "none", "1/32T"},        {1, "1. key", "arpeggio", "1/32"},
                {2, "2. key", "arpeggio/hold", "1/32."}, {3, "3. key", "pattern sel", "1/16T"},
                {4, "4. key", "pattern sel", "1/16"},    {5, "5. key", "mute part", "1/16."},
                {6, "6. key", "record", "1/8T"},         {7, "7. key", "undef", "1/8"},
                {9, "all keys", "undef", "1/4T"},        {14, "error", "undef", "1/2."},
                {17, "error", "undef", "1/1."},          {-1, "error", "undef", "1/16"}};
    // Both 3 and 4 read "pattern sel". Mode values past 6 read "undef", and key values that are
    // negative or above 9 read "error". Length names match the trimmed tempo-length names, and -1
    // falls back to "1/16".
    for (const auto& row : rows) {
        EXPECT_EQ(Arpeggiator::keyText(row.value), row.key) << row.value;
        EXPECT_EQ(Arpeggiator::modeText(row.value), row.mode) << row.value;
        EXPECT_EQ(Arpeggiator::lengthText(row.value), row.length) << row.value;
    }
}

TEST(ChordTable, ShapesNamesAndNoteNames) {
    const struct {
        int index;
        std::vector<int> offsets;
        const char* name;
    } rows[] = {{0, {0}, ""},
                {1, {0, 4, 7}, "\nMajor"},
                {3, {7, 12, 16}, "''\nMajor"},
                {6, {7, 12, 15}, "''\nminor"},
                {17, {4, 8, 12}, "'\n#5"},
                {21, {7, 12, 14}, "''\nadd2"},
                {22, {0, 4, 7, 9}, "\n6"},
                {24, {-5, -3, 0, 4}, "''\n6"},
                {32, {-6, -3, 0, 3}, "''\n07"},
                {37, {-2, 0, 4, 7}, "'''\n7"},
                {53, {-2, 0, 4, 8}, "'''\n7#5"},
                {56, {-6, -2, 0, 3}, "''\nm7b5"},
                {59, {4, 7, 11, 12}, "'\nMaj7"},
                {65, {-1, 0, 3, 7}, "'''\nmMaj7"}};
    for (const auto& row : rows) {
        const Chord& chord = ChordTable::chord(row.index);
        EXPECT_EQ(std::vector<int>(chord.offsets.begin(), chord.offsets.begin() + chord.count),
                  row.offsets)
            << row.index;
        EXPECT_EQ(ChordTable::name(row.index), row.name) << row.index;
    }
    // Indexes outside 0..65 name "error", and chord 66 falls back to one note.
    EXPECT_EQ(ChordTable::name(66), "error");
    EXPECT_EQ(ChordTable::name(-1), "error");
    EXPECT_EQ(ChordTable::chord(66).count, 1);

    const struct {
        int key;
        const char* name;
    } notes[] = {{0, "C-2"}, {1, "C#-2"}, {11, "B-2"}, {12, "C-1"},    {24, "C0"},
                 {60, "C3"}, {69, "A3"},  {127, "G8"}, {128, "error"}, {-1, "error"}};
    // The octave number is key / 12 - 2, so 60 is C3 and 127 is G8. Keys outside 0..127 read
    // "error".
    for (const auto& n : notes) EXPECT_EQ(ChordTable::noteName(n.key), n.name) << n.key;
}

}  // namespace
}  // namespace orlo
