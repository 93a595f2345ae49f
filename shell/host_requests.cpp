// The plug-in's answers to the host's parameter and program requests, and the
// operations that put a part's program into the engine.
#include <cstdio>
#include <cstring>
#include <string_view>

#include "editor/synth_editor.h"
#include "performance/controller_map.h"
#include "performance/sequencer_store.h"
#include "shell/synth_plugin.h"

namespace orlo {
namespace {

// Texts handed to the host: names and display texts are cut to this size
// (terminator included), which every host's buffer holds.
constexpr std::size_t kHostTextSize = 32;

void copyToHost(char* destination, std::string_view text) {
    std::snprintf(destination, kHostTextSize, "%.*s", static_cast<int>(text.size()), text.data());
}

void fillMidiProgram(vst2::MidiProgramName& record, int program, int bank, std::string_view name) {
    record.thisProgramIndex = program;
    std::snprintf(record.name, sizeof record.name, "%.*s", static_cast<int>(name.size()),
                  name.data());
    record.midiProgram = static_cast<char>(program);
    record.midiBankMsb = 0;
    record.midiBankLsb = static_cast<char>(bank < 0 ? 0 : bank);
    record.reserved = 0;
    record.parentCategoryIndex = -1;
    record.flags = 0;
}

}  // namespace

// ---- Parameters -------------------------------------------------------------------

void SynthPlugin::setParameter(int32_t index, float value) {
    parameters_.setHostValue(index, value);
}

float SynthPlugin::getParameter(int32_t index) {
    return parameters_.hostValue(index);
}

void SynthPlugin::getParameterLabel(int32_t, char* label) {
    label[0] = 0;
}

void SynthPlugin::getParameterDisplay(int32_t index, char* text) {
    copyToHost(text, parameters_.hostDisplay(index).view());
}

void SynthPlugin::getParameterName(int32_t index, char* text) {
    copyToHost(text, parameters_.hostName(index));
}

void SynthPlugin::setPartValue(int part, ValueSpace space, int index, float value) {
    if (space != ValueSpace::Program || part < 0 || part >= kParts) return;
    parameters_.setProgramValue(part, paramIdFromIndex(index), value);
}

// ---- Programs ---------------------------------------------------------------------

void SynthPlugin::setProgram(int32_t program) {
    if (program < 0 || program >= kNumPrograms) return;
    const int part = programStore_.currentPart();
    engine_.beginChange(part);
    EffectBase::setProgram(program);
    programStore_.changeCurrentProgram(program);
    silencePart(part);
    engine_.clearPartVoices(part);
    // The whole program reaches the engine through the ordinary (smoothed)
    // path; the editor then shows every value again.
    parameters_.applyProgram(part, false);
    refreshEditor();
    engine_.endChange(part);
}

void SynthPlugin::setProgramName(const char* name) {
    programStore_.renameProgram(getProgram(), name);
}

void SynthPlugin::getProgramName(char* name) {
    copyToHost(name, programStore_.programName(programStore_.currentPart(), getProgram()));
}

bool SynthPlugin::getProgramNameIndexed(int32_t, int32_t index, char* text) {
    if (index < 0 || index >= kNumPrograms) return false;
    copyToHost(text, programStore_.programName(programStore_.currentPart(), index));
    return true;
}

int32_t SynthPlugin::getMidiProgramName(int32_t channel, vst2::MidiProgramName* name) {
    if (channel >= 0 && channel < kParts && name->thisProgramIndex >= 0 &&
        name->thisProgramIndex < kNumPrograms) {
        const int program = name->thisProgramIndex;
        fillMidiProgram(*name, program, programStore_.partBank(channel),
                        programStore_.programName(channel, program));
    }
    return kNumPrograms;
}

int32_t SynthPlugin::getCurrentMidiProgram(int32_t channel, vst2::MidiProgramName* name) {
    if (channel < 0 || channel >= kParts) return -1;
    const int program = programStore_.partProgram(channel);
    fillMidiProgram(*name, program < 0 ? 0 : program, programStore_.partBank(channel),
                    programStore_.programName(channel, program));
    return program;
}

void SynthPlugin::applyPart(int part) {
    if (part < 0 || part >= kParts) return;
    engine_.beginChange(part);
    parameters_.applyProgram(part, true);
    engine_.allVoicesOff(part);
    engine_.endChange(part);
}

void SynthPlugin::partProgramChange(int part, int program) {
    if (part < 0 || part >= kParts) return;
    engine_.beginChange(part);
    programStore_.loadAndSelect(part, programStore_.partBank(programStore_.currentPart()), program);
    applyPart(part);
    if (part == programStore_.currentPart()) refreshEditor();
    engine_.endChange(part);
}

void SynthPlugin::silencePart(int part) {
    engine_.soundOff(part);
    engine_.allVoicesOff(part);
}

void SynthPlugin::refreshEditor() {
    if (editor_) editor_->refreshAll();
}

// ---- What the engine and MIDI handling report -----------------------------------------

void SynthPlugin::controllerMoved(int part, ParamId id, float normalised) {
    // The engine already plays the finer controller value; only the stored
    // byte and the editor follow.
    const float range = parameters_.range(ValueSpace::Program, toIndex(id));
    const float clamped = normalised < 0.0f ? 0.0f : (normalised > 1.0f ? 1.0f : normalised);
    programStore_.programRecord(part)[id] = static_cast<uint8_t>(clamped * range + 0.1f);
    if (editor_) editor_->valueChanged(part, ValueSpace::Program, toIndex(id));
}

void SynthPlugin::moduleMaskChanged(int part, ModuleMask changedBits) {
    if (editor_) editor_->moduleMaskChanged(part, changedBits);
}

// A real-time audio thread only queues the change: the part stays silent
// until the loading thread has put the new program in. An offline render
// loads it in place, so the result does not depend on thread timing.
void SynthPlugin::midiProgramChange(int part, int program) {
    if (part < 0 || part >= kParts) return;
    if (offline_ || !programLoader_) {
        loadMidiProgram(part, program);
        return;
    }
    // The part is held before the change is queued; the loader ends the hold
    // when the program is in (see the constructor), never before it began.
    engine_.beginChange(part);
    if (!programLoader_->post(part, program)) engine_.endChange(part);
}

void SynthPlugin::loadMidiProgram(int part, int program) {
    partProgramChange(part, program);
    programChangedByMidi_.store(true);
}

void SynthPlugin::midiTransport(Transport message) {
    if (!sequencerStore_) return;
    switch (message) {
        case Transport::Start:
            sequencerStore_->start();
            break;
        case Transport::Continue:
            sequencerStore_->continuePlaying();
            break;
        case Transport::Stop:
            sequencerStore_->stop();
            break;
    }
}

bool SynthPlugin::partSequencerActive(int part) const {
    return sequencerStore_ && sequencerStore_->mode(part) != SequencerStore::Mode::None;
}

void SynthPlugin::midiClockTempo(double beatsPerMinute) {
    followTempo(beatsPerMinute);
}

}  // namespace orlo
