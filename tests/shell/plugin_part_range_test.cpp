// Part numbers outside 0..15 reaching the plug-in's part operations are
// refused: no program is applied or loaded, no voice is silenced and no
// part's "programs changed" flag is raised. Two instances play the same notes;
// only one of them is handed the part, and their outputs must stay equal.
#include <gtest/gtest.h>

#include <climits>

#include "shell/synth_plugin.h"
#include "test_host.h"

namespace orlo::test {
namespace {

constexpr int kFrames = 4096;
constexpr int kWatchedParts[] = {0, 1, 15};

SynthPlugin& pluginOf(TestHost& host) {
    return *static_cast<SynthPlugin*>(vst2::EffectBase::fromEffect(host.effect()));
}

// Starts a note in every watched part and lets it sound, then takes the
// "programs changed" flags the start-up raised.
void startPlaying(TestHost& host) {
    for (int part : kWatchedParts) pluginOf(host).engine().noteOn(part, 60 + part, 110);
    host.process(kFrames);
    for (int channel = 0; channel < SynthPlugin::kParts; ++channel)
        host.dispatch(vst2::effHasMidiProgramsChanged, channel);
}

bool sameOutput(const TestHost& a, const TestHost& b) {
    for (int channel = 0; channel < TestHost::kOutputs; ++channel) {
        for (int frame = 0; frame < kFrames; ++frame) {
            if (a.sample(channel, frame) != b.sample(channel, frame)) return false;
        }
    }
    return true;
}

bool sounds(const TestHost& host) {
    for (int channel = 0; channel < TestHost::kOutputs; ++channel) {
        for (int frame = 0; frame < kFrames; ++frame) {
            if (host.sample(channel, frame) != 0.0f) return true;
        }
    }
    return false;
}

class PluginPartRangeTest : public testing::TestWithParam<int> {};

TEST_P(PluginPartRangeTest, PartOperationsLeaveEveryPartAsItWas) {
    const int part = GetParam();
    TestHost untouched;
    TestHost touched;
    startPlaying(untouched);
    startPlaying(touched);
    ASSERT_TRUE(sameOutput(untouched, touched)) << "the two instances must agree";
    SynthPlugin& plugin = pluginOf(touched);
    const int program = plugin.programStore().partProgram(0);

    plugin.applyPart(part);
    plugin.partProgramChange(part, program + 5);
    plugin.setMidiProgramChanged(part);

    untouched.process(kFrames);
    touched.process(kFrames);
    ASSERT_TRUE(sounds(untouched));
    EXPECT_TRUE(sameOutput(untouched, touched)) << "a voice was silenced or a program applied";
    EXPECT_EQ(plugin.programStore().partProgram(0), program);
    for (int watched : kWatchedParts) {
        EXPECT_EQ(touched.dispatch(vst2::effHasMidiProgramsChanged, watched), 0)
            << "part " << watched;
    }
}

INSTANTIATE_TEST_SUITE_P(OutOfRange, PluginPartRangeTest, testing::Values(16, 17, -1, INT_MIN));

}  // namespace
}  // namespace orlo::test
