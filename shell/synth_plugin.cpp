#include "shell/synth_plugin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

#include "editor/synth_editor.h"
#include "host/settings_store.h"
#include "performance/controller_map.h"
#include "performance/sequencer_store.h"
#include "performance/song_table.h"
#include "platform/binary_file.h"
#include "widgets/standard_widget_factory.h"

namespace orlo {
namespace {

template <class T, class... Args>
std::unique_ptr<T> makeOrNull(Args&&... args) {
    return std::unique_ptr<T>(new (std::nothrow) T(std::forward<Args>(args)...));
}

void copyText(char* destination, const char* text, std::size_t size) {
    std::snprintf(destination, size, "%s", text);
}

}  // namespace

namespace {

// Every editor makes its widgets with the same stateless factory.
const WidgetFactory& widgetFactory() {
    static const StandardWidgetFactory factory;
    return factory;
}

}  // namespace

SynthPlugin::SynthPlugin(vst2::HostCallback host)
    : EffectBase(host, kNumPrograms, kNumParams),
      engine_(EngineConfig{settingsStore().sampleRate()}) {
    if (!host) return;

    setNumInputs(0);
    setNumOutputs(kNumOutputs);
    setFlag(vst2::effFlagsCanReplacing, true);
    setFlag(vst2::effFlagsHasVu, false);
    setFlag(vst2::effFlagsHasClip, false);
    setFlag(vst2::effFlagsIsSynth, true);
    setUniqueID(kUniqueId);
    setFlag(vst2::effFlagsProgramChunks, true);

    if (auto editor = makeOrNull<SynthEditor>(*this, parameters_, widgetFactory())) {
        editor_ = editor.get();
        setEditor(std::move(editor));
        // Takes are recorded to the file the user picks in the wave-file chooser.
        editor_->recorder().setFileChooser([this](std::string& path) {
            return projectChooser_ && projectChooser_->chooseWaveFile(path);
        });
    }

    parameters_.setSampleRate(settingsStore().sampleRate());
    parameters_.connect(&programStore_, &engine_);
    parameters_.setListener(editor_);
    namePrompt_.setProgramStore(&programStore_);
    engine_.reset();
    engine_.setListener(this);

    controllerMap_ = makeOrNull<ControllerMap>(engine_, static_cast<MidiHost&>(*this));
    loadControllerMap();
    sequencerStore_ = makeOrNull<SequencerStore>();
    programStore_.setSequencerStore(sequencerStore_.get());
    songTable_ = makeOrNull<SongTable>();
    setFileDialog(std::make_unique<platform::SystemFileDialog>());
    try {
        programLoader_ = std::make_unique<ProgramLoader>([this](int part, int program) {
            loadMidiProgram(part, program);
            engine_.endChange(part);  // the hold midiProgramChange began
        });
    } catch (const std::exception&) {
        // No thread to be had: MIDI program changes load in place.
    }
    if (sequencerStore_) {
        sequencerStore_->setSongTable(songTable_.get());
        sequencerStore_->setSampleRate(settingsStore().sampleRate());
        // The sequencers play into the engine from the parts' held keys.
        sequencerStore_->attach(engine_, controllerMap_ ? &controllerMap_->keyboard() : nullptr);
    }

    if (editor_) loadInitialPrograms();
    applyPart(0);
    // Every stored value of the current part reaches the engine. The stored
    // bytes are re-sent as they are: a round trip through normalised values
    // would cut the negative amounts of the 8D table.
    parameters_.applyProgram(programStore_.currentPart(), false);
    engine_.settleMixValues();
    suspend();
}

SynthPlugin::~SynthPlugin() {
    // The effect base deletes the editor only after this object's members are
    // gone; its widgets (a key still held on the on-screen keyboard) talk to
    // the plug-in while they are destroyed, so they go now.
    if (editor_) editor_->close();
    parameters_.setListener(nullptr);
    engine_.setListener(nullptr);
}

void SynthPlugin::loadInitialPrograms() {
    for (int part = 0; part < kParts; ++part) {
        programStore_.loadAndSelect(part, 1, part);
        partProgramChange(part, part);
        setMidiProgramChanged(part);
    }
    parameters_.applyReverbPreset(0);
    parameters_.applyChorusPreset(0);
}

// The learned controllers, kept in the install folder; a missing or
// malformed file leaves every controller unassigned.
std::string SynthPlugin::controllerMapPath() {
    return settingsStore().installFolder + ControllerAssignments::kFileName;
}

void SynthPlugin::loadControllerMap() {
    if (!controllerMap_) return;
    const auto image =
        platform::readWholeFile(controllerMapPath(), ControllerAssignments::kFileSize);
    if (image) controllerMap_->assignments().load(*image);
}

// Written back only when this instance learned or forgot something.
void SynthPlugin::saveControllerMap() {
    if (!controllerMap_ || !controllerMap_->assignments().changed()) return;
    platform::replaceFile(controllerMapPath(), controllerMap_->assignments().fileImage());
}

void SynthPlugin::close() {
    saveControllerMap();
    controllerMap_.reset();
    sequencerStore_.reset();
    songTable_.reset();
}

void SynthPlugin::setSampleRate(float rate) {
    EffectBase::setSampleRate(rate);
    // A rate the settings store refuses (below 1 Hz, not a number) changes nothing.
    if (!settingsStore().setSampleRate(rate)) return;
    parameters_.setSampleRate(settingsStore().sampleRate());
    if (sequencerStore_) sequencerStore_->setSampleRate(settingsStore().sampleRate());
}

void SynthPlugin::resume() {
    wantEvents();
    running_ = true;
}

void SynthPlugin::suspend() {
    running_ = false;
}

intptr_t SynthPlugin::processEvents(vst2::VstEvents* events) {
    if (!controllerMap_) return 1;
    for (int32_t i = 0; i < events->numEvents; ++i) {
        const vst2::VstEvent* event = events->events[i];
        if (!event || event->type != vst2::kVstMidiType) continue;
        const auto* midi = reinterpret_cast<const vst2::VstMidiEvent*>(event);
        const auto byte = [&](int n) { return static_cast<uint8_t>(midi->midiData[n]); };
        controllerMap_->queueEvent(packEvent(byte(0), byte(1), byte(2)), midi->deltaFrames,
                                   carryCount());
    }
    return 1;
}

bool SynthPlugin::getOutputProperties(int32_t index, vst2::VstPinProperties* properties) {
    if (index < 0 || index >= kNumOutputs) return false;
    std::snprintf(properties->label, sizeof properties->label, "ORLO %1d", index / 2 + 1);
    properties->flags = vst2::kVstPinIsActive | vst2::kVstPinIsStereo;
    return true;
}

bool SynthPlugin::getEffectName(char* name) {
    copyText(name, "ORLO", vst2::kVstMaxEffectNameLen);
    return true;
}

bool SynthPlugin::getVendorString(char* text) {
    copyText(text, "Palnor", vst2::kVstMaxVendorStrLen);
    return true;
}

bool SynthPlugin::getProductString(char* text) {
    copyText(text, "Palnor ORLO", vst2::kVstMaxProductStrLen);
    return true;
}

int32_t SynthPlugin::canDo(const char* text) {
    return std::strcmp(text, "receiveVstEvents") == 0 ||
                   std::strcmp(text, "receiveVstMidiEvent") == 0
               ? 1
               : -1;
}

bool SynthPlugin::hasMidiProgramsChanged(int32_t channel) {
    if (channel < 0 || channel >= kParts) return false;
    return midiProgramChanged_[channel].exchange(false);
}

// ---- Audio block driver -----------------------------------------------------

void SynthPlugin::process(float** inputs, float** outputs, int32_t frames) {
    (void)inputs;
    serveAudioCall(outputs, frames);
}

void SynthPlugin::processReplacing(float** inputs, float** outputs, int32_t frames) {
    (void)inputs;
    serveAudioCall(outputs, frames);
}

void SynthPlugin::serveAudioCall(float** outputs, int32_t frames) {
    // An offline render may take longer than real time: it is never silenced.
    const bool served =
        driver_.serve(outputs, frames, currentProcessLevel() == vst2::kVstProcessLevelOffline);
    // A take holds the master pair exactly as the host received it.
    if (served && outputs && editor_) editor_->recorder().collect(outputs[0], outputs[1], frames);
}

void SynthPlugin::beginAudioCall(int frames) {
    offline_ = driver_.offline();
    followHostTransport(frames);
}

// One sub-block, in order: sequencer start, MIDI events due, sequencer
// steps, the engine's control step and render. While the whole engine is
// held for a structural change the sub-block is silent and events wait.
void SynthPlugin::renderSubBlock(float* out) {
    if (!engine_.enterBlock()) {
        engine_.skipBlock(out);
        engine_.leaveBlock();
        return;
    }
    startSequencersIfDue();
    if (controllerMap_) controllerMap_->blockStep();
    if (sequencerStore_) sequencerStore_->blockStep();
    engine_.controlBlock();
    engine_.renderBlock(out);
    engine_.leaveBlock();
}

void SynthPlugin::followHostTransport(int32_t frames) {
    const intptr_t tempo = tempoAt(frames);
    if (tempo > 0) followTempo(static_cast<double>(tempo) / 10000.0);

    hostTime_ = getTimeInfo(kTimeInfoRequest);
    if (!hostTime_) return;
    if (controllerMap_) controllerMap_->setTransportFollow(false);
    if (!sequencerStartPending_ && (hostTime_->flags & vst2::kVstTransportChanged)) {
        if (hostTime_->flags & vst2::kVstTransportPlaying) {
            sequencerStartPending_ = true;
        } else if (sequencerStore_) {
            sequencerStore_->stop();
        }
    }
    if (sequencerStartPending_ && hostTime_->ppqPos > 4.0) {
        // The first sub-block boundary at or after the bar: the host's position
        // is that of the call's first frame, and its first carried frames lie
        // before the engine's next sub-block.
        if (sequencerStartBlock_ < 0) {
            constexpr int64_t kFrames = kBlockSize;
            const int64_t ahead = samplesToNextBar(*hostTime_) - carryCount();
            sequencerStartBlock_ = engine_.blockCounter() + (ahead + kFrames - 1) / kFrames;
        }
    } else {
        sequencerStartBlock_ = -1;
    }
}

void SynthPlugin::followTempo(double beatsPerMinute) {
    if (sequencerStore_) sequencerStore_->setTempo(beatsPerMinute);
    engine_.setTempo(beatsPerMinute);  // tempo-synced effect delays
}

void SynthPlugin::startSequencersIfDue() {
    if (!sequencerStartPending_ || sequencerStartBlock_ < 0 ||
        sequencerStartBlock_ > engine_.blockCounter())
        return;
    sequencerStartPending_ = false;
    if (sequencerStore_) sequencerStore_->start();
}

}  // namespace orlo
