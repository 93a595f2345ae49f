// Part numbers outside 0..15 reaching the performance layer are refused: the
// calls change nothing and the queries answer nothing. Parts 0, 1 and 15 are
// watched because a number wrapped into range (16, 17, -1) would land there.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <memory>

#include "performance/keyboard_state.h"
#include "performance/sequencer_store.h"

namespace orlo {
namespace {

constexpr int kWatchedParts[] = {0, 1, 15};

class PerformancePartRangeTest : public testing::TestWithParam<int> {};

TEST_P(PerformancePartRangeTest, KeyboardStateRefusesThePart) {
    const int part = GetParam();
    // A fresh object per check means anything found on a watched part can only come from this
    // call.
    auto keys = std::make_unique<KeyboardState>();
    keys->setSustain(part, true);
    keys->keyDown(part, 60, 100);
    EXPECT_FALSE(keys->sustain(part));
    EXPECT_FALSE(keys->anyHeld(part));
    int key = -1;
    int velocity = -1;
    EXPECT_FALSE(keys->takeNewKey(part, key, velocity));
    for (int watched : kWatchedParts) {
        EXPECT_FALSE(keys->sustain(watched)) << "part " << watched;
        EXPECT_FALSE(keys->anyHeld(watched)) << "part " << watched;
        EXPECT_FALSE(keys->takeNewKey(watched, key, velocity)) << "part " << watched;
    }
}

TEST_P(PerformancePartRangeTest, SequencerStoreRefusesThePart) {
    const int part = GetParam();
    auto store = std::make_unique<SequencerStore>();
    std::array<bool, 3> playing{};
    // The watched parts' starting flags are recorded so the test compares against them rather than
    // an assumed default. Setting the opposite of part 0's flag makes a wrap onto part 0 visible.
    for (int i = 0; i < 3; ++i) playing[i] = store->playing(kWatchedParts[i]);
    store->setPlaying(part, !playing[0]);
    store->setMode(part, SequencerMode::KeyGate);
    EXPECT_FALSE(store->playing(part));
    // -1 and None are the answers for a refused part.
    EXPECT_EQ(store->partPattern(part), -1);
    EXPECT_EQ(store->mode(part), SequencerMode::None);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(store->playing(kWatchedParts[i]), playing[i]) << "part " << kWatchedParts[i];
        EXPECT_EQ(store->mode(kWatchedParts[i]), SequencerMode::None)
            << "part " << kWatchedParts[i];
    }
}

// Masked to four bits, 16, 17, -1, 31 and INT_MIN would become 0, 1, 15, 15 and 0, all watched
// parts.
INSTANTIATE_TEST_SUITE_P(OutOfRange, PerformancePartRangeTest,
                         testing::Values(16, 17, -1, 31, INT_MIN));

}  // namespace
}  // namespace orlo
