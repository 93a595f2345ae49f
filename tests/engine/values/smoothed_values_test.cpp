// Smoothed values end to end: every program parameter and master setting
// that glides is written through the engine's entry point and followed over
// control steps until it reaches its value; every other one lands at once.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/engine_fixture.h"

namespace orlo {
namespace {

// The ids that must glide: the modulatable parameters 1..64, chorus delay,
// depth, feedback and level, delay feedback and level, distortion tone,
// level and drive. Written out here, apart from the engine's own list.
std::set<int> expectedSmoothedIds() {
    std::set<int> ids;
    for (int i = 1; i <= 64; ++i) ids.insert(i);
    for (int i : {281, 282, 283, 284, 288, 289, 294, 295, 296}) ids.insert(i);
    return ids;
}

// Enough control steps for 2 % per step to close all but 1e-9 of the distance.
constexpr int kSettleBlocks = 1100;
constexpr float kLow = 0.0f;
constexpr float kHigh = 100.0f;

float closeTo(float expected) {
    return std::fabs(expected) * 1e-4f + 1e-6f;
}

std::vector<int> writableIds() {
    std::vector<int> ids;
    for (int i = 0; i < kDefinedParamLimit; ++i) {
        if (PartParams::writable(paramIdFromIndex(i))) ids.push_back(i);
    }
    return ids;
}

// Two engines shared by the cases: one written immediately gives the value a
// write stands for, the other is written as a host or editor would.
class ProgramParamSmoothingTest : public testing::TestWithParam<int> {
  protected:
    static void SetUpTestSuite() {
        reference_ = test::makeEngine().release();
        engine_ = test::makeEngine().release();
    }
    static void TearDownTestSuite() {
        delete reference_;
        delete engine_;
        reference_ = engine_ = nullptr;
    }

    // The engine value a stored value stands for in cell id of part 0.
    static float engineValue(ParamId id, float stored) {
        reference_->applyProgramParam(0, id, stored, true);
        return reference_->part(0).params.value(id);
    }
    static float current(ParamId id) { return engine_->part(0).params.value(id); }

    static SynthEngine* reference_;
    static SynthEngine* engine_;
};

SynthEngine* ProgramParamSmoothingTest::reference_ = nullptr;
SynthEngine* ProgramParamSmoothingTest::engine_ = nullptr;

TEST_P(ProgramParamSmoothingTest, GlidesToItsValueOrLandsAtOnce) {
    const ParamId id = paramIdFromIndex(GetParam());
    const bool glides = expectedSmoothedIds().count(GetParam()) > 0;
    const float low = engineValue(id, kLow);
    const float high = engineValue(id, kHigh);
    engine_->applyProgramParam(0, id, kLow, true);
    ASSERT_NEAR(current(id), low, closeTo(low));

    engine_->applyProgramParam(0, id, kHigh, false);
    if (glides) {
        ASSERT_GT(std::fabs(high - low), closeTo(high)) << "the two writes must differ";
        EXPECT_NEAR(current(id), low, closeTo(low)) << "a glide starts where the value was";
        EXPECT_NEAR(engine_->part(0).params.target[toIndex(id)], high, closeTo(high));
        engine_->controlBlock();
        EXPECT_NEAR(current(id), low + (high - low) * PartParams::kSmoothing,
                    closeTo(high) + closeTo(low));
    } else {
        EXPECT_NEAR(current(id), high, closeTo(high));
    }
    for (int b = 0; b < kSettleBlocks; ++b) engine_->controlBlock();
    EXPECT_NEAR(current(id), high, closeTo(high));
}

INSTANTIATE_TEST_SUITE_P(EveryWritableId, ProgramParamSmoothingTest,
                         testing::ValuesIn(writableIds()),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Id" + std::to_string(info.param);
                         });

TEST(ProgramParamSmoothingListTest, TheEngineGlidesExactlyTheExpectedIds) {
    std::set<int> smoothed;
    for (int i = 0; i < kDefinedParamLimit; ++i) {
        if (PartParams::smoothed(paramIdFromIndex(i))) smoothed.insert(i);
    }
    EXPECT_EQ(smoothed, expectedSmoothedIds());
}

// ---- Master settings ---------------------------------------------------------------

struct MasterCase {
    MasterSetting setting;
    float low;
    float high;
    bool glides;
};

class MasterSettingSmoothingTest : public testing::TestWithParam<MasterCase> {};

TEST_P(MasterSettingSmoothingTest, GlidesToItsValueOrLandsAtOnce) {
    const MasterCase& c = GetParam();
    const int i = toIndex(c.setting);
    auto reference = test::makeEngine();
    reference->applyMasterSetting(i, c.high);
    const float high = c.glides ? reference->master().target[i] : reference->master().current[i];

    auto engine = test::makeEngine();
    engine->applyMasterSetting(i, c.low);
    for (int b = 0; b < kSettleBlocks; ++b) engine->controlBlock();
    const float low = engine->master().current[i];
    ASSERT_GT(std::fabs(high - low), closeTo(high)) << "the two writes must differ";

    engine->applyMasterSetting(i, c.high);
    EXPECT_NEAR(engine->master().current[i], c.glides ? low : high, closeTo(c.glides ? low : high));
    for (int b = 0; b < kSettleBlocks; ++b) engine->controlBlock();
    EXPECT_NEAR(engine->master().current[i], high, closeTo(high));
}

INSTANTIATE_TEST_SUITE_P(Settings, MasterSettingSmoothingTest,
                         testing::Values(MasterCase{MasterSetting::Volume, 0, 127, true},
                                         MasterCase{MasterSetting::Pan, 0, 127, true},
                                         MasterCase{MasterSetting::ReverbReturn, 0, 127, true},
                                         MasterCase{MasterSetting::ChorusReturn, 0, 127, true},
                                         MasterCase{MasterSetting::ChorusDelay, 0, 127, true},
                                         MasterCase{MasterSetting::ChorusDepth, 0, 127, true},
                                         MasterCase{MasterSetting::ChorusRate, 0, 127, false},
                                         MasterCase{MasterSetting::ReverbTime, 0, 127, false}));

}  // namespace
}  // namespace orlo
