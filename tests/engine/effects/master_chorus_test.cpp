// The master chorus: its settings come from the master cells, the chorus
// return is its level, and every preset renders bounded, finite output.
#include "engine/effects/master_chorus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/values/effect_params.h"
#include "params/effect_presets.h"

namespace orlo {
namespace {

// Writes each chorus target's preset byte into its master cell through
// EffectParams::masterSetting, the same conversion a preset load goes through. The return cell
// takes the plain float as given, with no byte conversion. Every other cell keeps MasterParams'
// default.
MasterParams presetMaster(const EffectPreset& preset, float chorusReturn) {
    MasterParams master;
    for (const auto& target : EffectPresets::kChorusTargets) {
        master.current[toIndex(target.setting)] = EffectParams::masterSetting(
            target.setting, static_cast<float>(preset.values[target.valueIndex]));
    }
    master.current[toIndex(MasterSetting::ChorusReturn)] = chorusReturn;
    return master;
}

TEST(MasterChorusTest, TakesItsSettingsFromTheMasterCells) {
    MasterParams master = presetMaster(EffectPresets::chorus()[0], 0.7f);
    // The expected values trace settingsOf's mapping: v holds preset 0's five bytes over 127, in
    // target order. Rate is 0.8·v0, spread 0.1·v1, delay v2 squared, depth v3 cubed and feedback
    // 0.99·v4. Level is the raw return cell.
    const PartChorus::Settings s = MasterChorus::settingsOf(master);
    const float v[] = {58 / 127.0f, 44 / 127.0f, 71 / 127.0f, 55 / 127.0f, 27 / 127.0f};
    EXPECT_EQ(s.type, ChorusType::Chorus);
    EXPECT_FLOAT_EQ(s.rate, 0.8f * v[0]);
    EXPECT_FLOAT_EQ(s.spread, 0.1f * v[1]);
    EXPECT_FLOAT_EQ(s.delay, v[2] * v[2]);
    EXPECT_FLOAT_EQ(s.depth, v[3] * v[3] * v[3]);
    // Feedback is checked to an absolute 1e-6 rather than in float ulps.
    EXPECT_NEAR(s.feedback, 0.99f * v[4], 1e-6f);
    EXPECT_FLOAT_EQ(s.level, 0.7f);
}

// At return 0 each output sample must be exactly zero, not merely small, over 4096 samples and 128
// Control calls.
TEST(MasterChorusTest, ReturnsNothingAtReturnZero) {
    auto chorus = std::make_unique<MasterChorus>();
    const MasterParams master = presetMaster(EffectPresets::chorus()[3], 0.0f);
    for (int i = 0; i < 4096; ++i) {
        // Control runs every 32 samples, so the settings are refreshed at a control rate, not for
        // each sample.
        if (i % 32 == 0) chorus->Control(master);
        const StereoFrame y = chorus->Process(0.5f, -0.5f);
        ASSERT_EQ(y.left, 0.0f);
        ASSERT_EQ(y.right, 0.0f);
    }
}

class ChorusPresetTest : public testing::TestWithParam<int> {};

// Each preset gets two seconds of noise on the left, with 0.3 of it on the right, and then one
// second of silence. The output must stay finite and its peak must lie between 0.05 and 20, so a
// preset neither runs away nor stays silent.
TEST_P(ChorusPresetTest, RendersBoundedFiniteOutput) {
    const EffectPreset& preset = EffectPresets::chorus()[GetParam()];
    auto chorus = std::make_unique<MasterChorus>();
    const MasterParams master = presetMaster(preset, 1.0f);
    std::uint32_t noise = 3;
    float peak = 0.0f;
    for (int i = 0; i < 3 * 44100; ++i) {
        if (i % 32 == 0) chorus->Control(master);
        // Linear congruential step; unsigned overflow wraps modulo 2^32, which is defined
        // behaviour.
        noise = noise * 1664525u + 1013904223u;
        // The top 24 bits of the state over 2^24 lie in [0, 1); subtracting 0.5 centres the noise
        // in [-0.5, 0.5).
        const float x = i < 2 * 44100 ? static_cast<float>(noise >> 8) / 16777216.0f - 0.5f : 0.0f;
        const StereoFrame y = chorus->Process(x, 0.3f * x);
        ASSERT_TRUE(std::isfinite(y.left) && std::isfinite(y.right)) << preset.name << " " << i;
        peak = std::max({peak, std::fabs(y.left), std::fabs(y.right)});
    }
    EXPECT_LT(peak, 20.0f) << preset.name;
    EXPECT_GT(peak, 0.05f) << preset.name;
}

INSTANTIATE_TEST_SUITE_P(All, ChorusPresetTest, testing::Range(0, kEffectPresetCount));

}  // namespace
}  // namespace orlo
