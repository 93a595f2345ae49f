// SynthPlugin: one instance of the instrument as the host sees it. It owns the
// engine, the parameter and program state, the MIDI and sequencer objects and
// the editor, answers the host's requests and serves its audio calls from
// whole engine sub-blocks.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "editor/editor_model.h"
#include "engine/dsp/large_pages.h"
#include "engine/engine_listener.h"
#include "engine/synth_engine.h"
#include "params/parameter_table.h"
#include "params/value_text.h"
#include "performance/midi_host.h"
#include "platform/vst2/effect_base.h"
#include "shell/audio_driver.h"
#include "shell/bar_position.h"
#include "shell/cpu_load_meter.h"
#include "shell/global_controls.h"
#include "shell/name_prompt_source.h"
#include "shell/program_loader.h"
#include "storage/file_chooser.h"
#include "storage/program_store.h"

namespace orlo {

class ControllerMap;
class SequencerStore;
class SynthEditor;
struct SongTable;

// An instance is about 12 MB (mostly the engine's part effects and the
// program store), so it sits on large pages.
class SynthPlugin : public vst2::EffectBase,
                    public platform::OnLargePages,
                    public EditorModel,
                    private EngineListener,
                    private MidiHost,
                    private AudioDriver::Client {
  public:
    static constexpr int32_t kNumPrograms = 128;
    static constexpr int32_t kNumParams = 1024;
    static constexpr int32_t kNumOutputs = SynthEngine::kChannels;
    static constexpr int32_t kUniqueId = vst2::fourCharCode('P', 'L', 'N', 'O');
    static constexpr int kRenderFrames = AudioDriver::kRenderFrames;
    static constexpr int kParts = SynthEngine::kParts;
    // Host time information the driver asks for: PPQ position, bars and time
    // signature valid, plus the transport-playing bit.
    static constexpr int32_t kTimeInfoRequest = 0x2A02;

    // [ui thread] host may be null: the object is then built without declaring
    // anything to a host and without its pointer-held members.
    explicit SynthPlugin(vst2::HostCallback host);
    ~SynthPlugin() override;

    // ---- Host requests (dispatcher thread unless noted) ----
    void close() override;
    // [any thread] Program parameters of the current part; the index keeps its
    // low ten bits.
    void setParameter(int32_t index, float value) override;
    float getParameter(int32_t index) override;
    void getParameterLabel(int32_t index, char* label) override;
    void getParameterDisplay(int32_t index, char* text) override;
    void getParameterName(int32_t index, char* text) override;
    // Program change of the current part.
    void setProgram(int32_t program) override;
    void setProgramName(const char* name) override;
    void getProgramName(char* name) override;
    bool getProgramNameIndexed(int32_t category, int32_t index, char* text) override;
    void setSampleRate(float rate) override;
    void resume() override;
    void suspend() override;
    bool running() const { return running_; }

    // [audio thread] Both audio entries write (never add to) the sixteen outputs.
    void process(float** inputs, float** outputs, int32_t frames) override;
    void processReplacing(float** inputs, float** outputs, int32_t frames) override;
    // [any thread] MIDI events; answers 1.
    intptr_t processEvents(vst2::VstEvents* events) override;

    bool getOutputProperties(int32_t index, vst2::VstPinProperties* properties) override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    int32_t getVendorVersion() override { return 1; }
    int32_t canDo(const char* text) override;
    bool keysRequired() override { return true; }
    int32_t getMidiProgramName(int32_t channel, vst2::MidiProgramName* name) override;
    int32_t getCurrentMidiProgram(int32_t channel, vst2::MidiProgramName* name) override;
    bool hasMidiProgramsChanged(int32_t channel) override;

    // ---- State chunk and projects [ui thread] ----
    // The whole state is a project image; a preset is the current part's
    // program entry (name, value record and both blocks).
    intptr_t getChunk(void** data, bool isPreset) override;
    // Answers 0 and changes nothing for a chunk that is not a whole image.
    intptr_t setChunk(void* data, intptr_t size, bool isPreset) override;
    // What saving a project writes, without changing anything.
    std::vector<std::uint8_t> projectImage() const;
    // Opens a project image: afterwards part p plays song program p. A
    // malformed image changes nothing and answers false with a reason.
    bool openProjectImage(std::span<const std::uint8_t> bytes, std::string& error);
    // [ui thread] Project files: false when the file cannot be read or
    // written, or (opening) is not a project; nothing changes then.
    bool openProjectFile(const std::string& path);
    bool saveProjectFile(const std::string& path);
    // [ui thread] Where the project chooser asks the user (tests give a
    // scripted dialog); the desktop's chooser by default.
    void setFileDialog(std::unique_ptr<platform::FileDialog> dialog);

    // ---- Operations for MIDI handling and the editor ----
    // Puts part's current program into the engine (immediate writes) and
    // silences the part's voices. Parts outside 0..15 are refused.
    void applyPart(int part);
    // Part loads program of the current part's bank and plays it.
    void partProgramChange(int part, int program);
    // [audio thread] A learned controller writes value (0..1) to (space, index)
    // of part; only program parameters (space 0) are written.
    void setPartValue(int part, ValueSpace space, int index, float value) override;
    // [ui thread] The editor's value requests, by binding type (value space):
    // program parameters as automated host changes, part, master and global
    // settings, the sequencer's spaces, program selection per part and the
    // editor's keyboard, program-menu and panic commands (type 50).
    void setEditorValue(int type, int index, float value) override;
    float editorValue(int type, int index) override;
    ValueText editorText(int type, int index) override;
    void setEditorValue(ValueSpace space, int index, float value) {
        setEditorValue(static_cast<int>(space), index, value);
    }
    float editorValue(ValueSpace space, int index) {
        return editorValue(static_cast<int>(space), index);
    }
    ValueText editorText(ValueSpace space, int index) {
        return editorText(static_cast<int>(space), index);
    }
    void midiLearn(int type, int index) override;
    void midiForget(int type, int index) override;
    int currentPart() override { return programStore_.currentPart(); }
    ModuleMask inactiveModules(int part) override;
    bool isModulationDestination(int part, int type, int index) override;
    void fillNameMenus() override { programStore_.buildMenus(); }
    std::array<int, 2> modulationSlots(int part, int paramId) override;

    // ---- Members for the other parts of the shell and for tests ----
    SynthEngine& engine() { return engine_; }
    ParameterTable& parameters() { return parameters_; }
    ProgramStore& programStore() { return programStore_; }
    SynthEditor* editor() { return editor_; }
    ControllerMap* controllerMap() { return controllerMap_.get(); }
    SequencerStore* sequencerStore() { return sequencerStore_.get(); }
    SongTable* songTable() { return songTable_.get(); }
    NamePromptSource& namePromptSource() { return namePrompt_; }
    CpuLoadMeter& cpuLoadMeter() { return driver_.cpuLoadMeter(); }
    void setMidiProgramChanged(int part) {
        if (part >= 0 && part < kParts) midiProgramChanged_[part].store(true);
    }

    // Driver state, for tests and the display.
    bool sequencerStartPending() const { return sequencerStartPending_; }
    int64_t sequencerStartBlock() const { return sequencerStartBlock_; }
    int carryCount() const { return driver_.carryCount(); }

    // [ui thread] Returns once the MIDI program changes received so far are loaded.
    void waitForProgramLoads() const {
        if (programLoader_) programLoader_->waitUntilIdle();
    }

    // Set by a MIDI program change; the editor's idle takes it.
    bool takeProgramChangedByMidi() { return programChangedByMidi_.exchange(false); }

  private:
    // The global controls refresh the editor and open and save projects.
    friend class GlobalControls;

    // EngineListener
    void controllerMoved(int part, ParamId id, float normalised) override;
    void moduleMaskChanged(int part, ModuleMask changedBits) override;
    // MidiHost
    void midiProgramChange(int part, int program) override;
    void midiTransport(Transport message) override;
    bool partSequencerActive(int part) const override;
    void midiClockTempo(double beatsPerMinute) override;

    void loadInitialPrograms();
    // A MIDI program change put into its part (the loader thread, or an
    // offline render in place).
    void loadMidiProgram(int part, int program);
    static std::string controllerMapPath();
    void loadControllerMap();
    void saveControllerMap();
    void silencePart(int part);
    void refreshEditor();
    void openProject();
    void saveProject();
    void applyProjectSettings();
    std::vector<std::uint8_t> programEntry() const;
    bool setProgramEntry(std::span<const std::uint8_t> entry);

    // AudioDriver::Client [audio thread]
    void beginAudioCall(int frames) override;
    void renderSubBlock(float* out) override;
    void serveAudioCall(float** outputs, int32_t frames);
    void followHostTransport(int32_t frames);
    // The sequencers and the engine's tempo-synced delays follow one tempo.
    void followTempo(double beatsPerMinute);
    void startSequencersIfDue();

    SynthEngine engine_;
    ParameterTable parameters_;
    ProgramStore programStore_;
    SynthEditor* editor_ = nullptr;  // owned by the effect base
    std::unique_ptr<ControllerMap> controllerMap_;
    std::unique_ptr<SequencerStore> sequencerStore_;
    std::unique_ptr<SongTable> songTable_;
    NamePromptSource namePrompt_;
    GlobalControls globalControls_{*this};

    bool offline_ = false;  // the current audio call renders offline
    bool sequencerStartPending_ = false;
    int64_t sequencerStartBlock_ = -1;
    vst2::VstTimeInfo* hostTime_ = nullptr;
    std::array<std::atomic<bool>, kParts> midiProgramChanged_{};
    AudioDriver driver_{*this};
    bool running_ = false;
    std::atomic<bool> programChangedByMidi_{false};
    std::vector<std::uint8_t> chunk_;  // what the host's last get-chunk request points at
    std::unique_ptr<platform::FileDialog> fileDialog_;
    std::unique_ptr<FileChooser> projectChooser_;
    // Last: its thread ends before anything it uses is destroyed.
    std::unique_ptr<ProgramLoader> programLoader_;
};

}  // namespace orlo
