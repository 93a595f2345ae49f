// Part numbers outside 0..15 reaching the engine are refused: writes change
// nothing and queries answer nothing (0, false, a blank part, no effects).
// Parts 0, 1 and 15 are watched because a number wrapped into range (16, 17,
// -1) would land there.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <memory>

#include "engine/engine_fixture.h"
#include "engine/values/voice_module.h"

namespace orlo {
namespace {

constexpr int kWatchedParts[] = {0, 1, 15};

// What a write to a part could touch.
struct PartSnapshot {
    std::array<float, PartParams::kCells> target;
    std::array<float, PartParams::kCells> current;
    std::array<float, PartMixer::kValues> mixer;
    std::array<float, PartMixer::kSmoothedValues> mixerTarget;
    ModuleMask mask;
    float sequencerControl;

    explicit PartSnapshot(const Part& part)
        : target(part.params.target),
          current(part.params.current),
          mixer(part.mixer.values),
          mixerTarget(part.mixer.target),
          mask(part.mask()),
          sequencerControl(part.modulation.sequencerControl) {}
    bool operator==(const PartSnapshot&) const = default;
};

class EnginePartRangeTest : public testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        engine = test::makeEngine();
        // Watched parts with values of their own, so that a wrapped write shows.
        for (int p : kWatchedParts) {
            test::setVoices(*engine, p, 2);
            test::setParam(*engine, p, ParamId::Volume, 30.0f + p);
        }
    }
    std::unique_ptr<SynthEngine> engine;
};

TEST_P(EnginePartRangeTest, WritesToThePartChangeNoOtherPart) {
    const int part = GetParam();
    std::array<PartSnapshot, 3> before = {PartSnapshot(engine->part(0)),
                                          PartSnapshot(engine->part(1)),
                                          PartSnapshot(engine->part(15))};
    engine->applyProgramParam(part, ParamId::Volume, 127.0f, true);
    engine->applyProgramParam(part, ParamId::Osc1Wave, 5.0f, true);
    engine->applyPartSetting(part, toIndex(PartSetting::Level), 127.0f);
    engine->applyPartSetting(part, toIndex(PartSetting::Voices), 8.0f);
    engine->applyPartSetting(part, toIndex(PartSetting::MidiChannel), 9.0f);
    engine->setSequencerControl(part, 0.75f);
    engine->noteOn(part, 60, 100);
    engine->controlChange(part, 1, 127);
    engine->pitchBend(part, 0, 127);
    if (part != SynthEngine::kAllParts) {  // which addresses every part for these two
        engine->clearPartVoices(part);
        engine->allVoicesOff(part);
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(PartSnapshot(engine->part(kWatchedParts[i])), before[i])
            << "part " << kWatchedParts[i];
    }
    for (int p : kWatchedParts) EXPECT_TRUE(test::gatedSlots(*engine, p).empty()) << "part " << p;
}

TEST_P(EnginePartRangeTest, QueriesAboutThePartAnswerNothing) {
    const int part = GetParam();
    EXPECT_FALSE(engine->partActive(part));
    EXPECT_EQ(engine->partVoices(part), 0);
    EXPECT_EQ(engine->moduleMask(part), VoiceModule::AllOff);
    EXPECT_EQ(engine->partMeter(part, PartMeter::PartOutput), 0.0f);
    EXPECT_EQ(engine->outputStage().effects(part), nullptr);
    const Part& blank = engine->part(part);
    for (int p : kWatchedParts) EXPECT_NE(&blank, &engine->part(p)) << "part " << p;
    EXPECT_EQ(blank.mixer.number(PartSetting::Voices), 0);
    EXPECT_EQ(blank.params.value(ParamId::Volume), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(OutOfRange, EnginePartRangeTest, testing::Values(16, 17, -1, 31, INT_MIN));

}  // namespace
}  // namespace orlo
