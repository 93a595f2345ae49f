// The editor's value requests for the part settings, the master settings and
// the global controls: part, bank and program selection for every part, the
// level meters, the effect presets and the "SAVE PROGRAM AS..." dialog.
#include <cmath>

#include "editor/synth_editor.h"
#include "performance/controller_map.h"
#include "shell/synth_plugin.h"

namespace orlo {
namespace {

constexpr const char* kUnknownCommand = "command unknown";

// Global control ids and id ranges.
enum Global : int {
    kCurrentProgram = 5,
    kCurrentBank = 6,
    kSelectPartFirst = 10,
    kSelectPartLast = 25,
    kFilter1Meter = 30,
    kFilter2Meter = 31,
    kVoiceMeter = 32,
    kMasterLeftMeter = 34,
    kMasterRightMeter = 35,
    kVoiceCount = 36,
    kPartProgramFirst = 40,
    kPartProgramLast = 55,
    kPartBankFirst = 60,
    kPartBankLast = 75,
    kPartMeterFirst = 80,
    kPartMeterLast = 95,
    kReverbPreset = 100,
    kChorusPreset = 101,
    kSaveProgramAs = 102,
    kSaveProject = 103,
    kDialogBank = 104,
    kDialogProgram = 105,
    kStoreProgram = 106,
    kDesign = 108,
    kOpenProject = 109,
};

// A normalised global value as a small integer: 0..1 gives 0..127.
int globalInteger(float value) {
    if (!(value > 0.0f)) return 0;
    return static_cast<int>((value > 1.0f ? 1.0f : value) * 127.0f + 0.1f);
}

float fromInteger(int x) {
    return x < 0 ? 0.0f : static_cast<float>(x) / 127.0f;
}

bool within(int id, int first, int last) {
    return id >= first && id <= last;
}

}  // namespace

void SynthPlugin::setEditorValue(ValueSpace space, int index, float value) {
    switch (space) {
        case ValueSpace::PartSetting: {
            const auto address = splitPartSettingIndex(index);
            if (parameters_.setPartSetting(address.setting, address.part, value) && controllerMap_)
                controllerMap_->releaseAllVoices();
            break;
        }
        case ValueSpace::MasterSetting:
            parameters_.setMasterSetting(index, value);
            break;
        case ValueSpace::Global:
            setGlobal(index, globalInteger(value));
            break;
        default:
            break;
    }
}

float SynthPlugin::editorValue(ValueSpace space, int index) {
    switch (space) {
        case ValueSpace::PartSetting: {
            const auto address = splitPartSettingIndex(index);
            return parameters_.partSettingValue(address.setting, address.part);
        }
        case ValueSpace::MasterSetting:
            return parameters_.masterValue(index);
        case ValueSpace::Global:
            return globalValue(index);
        default:
            return 0.0f;
    }
}

ValueText SynthPlugin::editorText(ValueSpace space, int index) {
    switch (space) {
        case ValueSpace::PartSetting: {
            const auto address = splitPartSettingIndex(index);
            return parameters_.partSettingDisplay(address.setting, address.part);
        }
        case ValueSpace::MasterSetting:
            return parameters_.masterDisplay(index);
        case ValueSpace::Global:
            return globalText(index);
        default:
            return ValueText::of(kUnknownCommand);
    }
}

// ---- Global controls -------------------------------------------------------------------

void SynthPlugin::setGlobal(int id, int x) {
    const int current = programStore_.currentPart();
    if (id == kCurrentProgram) {
        selectCurrentPartProgram(programStore_.partBank(current), x);
    } else if (id == kCurrentBank) {
        selectCurrentPartProgram(x, 0);
    } else if (within(id, kSelectPartFirst, kSelectPartLast)) {
        if (x > 0) {
            programStore_.selectPart(id - kSelectPartFirst);
            if (editor_) editor_->currentPartChanged(id - kSelectPartFirst);
        }
        refreshEditor();
    } else if (within(id, kPartProgramFirst, kPartProgramLast)) {
        const int part = id - kPartProgramFirst;
        selectPartProgram(part, programStore_.partBank(part), x);
    } else if (within(id, kPartBankFirst, kPartBankLast)) {
        selectPartProgram(id - kPartBankFirst, x, 0);
    } else if (id == kReverbPreset) {
        parameters_.applyReverbPreset(x);
    } else if (id == kChorusPreset) {
        parameters_.applyChorusPreset(x);
    } else if (id == kSaveProgramAs) {
        prepareSaveDialog();
    } else if (id == kDialogBank) {
        programStore_.setDialogBank(x);
        refreshEditor();
    } else if (id == kDialogProgram) {
        programStore_.setDialogProgram(x);
    } else if (id == kSaveProject) {
        saveProject();
    } else if (id == kStoreProgram) {
        storeProgram();
    } else if (id == kOpenProject) {
        openProject();
    }
}

// The "SAVE PROGRAM AS..." dialog's save button.
void SynthPlugin::storeProgram() {
    programStore_.storeProgram();
    programStore_.buildBankMenu();
    programStore_.buildCurrentPartProgramMenu();
    refreshEditor();
    setMidiProgramChanged(programStore_.currentPart());
}

void SynthPlugin::selectCurrentPartProgram(int bank, int program) {
    const int part = programStore_.currentPart();
    engine_.beginChange(part);
    programStore_.loadAndSelect(part, bank, program);
    setProgram(programStore_.partProgram(part));
    programStore_.buildCurrentPartProgramMenu();
    engine_.endChange(part);
    refreshEditor();
    setMidiProgramChanged(part);
    updateDisplay();
}

void SynthPlugin::selectPartProgram(int part, int bank, int program) {
    programStore_.loadAndSelect(part, bank, program);
    applyPart(part);
    setMidiProgramChanged(part);
    updateDisplay();
}

void SynthPlugin::prepareSaveDialog() {
    const int part = programStore_.currentPart();
    programStore_.setDialogBank(programStore_.partBank(part));
    programStore_.setDialogProgram(programStore_.partProgram(part));
    programStore_.setNewProgramName(programStore_.selectedProgramName());
    if (editor_) editor_->openDialog(NamePromptSource::kSaveProgramDialog, 400, 250, &namePrompt_);
    refreshEditor();
    setMidiProgramChanged(part);
}

float SynthPlugin::globalValue(int id) {
    const int current = programStore_.currentPart();
    if (id == kCurrentProgram) {
        programStore_.buildCurrentPartProgramMenu();
        return fromInteger(programStore_.partProgram(current));
    }
    if (id == kCurrentBank) return fromInteger(programStore_.partBank(current));
    if (within(id, kSelectPartFirst, kSelectPartLast)) {
        const int part = id - kSelectPartFirst;
        const int channel = engine_.part(part).mixer.number(PartSetting::MidiChannel);
        const bool active = controllerMap_ && controllerMap_->pollNoteActivity(channel);
        return fromInteger((active ? 2 : 0) + (part == current ? 1 : 0));
    }
    if (id == kFilter1Meter) return engine_.partMeter(current, PartMeter::Filter1);
    if (id == kFilter2Meter) return engine_.partMeter(current, PartMeter::Filter2);
    if (id == kVoiceMeter) return engine_.partMeter(current, PartMeter::VoiceOutput);
    if (id == kMasterLeftMeter) return engine_.masterMeter(0);
    if (id == kMasterRightMeter) return engine_.masterMeter(1);
    if (within(id, kPartProgramFirst, kPartProgramLast)) {
        const int part = id - kPartProgramFirst;
        programStore_.buildPartProgramMenu(part);
        return fromInteger(programStore_.partProgram(part));
    }
    if (within(id, kPartBankFirst, kPartBankLast))
        return fromInteger(programStore_.partBank(id - kPartBankFirst));
    if (within(id, kPartMeterFirst, kPartMeterLast))
        return engine_.partMeter(id - kPartMeterFirst, PartMeter::PartOutput);
    if (id == kDialogBank) return fromInteger(programStore_.dialogBank());
    if (id == kDialogProgram) {
        programStore_.buildDialogProgramMenu();
        return fromInteger(programStore_.dialogProgram());
    }
    return 0.0f;
}

ValueText SynthPlugin::globalText(int id) {
    const int current = programStore_.currentPart();
    if (id == kCurrentProgram) return programStore_.partProgramText(current);
    if (id == kCurrentBank) return programStore_.bankText(current);
    if (id == kVoiceCount) return ValueText::format("%d voices", engine_.voiceCount());
    if (within(id, kPartProgramFirst, kPartProgramLast))
        return programStore_.partProgramText(id - kPartProgramFirst);
    if (within(id, kPartBankFirst, kPartBankLast))
        return programStore_.bankText(id - kPartBankFirst);
    if (id == kReverbPreset || id == kChorusPreset) return ValueText::of("Preset");
    if (id == kDialogBank) return programStore_.bankListEntry(programStore_.dialogBank());
    // The dialog's program selector names the slot in the dialog bank, whose
    // names the dialog's program menu holds.
    if (id == kDialogProgram)
        return ValueText::of(programStore_.partProgramListText(programStore_.dialogProgram()));
    if (id == kDesign) return ValueText::of("UI Design");
    return ValueText::of(kUnknownCommand);
}

}  // namespace orlo
