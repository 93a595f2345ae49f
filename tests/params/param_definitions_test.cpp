/*
 * Checks the ParamDefinitions singleton. It covers the program records (name, range, clamp,
 * default, value and context menus, module bits), the initial entry kept by ids without a
 * definition, and coarse steps. It also covers lookup in the part, master and global spaces
 * through find, and fillNewProgramValues, which writes a fresh program's bytes. Program ids go
 * through paramIdFromIndex, and each record is checked by reference.
 */
#include "params/param_definitions.h"

#include <gtest/gtest.h>

#include <string>

#include "params/menu_id.h"

namespace orlo {
namespace {

const ParamDefinitions& defs() {
    return ParamDefinitions::instance();
}

// For menu parameters, clamp matches that menu's largest value in the menu table test, such as 63
// for menu 100 and 83 for menu 120; valueMenu 0 marks a parameter without a value menu.
struct DefCase {
    int id;
    const char* name;
    float range;
    float clamp;
    float defaultValue;
    int newValue;
    int valueMenu;
    int contextMenu;
    ModuleMask bits;
};

// newProgramValue is separate from defaultValue: id 5 has default 0.5, yet a new program stores
// 127. Centred parameters start at half their range, such as 48 of 96 for Semitone.
TEST(ParamDefinitions, ProgramParametersCarryTheirDefinitions) {
    const DefCase cases[] = {
        {1, "WM", 127, 127, 0.5f, 63, 0, 2, 0},
        {148, "Semitone", 96, 96, 0.5f, 48, 0, 2, 0},
        {149, "Fine", 100, 100, 0.5f, 50, 0, 2, 0},
        {151, "Track", 1, 1, 0, 1, 0, 0, 0},
        {155, "Waveform", 127, 63, 0, 0, 100, 0, 0},
        {5, "WM", 127, 127, 0.5f, 127, 0, 2, 0x4},
        {166, "Sync", 1, 1, 0, 0, 0, 0, 0x2},
        {238, "FM in", 127, 16, 0, 0, 270, 0, 0x2},
        {61, "Morph", 127, 127, 0, 0, 0, 2, 0x4000},
        {329, "Raster", 32, 32, 0, 0, 0, 0, 0x4000},
        {331, "Mode", 127, 8, 0, 0, 190, 0, 0x4000},
        {10, "Input 4", 127, 127, 0.5f, 75, 0, 2, 0x60},
        {246, "", 127, 16, 0, 0, 270, 0, 0x60},
        {242, "", 127, 16, 0, 1, 270, 0, 0x20},
        {229, "", 127, 7, 0, 6, 140, 0, 0x200},
        {33, "Reso", 127, 127, 0, 64, 0, 2, 0x1000},
        {31, "Depth", 127, 127, 1, 127, 0, 2, 0x2000},
        {256, "Input", 127, 16, 0, 0, 270, 0, 0},
        {254, "Input", 127, 16, 0, 10, 270, 0, 0},
        {15, "Level", 127, 127, 0.5f, 0, 0, 2, 0x80},
        {57, "Pitchbend", 128, 128, 0.5f, 64, 0, 0, 0},
        {146, "Bend", 127, 36, 1.0f / 64, 5, 274, 0, 0},
        {145, "Glide", 127, 127, 0, 0, 0, 4, 0},
        {186, "Attack", 127, 127, 0, 30, 0, 4, 0},
        {209, "Sustain", 127, 127, 0, 127, 0, 4, 0},
        {205, "Trigger", 127, 6, 0, 0, 150, 0, 0},
        {321, "Punch", 1, 1, 0, 0, 0, 0, 0},
        {227, "Rate", 127, 127, 0.5f, 64, 0, 2, 0},
        {36, "1", 127, 127, 0.5f, 127, 0, 4, 0},
        {53, "18", 127, 127, 0.5f, 114, 0, 4, 0},
        {55, "20", 127, 127, 0.5f, 64, 0, 4, 0},
        {65, "", 127, 20, 0, 5, 110, 0, 0},
        {102, "", 127, 83, 0, 13, 120, 0, 0},
        {315, "On", 127, 127, 0, 0, 0, 0, 0},
        {292, "", 127, 3, 0, 0, 220, 0, 0x10000000},
        {291, "MIDI", 127, 127, 0, 0, 0, 0, 0x20000000},
        {278, "Type", 127, 2, 0, 2, 200, 0, 0x40000000},
        {284, "Level", 127, 127, 0.5f, 127, 0, 4, 0x40000000},
        {300, "", 127, 127, 0.5f, 65, 0, 0, 0},
        {334, "Arpeggio", 127, 2, 0, 0, 304, 0, 0},
        {416, "", 127, 127, 0, 0, 0, 0, 0},
    };
    for (const DefCase& c : cases) {
        const ParamDef& d = defs().program(paramIdFromIndex(c.id));
        EXPECT_EQ(d.id, c.id);
        EXPECT_STREQ(d.name, c.name) << c.id;
        EXPECT_EQ(d.range, c.range) << c.id;
        EXPECT_EQ(d.clamp, c.clamp) << c.id;
        EXPECT_FLOAT_EQ(d.defaultValue, c.defaultValue) << c.id;
        EXPECT_EQ(defs().newProgramValue(paramIdFromIndex(c.id)), c.newValue) << c.id;
        EXPECT_EQ(d.valueMenu, c.valueMenu) << c.id;
        EXPECT_EQ(d.contextMenu, c.contextMenu) << c.id;
        EXPECT_EQ(d.moduleBits, c.bits) << c.id;
        // reserved must be zero in every defined entry.
        EXPECT_EQ(d.reserved, 0.0f);
    }
}

// An undefined id keeps the initial record with its own id filled in: name n/a, range and clamp
// 127, default 0, coarse step 0.1, and no menus or module bits. Ids up to 1023 are answered.
TEST(ParamDefinitions, UndefinedIdsKeepTheInitialEntry) {
    for (int id : {0, 56, 58, 59, 105, 249, 333, 342, 511, 512, 700, 895, 1023}) {
        const ParamDef& d = defs().program(paramIdFromIndex(id));
        EXPECT_EQ(d.id, id);
        EXPECT_STREQ(d.name, "n/a") << id;
        EXPECT_EQ(d.range, 127.0f) << id;
        EXPECT_EQ(d.clamp, 127.0f) << id;
        EXPECT_EQ(d.defaultValue, 0.0f) << id;
        EXPECT_FLOAT_EQ(d.coarseStep, 0.1f) << id;
        EXPECT_EQ(d.valueMenu, 0) << id;
        EXPECT_EQ(d.contextMenu, 0) << id;
        EXPECT_EQ(d.moduleBits, 0u) << id;
    }
}

// With range 96, a coarse step of 0.125 moves 0.125 × 96 = 12 semitones, an octave. Switch-like
// spectrum and unison values take a step of 0, and Volume keeps the initial 0.1.
TEST(ParamDefinitions, CoarseStepsMoveAnOctaveOnSemitonesAndNothingOnSwitchLikeValues) {
    EXPECT_FLOAT_EQ(defs().program(ParamId::BaseSemitone).coarseStep, 0.1251f);
    EXPECT_FLOAT_EQ(defs().program(ParamId::WaveDelaySemitone).coarseStep, 0.1251f);
    EXPECT_FLOAT_EQ(defs().program(ParamId::SpectrumSemitone).coarseStep, 0.125f);
    for (ParamId id : {ParamId::SpectrumFix, ParamId::SpectrumDecay, ParamId::SpectrumMode,
                       ParamId::SpectrumPhase, ParamId::Unison, ParamId::UnisonSpread}) {
        EXPECT_EQ(defs().program(id).coarseStep, 0.0f) << toIndex(id);
    }
    EXPECT_FLOAT_EQ(defs().program(ParamId::Volume).coarseStep, 0.1f);
}

// find returns nullptr for indexes it rejects and for an unknown space; an accepted index without
// a definition returns an n/a record, as setting 31 shows.
TEST(ParamDefinitions, SettingsSpacesAnswerTheirDefinitionsAndRejectOtherIndexes) {
    EXPECT_STREQ(defs().find(ValueSpace::PartSetting, 3076)->name, "MIDI");
    EXPECT_EQ(defs().find(ValueSpace::PartSetting, 3076)->clamp, 15.0f);
    EXPECT_FLOAT_EQ(defs().find(ValueSpace::PartSetting, 2)->defaultValue, 0.725f);
    EXPECT_EQ(defs().find(ValueSpace::PartSetting, 10)->valueMenu, 272);
    EXPECT_EQ(defs().find(ValueSpace::PartSetting, 14)->valueMenu, 279);
    // 3076 is accepted in the part space but 1024 + 40 is not.
    EXPECT_EQ(defs().find(ValueSpace::PartSetting, 1024 + 40), nullptr);
    EXPECT_STREQ(defs().find(ValueSpace::PartSetting, 31)->name, "n/a");

    EXPECT_STREQ(defs().find(ValueSpace::MasterSetting, 6)->name, "Master");
    EXPECT_FLOAT_EQ(defs().find(ValueSpace::MasterSetting, 20)->defaultValue, 0.1f);
    EXPECT_STREQ(defs().find(ValueSpace::MasterSetting, 17)->name, "Presets");
    EXPECT_EQ(defs().find(ValueSpace::MasterSetting, 128), nullptr);
    EXPECT_EQ(defs().find(ValueSpace::MasterSetting, -1), nullptr);

    EXPECT_STREQ(defs().find(ValueSpace::Global, 99)->name, "Smplrate");
    EXPECT_EQ(defs().find(ValueSpace::Global, 99)->clamp, 5.0f);
    EXPECT_EQ(defs().find(ValueSpace::Global, 47)->valueMenu, 10060);
    EXPECT_EQ(defs().find(ValueSpace::Global, 108)->valueMenu, 3);
    EXPECT_EQ(defs().find(ValueSpace::Global, 108)->clamp, 29.0f);
    EXPECT_STREQ(defs().find(ValueSpace::Global, 111)->name, "");
    EXPECT_STREQ(defs().find(ValueSpace::Global, 50)->name, "");
    EXPECT_EQ(defs().find(ValueSpace::Global, 128), nullptr);

    EXPECT_EQ(defs().find(static_cast<ValueSpace>(3), 0), nullptr);
    // Program index 5000 resolves to the same record as id 904, and 5000 - 4 × 1024 = 904.
    EXPECT_EQ(defs().find(ValueSpace::Program, 5000), &defs().program(ParamId(904)));
}

// fillNewProgramValues writes each byte from 0 to 341, using 0 where no new value is listed, and
// leaves byte 342 onward as they were; the 0xEE fill shows which bytes were written.
TEST(ParamDefinitions, NewProgramValuesFillBytesUpToTheLastDefinedParameter) {
    ProgramRecord record;
    record.bytes.fill(0xEE);
    defs().fillNewProgramValues(record);
    EXPECT_EQ(record.bytes[0], 0);
    EXPECT_EQ(record.bytes[7], 45);
    EXPECT_EQ(record.bytes[36], 127);
    EXPECT_EQ(record.bytes[65], 5);
    EXPECT_EQ(record.bytes[85], 22);
    EXPECT_EQ(record.bytes[82], 6);
    EXPECT_EQ(record.bytes[102], 13);
    EXPECT_EQ(record.bytes[37], 64);
    EXPECT_EQ(record.bytes[146], 5);
    EXPECT_EQ(record.bytes[299], 63);
    EXPECT_EQ(record.bytes[306], 65);
    EXPECT_EQ(record.bytes[310], 0) << "unlisted bytes get 0";
    EXPECT_EQ(record.bytes[341], 0);
    EXPECT_EQ(record.bytes[342], 0xEE) << "bytes after 341 are left to the caller";
}

}  // namespace
}  // namespace orlo
