/*
 * Carries out the editor's global controls against the plug-in's program store, engine and editor.
 * set turns a 0..1 value into a 0..127 integer, and setNumber dispatches on the control id; partOf
 * finds per-part controls as runs of kPartCount ids. Program changes go through
 * ProgramStore::loadAndSelect, then reach the engine and are reported as a MIDI program change and
 * a display update. value and text answer the same ids for drawing, and several reads rebuild a
 * program menu as they go.
 */
#include "shell/global_controls.h"

#include "editor/synth_editor.h"
#include "performance/controller_map.h"
#include "shell/synth_plugin.h"

namespace orlo {
namespace {

using G = GlobalSetting;

// A normalised global value as a small integer: 0..1 gives 0..127.
int globalInteger(float value) {
    // NaN and values at or below 0 give 0, and values above 1 clamp to 127. The 0.1 guards against
    // float error, e.g. 0.5 gives int(63.6) = 63.
    if (!(value > 0.0f)) return 0;
    return static_cast<int>((value > 1.0f ? 1.0f : value) * 127.0f + 0.1f);
}

float fromInteger(int x) {
    // Negative integers read as 0, and 3 gives 3 / 127.
    return x < 0 ? 0.0f : static_cast<float>(x) / 127.0f;
}

// The part a per-part control addresses: id - first when id lies in the
// range of one control per part starting at first, else -1.
int partOf(int id, G first) {
    // Example: id toIndex(first) + 3 gives part 3. Ids before first, or kPartCount or more past
    // it, give -1.
    const int part = id - toIndex(first);
    return part >= 0 && part < kPartCount ? part : -1;
}

bool is(int id, G control) {
    return id == toIndex(control);
}

}  // namespace

void GlobalControls::set(int id, float value) {
    setNumber(id, globalInteger(value));
}

void GlobalControls::setNumber(int id, int x) {
    ProgramStore& store = plugin_.programStore();
    if (is(id, G::CurrentProgram)) {
        // Keeps the current part's bank and changes only its program.
        selectCurrentPartProgram(store.partBank(store.currentPart()), x);
    } else if (is(id, G::CurrentBank)) {
        // A new bank starts at its program 0.
        selectCurrentPartProgram(x, 0);
    } else if (const int part = partOf(id, G::SelectPartFirst); part >= 0) {
        selectPart(part, x);
    } else if (const int part = partOf(id, G::PartProgramFirst); part >= 0) {
        // Like CurrentProgram and CurrentBank, but for any part and without the engine change
        // bracket.
        selectPartProgram(part, store.partBank(part), x);
    } else if (const int part = partOf(id, G::PartBankFirst); part >= 0) {
        selectPartProgram(part, x, 0);
    } else if (is(id, G::ReverbPreset)) {
        plugin_.parameters().applyReverbPreset(x);
    } else if (is(id, G::ChorusPreset)) {
        plugin_.parameters().applyChorusPreset(x);
    } else if (is(id, G::SaveProgramAs)) {
        prepareSaveDialog();
    } else if (is(id, G::DialogBank)) {
        // Changing the dialog bank redraws the editor; changing the dialog program does not.
        store.setDialogBank(x);
        plugin_.refreshEditor();
    } else if (is(id, G::DialogProgram)) {
        store.setDialogProgram(x);
    } else if (is(id, G::SaveProject)) {
        plugin_.saveProject();
    } else if (is(id, G::StoreProgram)) {
        storeProgram();
    } else if (is(id, G::OpenProject)) {
        plugin_.openProject();
    }
}

// A part selector: a value above 0 makes part the current one; the editor
// redraws either way.
void GlobalControls::selectPart(int part, int x) {
    if (x > 0) {
        plugin_.programStore().selectPart(part);
        if (SynthEditor* editor = plugin_.editor()) editor->currentPartChanged(part);
    }
    plugin_.refreshEditor();
}

// The "SAVE PROGRAM AS..." dialog's save button.
void GlobalControls::storeProgram() {
    ProgramStore& store = plugin_.programStore();
    // The bank menu and the current part's program menu are rebuilt after the store so they
    // reflect it, then the editor redraws.
    store.storeProgram();
    store.buildBankMenu();
    store.buildCurrentPartProgramMenu();
    plugin_.refreshEditor();
    plugin_.setMidiProgramChanged(store.currentPart());
}

void GlobalControls::selectCurrentPartProgram(int bank, int program) {
    ProgramStore& store = plugin_.programStore();
    SynthEngine& engine = plugin_.engine();
    const int part = store.currentPart();
    // The load sits between beginChange and endChange for the part, and setProgram is given the
    // part's newly selected program.
    engine.beginChange(part);
    store.loadAndSelect(part, bank, program);
    plugin_.setProgram(store.partProgram(part));
    store.buildCurrentPartProgramMenu();
    engine.endChange(part);
    plugin_.refreshEditor();
    plugin_.setMidiProgramChanged(part);
    plugin_.updateDisplay();
}

void GlobalControls::selectPartProgram(int part, int bank, int program) {
    plugin_.programStore().loadAndSelect(part, bank, program);
    // Other parts skip setProgram and the menu rebuild; applyPart is used instead.
    plugin_.applyPart(part);
    plugin_.setMidiProgramChanged(part);
    plugin_.updateDisplay();
}

void GlobalControls::prepareSaveDialog() {
    ProgramStore& store = plugin_.programStore();
    const int part = store.currentPart();
    // The dialog starts on the current part's bank, program and name. The store is prepared even
    // when no editor is open to show the dialog.
    store.setDialogBank(store.partBank(part));
    store.setDialogProgram(store.partProgram(part));
    store.setNewProgramName(store.selectedProgramName());
    if (SynthEditor* editor = plugin_.editor()) {
        editor->openDialog(NamePromptSource::kSaveProgramDialog, 400, 250,
                           &plugin_.namePromptSource());
    }
    plugin_.refreshEditor();
    plugin_.setMidiProgramChanged(part);
}

// A part selector reads 2 while the part's MIDI channel shows note activity,
// plus 1 for the current part.
float GlobalControls::selectionValue(int part) {
    const int channel = plugin_.engine().part(part).mixer.number(PartSetting::MidiChannel);
    ControllerMap* map = plugin_.controllerMap();
    const bool active = map && map->pollNoteActivity(channel);
    const bool current = part == plugin_.programStore().currentPart();
    // Example: the current part with note activity reads (2 + 1) / 127, and an idle part that is
    // not current reads 0.
    return fromInteger((active ? 2 : 0) + (current ? 1 : 0));
}

float GlobalControls::value(int id) {
    ProgramStore& store = plugin_.programStore();
    const SynthEngine& engine = plugin_.engine();
    const int current = store.currentPart();
    if (is(id, G::CurrentProgram)) {
        // Reading this value also rebuilds the current part's program menu.
        store.buildCurrentPartProgramMenu();
        return fromInteger(store.partProgram(current));
    }
    if (is(id, G::CurrentBank)) return fromInteger(store.partBank(current));
    if (const int part = partOf(id, G::SelectPartFirst); part >= 0) return selectionValue(part);
    // Meters are returned as the engine gives them, not through fromInteger. The filter and voice
    // meters follow the current part.
    if (is(id, G::Filter1Meter)) return engine.partMeter(current, PartMeter::Filter1);
    if (is(id, G::Filter2Meter)) return engine.partMeter(current, PartMeter::Filter2);
    if (is(id, G::VoiceMeter)) return engine.partMeter(current, PartMeter::VoiceOutput);
    if (is(id, G::MasterLeftMeter)) return engine.masterMeter(0);
    if (is(id, G::MasterRightMeter)) return engine.masterMeter(1);
    if (const int part = partOf(id, G::PartProgramFirst); part >= 0) {
        // Each read also rebuilds that part's program menu.
        store.buildPartProgramMenu(part);
        return fromInteger(store.partProgram(part));
    }
    if (const int part = partOf(id, G::PartBankFirst); part >= 0)
        return fromInteger(store.partBank(part));
    if (const int part = partOf(id, G::PartMeterFirst); part >= 0)
        return engine.partMeter(part, PartMeter::PartOutput);
    if (is(id, G::DialogBank)) return fromInteger(store.dialogBank());
    if (is(id, G::DialogProgram)) {
        // Each read rebuilds the dialog's program menu, which text names from.
        store.buildDialogProgramMenu();
        return fromInteger(store.dialogProgram());
    }
    // Unknown ids and write-only controls read 0.
    return 0.0f;
}

ValueText GlobalControls::text(int id) {
    ProgramStore& store = plugin_.programStore();
    const int current = store.currentPart();
    if (is(id, G::CurrentProgram)) return store.partProgramText(current);
    if (is(id, G::CurrentBank)) return store.bankText(current);
    if (is(id, G::VoiceCount)) return ValueText::format("%d voices", plugin_.engine().voiceCount());
    if (const int part = partOf(id, G::PartProgramFirst); part >= 0)
        return store.partProgramText(part);
    if (const int part = partOf(id, G::PartBankFirst); part >= 0) return store.bankText(part);
    // Both preset selectors show a fixed label rather than the chosen preset.
    if (is(id, G::ReverbPreset) || is(id, G::ChorusPreset)) return ValueText::of("Preset");
    if (is(id, G::DialogBank)) return store.bankListEntry(store.dialogBank());
    // The dialog's program selector names the slot in the dialog bank, whose
    // names the dialog's program menu holds.
    if (is(id, G::DialogProgram))
        return ValueText::of(store.partProgramListText(store.dialogProgram()));
    if (is(id, G::Colours)) return ValueText::of("UI Design");
    // Every other id, including unknown ones, answers unknownText.
    return unknownText();
}

}  // namespace orlo
