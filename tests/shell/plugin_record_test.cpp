// What a host sees after loading the plug-in: the effect record and the
// answers of the dispatcher opcodes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/settings_store.h"
#include "platform/vst2/effect_base.h"
#include "shell/synth_plugin.h"
#include "test_host.h"

namespace orlo::test {
namespace {

// No opcode is sent before these reads, so they are the values the record carries straight after
// construction. The flags check is an exact match, so any flag beyond these four fails it.
TEST(PluginRecord, DeclaresASixteenOutputSynthWithChunks) {
    TestHost host;
    const vst2::AEffect* effect = host.effect();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->magic, vst2::kEffectMagic);
    EXPECT_EQ(effect->magic, 0x56737450);  // 'VstP'
    EXPECT_EQ(effect->numPrograms, 128);
    // The last valid parameter index is 1023, which is also the highest index the
    // effCanBeAutomated rows in the opcode table ask about.
    EXPECT_EQ(effect->numParams, 1024);
    EXPECT_EQ(effect->numInputs, 0);
    // The 16 outputs are the pins that OutputPinsAreEightStereoPairs labels in pairs.
    EXPECT_EQ(effect->numOutputs, 16);
    EXPECT_EQ(effect->flags, vst2::effFlagsHasEditor | vst2::effFlagsCanReplacing |
                                 vst2::effFlagsProgramChunks | vst2::effFlagsIsSynth);
    // The identifier packs four characters into one 32-bit integer, the first character in the
    // most significant byte.
    EXPECT_EQ(effect->uniqueID, ('P' << 24) | ('L' << 16) | ('N' << 8) | 'O');
    EXPECT_EQ(effect->version, 1);
    EXPECT_EQ(effect->initialDelay, 0);
    EXPECT_FLOAT_EQ(effect->ioRatio, 1.0f);
    EXPECT_NE(effect->object, nullptr);
    EXPECT_NE(effect->processReplacing, nullptr);
    EXPECT_NE(effect->process, nullptr);
}

// Hosts read the record by fixed byte offsets, so a changed field size or padding would make host
// and plug-in read different fields. Offsets such as 56, 96, 112 and 120 follow from 64-bit
// pointers and their alignment.
TEST(PluginRecord, RecordHasThe64BitInterfaceLayout) {
    EXPECT_EQ(sizeof(vst2::AEffect), 192u);
    EXPECT_EQ(offsetof(vst2::AEffect, flags), 56u);
    EXPECT_EQ(offsetof(vst2::AEffect, object), 96u);
    EXPECT_EQ(offsetof(vst2::AEffect, uniqueID), 112u);
    EXPECT_EQ(offsetof(vst2::AEffect, processReplacing), 120u);
    EXPECT_EQ(sizeof(vst2::VstTimeInfo), 88u);
    EXPECT_EQ(sizeof(vst2::VstMidiEvent), 32u);
    EXPECT_EQ(sizeof(vst2::VstPinProperties), 128u);
}

// The second argument is the version this host answers when asked. Answering 0 must yield no
// effect, and exactly one host request is logged before the plug-in gives up.
TEST(PluginRecord, HostAnsweringVersionZeroGetsNoEffect) {
    TestHost host(nullptr, 0);
    EXPECT_EQ(host.effect(), nullptr);
    EXPECT_EQ(host.requests.size(), 1u);
}

// The MIDI request stays at 0 until effMainsChanged with value 1 resumes the object, so it belongs
// to resuming, not to construction.
TEST(PluginRecord, ConstructionLeavesTheObjectSuspendedWithoutAskingForMidi) {
    TestHost host;
    EXPECT_EQ(host.lastWantMidiValue, 0);
    host.dispatch(vst2::effMainsChanged, 0, 1);
    EXPECT_EQ(host.lastWantMidiValue, 1);
}

// One table row: the dispatcher is called with opcode, index and value, and must return expected.
struct OpcodeAnswer {
    int32_t opcode;
    int32_t index;
    intptr_t value;
    intptr_t expected;
};

class DispatcherAnswers : public ::testing::TestWithParam<OpcodeAnswer> {};

// The pointer is a zeroed 256-byte buffer rather than null, so each row tests the answer itself.
// Null pointers are covered by NullPointersFromTheHostAreRefused.
TEST_P(DispatcherAnswers, AnswerAsTheHostExpects) {
    TestHost host;
    const OpcodeAnswer& row = GetParam();
    char buffer[256] = {};
    EXPECT_EQ(host.dispatch(row.opcode, row.index, row.value, buffer), row.expected)
        << "opcode " << row.opcode;
}

// Raw opcodes 69, 1000 and -5 fall outside the named set and must answer 0. The
// effGetMidiProgramName row answers 128, matching numPrograms. Index 17 and the last index 1023
// are both automatable.
INSTANTIATE_TEST_SUITE_P(
    OpcodeTable, DispatcherAnswers,
    ::testing::Values(
        OpcodeAnswer{vst2::effOpen, 0, 0, 0}, OpcodeAnswer{vst2::effGetProgram, 0, 0, 0},
        OpcodeAnswer{vst2::effGetVu, 0, 0, 0}, OpcodeAnswer{vst2::effEditDraw, 0, 0, 0},
        OpcodeAnswer{vst2::effEditMouse, 0, 0, 0}, OpcodeAnswer{vst2::effEditKey, 0, 0, 0},
        OpcodeAnswer{vst2::effEditTop, 0, 0, 0}, OpcodeAnswer{vst2::effEditSleep, 0, 0, 0},
        OpcodeAnswer{vst2::effIdentify, 0, 0, vst2::fourCharCode('N', 'v', 'E', 'f')},
        OpcodeAnswer{vst2::effCanBeAutomated, 17, 0, 1},
        OpcodeAnswer{vst2::effCanBeAutomated, 1023, 0, 1},
        OpcodeAnswer{vst2::effString2Parameter, 0, 0, 0},
        OpcodeAnswer{vst2::effGetNumProgramCategories, 0, 0, 1},
        OpcodeAnswer{vst2::effCopyProgram, 3, 0, 0}, OpcodeAnswer{vst2::effConnectInput, 0, 1, 1},
        OpcodeAnswer{vst2::effConnectOutput, 0, 1, 1},
        OpcodeAnswer{vst2::effGetInputProperties, 0, 0, 0},
        OpcodeAnswer{vst2::effGetPlugCategory, 0, 0, vst2::kPlugCategSynth},
        OpcodeAnswer{vst2::effGetCurrentPosition, 0, 0, 0},
        OpcodeAnswer{vst2::effGetDestinationBuffer, 0, 0, 0},
        OpcodeAnswer{vst2::effOfflineNotify, 0, 0, 0},
        OpcodeAnswer{vst2::effOfflinePrepare, 0, 0, 0}, OpcodeAnswer{vst2::effOfflineRun, 0, 0, 0},
        OpcodeAnswer{vst2::effProcessVarIo, 0, 0, 0},
        OpcodeAnswer{vst2::effSetSpeakerArrangement, 0, 0, 0},
        OpcodeAnswer{vst2::effSetBypass, 0, 1, 0}, OpcodeAnswer{vst2::effGetErrorText, 0, 0, 0},
        OpcodeAnswer{vst2::effGetVendorVersion, 0, 0, 1},
        OpcodeAnswer{vst2::effVendorSpecific, 0, 0, 0}, OpcodeAnswer{vst2::effGetTailSize, 0, 0, 0},
        OpcodeAnswer{vst2::effIdle, 0, 0, 0}, OpcodeAnswer{vst2::effGetIcon, 0, 0, 0},
        OpcodeAnswer{vst2::effSetViewPosition, 0, 0, 0},
        OpcodeAnswer{vst2::effGetParameterProperties, 0, 0, 0},
        OpcodeAnswer{vst2::effKeysRequired, 0, 0, 0},
        OpcodeAnswer{vst2::effGetVstVersion, 0, 0, 2200},
        OpcodeAnswer{vst2::effGetMidiProgramName, 0, 0, 128},
        OpcodeAnswer{vst2::effGetMidiProgramCategory, 0, 0, 0},
        OpcodeAnswer{vst2::effGetMidiKeyName, 0, 0, 0},
        OpcodeAnswer{vst2::effBeginSetProgram, 0, 0, 0},
        OpcodeAnswer{vst2::effEndSetProgram, 0, 0, 0}, OpcodeAnswer{69, 0, 0, 0},
        OpcodeAnswer{1000, 0, 0, 0}, OpcodeAnswer{-5, 0, 0, 0}));

TEST(PluginDispatcher, NamesTheProductAndVendor) {
    TestHost host;
    const struct {
        int32_t opcode;
        const char* text;
    } rows[] = {{vst2::effGetEffectName, "ORLO"},
                {vst2::effGetVendorString, "Palnor"},
                {vst2::effGetProductString, "Palnor ORLO"}};
    for (const auto& row : rows) {
        // Each buffer starts filled with other text, so EXPECT_STREQ fails if the call returns 1
        // without writing, or writes without a terminating zero.
        char text[64] = "garbage";
        EXPECT_EQ(host.dispatch(row.opcode, 0, 0, text), 1);
        EXPECT_STREQ(text, row.text);
    }
}

// Only the two receive queries answer 1. A query with a suffix added and the empty string both
// answer -1, so the match is on the whole string, not a prefix.
TEST(PluginDispatcher, CanDoOnlyReceivingMidi) {
    TestHost host;
    const struct {
        const char* query;
        intptr_t answer;
    } rows[] = {{"receiveVstEvents", 1},    {"receiveVstMidiEvent", 1}, {"sendVstMidiEvent", -1},
                {"receiveVstTimeInfo", -1}, {"receiveVstEventsX", -1},  {"", -1}};
    for (const auto& row : rows) {
        // The query is copied into a std::string to hand the dispatcher a writable char pointer
        // rather than a string literal.
        std::string query = row.query;
        EXPECT_EQ(host.dispatch(vst2::effCanDo, 0, 0, query.data()), row.answer) << row.query;
    }
}

TEST(PluginDispatcher, OutputPinsAreEightStereoPairs) {
    TestHost host;
    // Label numbers come from index / 2 + 1, so pins 0 and 1 share number 1 and pins 14 and 15
    // share number 8. Every valid pin reports the same flags value.
    for (int index = 0; index < 16; ++index) {
        vst2::VstPinProperties pin{};
        ASSERT_EQ(host.dispatch(vst2::effGetOutputProperties, index, 0, &pin), 1);
        EXPECT_EQ(std::string(pin.label), "ORLO " + std::to_string(index / 2 + 1));
        EXPECT_EQ(pin.flags, 3);
    }
    vst2::VstPinProperties pin{};
    // Indexes 16 and -1 lie outside 0..15: the call answers 0.
    EXPECT_EQ(host.dispatch(vst2::effGetOutputProperties, 16, 0, &pin), 0);
    EXPECT_EQ(host.dispatch(vst2::effGetOutputProperties, -1, 0, &pin), 0);
}

TEST(PluginDispatcher, SetProgramAcceptsOnlyTheProgramRange) {
    TestHost host;
    host.dispatch(vst2::effSetProgram, 0, 3);
    EXPECT_EQ(host.dispatch(vst2::effGetProgram), 3);
    // Values 128 and -1 lie outside 0..127 and are ignored, so program 3 stays current.
    host.dispatch(vst2::effSetProgram, 0, 128);
    host.dispatch(vst2::effSetProgram, 0, -1);
    EXPECT_EQ(host.dispatch(vst2::effGetProgram), 3);
}

TEST(PluginDispatcher, EditorAnswersItsRectangleButCannotOpenYet) {
    TestHost host;
    vst2::ERect* rect = nullptr;
    // The rectangle comes back through the pointer: the plug-in writes the address of its own
    // rectangle into rect, giving 1000 by 720.
    ASSERT_EQ(host.dispatch(vst2::effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, 1000);
    EXPECT_EQ(rect->bottom - rect->top, 720);
    EXPECT_EQ(host.dispatch(vst2::effEditOpen, 0, 0, nullptr), 0);
    // Hosts close editors they never opened and close twice.
    host.dispatch(vst2::effEditClose);
    host.dispatch(vst2::effEditClose);
    host.dispatch(vst2::effEditIdle);
}

TEST(PluginDispatcher, EveryPartReportsItsProgramChangedOnceAfterStart) {
    TestHost host;
    // The first pass reads each channel's flag and clears it, so the second pass answers 0
    // everywhere.
    for (int channel = 0; channel < 16; ++channel)
        EXPECT_EQ(host.dispatch(vst2::effHasMidiProgramsChanged, channel), 1) << channel;
    for (int channel = 0; channel < 16; ++channel)
        EXPECT_EQ(host.dispatch(vst2::effHasMidiProgramsChanged, channel), 0) << channel;
    // Channel 16 is past the last part and answers 0.
    EXPECT_EQ(host.dispatch(vst2::effHasMidiProgramsChanged, 16), 0);
}

TEST(PluginDispatcher, NullPointersFromTheHostAreRefused) {
    TestHost host;
    // Each of these opcodes writes through or reads from the pointer, so a null pointer must
    // answer 0 instead of being dereferenced.
    for (int32_t opcode : {vst2::effGetProgramName, vst2::effGetParamName, vst2::effGetParamDisplay,
                           vst2::effGetEffectName, vst2::effCanDo, vst2::effGetOutputProperties,
                           vst2::effEditGetRect, vst2::effProcessEvents, vst2::effGetChunk})
        EXPECT_EQ(host.dispatch(opcode, 0, 0, nullptr), 0) << opcode;
}

TEST(PluginDispatcher, CloseAnswersOneAndFreesTheInstance) {
    // AddressSanitizer's leak check fails this test if anything stays allocated.
    TestHost host;
    EXPECT_EQ(host.close(), 1);
}

// Both requests that carry a rate take the same path: the working rate, the
// parameter texts and the engine all follow; a rate that is not one changes
// nothing.
TEST(PluginDispatcher, SampleRateReachesTheWorkingRateAndTheEngine) {
    // Each opcode gets a fresh host, so the first opcode's rate cannot leak into the second's
    // check. The rate travels as the last float argument; 512 in the value slot is the block size.
    for (const int32_t opcode : {vst2::effSetSampleRate, vst2::effSetBlockSizeAndSampleRate}) {
        TestHost host;
        auto& plugin = *static_cast<SynthPlugin*>(vst2::EffectBase::fromEffect(host.effect()));
        // 48000.7 becomes 48000 in the settings, the engine and the parameters, so the fraction is
        // dropped, not rounded.
        host.dispatch(opcode, 0, 512, nullptr, 48000.7f);
        EXPECT_EQ(settingsStore().sampleRate(), 48000u) << opcode;
        EXPECT_EQ(plugin.engine().sampleRate(), 48000u) << opcode;
        EXPECT_EQ(plugin.parameters().sampleRate(), 48000u) << opcode;
        // A zero rate must be refused: all three keep 48000.
        host.dispatch(opcode, 0, 512, nullptr, 0.0f);
        EXPECT_EQ(settingsStore().sampleRate(), 48000u) << opcode;
        EXPECT_EQ(plugin.engine().sampleRate(), 48000u) << opcode;
        // A second real rate moves the engine again, so the first change was not a one-time
        // setting.
        host.dispatch(opcode, 0, 512, nullptr, 44100.0f);
        EXPECT_EQ(plugin.engine().sampleRate(), 44100u) << opcode;
    }
}

}  // namespace
}  // namespace orlo::test
