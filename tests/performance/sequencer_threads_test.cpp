// The editor's thread loads and edits patterns while the audio thread ticks
// them. Every part plays the same step of the same pattern, so whatever the
// editor writes, the notes started in one sub-block agree unless a tick saw a
// half-done edit. Run under ThreadSanitizer, it also proves the two threads
// share no unguarded memory.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "performance/recording_output.h"

namespace orlo {
namespace {

using Section = std::vector<std::uint8_t>;

// A section where all 16 tracks play pattern 0, whose steps all play note.
Section uniformSection(int note) {
    auto store = std::make_unique<SequencerStore>();
    SequencerPattern& p = store->pattern(0);
    p = SequencerPattern{};
    for (auto& s : p.steps) {
        s.note = static_cast<std::uint8_t>(note);
        s.length = 1;  // twelve ticks
    }
    for (int t = 0; t < 16; ++t) store->song().setEntry(t, 0, SongEntry{0, 0, 0});
    Section bytes(SequencerStore::kSectionSize);
    store->saveSection(std::span<std::uint8_t, SequencerStore::kSectionSize>(bytes), 44100);
    return bytes;
}

// Checks as it goes that the notes started in one sub-block agree and come
// from all 16 parts.
class AgreementCheck : public testing::RecordingOutput {
  public:
    void startNote(int part, int key, int velocity, bool legato) override {
        (void)part;
        (void)velocity;
        (void)legato;
        if (block != groupBlock) {
            closeGroup();
            groupBlock = block;
            groupKey = key;
        }
        if (key != groupKey) ++disagreements;
        ++groupParts;
    }
    void releaseNote(int, int) override {}
    void closeGroup() {
        if (groupParts == 0) return;
        if (groupParts != 16) ++incompleteGroups;
        ++groups;
        groupParts = 0;
    }

    int64_t groupBlock = -1;
    int groupKey = -1;
    int groupParts = 0;
    int groups = 0;
    int disagreements = 0;
    int incompleteGroups = 0;
};

TEST(SequencerThreads, EditsNeverReachATickHalfDone) {
    constexpr int kLeastBlocks = 20000;
    constexpr int kMostBlocks = 20000000;
    constexpr int kLeastRounds = 20;
    const Section low = uniformSection(40);
    const Section high = uniformSection(70);

    auto store = std::make_unique<SequencerStore>();
    AgreementCheck output;
    store->setOutput(&output);
    store->setSampleRate(6144.0);  // one tick per sub-block
    ASSERT_TRUE(store->loadSection(low));

    std::atomic<bool> done{false};
    std::atomic<int> rounds{0};
    std::thread editor([&] {
        int round = 0;
        float sink = 0.0f;
        Section saved(SequencerStore::kSectionSize);
        while (!done.load()) {
            ++round;
            store->loadSection(round % 2 ? high : low);
            store->setValue(21, 0, 0.0f);                               // start step 0
            store->setValue(22, 0, (round % 16) / 127.0f);              // end step
            store->setValue(41, 0, static_cast<float>(round % 3 + 4));  // shifts, random notes
            store->setValue(37, 0, static_cast<float>(round % 50));     // swing
            sink += store->value(36, 0) + store->value(34, 0);
            sink += static_cast<float>(store->text(10, round % 64).view().size());
            store->saveSection(std::span<std::uint8_t, SequencerStore::kSectionSize>(saved), 44100);
            rounds.fetch_add(1);
            // An editor's edits come apart in time; the audio thread runs freely.
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        EXPECT_GE(sink, 0.0f);
    });

    store->start();
    int blocks = 0;
    while (blocks < kMostBlocks && (blocks < kLeastBlocks || rounds.load() < kLeastRounds)) {
        store->blockStep();
        ++output.block;
        ++blocks;
    }
    done.store(true);
    editor.join();
    output.closeGroup();

    EXPECT_GE(rounds.load(), kLeastRounds) << "the editor worked while the audio ran";
    EXPECT_GT(output.groups, 100);
    EXPECT_EQ(output.disagreements, 0) << "a tick saw part of an edit";
    EXPECT_EQ(output.incompleteGroups, 0);
}

}  // namespace
}  // namespace orlo
