// Ring modulator and mixer: the products and level-weighted sums they write
// into the voice bus, and the mixer's overflow rule.
#include "engine/processors/voice_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/processors/ring_modulator.h"

namespace orlo {
namespace {

TEST(RingModulatorTest, MultipliesItsTwoSources) {
    VoiceBus bus;
    bus[SourceSlot::Osc1] = 0.5f;
    bus[SourceSlot::Osc3] = -0.25f;
    RingModulator ring{SourceSlot::Osc1, SourceSlot::Osc3};
    EXPECT_FLOAT_EQ(ring.Process(bus), -0.125f);
}

class VoiceMixerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        mixer_.Init();
        mixer_.sources = {SourceSlot::Osc1, SourceSlot::Osc2, SourceSlot::Osc3,
                          SourceSlot::WhiteNoise, SourceSlot::PinkNoise};
        bus_[SourceSlot::Osc1] = 1.0f;
        bus_[SourceSlot::Osc2] = 2.0f;
        bus_[SourceSlot::Osc3] = 3.0f;
        bus_[SourceSlot::WhiteNoise] = 4.0f;
        bus_[SourceSlot::PinkNoise] = 5.0f;
    }
    // Levels reached in one sample (a one-sample sub-block).
    void load(const std::array<float, 5>& levels) { mixer_.Control(levels, 0); }

    VoiceMixer mixer_;
    VoiceBus bus_;
};

TEST_F(VoiceMixerTest, WritesBothSubmixesAndTheirSum) {
    load({0.5f, 0.25f, 0.1f, 0.2f, 0.3f});
    mixer_.Process(bus_, true);
    EXPECT_FLOAT_EQ(bus_[SourceSlot::Submix13], 0.5f + 0.5f + 0.3f);
    EXPECT_FLOAT_EQ(bus_[SourceSlot::Submix45], 0.8f + 1.5f);
    EXPECT_FLOAT_EQ(bus_[SourceSlot::Mixer], 1.3f + 2.3f);
}

TEST_F(VoiceMixerTest, WithoutSubmix45OnlyInputs1To3Count) {
    load({1.0f, 1.0f, 1.0f, 1.0f, 1.0f});
    bus_[SourceSlot::Submix45] = 7.0f;  // a value from before it was switched off
    mixer_.Process(bus_, false);
    EXPECT_FLOAT_EQ(bus_[SourceSlot::Mixer], 6.0f);
    EXPECT_FLOAT_EQ(bus_[SourceSlot::Submix45], 7.0f);
}

// A sum whose square reaches 1024 (|sum| >= 32) is replaced by 0 for that
// sample; the submix cells keep their values.
TEST_F(VoiceMixerTest, ASumWhoseSquareReaches1024IsSilenced) {
    struct Case {
        float sum;
        float expected;
    };
    const Case cases[] = {{31.99f, 31.99f}, {32.0f, 0.0f},
                          {-32.0f, 0.0f},   {-31.9f, -31.9f},
                          {1e30f, 0.0f},    {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const Case& c : cases) EXPECT_EQ(VoiceMixer::Limit(c.sum), c.expected) << c.sum;

    mixer_.sources[0] = SourceSlot::Osc1;
    bus_[SourceSlot::Osc1] = 40.0f;
    load({1.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    mixer_.Process(bus_, false);
    EXPECT_EQ(bus_[SourceSlot::Mixer], 0.0f);
    EXPECT_FLOAT_EQ(bus_[SourceSlot::Submix13], 40.0f);
    bus_[SourceSlot::Osc1] = 10.0f;
    load({1.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    mixer_.Process(bus_, false);
    EXPECT_FLOAT_EQ(bus_[SourceSlot::Mixer], 10.0f);
}

TEST_F(VoiceMixerTest, LevelsRampAcrossTheSubBlock) {
    mixer_.Control({0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 5);
    mixer_.Control({1.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 5);
    for (int n = 0; n < 8; ++n) mixer_.Process(bus_, true);
    EXPECT_FLOAT_EQ(bus_[SourceSlot::Mixer], 8.0f / 32.0f);
}

}  // namespace
}  // namespace orlo
