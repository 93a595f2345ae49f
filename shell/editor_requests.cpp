// The plug-in's answers to the editor's value requests, by binding type (the
// value space): program parameters (0), part settings (1), master settings
// (2), the global controls (9), the sequencer's spaces (10..41), program
// selection per part (26) and the editor's keyboard, menu and panic commands
// (50).
#include <cmath>

#include "performance/controller_map.h"
#include "performance/modulation_slots.h"
#include "performance/sequencer_store.h"
#include "performance/sequencer_values.h"
#include "shell/synth_plugin.h"

namespace orlo {
namespace {

// Editor commands of type 50.
enum EditorCommand { kKeyUp = 0, kKeyDown = 1, kProgramMenu = 2, kPanic = 3 };
// These are type numbers without a ValueSpace name; setEditorValue drops every type above
// kLastRoutedType.
constexpr int kEditorCommands = 50;
constexpr int kHeldKey = 24;
constexpr int kPartProgram = 26;
constexpr int kLastRoutedType = 54;

// 0..127 steps from a 0..1 value.
int stepsOf(float value) {
    if (!std::isfinite(value)) return -1;
    // The 0.1 absorbs float error, so a value made as n / 127 comes back as n. Non-finite values
    // give -1, which fails the program range check in setEditorValue.
    return static_cast<int>(value * 127.0f + 0.1f);
}

// Type 26 lies among the sequencer's spaces but names a part's program in the
// program store.
bool isSequencerSpace(int type) {
    return type >= SequencerValues::kFirstSpace && type <= SequencerValues::kLastSpace &&
           type != kPartProgram;
}

}  // namespace

void SynthPlugin::setEditorValue(int type, int index, float value) {
    // Checked before the sequencer test, so no type above 54 reaches any store.
    if (type > kLastRoutedType) return;
    if (isSequencerSpace(type)) {
        // Without a sequencer store the value is dropped.
        if (sequencerStore_) sequencerStore_->setValue(type, index, value);
        return;
    }
    switch (type) {
        case static_cast<int>(ValueSpace::Program):
            // Through the host, so that it can record the change.
            setParameterAutomated(index & (kNumParams - 1), value);
            break;
        case static_cast<int>(ValueSpace::PartSetting): {
            // splitPartSettingIndex yields the setting and the part packed into one index.
            const auto address = splitPartSettingIndex(index);
            // The audio thread releases the voices at its next sub-block.
            if (parameters_.setPartSetting(address.setting, address.part, value))
                engine_.requestAllNotesOff();
            break;
        }
        case static_cast<int>(ValueSpace::MasterSetting):
            parameters_.setMasterSetting(index, value);
            break;
        case static_cast<int>(ValueSpace::Global):
            globalControls_.set(index, value);
            break;
        case kPartProgram: {
            // Example: value 5 / 127 selects program 5. applyPart runs only when the part, the
            // program and the store's selection are all accepted.
            const int program = stepsOf(value);
            if (index >= 0 && index < kParts && program >= 0 && program < kNumPrograms &&
                programStore_.selectProgram(index, program)) {
                applyPart(index);
            }
            break;
        }
        case kEditorCommands: {
            // All commands act on the current part. For the key commands, index tells up from down
            // and value carries the note as 0..127 steps.
            const int part = programStore_.currentPart();
            switch (index) {
                case kKeyUp:
                case kKeyDown:
                    if (controllerMap_) {
                        controllerMap_->queueKeyboardNote(part, stepsOf(value), index == kKeyDown);
                    }
                    break;
                case kProgramMenu:
                    // Here value is a plain number truncated to an int, not a 0..1 step value.
                    if (std::isfinite(value))
                        programStore_.buildPartProgramMenu(static_cast<int>(value));
                    break;
                case kPanic:
                    // Panic makes the same all-notes-off request as an accepted part-setting
                    // change.
                    engine_.requestAllNotesOff();
                    break;
                default:
                    break;
            }
            break;
        }
        default:
            break;
    }
}

float SynthPlugin::editorValue(int type, int index) {
    // Reads mirror setEditorValue's spaces but have no upper type limit; unmatched types answer 0.
    if (isSequencerSpace(type)) return sequencerStore_ ? sequencerStore_->value(type, index) : 0.0f;
    switch (type) {
        case static_cast<int>(ValueSpace::Program):
            return parameters_.hostValue(index);
        case static_cast<int>(ValueSpace::PartSetting): {
            const auto address = splitPartSettingIndex(index);
            return parameters_.partSettingValue(address.setting, address.part);
        }
        case static_cast<int>(ValueSpace::MasterSetting):
            return parameters_.masterValue(index);
        case static_cast<int>(ValueSpace::Global):
            return globalControls_.value(index);
        case kHeldKey:
            // index is the key. This answers 127 while that key is held for the current part, and
            // 0 otherwise or without a controller map.
            return controllerMap_ &&
                           controllerMap_->keyboard().isHeld(programStore_.currentPart(), index)
                       ? 127.0f
                       : 0.0f;
        default:
            return 0.0f;
    }
}

ValueText SynthPlugin::editorText(int type, int index) {
    if (isSequencerSpace(type)) {
        // Unmatched types and a missing sequencer store answer GlobalControls::unknownText.
        return sequencerStore_ ? sequencerStore_->text(type, index) : GlobalControls::unknownText();
    }
    switch (type) {
        case static_cast<int>(ValueSpace::Program):
            return parameters_.hostDisplay(index);
        case static_cast<int>(ValueSpace::PartSetting): {
            const auto address = splitPartSettingIndex(index);
            return parameters_.partSettingDisplay(address.setting, address.part);
        }
        case static_cast<int>(ValueSpace::MasterSetting):
            return parameters_.masterDisplay(index);
        case static_cast<int>(ValueSpace::Global):
            return globalControls_.text(index);
        case kPartProgram:
            return programStore_.partProgramText(index);
        default:
            return GlobalControls::unknownText();
    }
}

void SynthPlugin::midiLearn(int type, int index) {
    // Learning and forgetting both do nothing without a controller map.
    if (controllerMap_) controllerMap_->assignments().learn(type, index);
}

void SynthPlugin::midiForget(int type, int index) {
    if (controllerMap_) controllerMap_->assignments().forget(type, index);
}

std::array<int, 2> SynthPlugin::modulationSlots(int part, int paramId) {
    const ParamId id = static_cast<ParamId>(paramId & (kNumParams - 1));
    // Answers the slot numbers of the part's program record that bear on the parameter. A bad
    // part, or a parameter without a modulation destination, answers {-1, -1}; entries left
    // unfilled stay 0.
    const int destination = ModulationSlots::destinationOf(id);
    if (part < 0 || part >= kParts || destination == ModulationSlots::kNoDestination)
        return {-1, -1};
    const auto found = ModulationSlots::find(programStore_.programRecord(part), id);
    std::array<int, 2> slots{};
    for (std::size_t i = 0; i < found.size(); ++i) {
        slots[i] = found[i].slot;
        // Slot 0 stands for none, and only slots marked setsDestination are written.
        if (found[i].slot == 0 || !found[i].setsDestination) continue;
        // A free slot is claimed by aiming it at the parameter's destination.
        const ParamId destinationId = modDestId(found[i].slot);
        const float range = parameters_.range(ValueSpace::Program, toIndex(destinationId));
        // The destination number is stored as a fraction of the parameter's range, e.g.
        // destination 12 with range 40 becomes 0.3. A range of 0 or less skips the write, which
        // would otherwise divide by it.
        if (range > 0.0f) {
            parameters_.setProgramValue(part, destinationId,
                                        static_cast<float>(destination) / range);
        }
    }
    return slots;
}

ModuleMask SynthPlugin::inactiveModules(int part) {
    // Out-of-range parts answer 0.
    if (part < 0 || part >= kParts) return 0;
    return engine_.moduleMask(part);
}

bool SynthPlugin::isModulationDestination(int part, int type, int index) {
    // Only program parameters of a valid part can count as modulation destinations here.
    if (type != static_cast<int>(ValueSpace::Program) || part < 0 || part >= kParts) return false;
    return ModulationSlots::modulated(programStore_.programRecord(part),
                                      static_cast<ParamId>(index & (kNumParams - 1)));
}

}  // namespace orlo
