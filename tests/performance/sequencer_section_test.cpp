// The sequencer's state section: its byte layout, a round trip, and sections
// that must be refused whole.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "performance/sequencer_store.h"

namespace orlo {
namespace {

using Section = std::vector<std::uint8_t>;

// Saves into a buffer of exactly kSectionSize bytes with the given sample rate, 44100 unless a
// test chooses another.
Section save(const SequencerStore& store, unsigned rate = 44100) {
    Section bytes(SequencerStore::kSectionSize);
    store.saveSection(std::span<std::uint8_t, SequencerStore::kSectionSize>(bytes), rate);
    return bytes;
}

bool load(SequencerStore& store, const Section& bytes) {
    return store.loadSection(std::span<const std::uint8_t, SequencerStore::kSectionSize>(bytes));
}

// Reads the text stored at offset at, up to its terminating zero byte.
std::string textAt(const Section& bytes, std::size_t at) {
    return std::string(reinterpret_cast<const char*>(&bytes[at]));
}

TEST(SequencerSection, HeaderFieldsSitWhereProjectsExpectThem) {
    auto store = std::make_unique<SequencerStore>();
    store->setTempo(97.5);
    store->setSwing(12.25);
    store->setLoop(false);
    store->setMode(3, SequencerStore::Mode::PatternSelect);
    store->setPlaying(4, false);
    store->pattern(511).endStep = 31;
    store->pattern(511).steps[63].mute = true;

    const Section bytes = save(*store, 48000);
    // Bytes 0..3 hold the sample rate big-endian: 48000 is 0x0000BB80.
    EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 4)),
              (std::vector<std::uint8_t>{0x00, 0x00, 0xBB, 0x80}));  // big-endian 48000
    // Tempo and swing are stored as text in 8-byte fields at 4 and 12: seven characters with three
    // decimals, padded in front, then a zero terminator.
    EXPECT_EQ(textAt(bytes, 4), " 97.500");
    EXPECT_EQ(textAt(bytes, 12), " 12.250");
    // Byte 20 is the loop flag, 0 after setLoop(false).
    EXPECT_EQ(bytes[20], 0);
    // Each part has 16 bytes from 2048; byte 2 of part 3's block holds its mode and byte 0 of part
    // 4's its play flag.
    EXPECT_EQ(bytes[2048 + 3 * 16 + 2], 4);
    EXPECT_EQ(bytes[2048 + 4 * 16], 0);
    // Patterns start at 2304 and take 772 bytes each: 4 leading bytes, the first being the end
    // step, then 64 steps of 12 bytes.
    const std::size_t lastPattern = 2304 + 511 * 772;
    EXPECT_EQ(bytes[lastPattern], 31);
    // Byte 7 of a step is its mute flag, here on step 63 of pattern 511.
    EXPECT_EQ(bytes[lastPattern + 4 + 63 * 12 + 7], 1);
    // The song block adds 4 header bytes and 16 tracks of 256 four-byte entries.
    EXPECT_EQ(bytes.size(), lastPattern + 772 + 4 + 16 * 256 * 4);  // the song block follows

    auto copy = std::make_unique<SequencerStore>();
    ASSERT_TRUE(load(*copy, bytes));
    EXPECT_DOUBLE_EQ(copy->tempo(), 97.5);
    EXPECT_DOUBLE_EQ(copy->swing(), 12.25);
    EXPECT_FALSE(copy->loop());
    EXPECT_EQ(copy->mode(3), SequencerStore::Mode::PatternSelect);
    EXPECT_FALSE(copy->playing(4));
    // Saving the loaded copy gives the same bytes, so the round trip loses nothing.
    EXPECT_EQ(save(*copy, 48000), bytes);
}

TEST(SequencerSection, ARefusedSectionChangesNothing) {
    auto source = std::make_unique<SequencerStore>();
    source->setTempo(140.0);
    // A valid section; each case corrupts one field of a copy of it.
    const Section good = save(*source);
    struct Case {
        const char* what;
        std::size_t at;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"tempo not a number", 4, {'1', '2', '0', ',', '5', '0', '0', 0}},
        {"tempo without terminator", 4, {'1', '2', '0', '.', '0', '0', '0', '1'}},
        {"tempo zero", 4, {' ', ' ', '0', '.', '0', '0', '0', 0}},
        {"swing text empty", 12, {0}},
        {"mode 7", 2048 + 2, {7}},
        {"end step 64", 2304, {64}},
        {"velocity 128", 2304 + 4 + 2, {128}},
        {"skip flag 2", 2304 + 4 + 6, {2}},
    };
    for (const Case& c : cases) {
        Section bad = good;
        // Overwrites only the bytes of the one bad field.
        std::memcpy(&bad[c.at], c.bytes.data(), c.bytes.size());
        auto store = std::make_unique<SequencerStore>();
        // The fresh store's bytes before the refused load must equal those after it, so a refusal
        // leaves no part of the bad section behind.
        const Section before = save(*store);
        EXPECT_FALSE(load(*store, bad)) << c.what;
        EXPECT_EQ(save(*store), before) << c.what;
    }
}

TEST(SequencerSection, TheSongBlockFollowsThePatternsAndRoundTrips) {
    auto store = std::make_unique<SequencerStore>();
    SongTable& song = store->song();
    song.setSongEnd(255);
    song.setLoopStart(2);
    song.setEntry(0, 0, SongEntry{511, -36, 1});
    song.setEntry(15, 255, SongEntry{256, 36, 0});
    song.setEntry(7, 3, SongEntry{0, 5, 0});

    const Section bytes = save(*store);
    const std::size_t songAt = 2304 + 512 * 772;
    // The song header: loop start 2 and song end 255, each as 16 bits big-endian.
    EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin() + songAt, bytes.begin() + songAt + 4)),
              (std::vector<std::uint8_t>{0, 2, 0, 255}));
    const auto entryAt = [&](int track, int position) {
        // Entries lie track by track, 256 positions each, 4 bytes per entry.
        const std::size_t at = songAt + 4 + (track * 256 + position) * 4;
        return std::vector<std::uint8_t>(bytes.begin() + at, bytes.begin() + at + 4);
    };
    // Pattern 511 as 0x01FF, transposition -36 as the byte 0xDC, then the flag 1.
    EXPECT_EQ(entryAt(0, 0), (std::vector<std::uint8_t>{0x01, 0xFF, 0xDC, 1}));
    EXPECT_EQ(entryAt(15, 255), (std::vector<std::uint8_t>{0x01, 0x00, 36, 0}));
    // An empty entry stores pattern 0xFFFF.
    EXPECT_EQ(entryAt(0, 1), (std::vector<std::uint8_t>{0xFF, 0xFF, 0, 0}));

    auto copy = std::make_unique<SequencerStore>();
    ASSERT_TRUE(load(*copy, bytes));
    EXPECT_EQ(copy->song().loopStart(), 2);
    EXPECT_EQ(copy->song().songEnd(), 255);
    EXPECT_EQ(copy->song().entry(0, 0), (SongEntry{511, -36, 1}));
    EXPECT_EQ(copy->song().entry(15, 255), (SongEntry{256, 36, 0}));
    EXPECT_EQ(copy->song().entry(7, 3), (SongEntry{0, 5, 0}));
    EXPECT_EQ(save(*copy), bytes);
}

TEST(SequencerSection, PatternNumbersFrom512AndNegativeOnesAreEmpty) {
    auto store = std::make_unique<SequencerStore>();
    Section bytes = save(*store);
    const std::size_t firstEntry = 2304 + 512 * 772 + 4;
    const struct {
        int stored;
        int pattern;
    } rows[] = {{511, 511}, {512, -1}, {513, -1}, {0x7FFF, -1}, {0xFFFE, -1}, {0, 0}};
    for (int i = 0; i < 6; ++i) {
        // Writes the stored pattern number big-endian into positions 0..5 of track 0.
        bytes[firstEntry + i * 4] = static_cast<std::uint8_t>(rows[i].stored >> 8);
        bytes[firstEntry + i * 4 + 1] = static_cast<std::uint8_t>(rows[i].stored & 0xFF);
    }
    ASSERT_TRUE(load(*store, bytes));
    // Numbers 512 and above, up to 0xFFFE, load as the empty pattern -1, while 0 and 511 are kept.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(store->song().entry(0, i).pattern, rows[i].pattern) << rows[i].stored;
}

// Sections saved before the song block existed end after the patterns.
TEST(SequencerSection, ASongLessSectionLoadsWithAnEmptySong) {
    auto source = std::make_unique<SequencerStore>();
    source->setTempo(133.0);
    source->pattern(9).steps[0].note = 99;
    Section bytes = save(*source);
    // Cut to kSongLessSectionSize, the bytes end after the patterns.
    bytes.resize(SequencerStore::kSongLessSectionSize);

    auto store = std::make_unique<SequencerStore>();
    store->song().setEntry(3, 3, SongEntry{4, 0, 0});
    store->song().setSongEnd(9);
    // Header and patterns load, and the earlier song is replaced by an empty one with song end 0.
    ASSERT_TRUE(store->loadSection(bytes));
    EXPECT_DOUBLE_EQ(store->tempo(), 133.0);
    EXPECT_EQ(store->pattern(9).steps[0].note, 99);
    EXPECT_EQ(store->song().entry(3, 3).pattern, -1);
    EXPECT_EQ(store->song().songEnd(), 0);

    for (std::size_t size : {SequencerStore::kSongLessSectionSize - 1,
                             SequencerStore::kSectionSize + 1, std::size_t{0}}) {
        Section odd(size, 0);
        // The first 20 header bytes come from the good section, so only the size is wrong.
        if (size > 20) std::memcpy(odd.data(), bytes.data(), 20);
        EXPECT_FALSE(store->loadSection(odd)) << size;
    }
    // None of the refused sizes touched the patterns loaded before.
    EXPECT_EQ(store->pattern(9).steps[0].note, 99);
}

TEST(SequencerSection, ASongBoundAbove255IsRefused) {
    auto store = std::make_unique<SequencerStore>();
    store->song().setEntry(1, 1, SongEntry{7, 0, 0});
    const Section before = save(*store);
    for (std::size_t offset : {0u, 2u}) {
        Section bad = before;
        // Setting the high byte of the loop start or the song end to 1 gives a value of at least
        // 256.
        bad[2304 + 512 * 772 + offset] = 1;  // 256 and more
        EXPECT_FALSE(load(*store, bad)) << offset;
        EXPECT_EQ(save(*store), before);
    }
}

}  // namespace
}  // namespace orlo
