// Host requests through the effect record: parameters, programs, events, and
// the editor's global controls.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editor/synth_editor.h"
#include "engine/dsp/peak_meter.h"
#include "performance/controller_map.h"
#include "shell/synth_plugin.h"
#include "test_host.h"

namespace orlo::test {
namespace {

// Each test gets a fresh TestHost, and the helpers reach the plug-in behind the host's effect
// record, so state never carries from one test to the next.
class HostRequests : public ::testing::Test {
  protected:
    SynthPlugin& plugin() {
        return *static_cast<SynthPlugin*>(vst2::EffectBase::fromEffect(host.effect()));
    }
    // Dispatches the opcode with a zeroed 256-byte buffer and returns whatever C string the
    // plug-in wrote, or an empty string if it wrote nothing.
    std::string text(int32_t opcode, int32_t index = 0) {
        char buffer[256] = {};
        host.dispatch(opcode, index, 0, buffer);
        return buffer;
    }
    float global(int id) { return plugin().editorValue(ValueSpace::Global, id); }
    // Takes x on the editor's 0..127 scale and hands the plug-in x / 127.
    void setGlobal(int id, int x) {
        plugin().setEditorValue(ValueSpace::Global, id, static_cast<float>(x) / 127.0f);
    }
    std::string globalText(int id) {
        return std::string(plugin().editorText(ValueSpace::Global, id).view());
    }
    TestHost host;
};

// 1026 is 1024 + 2, so writing it must land on parameter 2; the value comes back within 1/64 of
// 0.25 because it is stored as a whole step of the parameter's range.
TEST_F(HostRequests, ParameterIndexKeepsItsLowTenBits) {
    host.effect()->setParameter(host.effect(), 1026, 0.25f);
    const float stored = host.effect()->getParameter(host.effect(), 2);
    EXPECT_NEAR(stored, 0.25f, 1.0f / 64.0f);
    EXPECT_EQ(host.effect()->getParameter(host.effect(), 1026), stored);
    // The stored byte is the read-back value times the range, rounded by adding 0.5 before
    // truncation.
    EXPECT_EQ(
        plugin().programStore().programRecord(0)[ParamId::Osc1FmIndex],
        static_cast<uint8_t>(stored * plugin().parameters().range(ValueSpace::Program, 2) + 0.5f));
}

TEST_F(HostRequests, NonFiniteOrOutOfRangeValuesAreLimited) {
    const struct {
        float sent;
        float read;
    } rows[] = {{-3.0f, 0.0f}, {7.0f, 1.0f}, {std::nanf(""), 0.0f}};
    for (const auto& row : rows) {
        host.effect()->setParameter(host.effect(), 20, row.sent);  // "Volume"
        EXPECT_EQ(host.effect()->getParameter(host.effect(), 20), row.read) << row.sent;
    }
}

TEST_F(HostRequests, ParameterNamesAndTextsReachTheHost) {
    EXPECT_FALSE(text(vst2::effGetParamName, 20).empty());
    // Index 1044 carries the same low ten bits as 20, so both must name the same parameter.
    EXPECT_EQ(text(vst2::effGetParamName, 20), text(vst2::effGetParamName, 20 + 1024));
    EXPECT_FALSE(text(vst2::effGetParamDisplay, 20).empty());
    EXPECT_EQ(text(vst2::effGetParamLabel, 20), "");
}

TEST_F(HostRequests, SetProgramSelectsAndNamesIt) {
    // The value argument, 3, is the program number; the index argument is not used here.
    host.dispatch(vst2::effSetProgram, 0, 3);
    EXPECT_EQ(host.dispatch(vst2::effGetProgram), 3);
    EXPECT_EQ(plugin().programStore().partProgram(0), 3);
    EXPECT_EQ(text(vst2::effGetProgramName),
              std::string(plugin().programStore().programName(0, 3)));

    char name[] = "Glass Pad";
    // The new name goes to the current program, so reading program 3 by index afterwards gives it
    // back.
    host.dispatch(vst2::effSetProgramName, 0, 0, name);
    EXPECT_EQ(text(vst2::effGetProgramName), "Glass Pad");
    char indexed[64] = {};
    EXPECT_EQ(host.dispatch(vst2::effGetProgramNameIndexed, 3, 0, indexed), 1);
    EXPECT_STREQ(indexed, "Glass Pad");
    // Index 128 lies past the programs and answers 0, with no name.
    EXPECT_EQ(host.dispatch(vst2::effGetProgramNameIndexed, 128, 0, indexed), 0);
}

TEST_F(HostRequests, EveryPartStartsWithItsOwnProgramOfBankOne) {
    for (int part = 0; part < 16; ++part) {
        EXPECT_EQ(plugin().programStore().partBank(part), 1) << part;
        EXPECT_EQ(plugin().programStore().partProgram(part), part) << part;
        vst2::MidiProgramName current{};
        // With no selection made yet, each part's current MIDI program equals its part number, in
        // bank 1.
        EXPECT_EQ(host.dispatch(vst2::effGetCurrentMidiProgram, part, 0, &current), part);
        EXPECT_EQ(current.midiBankLsb, 1);
        EXPECT_EQ(current.parentCategoryIndex, -1);
    }
    vst2::MidiProgramName named{};
    named.thisProgramIndex = 9;
    // Program 9 of part 2 answers 128 and fills in the program number and name.
    EXPECT_EQ(host.dispatch(vst2::effGetMidiProgramName, 2, 0, &named), 128);
    EXPECT_EQ(named.midiProgram, 9);
    EXPECT_EQ(std::string(named.name), std::string(plugin().programStore().programName(2, 9)));
}

TEST_F(HostRequests, StoredValuesOfEveryPartReachTheEngine) {
    for (int part = 0; part < 16; ++part) {
        const ProgramRecord& record = plugin().programStore().programRecord(part);
        const PartParams& params = plugin().engine().part(part).params;
        // Three choices per part are compared so that each part's engine parameters are checked
        // against its own record.
        for (ParamId id : {ParamId::KeyPriority, ParamId::Unison, ParamId::UnisonSpread})
            EXPECT_EQ(params.choice(id), record[id]) << part << " " << toIndex(id);
    }
    // A host write to the current part reaches the engine too.
    host.effect()->setParameter(host.effect(), toIndex(ParamId::KeyPriority), 1.0f);
    EXPECT_EQ(plugin().engine().part(0).params.choice(ParamId::KeyPriority),
              plugin().programStore().programRecord(0)[ParamId::KeyPriority]);
    EXPECT_GT(plugin().engine().part(0).params.choice(ParamId::KeyPriority), 0);
}

TEST_F(HostRequests, ProcessEventsQueuesOnlyMidiEvents) {
    vst2::VstMidiEvent on{vst2::kVstMidiType,
                          sizeof(vst2::VstMidiEvent),
                          0,
                          0,
                          0,
                          0,
                          {char(0x90), 60, 100, 0},
                          0,
                          0,
                          0,
                          0};
    vst2::VstMidiEvent off = on;
    off.midiData[0] = char(0x80);
    vst2::VstMidiSysexEvent sysex{
        vst2::kVstSysExType, sizeof(vst2::VstMidiSysexEvent), 0, 0, 0, 0, nullptr, 0};
    struct {
        int32_t numEvents;
        intptr_t reserved;
        vst2::VstEvent* events[3];
    } list{3,
           0,
           {reinterpret_cast<vst2::VstEvent*>(&sysex), reinterpret_cast<vst2::VstEvent*>(&on),
            reinterpret_cast<vst2::VstEvent*>(&off)}};
    // The list holds a sysex event, a note-on and a note-off; the call answers 1 and only the two
    // MIDI events are queued.
    EXPECT_EQ(host.dispatch(vst2::effProcessEvents, 0, 0, &list), 1);
    EXPECT_EQ(plugin().controllerMap()->pendingEvents(), 2);
}

TEST_F(HostRequests, MidiNotesSoundThroughTheAudioCall) {
    // The note sits 100 frames into the call; rendering 512 frames covers it and the sub-blocks
    // that follow.
    vst2::VstMidiEvent on{vst2::kVstMidiType,
                          sizeof(vst2::VstMidiEvent),
                          100,
                          0,
                          0,
                          0,
                          {char(0x90), 64, 100, 0},
                          0,
                          0,
                          0,
                          0};
    vst2::VstEvents list{1, 0, {reinterpret_cast<vst2::VstEvent*>(&on), nullptr}};
    host.dispatch(vst2::effProcessEvents, 0, 0, &list);
    host.process(512);
    EXPECT_GE(plugin().engine().voices().slotHoldingKey(0, 64), 0);
}

TEST_F(HostRequests, MeterScaleFollowsTheDecibelCurve) {
    // Full scale reads 1 and 0.1 reads 0.47265625, while 0.001 and silence both read 0.
    EXPECT_FLOAT_EQ(PeakMeter::displayValue(1.0f), 1.0f);
    EXPECT_NEAR(PeakMeter::displayValue(0.1f), 0.47265625f, 1e-6f);
    EXPECT_EQ(PeakMeter::displayValue(0.001f), 0.0f);
    EXPECT_EQ(PeakMeter::displayValue(0.0f), 0.0f);
}

TEST_F(HostRequests, VoiceCountTextAndUnknownCommands) {
    const float range = plugin().parameters().range(ValueSpace::PartSetting, 10);
    // Part setting 10 set to 12 stored units is what global id 36 reports as "12 voices".
    plugin().setEditorValue(ValueSpace::PartSetting, 10, 12.0f / range);
    EXPECT_EQ(globalText(36), "12 voices");
    // These ids lie outside the named controls, so each reads "command unknown".
    for (int id : {0, 7, 37, 110, 127, 500}) EXPECT_EQ(globalText(id), "command unknown") << id;
    EXPECT_EQ(globalText(100), "Preset");
    EXPECT_EQ(globalText(108), "UI Design");
}

TEST_F(HostRequests, PartSelectionNeedsAValueAboveZero) {
    // A zero value on part 3's selector leaves part 0 current but still asks the editor to
    // refresh.
    setGlobal(10 + 3, 0);
    EXPECT_EQ(plugin().programStore().currentPart(), 0);
    EXPECT_TRUE(plugin().editor()->refreshPending());
    // The selector of the current part reads 1/127, which is bit 0 set on the 0..127 scale.
    EXPECT_NEAR(global(10 + 0), 1.0f / 127.0f, 1e-6f);  // part 0 is the current one
    setGlobal(10 + 3, 127);
    EXPECT_EQ(plugin().programStore().currentPart(), 3);
    EXPECT_EQ(plugin().editor()->shownPart(), 3);
    EXPECT_NEAR(global(10 + 3), 1.0f / 127.0f, 1e-6f);
}

TEST_F(HostRequests, ProgramsChangedFlagsAnswerOncePerSelection) {
    // At start every channel reports a change once, which also clears the flags before the
    // selection below.
    for (int channel = 0; channel < 16; ++channel)
        EXPECT_EQ(host.dispatch(vst2::effHasMidiProgramsChanged, channel), 1);
    setGlobal(40 + 4, 9);  // the editor selects program 10 for part 4
    EXPECT_EQ(plugin().programStore().partProgram(4), 9);
    // The flag for part 4 answers 1 once after the selection and 0 on the next ask; part 5,
    // untouched, stays 0.
    EXPECT_EQ(host.dispatch(vst2::effHasMidiProgramsChanged, 4), 1);
    EXPECT_EQ(host.dispatch(vst2::effHasMidiProgramsChanged, 4), 0);
    EXPECT_EQ(host.dispatch(vst2::effHasMidiProgramsChanged, 5), 0);
    EXPECT_NEAR(global(40 + 4), 9.0f / 127.0f, 1e-6f);
}

TEST_F(HostRequests, SaveProgramAsOpensTheNamingDialog) {
    // Program 5 is made current first, so the dialog's program and the offered name both come from
    // it.
    host.dispatch(vst2::effSetProgram, 0, 5);
    setGlobal(102, 127);
    EXPECT_EQ(plugin().editor()->openDialogNumber(), 4);
    EXPECT_EQ(plugin().programStore().dialogProgram(), 5);
    std::string name;
    // Only the "New program name" prompt is answered, with the current program's name; any other
    // prompt fails and leaves "n/a".
    EXPECT_TRUE(plugin().namePromptSource().getText("New program name", name));
    EXPECT_EQ(name, std::string(plugin().programStore().programName(0, 5)));
    EXPECT_FALSE(plugin().namePromptSource().getText("Other", name));
    EXPECT_EQ(name, "n/a");
}

}  // namespace
}  // namespace orlo::test
