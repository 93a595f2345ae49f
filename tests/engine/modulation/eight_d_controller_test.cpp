// The 8D controller: targets, positions and the speed of their moves.
#include "engine/modulation/eight_d_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/values/modulation_params.h"

namespace orlo {
namespace {

TEST(EightDControllerTest, StartsCentred) {
    EightDController c;
    for (int d = 0; d < EightDController::kDimensions; ++d) {
        EXPECT_EQ(c.position(d), 0.5f);
        EXPECT_EQ(c.target(d), 0.5f);
    }
}

// Each step covers the speed's fraction of the remaining distance: 0.5 + 0.25 * (1 - 0.5) = 0.625,
// and 0.5 - 0.25 * 0.4 = 0.4, while dimensions without a new target stay at 0.5.
TEST(EightDControllerTest, PositionsMoveTowardsTheirTargetsByTheSpeed) {
    EightDController c;
    c.setSpeed(0.25f);
    c.setTarget(2, 1.0f, false);
    c.setTarget(5, 0.1f, false);
    EXPECT_EQ(c.position(2), 0.5f);
    c.step();
    EXPECT_FLOAT_EQ(c.position(2), 0.625f);
    EXPECT_FLOAT_EQ(c.position(5), 0.4f);
    EXPECT_EQ(c.position(0), 0.5f);
    for (int n = 0; n < 100; ++n) c.step();
    EXPECT_NEAR(c.position(2), 1.0f, 1e-6f);
}

// An immediate target moves the position at once; dimensions 8 and -1 are ignored, and reset
// returns every position to 0.5.
TEST(EightDControllerTest, ImmediateTargetsMoveThePositionAndOthersAreIgnored) {
    EightDController c;
    c.setTarget(7, 0.9f, true);
    EXPECT_EQ(c.position(7), 0.9f);
    c.setTarget(8, 0.0f, true);
    c.setTarget(-1, 0.0f, true);
    c.reset();
    EXPECT_EQ(c.position(7), 0.5f);
}

// "8D-Speed" 64 stands for 1 s: at one step per 50 ms, 80 % of a move takes 20 steps.
TEST(EightDControllerTest, SpeedCoversEightyPercentInItsTime) {
    // Each 32 added to the byte multiplies the time by ten: 32 needs 2 steps, 64 needs 20 and 96
    // needs 200 to cover 80 % of a 0.5 move.
    for (auto [byte, steps] : {std::pair{64.0f, 20.0}, {96.0f, 200.0}, {32.0f, 2.0}}) {
        EightDController c;
        c.setSpeed(ModulationParams::eightDSpeed(byte));
        c.setTarget(0, 1.0f, false);
        for (int n = 0; n < static_cast<int>(steps); ++n) c.step();
        EXPECT_NEAR(c.position(0), 0.5f + 0.8f * 0.5f, 1e-4f) << byte;
    }
}

}  // namespace
}  // namespace orlo
