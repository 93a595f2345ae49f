// The end of the signal path: the soft-clip family, the amplifier of a voice,
// divided-rate interpolation, the mixing of parts into the output pairs with
// master volume and pan, the final clip and the meters.
#include "engine/effects/output_stage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/effects/master_reverb.h"
#include "engine/tables/soft_clip_tables.h"
#include "engine/voice/voice_processor.h"

namespace orlo {
namespace {

// ---- Soft-clip tables --------------------------------------------------------------

struct ClipCase {
    // Which table of the family the case checks.
    SoftClip table;
    double slope;  // at 0
    double limit;  // held beyond +-1
};

class SoftClipTest : public testing::TestWithParam<ClipCase> {};

TEST_P(SoftClipTest, HasItsSlopeAtZeroAndHoldsItsLimitBeyondTheEnds) {
    const ClipCase& c = GetParam();
    const auto& table = SoftClipTables::instance()[c.table];
    // The slope is measured as table(x)/x at small x, on both sides of zero.
    for (float x : {0.001f, -0.001f, 0.01f}) EXPECT_NEAR(table(x) / x, c.slope, 1e-3) << x;
    // At ±1 and beyond, the table must hold its limit and be odd, meaning negative inputs give the
    // negated limit.
    for (float x : {1.0f, 1.5f, 40.0f}) {
        EXPECT_NEAR(table(x), c.limit, 1e-6) << x;
        EXPECT_NEAR(table(-x), -c.limit, 1e-6) << -x;
    }
}

TEST_P(SoftClipTest, FollowsTheExactCurveBetweenItsSegments) {
    const ClipCase& c = GetParam();
    const auto& table = SoftClipTables::instance()[c.table];
    const SoftClipShape shape = SoftClipTables::shape(c.table);
    double worst = 0.0;
    // A step of 1/2048, offset by 0.00017, puts samples between the table's points. The range of
    // about ±1.025 reaches past both ends.
    for (int i = -2100; i <= 2100; ++i) {
        const double x = i / 2048.0 + 0.00017;
        worst = std::max(worst,
                         std::fabs(table(static_cast<float>(x)) - SoftClipTables::curve(shape, x)));
    }
    EXPECT_LT(worst, 1e-5);
}

// B, with slope 4/3 and limit 1, is the table the output stage and the overdrive go through later.
INSTANTIATE_TEST_SUITE_P(Family, SoftClipTest,
                         testing::Values(ClipCase{SoftClip::A, 2.0, 1.8},
                                         ClipCase{SoftClip::B, 4.0 / 3.0, 1.0},
                                         ClipCase{SoftClip::C, 1.0, 0.95},
                                         ClipCase{SoftClip::D, 2.0 / 1.99, 1.0}));

TEST(SoftClipTest, NormalisationBringsTheSteeperSideDownToTheOther) {
    // A shape whose two sides differ, with normalisation switched on. The slopes are measured by
    // finite differences at ±1e-6, and after normalisation they must agree.
    const SoftClipShape lopsided{1.0, 0.5, 0.9, true};
    const double h = 1e-6;
    const double right = SoftClipTables::curve(lopsided, h) / h;
    const double left = SoftClipTables::curve(lopsided, -h) / -h;
    EXPECT_NEAR(right, left, 1e-6);
    EXPECT_NEAR(left, 2.0 / 1.9, 1e-6);  // the flatter side keeps its own slope
}

// ---- Output stage ------------------------------------------------------------------

struct OutputFixture {
    // Defaults give master volume 1, all modules off, and level 1 with pan 1 on every part. A
    // part's left sample therefore reaches channel 0 unscaled, and its right side is silent.
    OutputFixture()
        : parts(std::make_unique<OutputStage::Parts>()),
          out(OutputStage::kFrames * OutputStage::kChannels) {
        active.fill(false);
        master.current[toIndex(MasterSetting::Volume)] = 1.0f;
        master.current[toIndex(MasterSetting::Pan)] = 1.0f;  // pair 0 left at full weight
        for (Part& p : *parts) {
            p.moduleMask = VoiceModule::AllOff;
            p.mixer.values[toIndex(PartSetting::Level)] = 1.0f;
            p.mixer.values[toIndex(PartSetting::Pan)] = 1.0f;
        }
    }
    // Marks the part active and fills every frame of its buffer with the same stereo pair.
    void play(int part, float left, float right) {
        active[part] = true;
        (*parts)[part].buffer.fill({left, right});
    }
    // The output is interleaved: frame n's channel c sits at n·kChannels + c.
    float sample(int frame, int channel) const {
        return out[frame * OutputStage::kChannels + channel];
    }
    void render() { stage.render(*parts, active, master, out.data()); }

    // On the heap: the stage holds the effects' delay lines.
    std::unique_ptr<OutputStage> stageMemory = std::make_unique<OutputStage>();
    // Bound to the object stageMemory owns. Members initialise in declaration order, so
    // stageMemory must stay declared above this reference.
    OutputStage& stage = *stageMemory;
    // The parts buffers live on the heap as well.
    std::unique_ptr<OutputStage::Parts> parts;
    std::array<bool, OutputStage::kParts> active{};
    MasterParams master;
    std::vector<float> out;
};

struct ClipOutCase {
    float in;
    float out;
};

class OutputClipTest : public testing::TestWithParam<ClipOutCase> {};

// With the defaults, pair 0 left is the input itself passed through table B. 1.5 clips to the
// limit 1, while small values come out at 4/3 of their size.
TEST_P(OutputClipTest, EveryOutputSampleLeavesThroughTableB) {
    const ClipOutCase& c = GetParam();
    OutputFixture f;
    f.play(0, c.in, 0.0f);
    f.render();
    for (int n = 0; n < OutputStage::kFrames; ++n) EXPECT_NEAR(f.sample(n, 0), c.out, 2e-6) << n;
}

INSTANTIATE_TEST_SUITE_P(Levels, OutputClipTest,
                         testing::Values(ClipOutCase{1.5f, 1.0f}, ClipOutCase{-1.5f, -1.0f},
                                         ClipOutCase{0.01f, 0.01f * 4.0f / 3.0f},
                                         ClipOutCase{-0.001f, -0.001f * 4.0f / 3.0f},
                                         ClipOutCase{0.0f, 0.0f}));

// Part 2 sits on pair 3, channels 6 and 7. Pan 0.25 keeps 0.25 of the left side and 0.75 of the
// right. Master volume 0 mutes only pair 0, and the part's pair still passes through table B.
TEST(OutputStageTest, APartLandsOnItsOutputPairWithoutTheMasterStage) {
    OutputFixture f;
    f.master.current[toIndex(MasterSetting::Volume)] = 0.0f;  // pair 0 silent
    (*f.parts)[2].mixer.values[toIndex(PartSetting::OutputPair)] = 3;
    (*f.parts)[2].mixer.values[toIndex(PartSetting::Pan)] = 0.25f;
    f.play(2, 0.4f, 0.2f);
    f.render();
    // 0.4 × 0.25 × 4/3 ≈ 0.1333.
    EXPECT_NEAR(f.sample(5, 6), 0.4f * 0.25f * 4.0f / 3.0f, 1e-4);
    EXPECT_NEAR(f.sample(5, 7), 0.2f * 0.75f * 4.0f / 3.0f, 1e-4);
    // Channel 8 belongs to pair 4 and channel 15 to pair 7.
    for (int c : {0, 1, 2, 3, 4, 5, 8, 15}) EXPECT_FLOAT_EQ(f.sample(5, c), 0.0f) << c;
}

// Active is the only gate: a filled buffer on an inactive part adds nothing, and clipping 0 gives
// 0.
TEST(OutputStageTest, InactivePartsAreNotMixed) {
    OutputFixture f;
    (*f.parts)[4].buffer.fill({0.5f, 0.5f});  // buffer filled, part inactive
    f.render();
    for (float s : f.out) ASSERT_FLOAT_EQ(s, 0.0f);
}

// Part pan 0.5, master volume 0.5 and master pan 0.25 all multiply. Left gives
// 0.1·0.5·0.5·0.25·4/3 ≈ 0.00417, and right uses 0.75 in place of 0.25.
TEST(OutputStageTest, MasterVolumeAndPanScalePairZero) {
    OutputFixture f;
    f.master.current[toIndex(MasterSetting::Volume)] = 0.5f;
    f.master.current[toIndex(MasterSetting::Pan)] = 0.25f;
    (*f.parts)[0].mixer.values[toIndex(PartSetting::Pan)] = 0.5f;
    f.play(0, 0.1f, 0.1f);
    f.render();
    const float slope = 4.0f / 3.0f;
    EXPECT_NEAR(f.sample(0, 0), 0.1f * 0.5f * 0.5f * 0.25f * slope, 1e-5);
    EXPECT_NEAR(f.sample(0, 1), 0.1f * 0.5f * 0.5f * 0.75f * slope, 1e-5);
}

// The part's meter reads 0.5, the peak of its own left output, which is 0.5 at level 1 and pan 1.
TEST(OutputStageTest, PartsMeterTheirOutputAndTheMasterItsPair) {
    OutputFixture f;
    f.play(1, 0.5f, 0.0f);
    f.render();
    Part& part = (*f.parts)[1];
    part.meter(PartMeter::PartOutput).publish(1.0f);
    EXPECT_FLOAT_EQ(part.meter(PartMeter::PartOutput).reading(), 0.5f);
    f.stage.masterMeter(0).publish(2.0f);
    EXPECT_FLOAT_EQ(f.stage.masterMeter(0).reading(), 1.0f);
}

// Parts on their pairs, each frame a different sample, the master effects
// off: every output sample is the clip of the sum of the parts' scaled
// samples, added in part order (float sums depend on it), and a pair no part
// plays into holds the clip of 0.
struct PairCase {
    const char* name;
    std::vector<int> pairs;  // parts 0, 1, ... play into these pairs
};

class OutputPairTest : public testing::TestWithParam<PairCase> {};

TEST_P(OutputPairTest, EachFrameSumsThePartsInTheirOrderOnTheirPairs) {
    const PairCase& c = GetParam();
    OutputFixture f;
    f.master.current[toIndex(MasterSetting::Volume)] = 0.8f;
    f.master.current[toIndex(MasterSetting::Pan)] = 0.6f;
    const int parts = static_cast<int>(c.pairs.size());
    // Magnitudes far apart, so that another order of the sums rounds differently.
    const auto sampleOf = [](int part, int frame, int side) {
        // Each frame differs by 1%, and the right side is offset by seven frames, so no two frames
        // or sides share a value.
        const float scale[] = {0.3f, 3e-8f, -0.29f, 7e-9f};
        return scale[part % 4] * (1.0f + 0.01f * static_cast<float>(frame + 7 * side));
    };
    for (int p = 0; p < parts; ++p) {
        Part& part = (*f.parts)[p];
        part.mixer.values[toIndex(PartSetting::OutputPair)] = static_cast<float>(c.pairs[p]);
        // Levels fall from 0.9 and pans rise from 0.3 by 0.1 per part; eight parts reach level 0.2
        // and pan 1.0.
        part.mixer.values[toIndex(PartSetting::Level)] = 0.9f - 0.1f * static_cast<float>(p);
        part.mixer.values[toIndex(PartSetting::Pan)] = 0.3f + 0.1f * static_cast<float>(p);
        f.active[p] = true;
        for (int n = 0; n < OutputStage::kFrames; ++n) {
            part.buffer[n] = {sampleOf(p, n, 0), sampleOf(p, n, 1)};
        }
    }
    f.render();
    const SoftClipTables::Table& clip = SoftClipTables::instance()[SoftClip::B];
    for (int n = 0; n < OutputStage::kFrames; ++n) {
        // Reference sum: level and pan are multiplied first and that product is applied to the
        // sample, matching the rounding the stage must reproduce.
        std::array<float, OutputStage::kChannels> sums{};
        for (int p = 0; p < parts; ++p) {
            const PartMixer& m = (*f.parts)[p].mixer;
            const float level = m.value(PartSetting::Level);
            const float pan = m.value(PartSetting::Pan);
            sums[2 * c.pairs[p]] += sampleOf(p, n, 0) * (level * pan);
            sums[2 * c.pairs[p] + 1] += sampleOf(p, n, 1) * (level * (1.0f - pan));
        }
        // Master volume and pan scale only pair 0, after every part has been summed into it.
        sums[0] *= 0.8f * 0.6f;
        sums[1] *= 0.8f * (1.0f - 0.6f);
        for (int ch = 0; ch < OutputStage::kChannels; ++ch) {
            // Exact equality, so any other order or grouping of the float operations fails.
            ASSERT_EQ(f.sample(n, ch), clip(sums[ch])) << "frame " << n << " channel " << ch;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, OutputPairTest,
                         testing::Values(PairCase{"all_on_the_master_pair", {0, 0, 0, 0}},
                                         PairCase{"two_pairs_shared", {2, 7, 2, 7}},
                                         PairCase{"one_part_away_from_the_master", {5}},
                                         PairCase{"every_pair", {1, 2, 3, 4, 5, 6, 7, 0}}),
                         [](const testing::TestParamInfo<PairCase>& info) {
                             return std::string(info.param.name);
                         });

// Three sub-blocks in a row, a part on pair 0 and one on pair 3, both sending
// to the master reverb: each sub-block's pairs and sends hold its own frames
// alone, and pair 0 carries the reverb's return of those sends.
TEST(OutputStageTest, EachSubBlockMixesAndSendsOnlyItsOwnFrames) {
    OutputFixture f;
    // Reverb switched on with a return of 0.7; the part on pair 3 sends to it as well.
    f.master.current[toIndex(MasterSetting::ReverbOn)] = 1.0f;
    f.master.current[toIndex(MasterSetting::ReverbReturn)] = 0.7f;
    f.master.current[toIndex(MasterSetting::Volume)] = 0.9f;
    f.master.current[toIndex(MasterSetting::Pan)] = 0.5f;
    const std::array<int, 2> pairs = {0, 3};
    const std::array<float, 2> sends = {0.6f, 0.35f};
    for (int p = 0; p < 2; ++p) {
        PartMixer& m = (*f.parts)[p].mixer;
        m.values[toIndex(PartSetting::OutputPair)] = static_cast<float>(pairs[p]);
        m.values[toIndex(PartSetting::Pan)] = 0.4f;
        m.values[toIndex(PartSetting::ReverbSend)] = sends[p];
        f.active[p] = true;
    }
    // Each block carries a different level, falling by a factor per block of 3, 2 and then 1 of
    // the part's base. A frame leaking into the wrong block would therefore change the sums.
    const auto sampleOf = [](int block, int part, int frame, int side) {
        return (part == 0 ? 0.2f : -0.15f) * static_cast<float>(3 - block) +
               0.001f * static_cast<float>(frame + 5 * side);
    };
    // A separate reverb, configured from the same cells and fed the same sends, must stay in step
    // across all three blocks. The stage's reverb therefore has to see each block's frames exactly
    // once.
    const auto reference = std::make_unique<MasterReverb>();
    reference->Configure(MasterReverb::settingsOf(f.master), 44100);
    const SoftClipTables::Table& clip = SoftClipTables::instance()[SoftClip::B];
    std::array<float, 2> peaks{};  // each part's largest square
    for (int block = 0; block < 3; ++block) {
        for (int p = 0; p < 2; ++p) {
            for (int n = 0; n < OutputStage::kFrames; ++n) {
                (*f.parts)[p].buffer[n] = {sampleOf(block, p, n, 0), sampleOf(block, p, n, 1)};
            }
        }
        f.render();
        for (int n = 0; n < OutputStage::kFrames; ++n) {
            std::array<float, OutputStage::kChannels> sums{};
            float sendLeft = 0.0f;
            float sendRight = 0.0f;
            for (int p = 0; p < 2; ++p) {
                // Level is the fixture's 1 and pan 0.4, so left keeps 0.4 and right 0.6.
                const float left = sampleOf(block, p, n, 0) * (1.0f * 0.4f);
                const float right = sampleOf(block, p, n, 1) * (1.0f * (1.0f - 0.4f));
                sums[2 * pairs[p]] += left;
                sums[2 * pairs[p] + 1] += right;
                // Sends are taken after level and pan, scaled by each part's send, and both parts
                // feed one reverb.
                sendLeft += left * sends[p];
                sendRight += right * sends[p];
                peaks[p] = std::max(peaks[p], std::max(left * left, right * right));
            }
            const StereoFrame y = reference->Process(sendLeft, sendRight);
            // The return is added to pair 0 before master volume and pan scale it.
            sums[0] = (sums[0] + y.left * 0.7f) * (0.9f * 0.5f);
            sums[1] = (sums[1] + y.right * 0.7f) * (0.9f * (1.0f - 0.5f));
            for (int ch = 0; ch < OutputStage::kChannels; ++ch) {
                ASSERT_EQ(f.sample(n, ch), clip(sums[ch]))
                    << "block " << block << " frame " << n << " channel " << ch;
            }
        }
    }
    // After three blocks, each meter must read the square root of the largest square over all of
    // them, exactly.
    for (int p = 0; p < 2; ++p) {
        PeakMeter& meter = (*f.parts)[p].meter(PartMeter::PartOutput);
        meter.publish(1.0f);
        EXPECT_EQ(meter.reading(), std::sqrt(peaks[p])) << "part " << p;
    }
}

// ---- Meters ------------------------------------------------------------------------

TEST(PeakMeterTest, DisplayCurveSpansSixtyFourDecibels) {
    // Values above 1 read as full scale, -32 dB reads 0.25, and 0.001 (-60 dB) already reads 0.
    EXPECT_FLOAT_EQ(PeakMeter::displayValue(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(PeakMeter::displayValue(4.0f), 1.0f);
    EXPECT_NEAR(PeakMeter::displayValue(std::pow(10.0f, -32.0f / 20)), 0.25f, 1e-5);
    EXPECT_FLOAT_EQ(PeakMeter::displayValue(0.001f), 0.0f);
    EXPECT_FLOAT_EQ(PeakMeter::displayValue(0.0f), 0.0f);
}

// The meter keeps the largest square fed: 0.25 beats 0.04, so the reading is 0.5. Publishing then
// resets the peak, so a second publish with nothing fed reads 0.
TEST(PeakMeterTest, PublishingStartsTheNextPeakFromZero) {
    PeakMeter m;
    m.feed(0.25f);
    m.feed(0.04f);
    m.publish(1.0f);
    EXPECT_FLOAT_EQ(m.reading(), 0.5f);
    m.publish(1.0f);
    EXPECT_FLOAT_EQ(m.reading(), 0.0f);
}

// ---- Divided rate ---------------------------------------------------------------------

struct DivisionCase {
    int shift;
    // Left values expected for the leading frames after interpolation.
    std::vector<float> expected;  // first eight frames (left)
};

class DivisionTest : public testing::TestWithParam<DivisionCase> {};

// Written frames sit at f-1, 2f-1, …, holding n+1, with the saved 1.0 before frame 0. At shift 2,
// frames 3 and 7 hold 4 and 8, so frames 0 to 2 become 1.75, 2.5 and 3.25. The last frame's value,
// 32, is saved for the next block.
TEST_P(DivisionTest, FillsTheSkippedFramesBetweenTheWrittenOnes) {
    const DivisionCase& c = GetParam();
    auto part = std::make_unique<Part>();
    part->divisionShift = c.shift;
    part->savedFrame = {1.0f, 0.0f};
    const int f = 1 << c.shift;
    for (int n = f - 1; n < Part::kFrames; n += f)
        part->buffer[n] = {static_cast<float>(n + 1), 0.0f};
    part->interpolateDividedFrames();
    for (std::size_t n = 0; n < c.expected.size(); ++n) {
        EXPECT_FLOAT_EQ(part->buffer[n].left, c.expected[n]) << "frame " << n;
    }
    EXPECT_FLOAT_EQ(part->savedFrame.left, 32.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Factors, DivisionTest,
    testing::Values(DivisionCase{1, {1.5f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f}},
                    DivisionCase{2, {1.75f, 2.5f, 3.25f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f}}));

// ---- Amplifier ----------------------------------------------------------------------------

struct AmplifierFixture {
    // Input A reads the Filter1 slot and input B the Filter2 slot. Volume 1 and pan 1 put all
    // output on the left, and every module is off.
    AmplifierFixture() : part(std::make_unique<Part>()), voice(std::make_unique<Voice>()) {
        part->moduleMask = VoiceModule::AllOff;
        set(ParamId::AmpInputA, static_cast<float>(SourceSlot::Filter1));
        set(ParamId::AmpInputB, static_cast<float>(SourceSlot::Filter2));
        set(ParamId::Volume, 1.0f);
        set(ParamId::Pan, 1.0f);
        voice->owner = 0;
        settle();
    }
    void set(ParamId id, float v) { part->params.current[toIndex(id)] = v; }
    // Two control steps: the ramps then stand still at their values.
    void settle() {
        processor.controlBlock(*voice, *part);
        processor.controlBlock(*voice, *part);
    }
    // Clears the buffer, puts the inputs on the bus and renders. It returns frame
    // divisionFactor()-1, the first frame written, which is frame 0 when the part is undivided.
    StereoFrame renderWith(float inputA, float inputB = 0.0f) {
        part->clearBuffer();
        voice->state.bus[SourceSlot::Filter1] = inputA;
        voice->state.bus[SourceSlot::Filter2] = inputB;
        processor.render(*voice, *part);
        return part->buffer[part->divisionFactor() - 1];
    }

    VoiceProcessor processor;
    std::unique_ptr<Part> part;
    std::unique_ptr<Voice> voice;
};

TEST(AmplifierTest, BlocksDcOnInputAAndWritesTheBlockedValueBack) {
    AmplifierFixture f;
    const StereoFrame out = f.renderWith(0.25f);
    // The DC blocker takes 0.0005 of the input off the first sample, and the bus keeps the blocked
    // value.
    EXPECT_NEAR(out.left, 0.25f * (1.0f - 0.0005f), 1e-6);
    EXPECT_FLOAT_EQ(out.right, 0.0f);
    EXPECT_LT(f.voice->state.bus[SourceSlot::Filter1], 0.25f);  // drifts towards 0
}

TEST(AmplifierTest, CrossfadesToInputB) {
    AmplifierFixture f;
    f.set(ParamId::Crossfade, 1.0f);
    f.settle();
    // Crossfade 1 takes input B alone, so the silent input A adds nothing.
    EXPECT_NEAR(f.renderWith(0.0f, 0.3f).left, 0.3f, 1e-6);
}

TEST(AmplifierTest, OverdriveClipsThroughTableBWhenSwitchedOn) {
    AmplifierFixture f;
    f.set(ParamId::Overdrive, 8.0f);
    f.settle();
    // With the module off, drive 8 has no effect and only the DC blocker acts.
    EXPECT_NEAR(f.renderWith(0.05f).left, 0.05f * 0.9995f, 1e-6);  // stage switched off
    // Clearing the Overdrive bit from AllOff switches just that stage on.
    f.part->moduleMask = VoiceModule::AllOff & ~VoiceModule::Overdrive;
    // Resetting the DC memory lets each render start from an unblocked input.
    f.voice->state.amplifier.dcMemory = 0.0f;
    EXPECT_NEAR(f.renderWith(0.5f).left, 1.0f, 1e-6);  // 4.0 is beyond the table: +1
    f.voice->state.amplifier.dcMemory = 0.0f;
    EXPECT_NEAR(f.renderWith(-0.5f).left, -1.0f, 1e-6);
}

TEST(AmplifierTest, BitReductionKeepsSixteenMinusReduceBits) {
    AmplifierFixture f;
    // Expect 0.3 to land on the 0.25 step.
    f.set(ParamId::BitReduce, 14);  // 2 bits: steps of 0.25
    EXPECT_NEAR(f.renderWith(0.3f).left, 0.25f, 1e-6);
}

TEST(AmplifierTest, ADividedPartWritesOnlyTheLastFrameOfEachGroup) {
    AmplifierFixture f;
    // Shift 1 groups frames in pairs, and only the second of each pair is written.
    f.part->divisionShift = 1;
    f.settle();
    f.renderWith(0.25f);
    // Frame 0 keeps the zero clearBuffer left, while frames 1 and 31 carry the amplified input.
    EXPECT_FLOAT_EQ(f.part->buffer[0].left, 0.0f);
    EXPECT_GT(f.part->buffer[1].left, 0.2f);
    EXPECT_GT(f.part->buffer[31].left, 0.0f);
}

TEST(AmplifierTest, FeedsTheVoiceOutputMeter) {
    AmplifierFixture f;
    f.set(ParamId::Volume, 2.0f);
    f.settle();
    f.renderWith(0.25f);
    f.part->meter(PartMeter::VoiceOutput).publish(1.0f);
    // Volume 2 doubles 0.25 to about 0.5; the DC blocker's small loss is why the check allows
    // 1e-3.
    EXPECT_NEAR(f.part->meter(PartMeter::VoiceOutput).reading(), 0.5f, 1e-3);
}

}  // namespace
}  // namespace orlo
