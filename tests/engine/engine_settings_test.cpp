// Values reaching the engine: program parameters into target and current
// cells, part and master settings with their level curves, mute and solo,
// sample-rate compensation, the ModuleMask and the performance controllers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/engine_fixture.h"
#include "engine/values/module_mask_builder.h"
#include "engine/values/rate_compensation.h"
#include "engine/values/voice_module.h"

namespace orlo {
namespace {

using test::makeEngine;
using test::RecordingListener;
using test::setParam;
using test::setVoiceLayout;

// Reads where a parameter is heading, straight from the part's target array; current below reads
// the value the engine works with now, so a test can tell a pending change from one that has
// landed.
float target(const SynthEngine& e, int part, ParamId id) {
    return e.part(part).params.target[toIndex(id)];
}
float current(const SynthEngine& e, int part, ParamId id) {
    return e.part(part).params.value(id);
}

// Advances n control steps without rendering any audio; the smoothing and the updates that wait
// for the next control step only move here.
void runBlocks(SynthEngine& engine, int n) {
    for (int i = 0; i < n; ++i) engine.controlBlock();
}

// ---- Program parameters ------------------------------------------------------------

TEST(ProgramParamTest, SmoothedIdsFollowTheirTargetUnlessWrittenImmediately) {
    auto engine = makeEngine();
    // With immediate false, stored 127 only sets the target to 1.0; the current value stays at 0
    // until a control step moves it.
    engine->applyProgramParam(0, ParamId::Crossfade, 127, false);
    EXPECT_NEAR(target(*engine, 0, ParamId::Crossfade), 1.0f, 1e-6);
    EXPECT_FLOAT_EQ(current(*engine, 0, ParamId::Crossfade), 0.0f);
    engine->controlBlock();
    // One control step covers 0.02 of the way from 0 to 1, and 400 steps bring the value within
    // 1e-3 of its target.
    EXPECT_NEAR(current(*engine, 0, ParamId::Crossfade), 0.02f, 1e-6);  // 2 % per sub-block
    runBlocks(*engine, 400);
    EXPECT_NEAR(current(*engine, 0, ParamId::Crossfade), 1.0f, 1e-3);

    // Passing true writes the current value at once, dropping it from near 1 straight back to 0
    // with no control step.
    engine->applyProgramParam(0, ParamId::Crossfade, 0, true);
    EXPECT_NEAR(current(*engine, 0, ParamId::Crossfade), 0.0f, 1e-6);
}

TEST(ProgramParamTest, OtherIdsAreWrittenStraightIntoTheCurrentValues) {
    auto engine = makeEngine();
    // KeyPriority needs no control step: its choice reads 2 straight after the write.
    engine->applyProgramParam(0, ParamId::KeyPriority, 2, false);
    EXPECT_EQ(engine->part(0).params.choice(ParamId::KeyPriority), 2);
    engine->applyProgramParam(0, ParamId::Filter1Input, 40, false);  // not a source: "(open)"
    EXPECT_EQ(engine->part(0).params.choice(ParamId::Filter1Input), 0);
}

TEST(ProgramParamTest, WritesThatMustNotLandAreIgnored) {
    auto engine = makeEngine();
    // Snapshot of the rate-compensation cell, so the write to index 273 can be shown to leave it
    // as it was.
    const float offset = engine->part(0).params.value(PartCell::RatePitchOffset);
    engine->applyProgramParam(0, paramIdFromIndex(273), 99, true);  // a derived cell
    // A NaN volume is not written, and neither are writes to parts 16 and -1, which would
    // otherwise land on part 0's volume checked below.
    engine->applyProgramParam(0, ParamId::Volume, std::numeric_limits<float>::quiet_NaN(), true);
    engine->applyProgramParam(0, paramIdFromIndex(400), 5, true);  // stored, no effect
    engine->applyProgramParam(16, ParamId::Volume, 127, true);
    engine->applyProgramParam(-1, ParamId::Volume, 127, true);
    EXPECT_FLOAT_EQ(engine->part(0).params.value(PartCell::RatePitchOffset), offset);
    EXPECT_FLOAT_EQ(current(*engine, 0, ParamId::Volume), 0.0f);
    // Even with immediate true, index 400 leaves its current cell at 0.
    EXPECT_FLOAT_EQ(engine->part(0).params.current[400], 0.0f);
}

// A parameter, the value written through setParam, and the value its current cell must then hold.
struct ConversionCase {
    ParamId id;
    float stored;
    float engineValue;
};

class AmplifierConversionTest : public testing::TestWithParam<ConversionCase> {};

TEST_P(AmplifierConversionTest, ConvertsTheStoredValue) {
    const ConversionCase& c = GetParam();
    auto engine = makeEngine();
    setParam(*engine, 0, c.id, c.stored);
    // The relative term scales with the expected value and the 1e-6 floor keeps tiny expectations
    // such as 1e-5 comparable.
    EXPECT_NEAR(current(*engine, 0, c.id), c.engineValue, std::fabs(c.engineValue) * 1e-5 + 1e-6);
}

// Gains follow 10^(dB/20): 127 on Overdrive gives 10^(64/20) ≈ 1584.89. Pan runs from 1.0 at full
// left down to 0.0, the pitch wheel is centred at 64, and a Sample value of 7 lands on the last
// choice, 2.
INSTANTIATE_TEST_SUITE_P(Values, AmplifierConversionTest,
                         testing::Values(ConversionCase{ParamId::Volume, 0, 1e-5f},     // "-100 dB"
                                         ConversionCase{ParamId::Volume, 127, 100.0f},  // +40 dB
                                         ConversionCase{ParamId::Overdrive, 0, 1e-5f},  // "Off"
                                         ConversionCase{ParamId::Overdrive, 127,
                                                        1584.89f},               // +64 dB
                                         ConversionCase{ParamId::Pan, 0, 1.0f},  // fully left
                                         ConversionCase{ParamId::Pan, 127, 0.0f},
                                         ConversionCase{ParamId::PitchWheel, 64, 0.0f},
                                         ConversionCase{ParamId::PitchWheel, 0, -1.0f},
                                         ConversionCase{ParamId::SampleDivide, 7, 2.0f}));

// ---- Part settings --------------------------------------------------------------------

struct SettingCase {
    // The part setting, the value written, and the mixer target it must produce.
    PartSetting setting;
    float stored;
    float engineTarget;
};

class PartSettingTest : public testing::TestWithParam<SettingCase> {};

TEST_P(PartSettingTest, ConvertsLevelsSendsAndPan) {
    const SettingCase& c = GetParam();
    auto engine = makeEngine();
    // Part 2 is used so the result cannot be confused with part 0's cells.
    engine->applyPartSetting(2, toIndex(c.setting), c.stored);
    EXPECT_NEAR(engine->part(2).mixer.target[toIndex(c.setting)], c.engineTarget,
                c.engineTarget * 1e-4 + 1e-9);
}

// Level 127 gives +12 dB, 10^(12/20) ≈ 3.98107, and 0 gives 1e-7 rather than exact silence; sends
// reach exactly 1.0 at 127, while 63 gives only about 0.098, so the curve is far from linear.
INSTANTIATE_TEST_SUITE_P(Settings, PartSettingTest,
                         testing::Values(SettingCase{PartSetting::Level, 0, 1e-7f},
                                         SettingCase{PartSetting::Level, 127, 3.98107f},  // +12 dB
                                         SettingCase{PartSetting::Level, 100,
                                                     1.48578f},  // the initial setting
                                         SettingCase{PartSetting::ReverbSend, 0, 1e-7f},
                                         SettingCase{PartSetting::ReverbSend, 127, 1.0f},
                                         SettingCase{PartSetting::ReverbSend, 63, 0.0982033f},
                                         SettingCase{PartSetting::ChorusSend, 127, 1.0f},
                                         SettingCase{PartSetting::Pan, 0, 1.0f},
                                         SettingCase{PartSetting::Pan, 127, 0.0f}));

// After part 1 is given 6 voices the engine counts 10 voices in all and part 1 becomes active.
TEST(PartSettingTest, ChangingVoicesRepartitionsAndSilencesAudioState) {
    auto engine = makeEngine();
    engine->applyPartSetting(1, toIndex(PartSetting::Voices), 6);
    EXPECT_EQ(engine->voiceCount(), 10);
    EXPECT_TRUE(engine->partActive(1));
    // The DC blocker switches from the slow 0.9995/0.0005 pair found after construction to
    // 0.995/0.005; each pair sums to 1.
    EXPECT_FLOAT_EQ(engine->dcBlocker().a, 0.995f);
    EXPECT_FLOAT_EQ(engine->dcBlocker().b, 0.005f);
}

TEST(PartSettingTest, DcBlockerStartsSlowAfterConstruction) {
    auto engine = makeEngine();
    EXPECT_FLOAT_EQ(engine->dcBlocker().a, 0.9995f);
    EXPECT_FLOAT_EQ(engine->dcBlocker().b, 0.0005f);
}

TEST(PartSettingTest, SettingsWithoutMeaningAreIgnored) {
    auto engine = makeEngine();
    // Part 0 is soloed first so that the write of 0 to the engine-owned cell below has a flag it
    // could wrongly clear.
    engine->applyPartSetting(0, toIndex(PartSetting::Solo), 1);
    engine->applyPartSetting(0, PartMixer::kSomePartSoloed, 0);  // engine-owned cell
    engine->applyPartSetting(0, 31, 5);
    engine->applyPartSetting(0, toIndex(PartSetting::Level),
                             std::numeric_limits<float>::infinity());
    // Part 5 still sees a soloed part, so the direct write did not clear the flag; the infinite
    // level leaves the target at the 1.0 it had before.
    EXPECT_TRUE(engine->part(5).mixer.somePartSoloed());
    EXPECT_FLOAT_EQ(engine->part(0).mixer.target[toIndex(PartSetting::Level)], 1.0f);
}

// ---- Mute and solo -------------------------------------------------------------------

struct SoloCase {
    // Case name, parts muted, the part soloed, and the parts expected at the silenced level
    // target.
    const char* name;
    std::vector<int> muted;
    int soloed;                 // -1: none
    std::vector<int> silenced;  // parts whose level target is 1e-5
};

class MuteSoloTest : public testing::TestWithParam<SoloCase> {};

TEST_P(MuteSoloTest, SilencesThePartsThatMustNotSound) {
    const SoloCase& c = GetParam();
    auto engine = makeEngine();
    // Mutes are applied before the solo, so the solo case below shows a solo winning over a mute
    // already set.
    for (int p : c.muted) engine->applyPartSetting(p, toIndex(PartSetting::Mute), 1);
    if (c.soloed >= 0) engine->applyPartSetting(c.soloed, toIndex(PartSetting::Solo), 1);
    for (int p = 0; p < SynthEngine::kParts; ++p) {
        const bool silenced =
            std::find(c.silenced.begin(), c.silenced.end(), p) != c.silenced.end();
        // A sounding part targets 1.0 and a silenced one 1e-5, which is -100 dB.
        EXPECT_FLOAT_EQ(engine->part(p).mixer.levelTarget(), silenced ? 1e-5f : 1.0f)
            << "part " << p;
    }
}

// Every part index except the one given: the parts a solo on that part must silence.
std::vector<int> allBut(int part) {
    std::vector<int> parts;
    for (int p = 0; p < SynthEngine::kParts; ++p) {
        if (p != part) parts.push_back(p);
    }
    return parts;
}

// In SoloOverridesItsOwnMute part 3 sounds despite its mute, while part 5 stays silenced; the
// lambda makes each case name part of the test name.
INSTANTIATE_TEST_SUITE_P(Cases, MuteSoloTest,
                         testing::Values(SoloCase{"Nothing", {}, -1, {}},
                                         SoloCase{"MuteOne", {5}, -1, {5}},
                                         SoloCase{"SoloThree", {}, 3, allBut(3)},
                                         SoloCase{"SoloOverridesItsOwnMute", {3, 5}, 3, allBut(3)}),
                         [](const auto& info) { return info.param.name; });

// Soloing part 7 clears part 3's solo and silences it; clearing 7 then returns every part, 3
// included, to 1.0.
TEST(MuteSoloTest, SoloIsExclusiveAndClearingItRestoresEveryPart) {
    auto engine = makeEngine();
    engine->applyPartSetting(3, toIndex(PartSetting::Solo), 1);
    engine->applyPartSetting(7, toIndex(PartSetting::Solo), 1);
    EXPECT_FALSE(engine->part(3).mixer.soloed());
    EXPECT_FLOAT_EQ(engine->part(3).mixer.levelTarget(), 1e-5f);
    engine->applyPartSetting(7, toIndex(PartSetting::Solo), 0);
    for (int p = 0; p < SynthEngine::kParts; ++p) {
        EXPECT_FLOAT_EQ(engine->part(p).mixer.levelTarget(), 1.0f) << "part " << p;
    }
}

// The level moves towards the silenced target rather than jumping: after 1000 control steps it is
// within 1e-6 of 1e-5.
TEST(MuteSoloTest, ASilencedPartFadesTowardsMinusOneHundredDecibels) {
    auto engine = makeEngine();
    engine->applyPartSetting(0, toIndex(PartSetting::Mute), 1);
    runBlocks(*engine, 1000);
    EXPECT_NEAR(engine->part(0).mixer.value(PartSetting::Level), 1e-5f, 1e-6f);
}

// ---- Master settings -------------------------------------------------------------------

TEST(MasterSettingTest, ConvertsVolumePanAndReturns) {
    // Master volume uses the same +12 dB top as a part's level, pan 0 gives 1.0 and a return of
    // 127 gives exactly 1.0.
    auto engine = makeEngine();
    engine->applyMasterSetting(toIndex(MasterSetting::Volume), 127);
    engine->applyMasterSetting(toIndex(MasterSetting::Pan), 0);
    engine->applyMasterSetting(toIndex(MasterSetting::ReverbReturn), 127);
    const MasterParams& m = engine->master();
    EXPECT_NEAR(m.target[toIndex(MasterSetting::Volume)], 3.98107f, 1e-4);
    EXPECT_FLOAT_EQ(m.target[toIndex(MasterSetting::Pan)], 1.0f);
    EXPECT_FLOAT_EQ(m.target[toIndex(MasterSetting::ReverbReturn)], 1.0f);
}

TEST(MasterSettingTest, TheSmoothingCellCannotBeOverwritten) {
    auto engine = makeEngine();
    // Writing 127 to every index below kMasterSettingCount still leaves smoothing at 0.02.
    for (int s = 0; s < kMasterSettingCount; ++s) engine->applyMasterSetting(s, 127);
    EXPECT_FLOAT_EQ(engine->master().smoothing(), 0.02f);
}

// No setting is applied here: after 1000 control steps the values have settled on volume 1.0 and
// pan 0.5.
TEST(MasterSettingTest, ResetTargetsUnityVolumeAndCentredPan) {
    auto engine = makeEngine();
    runBlocks(*engine, 1000);
    EXPECT_NEAR(engine->master().value(MasterSetting::Volume), 1.0f, 1e-4);
    EXPECT_NEAR(engine->master().value(MasterSetting::Pan), 0.5f, 1e-4);
}

// ---- Sample-rate compensation ------------------------------------------------------------

struct RateCase {
    // The host rate, the Sample choice, and the three part cells they must produce.
    unsigned rate;
    int sample;  // "Sample": 0 "1 / 1", 1 "1 / 2", 2 "1 / 4"
    float pitchOffset;
    float cutoffOffset;
    float rampStep;
};

class RateCompensationTest : public testing::TestWithParam<RateCase> {};

TEST_P(RateCompensationTest, OffsetsPitchAndCutoffForRateAndDivision) {
    const RateCase& c = GetParam();
    auto engine = makeEngine();
    // The rate is set before SampleDivide, so the cells checked hold both contributions.
    engine->sampleRateChanged(c.rate);
    setParam(*engine, 4, ParamId::SampleDivide, static_cast<float>(c.sample));
    const PartParams& p = engine->part(4).params;
    EXPECT_NEAR(p.value(PartCell::RatePitchOffset), c.pitchOffset, 1e-7);
    EXPECT_NEAR(p.value(PartCell::RateCutoffOffset), c.cutoffOffset, 1e-7);
    EXPECT_FLOAT_EQ(p.value(PartCell::RampStep), c.rampStep);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, RateCompensationTest,
    testing::Values(RateCase{44100, 0, 0.0f, 0.0f, 1.0f / 32},
                    RateCase{44100, 1, 0.0625f, 0.1f, 2.0f / 32},
                    RateCase{44100, 2, 0.125f, 0.2f, 4.0f / 32},
                    RateCase{48000, 0, -0.0076409844f, -0.012225574f, 1.0f / 32},
                    RateCase{22050, 0, 0.0625f, 0.1f, 1.0f / 32},
                    // Half of 96000 Hz plays like 48000 Hz.
                    RateCase{96000, 1, -0.0076409844f, -0.012225575f, 2.0f / 32},
                    // A rate outside the settings' list is compensated just the same.
                    RateCase{192000, 0, -0.1326409844f, -0.212225575f, 1.0f / 32}));

// Part 9's division is set first; after the rate change its offset is the division's 0.125 plus
// the 48000 Hz share, so the change adds to the division instead of replacing it.
TEST(RateCompensationTest, ARateChangeReachesEveryPart) {
    auto engine = makeEngine();
    setParam(*engine, 9, ParamId::SampleDivide, 2);
    engine->sampleRateChanged(48000);
    EXPECT_NEAR(engine->part(0).params.value(PartCell::RatePitchOffset), -0.0076409844f, 1e-7);
    EXPECT_NEAR(engine->part(9).params.value(PartCell::RatePitchOffset), 0.125f - 0.0076409844f,
                1e-7);
    EXPECT_EQ(engine->sampleRate(), 48000u);
}

// Right after the write the factor is still 1; one control step turns Sample 2 into 2^2 = 4.
TEST(RateCompensationTest, DivisionFactorFollowsSampleAtTheNextSubBlock) {
    auto engine = makeEngine();
    setParam(*engine, 0, ParamId::SampleDivide, 2);
    EXPECT_EQ(engine->part(0).divisionFactor(), 1);
    engine->controlBlock();
    EXPECT_EQ(engine->part(0).divisionFactor(), 4);
}

// ---- ModuleMask ------------------------------------------------------------------------------

// The sources of a new program: mixer inputs 1..3 from the oscillators,
// filter 1 from submix 1-3, the amplifier from filter 1, the wave delay's
// second input from itself.
void applyNewProgramSources(SynthEngine& engine, int part) {
    setParam(engine, part, ParamId::MixerSource1, 1);
    setParam(engine, part, ParamId::MixerSource2, 2);
    setParam(engine, part, ParamId::MixerSource3, 3);
    setParam(engine, part, ParamId::Filter1Input, 14);
    setParam(engine, part, ParamId::AmpInputA, 9);
    setParam(engine, part, ParamId::WaveDelayInput2, 10);
}

// A set bit in the mask means the module is off: a fresh engine has all of them off.
TEST(ModuleMaskTest, ModulesNobodyNamesStaySwitchedOff) {
    auto engine = makeEngine();
    EXPECT_EQ(engine->moduleMask(0), VoiceModule::AllOff);
    applyNewProgramSources(*engine, 0);
    const ModuleMask on = VoiceModule::Osc1 | VoiceModule::Osc2 | VoiceModule::Osc3 |
                          VoiceModule::Mixer | VoiceModule::Filter1 | VoiceModule::WaveDelay;
    // Exactly the six modules the new-program sources name are cleared; every other bit stays set.
    EXPECT_EQ(engine->moduleMask(0), VoiceModule::AllOff & ~on);
}

// Case name, the parameter and value written, and the modules that must then be switched on.
struct MaskCase {
    const char* name;
    ParamId id;
    float stored;
    ModuleMask switchedOn;
};

class ModuleMaskRuleTest : public testing::TestWithParam<MaskCase> {};

TEST_P(ModuleMaskRuleTest, SwitchesOnWhatTheValueUses) {
    const MaskCase& c = GetParam();
    auto engine = makeEngine();
    setParam(*engine, 0, c.id, c.stored);
    // The mask is complemented so switchedOn lists cleared bits; the cases expecting 0 show that a
    // fresh mask's complement is zero.
    EXPECT_EQ(~engine->moduleMask(0), c.switchedOn);
}

// Overdrive 0 and an Osc1 FM source switch nothing on, while 1 on Overdrive and 127 on DelayOn
// each switch on their module; FormantInput 15 switches on two modules at once.
INSTANTIATE_TEST_SUITE_P(
    Rules, ModuleMaskRuleTest,
    testing::Values(
        MaskCase{"WhiteNoiseNeedsNoPink", ParamId::RingInputA, 4, VoiceModule::PinkNoise},
        MaskCase{"MixerWithOpenInputs45", ParamId::ShaperInput, 7, VoiceModule::Mixer},
        MaskCase{"Submix45", ParamId::FormantInput, 15, VoiceModule::Mixer | VoiceModule::Submix45},
        MaskCase{"SubOscillator", ParamId::AmpInputB, 11, VoiceModule::SubOscillator},
        MaskCase{"SpectrumOscillator", ParamId::Filter2Input, 16, VoiceModule::SpectrumOscillator},
        MaskCase{"UnnamedSelection249", paramIdFromIndex(249), 8, VoiceModule::Shaper},
        MaskCase{"RandomLfoUsesPinkNoise", ParamId::Lfo3Wave, 6, VoiceModule::PinkNoise},
        MaskCase{"Overdrive", ParamId::Overdrive, 1, VoiceModule::Overdrive},
        MaskCase{"OverdriveOff", ParamId::Overdrive, 0, 0},
        MaskCase{"Distortion", ParamId::DistortionOn, 1, VoiceModule::Distortion},
        MaskCase{"Delay", ParamId::DelayOn, 127, VoiceModule::DelayEffect},
        MaskCase{"Chorus", ParamId::ChorusOn, 1, VoiceModule::ChorusEffect},
        MaskCase{"Osc1FmInputHasNoEffect", ParamId::Osc1FmSource, 2, 0}),
    [](const auto& info) { return info.param.name; });

// Mixer source 5 with AmpInputA 7 clears both the Mixer and Submix45 bits.
TEST(ModuleMaskTest, MixerInputs4And5SwitchOnSubmix45WithTheMixer) {
    auto engine = makeEngine();
    setParam(*engine, 0, ParamId::MixerSource5, 2);
    setParam(*engine, 0, ParamId::AmpInputA, 7);
    EXPECT_EQ(engine->moduleMask(0) & (VoiceModule::Mixer | VoiceModule::Submix45), 0u);
}

// Only bits whose state flips are reported, once per flip: Filter1Input 13 yields a single change
// naming Filter2 for part 2, and writing 13 again records nothing.
TEST(ModuleMaskTest, TheListenerHearsOnlyChangesOfModulesWithControls) {
    auto engine = makeEngine();
    RecordingListener listener;
    engine->setListener(&listener);
    setParam(*engine, 2, ParamId::RingInputA, 1);  // oscillator 1: no controls go inactive
    EXPECT_TRUE(listener.maskChanges.empty());
    setParam(*engine, 2, ParamId::Filter1Input, 13);
    ASSERT_EQ(listener.maskChanges.size(), 1u);
    EXPECT_EQ(listener.maskChanges[0].part, 2);
    EXPECT_EQ(listener.maskChanges[0].changed, VoiceModule::Filter2);
    setParam(*engine, 2, ParamId::Filter1Input, 13);  // unchanged
    EXPECT_EQ(listener.maskChanges.size(), 1u);
}

// ---- Controllers ------------------------------------------------------------------------------

TEST(ControllerTest, WheelAndAssignableControllersDriveTheirParameters) {
    // Master settings 1 and 2 pick the controller numbers, 74 and 11, behind assignable
    // controllers 1 and 2, as the targets below show.
    auto engine = makeEngine();
    RecordingListener listener;
    engine->setListener(&listener);
    engine->applyMasterSetting(1, 74);
    engine->applyMasterSetting(2, 11);
    // Controller 1 drives the mod wheel: 127 gives a target of 1.0, and the listener records it
    // first, for part 3.
    engine->controlChange(3, 1, 127);
    engine->controlChange(3, 74, 0);
    engine->controlChange(3, 11, 64);
    EXPECT_NEAR(target(*engine, 3, ParamId::ModWheel), 1.0f, 1e-6);
    EXPECT_NEAR(target(*engine, 3, ParamId::AssignableController1), 0.0f, 1e-6);
    EXPECT_NEAR(target(*engine, 3, ParamId::AssignableController2), 64.0f / 127, 1e-6);
    ASSERT_EQ(listener.controllers.size(), 3u);
    EXPECT_EQ(listener.controllers[0].id, ParamId::ModWheel);
    EXPECT_EQ(listener.controllers[0].part, 3);
    EXPECT_FLOAT_EQ(listener.controllers[2].normalised, 64.0f / 127);
}

// Controller 123 cannot be assigned, and neither it nor 200 reaches the listener.
TEST(ControllerTest, ControllersFrom122UpAreNotHandledHere) {
    auto engine = makeEngine();
    RecordingListener listener;
    engine->setListener(&listener);
    engine->applyMasterSetting(1, 123);
    engine->controlChange(0, 123, 127);
    engine->controlChange(0, 200, 127);
    EXPECT_TRUE(listener.controllers.empty());
}

// The two bend bytes, the expected wheel target, and the 0-to-1 value sent to the listener.
struct BendCase {
    int lsb;
    int msb;
    float cell;
    float normalised;
};

class PitchBendTest : public testing::TestWithParam<BendCase> {};

// With v = msb * 128 + lsb, the cell is (v - 8192) / 8192 and the listener gets v / 16384: 127,127
// gives 8191 / 8192 ≈ 0.99988 and 16383 / 16384 ≈ 0.99994.
TEST_P(PitchBendTest, MapsTheFourteenBitsOntoTheWheelCell) {
    const BendCase& c = GetParam();
    auto engine = makeEngine();
    RecordingListener listener;
    engine->setListener(&listener);
    engine->pitchBend(0, c.lsb, c.msb);
    EXPECT_NEAR(target(*engine, 0, ParamId::PitchWheel), c.cell, 1e-6);
    ASSERT_EQ(listener.controllers.size(), 1u);
    EXPECT_NEAR(listener.controllers[0].normalised, c.normalised, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Bends, PitchBendTest,
                         testing::Values(BendCase{0, 64, 0.0f, 0.5f}, BendCase{0, 0, -1.0f, 0.0f},
                                         BendCase{127, 127, 0.99987793f, 0.99993896f}));

}  // namespace
}  // namespace orlo
