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

Section save(const SequencerStore& store, unsigned rate = 44100) {
    Section bytes(SequencerStore::kSectionSize);
    store.saveSection(std::span<std::uint8_t, SequencerStore::kSectionSize>(bytes), rate);
    return bytes;
}

bool load(SequencerStore& store, const Section& bytes) {
    return store.loadSection(std::span<const std::uint8_t, SequencerStore::kSectionSize>(bytes));
}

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
    EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 4)),
              (std::vector<std::uint8_t>{0x00, 0x00, 0xBB, 0x80}));  // big-endian 48000
    EXPECT_EQ(textAt(bytes, 4), " 97.500");
    EXPECT_EQ(textAt(bytes, 12), " 12.250");
    EXPECT_EQ(bytes[20], 0);
    EXPECT_EQ(bytes[2048 + 3 * 16 + 2], 4);
    EXPECT_EQ(bytes[2048 + 4 * 16], 0);
    const std::size_t lastPattern = 2304 + 511 * 772;
    EXPECT_EQ(bytes[lastPattern], 31);
    EXPECT_EQ(bytes[lastPattern + 4 + 63 * 12 + 7], 1);
    EXPECT_EQ(bytes.size(), lastPattern + 772);

    auto copy = std::make_unique<SequencerStore>();
    ASSERT_TRUE(load(*copy, bytes));
    EXPECT_DOUBLE_EQ(copy->tempo(), 97.5);
    EXPECT_DOUBLE_EQ(copy->swing(), 12.25);
    EXPECT_FALSE(copy->loop());
    EXPECT_EQ(copy->mode(3), SequencerStore::Mode::PatternSelect);
    EXPECT_FALSE(copy->playing(4));
    EXPECT_EQ(save(*copy, 48000), bytes);
}

TEST(SequencerSection, ARefusedSectionChangesNothing) {
    auto source = std::make_unique<SequencerStore>();
    source->setTempo(140.0);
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
        std::memcpy(&bad[c.at], c.bytes.data(), c.bytes.size());
        auto store = std::make_unique<SequencerStore>();
        const Section before = save(*store);
        EXPECT_FALSE(load(*store, bad)) << c.what;
        EXPECT_EQ(save(*store), before) << c.what;
    }
}

}  // namespace
}  // namespace orlo
