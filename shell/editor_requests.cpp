// The plug-in's answers to the editor's value requests: part settings (space
// 1), master settings (space 2) and the global controls (space 9).
#include "performance/controller_map.h"
#include "shell/synth_plugin.h"

namespace orlo {

void SynthPlugin::setEditorValue(ValueSpace space, int index, float value) {
    switch (space) {
        case ValueSpace::PartSetting: {
            const auto address = splitPartSettingIndex(index);
            // The audio thread releases the voices at its next sub-block.
            if (parameters_.setPartSetting(address.setting, address.part, value))
                engine_.requestAllNotesOff();
            break;
        }
        case ValueSpace::MasterSetting:
            parameters_.setMasterSetting(index, value);
            break;
        case ValueSpace::Global:
            globalControls_.set(index, value);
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
            return globalControls_.value(index);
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
            return globalControls_.text(index);
        default:
            return GlobalControls::unknownText();
    }
}

}  // namespace orlo
