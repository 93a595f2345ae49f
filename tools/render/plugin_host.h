// PluginHost: loads a VST 2 plug-in module the way a host does (dlopen, then
// VSTPluginMain or the legacy main), answers its requests to the host, and
// drives it: open, sample rate, block size, resume, program and parameters,
// events and audio calls, suspend, close and unload. An offline host runs
// everything on one thread; a real-time host calls process() from its audio
// thread and everything else from its user-interface thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "platform/vst2/aeffect.h"

namespace orlo::render {

class PluginHost {
  public:
    // Plug-ins with fewer outputs than a stereo pair or more than this are refused.
    static constexpr int32_t kMaxChannels = 64;
    // Answer to audioMasterVersion: VST 2.4.
    static constexpr intptr_t kHostVersion = 2400;

    PluginHost(double sampleRate, int32_t blockSize);
    ~PluginHost();  // closes and unloads a plug-in that is still open
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    // Loads and checks the module, then sends effOpen, effSetSampleRate,
    // effSetBlockSize and effMainsChanged(1). Throws RenderError with a
    // one-line reason when the file is missing, cannot be loaded, has no entry,
    // gives no effect or a record without the VST magic, or has an unusable
    // number of inputs or outputs. Only one plug-in is loaded at a time.
    void load(const std::filesystem::path& path);

    // Hands the plug-in its whole state (effSetChunk, bank chunk). Throws
    // RenderError when the plug-in does not take chunks or refuses this one.
    void setStateChunk(const std::vector<std::uint8_t>& chunk);
    // The plug-in's whole state (effGetChunk, bank chunk); empty when the
    // plug-in does not give one.
    std::vector<std::uint8_t> stateChunk();

    // Throw RenderError when the program or parameter does not exist.
    void setProgram(int program);
    void setParameter(int index, float value);

    // What audioMasterGetTime answers from now on (flags 0 = no transport).
    // A real-time host sets it on its audio thread before each process().
    void setTimeInfo(const vst2::VstTimeInfo& info) { timeInfo_ = info; }

    // Real time: audio calls report the real-time process level instead of
    // the offline one. Set before the first audio call.
    void setRealtime(bool realtime) { realtime_ = realtime; }
    // Whether audioMasterAutomate changes are kept for automatedChanges() (on
    // by default). A host that plays for hours turns it off: the list would
    // grow without end, and a plug-in may report changes from its audio thread.
    void setRecordsAutomation(bool records) { recordsAutomation_ = records; }

    // One audio call: the block's events through effProcessEvents (when there
    // are any), then processReplacing (or the accumulating entry into cleared
    // buffers) for `frames` <= block size frames. Allocates nothing.
    void process(const vst2::VstEvents& events, int32_t frames);

    // Output channel `channel` of the last audio call, block-size frames long.
    const float* output(int32_t channel) const { return outputs_[channel].data(); }
    int32_t outputCount() const { return static_cast<int32_t>(outputs_.size()); }
    const vst2::AEffect& effect() const { return *effect_; }

    // effMainsChanged(0), effClose, then unloads the module. Safe to repeat.
    void close();

    // The editor's size in pixels (effEditGetRect); nullopt when the plug-in
    // has no editor or gives no usable size.
    std::optional<std::pair<int, int>> editorSize();

    // Any other request to the loaded plug-in (editor requests, texts).
    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f);
    // The parameter's value as the plug-in reports it (getParameter).
    float parameter(int index);

    // Parameter changes the plug-in reported with audioMasterAutomate, oldest
    // first (what a host records as automation).
    struct AutomatedChange {
        int index = 0;
        float value = 0.0f;
    };
    const std::vector<AutomatedChange>& automatedChanges() const { return automated_; }
    void clearAutomatedChanges() { automated_.clear(); }

  private:
    static intptr_t hostCallback(vst2::AEffect* effect, int32_t opcode, int32_t index,
                                 intptr_t value, void* ptr, float opt);
    intptr_t answer(int32_t opcode, int32_t index, void* ptr, float opt);
    static intptr_t canDo(const char* feature);

    void* openLibrary(const std::filesystem::path& path);
    vst2::AEffect* createEffect(void* library, const std::string& name);
    void checkEffect(const vst2::AEffect& effect, const std::string& name) const;
    void allocateBuffers();
    void unload();

    // The host whose plug-in is loaded: requests made while the entry runs come
    // before the host could be found through the effect record.
    std::vector<AutomatedChange> automated_;
    static PluginHost* active_;

    double sampleRate_;
    int32_t blockSize_;
    void* library_ = nullptr;
    vst2::AEffect* effect_ = nullptr;
    bool resumed_ = false;
    bool realtime_ = false;
    bool recordsAutomation_ = true;
    // Whether this thread is inside process(): the plug-in asks for the
    // process level from its audio call and from other threads alike.
    static thread_local bool processing_;
    vst2::VstTimeInfo timeInfo_{};
    std::vector<std::vector<float>> inputs_;
    std::vector<std::vector<float>> outputs_;
    std::vector<float*> inputPointers_;
    std::vector<float*> outputPointers_;
};

}  // namespace orlo::render
