/*
 * Tests ParameterTable, which turns normalised host or editor values into bytes in a store of
 * program records, part settings and master settings. It forwards each write to an engine and
 * reports it to a listener. Writes are limited to 0..1, multiplied by the address's range, raised
 * by 0.1, truncated and capped at the address's list maximum. Reads divide the stored byte by the
 * range. 8D assignments kept in program bytes add dimension offsets to what the engine hears,
 * while the stored byte stays unchanged. The fixture wires the table to fresh fakes before each
 * test; wiring tests show what happens without them.
 */
#include "params/parameter_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "params/effect_presets.h"
#include "params/eight_d_assignment.h"
#include "params/fake_value_world.h"
#include "params/menu_id.h"

namespace orlo {
namespace {

using test::FakeEngine;
using test::FakeListener;
using test::FakeStore;
using test::Notification;

// Every test gets its own store, engine and listener, so the expectations on recorded calls and
// notifications only see that test's traffic.
class ParameterTableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The table must be connected before it is used: an unconnected table reads 0 and drops
        // writes, as the wiring tests show.
        table.connect(&store, &engine);
        table.setListener(&listener);
    }

    // Gives the raw ProgramRecord of a part in the fake store, so tests can check or plant bytes
    // without going through the table.
    ProgramRecord& record(int part) { return store.records[part]; }

    FakeStore store;
    FakeEngine engine;
    FakeListener listener;
    ParameterTable table;
};

// ---- Definitions ----------------------------------------------------------------

TEST_F(ParameterTableTest, DefinitionQueriesAnswerPerSpaceAndZeroForUnknownAddresses) {
    // Id 146 is capped at 36, which the store test later confirms by writing 1.0 and reading back
    // 36.
    EXPECT_EQ(table.clamp(ValueSpace::Program, 146), 36.0f);
    // 148 + 3072 keeps only its low ten bits and answers as id 148, whose range is 96.
    EXPECT_EQ(table.range(ValueSpace::Program, 148 + 1024 * 3), 96.0f) << "ten-bit reduction";
    // 3076 = 3 * 1024 + 4 is setting 4 of part 3, so the name ignores the part bits.
    EXPECT_STREQ(table.name(ValueSpace::PartSetting, 3076), "MIDI");
    EXPECT_EQ(table.valueMenu(ValueSpace::PartSetting, 3076), MenuId::MidiChannels);
    EXPECT_EQ(table.contextMenu(ValueSpace::Program, 16), MenuId::ParamContext);
    EXPECT_EQ(table.moduleBits(ValueSpace::Program, 16), 0x200u);
    EXPECT_FLOAT_EQ(table.coarseStep(ValueSpace::Program, 148), 0.1251f);
    EXPECT_FLOAT_EQ(table.defaultValue(ValueSpace::MasterSetting, 6), 0.725f);

    // Spaces 3 and 15 have no definitions, so every query falls back to 0 or "undef".
    for (ValueSpace bad : {static_cast<ValueSpace>(3), static_cast<ValueSpace>(15)}) {
        EXPECT_EQ(table.range(bad, 1), 0.0f);
        EXPECT_EQ(table.clamp(bad, 1), 0.0f);
        EXPECT_EQ(table.valueMenu(bad, 1), 0);
        EXPECT_STREQ(table.name(bad, 1), "undef");
    }
    // 1024 + 33 is setting 33 of part 1, which lies past the 32 settings per part and so has no
    // name.
    EXPECT_STREQ(table.name(ValueSpace::PartSetting, 1024 + 33), "undef");
    EXPECT_STREQ(table.name(ValueSpace::ExternalSync, 7), "ext.Sync");
    EXPECT_STREQ(table.name(ValueSpace::Transport, 0), "Start");
    EXPECT_STREQ(table.name(ValueSpace::Transport, 1), "Stop");
}

TEST_F(ParameterTableTest, GlobalValueMenuPrefersTheStoresRunTimeList) {
    // Global id 5 uses CurrentPartPrograms until the store offers a run-time menu, and then uses
    // the store's choice.
    EXPECT_EQ(table.valueMenu(ValueSpace::Global, 5), MenuId::CurrentPartPrograms);
    store.runtimeMenu = MenuId::SongBankPrograms;
    EXPECT_EQ(table.valueMenu(ValueSpace::Global, 5), MenuId::SongBankPrograms);
    // Program-space ids keep their own menu even while the store has a run-time menu set.
    EXPECT_EQ(table.valueMenu(ValueSpace::Program, 155), MenuId::Waveforms) << "only space 9 asks";
}

// ---- Host requests -----------------------------------------------------------------

TEST_F(ParameterTableTest, HostIndexKeepsItsLowTenBitsAndAddressesTheCurrentPart) {
    // 5000 - 4 * 1024 = 904, so the host write lands on byte 904 of the current part 5 and leaves
    // part 0 untouched.
    store.current = 5;
    table.setHostValue(5000, 1.0f);
    EXPECT_EQ(record(5).bytes[904], 127);
    EXPECT_EQ(record(0).bytes[904], 0);
    EXPECT_FLOAT_EQ(table.hostValue(5000), 1.0f);
    // 1024 + 20 reduces to id 20, which is Volume.
    EXPECT_STREQ(table.hostName(1024 + 20), "Volume");
    table.setHostValue(1026, 1.0f);
    EXPECT_EQ(record(5).bytes[2], 127) << "1026 writes ParamId 2";
    record(5).bytes[20] = 0;
    // Display also drops the high bits (4116 gives 20), and byte 0 of Volume reads as "-100 dB".
    EXPECT_EQ(table.hostDisplay(20 + 4096), "-100 dB");
    ASSERT_FALSE(listener.seen.empty());
    // The newest notification is still the one from the 1026 write, so reading a display sends no
    // notification.
    EXPECT_EQ(listener.seen.back(), (Notification{5, ValueSpace::Program, 2}));
}

// One write case: a program id, the normalised input and the byte expected in the record.
struct StoreCase {
    int id;
    float normalised;
    int stored;
};

// Worked numbers: 0.5 * 127 = 63.5, plus 0.1 is 63.6, truncated to 63. 0.504 * 127 = 64.008, which
// gives 64. NaN and negative inputs store 0. Inputs above 1 act as 1 and are then capped at the
// id's list maximum where one exists.
TEST_F(ParameterTableTest, NormalisedValuesAreLimitedScaledClampedAndTruncated) {
    const float inf = std::numeric_limits<float>::infinity();
    const StoreCase cases[] = {
        {146, 1.0f, 36},                   // "Bend" stops at its list's largest value
        {146, 0.2f, 25},                   // below the clamp: 25.4 + 0.1
        {155, 1.0f, 63},                   // waveform list ends at 63
        {229, 1.0f, 7},   {20, 0.5f, 63},  // 63.5 + 0.1 truncated
        {20, 0.504f, 64}, {20, 1.0f, 127},        {20, 0.0f, 0},
        {57, 1.0f, 128},  // range 128
        {148, 0.5f, 48},  // range 96
        {151, 1.0f, 1},   // range 1
        {151, 0.5f, 0},   {20, std::nanf(""), 0}, {20, inf, 127},
        {20, -inf, 0},    {20, -0.25f, 0},        {20, 3.0f, 127},
        {146, inf, 36},   {600, 1.0f, 127},  // ids from 512 have no clamp but are still limited
        {600, 2.0f, 127}, {1023, 0.5f, 63},
    };
    // All cases write to part 2, and each check reads only the byte of its own id, so earlier
    // cases don't disturb later ones.
    for (const StoreCase& c : cases) {
        table.setProgramValue(2, paramIdFromIndex(c.id), c.normalised);
        EXPECT_EQ(record(2).bytes[c.id], c.stored) << "id " << c.id << " value " << c.normalised;
    }
}

// 48 / 0.5 and 32 / 0.25 show ranges of 96 and 128 for these two ids.
TEST_F(ParameterTableTest, ReadingDividesTheByteByTheRange) {
    record(1)[ParamId::BaseSemitone] = 48;
    EXPECT_FLOAT_EQ(table.programValue(1, ParamId::BaseSemitone), 0.5f);
    record(1)[ParamId::PitchWheel] = 32;
    EXPECT_FLOAT_EQ(table.programValue(1, ParamId::PitchWheel), 0.25f);
    // Parts outside 0..15 read as 0 and are not indexed.
    EXPECT_EQ(table.programValue(16, ParamId::PitchWheel), 0.0f) << "no such part";
    EXPECT_EQ(table.programValue(-1, ParamId::PitchWheel), 0.0f);
}

// The engine receives the stored byte as a float, 63 for 0.5, not the raw normalised input. The
// trailing true marks the call as immediate.
TEST_F(ParameterTableTest, AWriteReachesTheEngineAndTheListenerWithItsStoredValue) {
    table.setProgramValue(3, ParamId::Filter1Cutoff, 0.5f, true);
    const auto calls = engine.callsFor(ParamId::Filter1Cutoff);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].part, 3);
    EXPECT_EQ(calls[0].value, 63.0f);
    EXPECT_TRUE(calls[0].immediate);
    EXPECT_EQ(listener.seen, (std::vector<Notification>{{3, ValueSpace::Program, 16}}));

    engine.params.clear();
    // Ids from 512 up go only into the record and never reach the engine.
    table.setProgramValue(3, paramIdFromIndex(700), 0.5f);
    EXPECT_TRUE(engine.params.empty()) << "ids from 512 are only stored";
    table.setProgramValue(16, ParamId::Volume, 0.5f);
    EXPECT_TRUE(engine.params.empty()) << "an unknown part is ignored";
}

// Bytes from 768 on hold the spectrum bands. Only the last band of a set triggers a rebuild of
// that set, which hands the engine the whole set.
TEST_F(ParameterTableTest, WritingTheLastBandOfASpectrumRebuildsThatSet) {
    for (int i = 0; i < 128; ++i) record(4).bytes[768 + i] = static_cast<std::uint8_t>(i);
    table.setProgramValue(4, paramIdFromIndex(800), 0.5f);
    EXPECT_TRUE(engine.spectra.empty());
    table.setProgramValue(4, ParamId::Spectrum1Last, 1.0f);
    ASSERT_EQ(engine.spectra.size(), 1u);
    EXPECT_EQ(engine.spectra[0], std::make_pair(4, 0));
    EXPECT_EQ(engine.bands[0][0], 0);
    // Band 32 is byte 800, which the earlier 0.5 write set to 63 without causing a rebuild.
    EXPECT_EQ(engine.bands[0][32], 63);
    EXPECT_EQ(engine.bands[0][127], 127);
    table.setProgramValue(4, ParamId::Spectrum2Last, 0.0f);
    ASSERT_EQ(engine.spectra.size(), 2u);
    EXPECT_EQ(engine.spectra[1], std::make_pair(4, 1));
}

// Loading a program caps bytes that exceed a list, such as the waveform byte 100 dropping to 63.
// It leaves 8D table bytes and ids from 512 as stored.
TEST_F(ParameterTableTest, ApplyingAStoredProgramKeepsBytesExceptAboveAClamp) {
    record(6)[ParamId::Osc1Wave] = 100;  // beyond the waveform list
    record(6).bytes[419] = 0xD1;         // amount -47 of an 8D entry
    record(6).bytes[900] = 200;
    table.applyProgram(6, true);
    EXPECT_EQ(record(6)[ParamId::Osc1Wave], 63);
    EXPECT_EQ(record(6).bytes[419], 0xD1);
    EXPECT_EQ(record(6).bytes[900], 200);
    // 512 - 96 = 416 engine calls: one for each id below 512, leaving out the 96 bytes of the 8D
    // table.
    EXPECT_EQ(engine.params.size(), 512u - 96u) << "every id below 512 outside the 8D table, once";
    EXPECT_TRUE(engine.params.front().immediate);
    EXPECT_EQ(engine.spectra.size(), 2u);
    EXPECT_TRUE(listener.seen.empty()) << "a program load tells the editor once, elsewhere";
}

// ---- 8D ------------------------------------------------------------------------------

TEST_F(ParameterTableTest, AssignedParametersReachTheEngineOffsetByTheirDimensions) {
    // Entry 0 of part 2 assigns dimension 1 to target 16, the Filter1Cutoff id, with amount 44.
    // Flags only take effect after the EightDRefresh write, and they stay per part.
    EightDAssignment::write(record(2), 0, {1, 16, 44});
    table.setProgramValue(2, ParamId::EightDRefresh, 0.0f);
    EXPECT_TRUE(table.hasEightDAssignment(2, ParamId::Filter1Cutoff));
    EXPECT_FALSE(table.hasEightDAssignment(3, ParamId::Filter1Cutoff));

    engine.positions[2][1] = 0.9f;
    engine.params.clear();
    table.setProgramValue(2, ParamId::Filter1Cutoff, 0.5f);
    EXPECT_EQ(record(2)[ParamId::Filter1Cutoff], 63) << "the stored byte stays unmodulated";
    const auto calls = engine.callsFor(ParamId::Filter1Cutoff);
    ASSERT_EQ(calls.size(), 1u);
    // Here 0.4 is the engine position 0.9 less 0.5. So 63/127 + 0.4 * 44/64 = 0.4961 + 0.275 =
    // 0.7711, and times 127 that is about 97.9 sent to the engine.
    EXPECT_NEAR(calls[0].value, (63.0 / 127 + 0.4 * 44 / 64) * 127, 1e-3);
}

TEST_F(ParameterTableTest, WritingParamId512RecomputesFlagsAndReappliesAssignedParameters) {
    EightDAssignment::write(record(0), 0, {0, 21, 30});
    EightDAssignment::write(record(0), 1, {0, 450, 30});
    // Writing entries straight into the record doesn't update the flags. Only a write through the
    // table does.
    EXPECT_FALSE(table.hasEightDAssignment(0, ParamId::Pan)) << "not yet recomputed";
    table.setProgramValue(0, ParamId::EightDRefresh, 0.0f);
    EXPECT_TRUE(table.hasEightDAssignment(0, ParamId::Pan));
    EXPECT_EQ(engine.callsFor(ParamId::Pan).size(), 1u);
    // The refresh resends every assigned id of the part once, including 450, which is not the id
    // just written.
    EXPECT_EQ(engine.callsFor(paramIdFromIndex(450)).size(), 1u) << "all assigned ids of the part";
}

TEST_F(ParameterTableTest, WritingAnEightDTableByteRecomputesTheFlags) {
    // This planted byte alone changes nothing. The flags are recomputed by the table write on the
    // next line, which puts 21/127 (byte 21, Pan) into the target byte.
    record(0).bytes[416] = 2;                                      // dimension of entry 0
    table.setProgramValue(0, paramIdFromIndex(418), 21 / 127.0f);  // target low byte
    EXPECT_TRUE(table.hasEightDAssignment(0, ParamId::Pan));
    // Setting the target byte back to 0 removes the Pan assignment when the flags are recomputed.
    table.setProgramValue(0, paramIdFromIndex(418), 0.0f);
    EXPECT_FALSE(table.hasEightDAssignment(0, ParamId::Pan));
}

// Both parts assign Pan and id 450. Only Pan is below 412 and only part 0 has voices, so the idle
// pass sends exactly one call, and it is not immediate.
TEST_F(ParameterTableTest, IdleReappliesAssignedParametersBelow412OfPartsWithVoices) {
    for (int p : {0, 1}) {
        EightDAssignment::write(record(p), 0, {0, 21, 30});
        EightDAssignment::write(record(p), 1, {0, 450, 30});
        table.applyProgram(p, true);
    }
    store.parts[0][toIndex(PartSetting::Voices)] = 4;
    store.parts[1][toIndex(PartSetting::Voices)] = 0;
    engine.params.clear();
    table.reapplyEightDTargets();
    ASSERT_EQ(engine.params.size(), 1u);
    EXPECT_EQ(engine.params[0].part, 0);
    EXPECT_EQ(engine.params[0].id, ParamId::Pan);
    EXPECT_FALSE(engine.params[0].immediate);
}

TEST_F(ParameterTableTest, ControlsEditTheAmountOfTheSelectedDimension) {
    // While no dimension is selected, setting an amount writes nothing into the 8D table.
    table.setEightDAmount(1, ParamId::Volume, 40);
    EXPECT_TRUE(EightDAssignment::read(record(1), 0).isFree()) << "no dimension selected";
    EXPECT_EQ(table.eightDAmount(1, ParamId::Volume), 0);

    table.selectEightDDimension(3);
    table.setEightDAmount(1, ParamId::Volume, 40);
    EXPECT_EQ(table.eightDAmount(1, ParamId::Volume), 40);
    EXPECT_TRUE(table.hasEightDAssignment(1, ParamId::Volume));
    EXPECT_FALSE(engine.callsFor(ParamId::Volume).empty()) << "the new offset is heard at once";
    // The amount change is reported as a change of the target id, 20 in Program space.
    EXPECT_EQ(listener.seen.back(), (Notification{1, ValueSpace::Program, 20}));

    table.selectEightDDimension(4);
    // Amounts are read per selected dimension, so dimension 4 shows 0 for an entry made under
    // dimension 3.
    EXPECT_EQ(table.eightDAmount(1, ParamId::Volume), 0) << "selecting deselects the others";
    table.selectEightDDimension(3);
    table.setEightDAmount(1, ParamId::Volume, 1);
    // An amount of 1 under the selected dimension leaves Volume with no assignment.
    EXPECT_FALSE(table.hasEightDAssignment(1, ParamId::Volume));
    // Neither -1 nor 9 leaves a dimension selected.
    table.selectEightDDimension(-1);
    EXPECT_EQ(table.selectedEightDDimension(), -1);
    table.selectEightDDimension(9);
    EXPECT_EQ(table.selectedEightDDimension(), -1);
}

// ---- Part settings ---------------------------------------------------------------------

TEST_F(ParameterTableTest, PartSettingIndexSplitsIntoSettingAndPart) {
    // 3076 splits as 3 * 1024 + 4, and partSettingIndex puts the two back together.
    const PartSettingAddress a = splitPartSettingIndex(3076);
    EXPECT_EQ(a.setting, 4);
    EXPECT_EQ(a.part, 3);
    EXPECT_EQ(partSettingIndex(3, 4), 3076);
    EXPECT_TRUE(table.setPartSetting(a.setting, a.part, 9 / 127.0f));
    EXPECT_EQ(store.parts[3][4], 9);
    EXPECT_EQ(engine.settings.back().part, 3);
    EXPECT_EQ(engine.settings.back().setting, 4);
    EXPECT_EQ(engine.settings.back().value, 9.0f);
    EXPECT_EQ(listener.seen.back(), (Notification{3, ValueSpace::PartSetting, 3076}));
    EXPECT_FLOAT_EQ(table.partSettingValue(4, 3), 9 / 127.0f);
    // A stored 9 shows as "10" for this setting.
    EXPECT_EQ(table.partSettingDisplay(4, 3), "10");
}

// Only real changes to voices (10) or the high key (6) return true. Level changes, writes that
// change nothing and bad setting or part indexes return false.
TEST_F(ParameterTableTest, OnlyRoutingChangesAskForVoicesToBeReleased) {
    EXPECT_FALSE(table.setPartSetting(2, 0, 0.5f)) << "level";
    EXPECT_TRUE(table.setPartSetting(10, 0, 8 / 127.0f)) << "voices";
    EXPECT_FALSE(table.setPartSetting(10, 0, 8 / 127.0f)) << "unchanged";
    EXPECT_TRUE(table.setPartSetting(6, 0, 72 / 127.0f)) << "key high";
    EXPECT_FALSE(table.setPartSetting(40, 0, 1.0f)) << "no such setting";
    EXPECT_FALSE(table.setPartSetting(4, 16, 1.0f)) << "no such part";
    EXPECT_FALSE(table.setPartSetting(4, -1, 1.0f));
}

// Settings 5 and 6 are a key pair. Writing 0 to either one clears both and sends both to the
// engine, 5 before 6.
TEST_F(ParameterTableTest, SettingEitherKeyBoundToZeroClearsBoth) {
    table.setPartSetting(5, 2, 60 / 127.0f);
    table.setPartSetting(6, 2, 72 / 127.0f);
    engine.settings.clear();
    table.setPartSetting(6, 2, 0.0f);
    EXPECT_EQ(store.parts[2][5], 0);
    EXPECT_EQ(store.parts[2][6], 0);
    ASSERT_EQ(engine.settings.size(), 2u);
    EXPECT_EQ(engine.settings[0].setting, 5);
    EXPECT_EQ(engine.settings[1].setting, 6);
}

// Setting solo (11) on part 2 clears it on every other part and notifies each cleared part under
// its own part-setting address, such as 4 * 1024 + 11.
TEST_F(ParameterTableTest, SoloIsExclusiveAcrossParts) {
    store.parts[4][11] = 127;
    store.parts[9][11] = 127;
    table.setPartSetting(11, 2, 1.0f);
    for (int p = 0; p < kPartCount; ++p) EXPECT_EQ(store.parts[p][11], p == 2 ? 127 : 0) << p;
    EXPECT_NE(std::find(listener.seen.begin(), listener.seen.end(),
                        Notification{4, ValueSpace::PartSetting, 4 * 1024 + 11}),
              listener.seen.end());
    table.setPartSetting(11, 2, 0.0f);
    EXPECT_EQ(store.parts[2][11], 0);
}

// All 16 parts times 32 settings are resent, and the soloed part's solo comes last, so it is the
// final engine call.
TEST_F(ParameterTableTest, RefreshingPartSettingsAppliesSoloedPartsLast) {
    store.parts[3][11] = 127;
    table.reapplyPartSettings();
    ASSERT_EQ(engine.settings.size(), 16u * 32u);
    EXPECT_EQ(engine.settings.back().part, 3);
    EXPECT_EQ(engine.settings.back().setting, 11);
}

// ---- Master settings and presets ------------------------------------------------------

TEST_F(ParameterTableTest, MasterSettingsStoreApplyAndShow) {
    // A master write notifies with part -1 and reaches the engine with part -1. Value 127 of
    // setting 12 reads "endless".
    table.setMasterSetting(12, 1.0f);
    EXPECT_EQ(store.master[12], 127);
    EXPECT_EQ(table.masterDisplay(12), "endless");
    EXPECT_EQ(listener.seen.back(), (Notification{-1, ValueSpace::MasterSetting, 12}));
    EXPECT_EQ(engine.settings.back().part, -1);
    // Index 128 is out of range: nothing is stored and it reads 0. Index -1 displays "no value".
    table.setMasterSetting(128, 1.0f);
    EXPECT_EQ(table.masterValue(128), 0.0f);
    EXPECT_EQ(table.masterDisplay(-1), "no value");
    table.reapplyMasterSettings();
    // One call from the earlier write plus one call for each of the 128 master settings.
    EXPECT_EQ(engine.settings.size(), 1u + 128u);
}

TEST_F(ParameterTableTest, ReverbPresetWritesPredelayAndTimeFromItsFirstValue) {
    // The preset's first value goes to both 11 and 12, and the other four fill 13..16.
    ASSERT_TRUE(table.applyReverbPreset(3));  // "Taj Mahal 1": 81, 70, 106, 88, 57
    const int expected[] = {81, 81, 70, 106, 88, 57};
    for (int s = 11; s <= 16; ++s) EXPECT_EQ(store.master[s], expected[s - 11]) << s;
    // One notification per written setting: 11..16 makes six.
    EXPECT_EQ(listener.seen.size(), 6u);
}

TEST_F(ParameterTableTest, ChorusPresetWritesRateToFeedback) {
    ASSERT_TRUE(table.applyChorusPreset(23));  // "Cute": 76, 24, 7, 127, 111
    const int expected[] = {76, 24, 7, 127, 111};
    for (int s = 18; s <= 22; ++s) EXPECT_EQ(store.master[s], expected[s - 18]) << s;
}

// Each preset byte v passes through v/127 and back. The 0.1 added before truncation keeps products
// just below v from falling to v - 1.
TEST_F(ParameterTableTest, EveryPresetValueSurvivesTheNormalisedWrite) {
    for (int p = 0; p < kEffectPresetCount; ++p) {
        table.applyChorusPreset(p);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(store.master[18 + i], EffectPresets::chorus()[p].values[i]);
        table.applyReverbPreset(p);
        EXPECT_EQ(store.master[16], EffectPresets::reverb()[p].values[4]);
    }
}

TEST_F(ParameterTableTest, PresetsOutsideTheListAreIgnored) {
    const MasterSettings before = store.master;
    // Index 24 and index -1 lie outside the preset list, so nothing is written or notified.
    EXPECT_FALSE(table.applyReverbPreset(24));
    EXPECT_FALSE(table.applyChorusPreset(-1));
    EXPECT_EQ(store.master, before);
    EXPECT_TRUE(listener.seen.empty());
}

// ---- Sample rate, wiring ----------------------------------------------------------------

TEST_F(ParameterTableTest, SampleRateBecomesTheWorkingRateAndReachesTheEngine) {
    table.setSampleRate(48000);
    EXPECT_EQ(table.sampleRate(), 48000u);
    EXPECT_EQ(engine.rates, (std::vector<unsigned>{48000}));
    // A rate of 0 is ignored: it neither replaces the working rate nor reaches the engine.
    table.setSampleRate(0);
    EXPECT_EQ(engine.rates.size(), 1u);
    EXPECT_EQ(table.sampleRate(), 48000u);
}

// Without a store every value reads 0 and displays "no value". Names still come from the
// definitions.
TEST(ParameterTableWiring, AnUnconnectedTableReadsZeroAndIgnoresWrites) {
    ParameterTable table;
    table.setHostValue(20, 1.0f);
    EXPECT_EQ(table.hostValue(20), 0.0f);
    EXPECT_EQ(table.hostDisplay(20), "no value");
    EXPECT_FALSE(table.setPartSetting(2, 0, 1.0f));
    EXPECT_FALSE(table.applyReverbPreset(24));
    table.reapplyEightDTargets();
    EXPECT_STREQ(table.hostName(20), "Volume");
}

// With a null engine and no listener, writes still reach the store, and preset values still land
// in master settings 11 onward.
TEST(ParameterTableWiring, WritesWithoutAListenerOrEngineStillStore) {
    FakeStore store;
    ParameterTable table;
    table.connect(&store, nullptr);
    table.setProgramValue(0, ParamId::Volume, 1.0f);
    EXPECT_EQ(store.records[0][ParamId::Volume], 127);
    EXPECT_TRUE(table.applyReverbPreset(0));
    EXPECT_EQ(store.master[13], 36);
}

}  // namespace
}  // namespace orlo
