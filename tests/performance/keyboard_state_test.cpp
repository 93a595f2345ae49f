// Held keys per part as the arpeggiator and the mono fallback query them.
#include "performance/keyboard_state.h"

#include <gtest/gtest.h>

namespace orlo {
namespace {

class KeyboardStateTest : public ::testing::Test {
  protected:
    void SetUp() override { keys = std::make_unique<KeyboardState>(); }
    std::unique_ptr<KeyboardState> keys;
};

TEST_F(KeyboardStateTest, HeldAndRememberedKeys) {
    keys->keyDown(2, 64, 90);
    keys->keyDown(2, 60, 80);
    keys->keyDown(2, 67, 70);
    // Releasing one of three held keys makes it Remembered, and the other two stay held.
    keys->keyUp(2, 60);
    EXPECT_EQ(keys->state(2, 60), KeyboardState::Remembered);
    EXPECT_TRUE(keys->isHeld(2, 64));
    EXPECT_FALSE(keys->isHeld(3, 64));  // other parts are untouched
    // The lowest and highest queries see only held keys, so the remembered 60 is skipped.
    EXPECT_EQ(keys->lowestHeld(2), 64);
    EXPECT_EQ(keys->highestHeld(2), 67);
    const struct {
        int n;
        bool remembered;
        int key;
    } rows[] = {{0, false, 64}, {1, false, 67}, {2, false, -1}, {0, true, 60},
                {1, true, 64},  {2, true, 67},  {3, true, -1},  {-1, true, -1}};
    for (const auto& row : rows)
        EXPECT_EQ(keys->nthKey(2, row.n, row.remembered), row.key) << row.n << row.remembered;
    // A new key-down forgets the remembered keys.
    keys->keyDown(2, 72, 10);
    EXPECT_EQ(keys->state(2, 60), KeyboardState::Up);
    EXPECT_EQ(keys->velocity(2, 72), 10);
}

TEST_F(KeyboardStateTest, CycleWalkWrapsAtTheTop) {
    // The held walk is 40, 127, 40, wrapping past the top. Allowing remembered keys, the walk from
    // 40 reaches the released 50 next. A part with no keys answers kNone.
    for (int key : {40, 50, 127}) keys->keyDown(0, key, 100);
    keys->keyUp(0, 50);
    EXPECT_EQ(keys->nextKey(0, false), 40);
    EXPECT_EQ(keys->nextKey(0, false), 127);
    EXPECT_EQ(keys->nextKey(0, false), 40);
    EXPECT_EQ(keys->nextKey(0, true), 50);
    EXPECT_EQ(keys->nextKey(5, true), KeyboardState::kNone);
}

TEST_F(KeyboardStateTest, NewKeyIsTakenOnce) {
    int key = 0, velocity = 0;
    // takeNewKey fails before any key-down, returns the latest one once, then fails until another
    // key goes down.
    EXPECT_FALSE(keys->takeNewKey(1, key, velocity));
    keys->keyDown(1, 61, 33);
    keys->keyDown(1, 62, 44);
    ASSERT_TRUE(keys->takeNewKey(1, key, velocity));
    EXPECT_EQ(key, 62);
    EXPECT_EQ(velocity, 44);
    EXPECT_FALSE(keys->takeNewKey(1, key, velocity));
}

TEST_F(KeyboardStateTest, CaptureTakesTheNextKeyOnly) {
    // Offering a key before a request is ignored. After a request, only the first offer is kept
    // and the request is cleared.
    keys->offerCapture(4, 30);
    EXPECT_EQ(keys->capturedKey(4), KeyboardState::kNone);
    keys->requestCapture(4);
    keys->offerCapture(4, 48);
    keys->offerCapture(4, 50);
    EXPECT_EQ(keys->capturedKey(4), 48);
    EXPECT_FALSE(keys->captureRequested(4));
}

TEST_F(KeyboardStateTest, OutOfRangeKeysAndPartsAreIgnored) {
    // Parts outside 0 to 15 and keys outside 0 to 127 are dropped without touching part 0.
    keys->keyDown(16, 60, 1);
    keys->keyDown(0, 128, 1);
    keys->keyDown(-1, -1, 1);
    EXPECT_FALSE(keys->anyHeld(0));
    EXPECT_EQ(keys->state(0, 200), KeyboardState::Up);
    EXPECT_EQ(keys->highestHeld(99), KeyboardState::kNone);
}

}  // namespace
}  // namespace orlo
