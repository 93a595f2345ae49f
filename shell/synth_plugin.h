// SynthPlugin: one instance of the instrument as the host sees it. It owns the
// engine, the parameter and program state, the MIDI and sequencer objects and
// the editor, answers the host's requests and serves its audio calls from
// whole engine sub-blocks.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/synth_engine.h"
#include "platform/vst2/effect_base.h"
#include "shell/cpu_load_meter.h"
#include "shell/bar_position.h"
#include "shell/name_prompt_source.h"
#include "storage/program_store.h"

namespace orlo {

class ControllerMap;
class SequencerStore;
class SynthEditor;
struct SongTable;

class SynthPlugin : public vst2::EffectBase {
public:
    static constexpr int32_t kNumPrograms = 128;
    static constexpr int32_t kNumParams = 1024;
    static constexpr int32_t kNumOutputs = SynthEngine::kChannels;
    static constexpr int32_t kUniqueId = vst2::fourCharCode('P', 'L', 'N', 'O');
    static constexpr int kRenderFrames = 32768;  // longest piece rendered at once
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
    void setProgram(int32_t program) override;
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
    bool hasMidiProgramsChanged(int32_t channel) override;

    // ---- Members for the other parts of the shell and for tests ----
    SynthEngine& engine() { return engine_; }
    ProgramStore& programStore() { return programStore_; }
    ControllerMap* controllerMap() { return controllerMap_.get(); }
    SequencerStore* sequencerStore() { return sequencerStore_.get(); }
    SongTable* songTable() { return songTable_.get(); }
    NamePromptSource& namePromptSource() { return namePrompt_; }
    CpuLoadMeter& cpuLoadMeter() { return cpuMeter_; }
    void setMidiProgramChanged(int part) { midiProgramChanged_[part].store(true); }

    // Driver state, for tests and the display.
    bool sequencerStartPending() const { return sequencerStartPending_; }
    int64_t sequencerStartBlock() const { return sequencerStartBlock_; }
    int carryCount() const { return carryCount_; }

private:
    void serveAudioCall(float** outputs, int32_t frames);
    void followHostTransport(int32_t frames);
    int servePiece(float** outputs, int offset, int frames);
    void render(int frames);
    void startSequencersIfDue();
    static void copyFrames(const float* source, int frames, float** outputs, int offset);

    SynthEngine engine_;
    ProgramStore programStore_;
    SynthEditor* editor_ = nullptr;  // owned by the effect base
    std::unique_ptr<ControllerMap> controllerMap_;
    std::unique_ptr<SequencerStore> sequencerStore_;
    std::unique_ptr<SongTable> songTable_;
    NamePromptSource namePrompt_;

    std::atomic<bool> inRender_{false};
    bool sequencerStartPending_ = false;
    int64_t sequencerStartBlock_ = -1;
    vst2::VstTimeInfo* hostTime_ = nullptr;
    std::array<std::atomic<bool>, kParts> midiProgramChanged_{};
    alignas(64) std::array<float, kRenderFrames * kNumOutputs> renderBuffer_{};
    int carryAtCallStart_ = 0;
    int carryCount_ = 0;
    alignas(64) std::array<float, kBlockSize * kNumOutputs> carryBuffer_{};
    CpuLoadMeter cpuMeter_;
    bool running_ = false;
};

}  // namespace orlo
