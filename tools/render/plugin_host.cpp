/*
 * Hosts one VST 2 plug-in module. load opens the library, finds its entry point, creates and
 * checks the effect record, sizes the audio buffers and sends the open sequence; close reverses
 * these steps. The plug-in's requests arrive through the static hostCallback, which reaches the
 * host through the static active_ pointer, so only one host at a time can have a plug-in loaded.
 * process is the audio call. It marks the calling thread through the thread_local processing_
 * flag, so process-level queries can tell audio calls apart from calls made on other threads.
 */
#include "tools/render/plugin_host.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "tools/render/render_error.h"

namespace orlo::render {

namespace {

// Answers to audioMasterGetCurrentProcessLevel.
constexpr intptr_t kProcessLevelUser = 1;      // outside audio calls
constexpr intptr_t kProcessLevelRealtime = 2;  // audio calls of a real-time host
constexpr intptr_t kProcessLevelOffline = 4;   // rendering, not in real time

// Every load failure goes through here, so each message names the plug-in file first.
[[noreturn]] void fail(const std::string& name, const std::string& reason) {
    throw RenderError("plug-in '" + name + "' " + reason);
}

// dlerror texts can span several lines, but RenderError reasons are kept to one line.
std::string oneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

}  // namespace

PluginHost* PluginHost::active_ = nullptr;
thread_local bool PluginHost::processing_ = false;

PluginHost::PluginHost(double sampleRate, int32_t blockSize)
    : sampleRate_(sampleRate), blockSize_(blockSize) {
    // Until setTimeInfo replaces the whole record, audioMasterGetTime answers with a record that
    // holds only the sample rate.
    timeInfo_.sampleRate = sampleRate;
}

PluginHost::~PluginHost() {
    close();
}

void PluginHost::load(const std::filesystem::path& path) {
    // active_ is checked as well as library_, because hostCallback can serve only one host at a
    // time.
    if (library_ != nullptr || (active_ != nullptr && active_ != this)) {
        throw std::logic_error("a plug-in is already loaded");
    }
    void* library = openLibrary(path);
    // This is set before the entry runs, because the plug-in may call the host while its effect is
    // still being created, and hostCallback can only find the host through active_.
    active_ = this;
    try {
        vst2::AEffect* effect = createEffect(library, path.string());
        checkEffect(*effect, path.string());
        // library_ and effect_ are assigned only after every check passes, so close() never sends
        // a call to an effect that was rejected.
        library_ = library;
        effect_ = effect;
    } catch (...) {
        active_ = nullptr;
        // checkEffect has already sent effClose to a rejected effect that has a dispatcher, so the
        // module can be released here.
        dlclose(library);
        throw;
    }
    // The buffers are sized from the effect's input and output counts, so they must be set up
    // after the checks and before the first call that may process audio.
    allocateBuffers();
    dispatch(vst2::effOpen);
    dispatch(vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate_));
    dispatch(vst2::effSetBlockSize, 0, blockSize_);
    dispatch(vst2::effMainsChanged, 0, 1);
    // This makes close() send effMainsChanged(0) before effClose.
    resumed_ = true;
}

void* PluginHost::openLibrary(const std::filesystem::path& path) {
    const std::string name = path.string();
    std::error_code error;
    // The error_code overloads keep filesystem failures out of exceptions. A status that cannot be
    // read counts as "not found".
    if (!std::filesystem::exists(path, error)) {
        fail(name, "not found");
    }
    if (std::filesystem::is_directory(path, error)) {
        fail(name, "is a folder");
    }
    // An absolute path, so the loader never searches its library folders.
    const std::string absolute = std::filesystem::absolute(path, error).string();
    // RTLD_NOW resolves every symbol now, so a module with missing symbols fails here rather than
    // partway through a render. RTLD_LOCAL keeps its symbols from resolving other modules.
    void* library = dlopen(absolute.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        throw RenderError("cannot load plug-in '" + name +
                          "': " + oneLine(reason ? reason : "unknown reason"));
    }
    return library;
}

vst2::AEffect* PluginHost::createEffect(void* library, const std::string& name) {
    void* entry = dlsym(library, vst2::kEntryName);
    if (entry == nullptr) {
        // Modules without the current entry point are tried through the legacy name.
        entry = dlsym(library, vst2::kLegacyEntryName);
    }
    if (entry == nullptr) {
        fail(name, "has no VSTPluginMain or main entry");
    }
    vst2::EntryProc createEffect = nullptr;
    // C++ does not allow a direct cast between an object pointer and a function pointer, so the
    // bits are copied instead.
    std::memcpy(&createEffect, &entry, sizeof entry);
    vst2::AEffect* effect = createEffect(&PluginHost::hostCallback);
    if (effect == nullptr) {
        fail(name, "gave no effect (its entry answered null)");
    }
    if (effect->magic != vst2::kEffectMagic) {
        fail(name, "is not a VST 2 plug-in (its effect record has no 'VstP' magic)");
    }
    return effect;
}

void PluginHost::checkEffect(const vst2::AEffect& effect, const std::string& name) const {
    std::string fault;
    // With no dispatcher there is no way to send effClose, so this case fails at once.
    if (effect.dispatcher == nullptr) {
        fail(name, "has no dispatcher");
    }
    // Only the first fault found is reported. For example, a plug-in with one output and no audio
    // entry is rejected for the missing entry.
    if (effect.processReplacing == nullptr && effect.process == nullptr) {
        fault = "has no audio entry";
    } else if (effect.numOutputs < 2 || effect.numOutputs > kMaxChannels) {
        fault = "has " + std::to_string(effect.numOutputs) + " outputs; 2 to 64 are supported";
    } else if (effect.numInputs < 0 || effect.numInputs > kMaxChannels) {
        fault = "has " + std::to_string(effect.numInputs) + " inputs; 0 to 64 are supported";
    }
    if (!fault.empty()) {
        auto* opened = const_cast<vst2::AEffect*>(&effect);
        // The effect was created, so it is closed before load's catch unloads the module that owns
        // its code.
        opened->dispatcher(opened, vst2::effClose, 0, 0, nullptr, 0.0f);
        fail(name, fault);
    }
}

void PluginHost::allocateBuffers() {
    const auto frames = static_cast<size_t>(blockSize_);
    // The input channels stay zero and are never written, so a plug-in with inputs always reads
    // silence.
    inputs_.assign(static_cast<size_t>(effect_->numInputs), std::vector<float>(frames, 0.0f));
    outputs_.assign(static_cast<size_t>(effect_->numOutputs), std::vector<float>(frames, 0.0f));
    inputPointers_.clear();
    outputPointers_.clear();
    for (auto& channel : inputs_) {
        // These pointers stay valid because the channel vectors are not resized again until the
        // next load, which is why process() allocates nothing.
        inputPointers_.push_back(channel.data());
    }
    for (auto& channel : outputs_) {
        outputPointers_.push_back(channel.data());
    }
}

void PluginHost::setStateChunk(const std::vector<std::uint8_t>& chunk) {
    if (!(effect_->flags & vst2::effFlagsProgramChunks)) {
        throw RenderError("the plug-in does not take a state chunk");
    }
    // The copy is handed to the plug-in, so the caller's vector is never written through the
    // pointer.
    std::vector<std::uint8_t> copy = chunk;  // the plug-in may not write into ours
    if (copy.empty() ||
        dispatch(vst2::effSetChunk, 0, static_cast<intptr_t>(copy.size()), copy.data()) == 0) {
        throw RenderError("the plug-in refused the state");
    }
}

std::vector<std::uint8_t> PluginHost::stateChunk() {
    if (!(effect_->flags & vst2::effFlagsProgramChunks)) return {};
    void* data = nullptr;
    const intptr_t size = dispatch(vst2::effGetChunk, 0, 0, &data);
    if (size <= 0 || data == nullptr) return {};
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // The bytes are copied out at once, because the memory belongs to the plug-in.
    return {bytes, bytes + size};
}

void PluginHost::setProgram(int program) {
    // Valid programs run from 0 to numPrograms - 1. For example, with 128 programs, 128 is
    // rejected.
    if (program < 0 || program >= effect_->numPrograms) {
        throw RenderError("--program " + std::to_string(program) + ": the plug-in has " +
                          std::to_string(effect_->numPrograms) + " programs");
    }
    dispatch(vst2::effSetProgram, 0, program);
}

void PluginHost::setParameter(int index, float value) {
    if (index < 0 || index >= effect_->numParams) {
        throw RenderError("--set " + std::to_string(index) + ": the plug-in has " +
                          std::to_string(effect_->numParams) + " parameters");
    }
    effect_->setParameter(effect_, index, value);
}

void PluginHost::process(const vst2::VstEvents& events, int32_t frames) {
    if (frames < 0 || frames > blockSize_) {
        throw std::logic_error("audio call longer than the block size");
    }
    // This applies to this thread only: process-level queries from other threads still answer with
    // the user level.
    processing_ = true;
    if (events.numEvents > 0) {
        dispatch(vst2::effProcessEvents, 0, 0, const_cast<vst2::VstEvents*>(&events));
    }
    for (auto& channel : outputs_) {
        // Only the first `frames` samples are cleared. The accumulating process entry adds to what
        // is already there, so a stale block would otherwise leak into the output.
        std::fill_n(channel.begin(), frames, 0.0f);
    }
    if (effect_->processReplacing != nullptr) {
        effect_->processReplacing(effect_, inputPointers_.data(), outputPointers_.data(), frames);
    } else {
        effect_->process(effect_, inputPointers_.data(), outputPointers_.data(), frames);
    }
    processing_ = false;
}

void PluginHost::close() {
    if (effect_ != nullptr) {
        if (resumed_) {
            // A plug-in that was resumed is suspended before it is closed.
            dispatch(vst2::effMainsChanged, 0, 0);
            resumed_ = false;
        }
        dispatch(vst2::effClose);  // the plug-in deletes its effect here
        // Clearing effect_ makes a second close() skip the dispatch and only unload.
        effect_ = nullptr;
    }
    unload();
}

void PluginHost::unload() {
    if (library_ != nullptr) {
        dlclose(library_);
        library_ = nullptr;
    }
    // Another host's registration is never cleared.
    if (active_ == this) {
        active_ = nullptr;
    }
}

intptr_t PluginHost::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

std::optional<std::pair<int, int>> PluginHost::editorSize() {
    if (!(effect_->flags & vst2::effFlagsHasEditor)) return std::nullopt;
    vst2::ERect* rect = nullptr;
    if (dispatch(vst2::effEditGetRect, 0, 0, &rect) == 0 || rect == nullptr ||
        rect->right <= rect->left || rect->bottom <= rect->top) {
        return std::nullopt;
    }
    // For example, left 0, right 800, top 0 and bottom 600 gives (800, 600).
    return std::pair<int, int>(rect->right - rect->left, rect->bottom - rect->top);
}

float PluginHost::parameter(int index) {
    return effect_->getParameter(effect_, index);
}

// The effect argument is ignored: every request goes to active_. With no plug-in loaded, the host
// only answers the version query.
intptr_t PluginHost::hostCallback(vst2::AEffect*, int32_t opcode, int32_t index, intptr_t,
                                  void* ptr, float opt) {
    if (active_ == nullptr) {
        return opcode == vst2::audioMasterVersion ? kHostVersion : 0;
    }
    return active_->answer(opcode, index, ptr, opt);
}

intptr_t PluginHost::answer(int32_t opcode, int32_t index, void* ptr, float opt) {
    switch (opcode) {
        case vst2::audioMasterAutomate:
            // With recording off, changes are dropped, so the list stops growing.
            if (recordsAutomation_) automated_.push_back({index, opt});
            return 0;
        case vst2::audioMasterVersion:
            return kHostVersion;
        case vst2::audioMasterWantMidi:
            return 1;
        case vst2::audioMasterGetTime:
            // The record's address is valid for as long as this host lives. setTimeInfo changes
            // what it holds.
            return reinterpret_cast<intptr_t>(&timeInfo_);
        case vst2::audioMasterTempoAt:
            // Tempo of the block being rendered, in BPM x 10000.
            return timeInfo_.tempo > 0.0 ? std::llround(timeInfo_.tempo * 10000.0) : 0;
        case vst2::audioMasterGetSampleRate:
            // For example, 44100.0 gives 44100.
            return std::lround(sampleRate_);
        case vst2::audioMasterGetBlockSize:
            return blockSize_;
        case vst2::audioMasterGetCurrentProcessLevel:
            if (!processing_) return kProcessLevelUser;
            return realtime_ ? kProcessLevelRealtime : kProcessLevelOffline;
        case vst2::audioMasterCanDo:
            return canDo(static_cast<const char*>(ptr));
        default:
            return 0;
    }
}

// 1: the host does it, -1: it does not, 0: unknown request.
intptr_t PluginHost::canDo(const char* feature) {
    // A null feature name counts as an unknown request.
    if (feature == nullptr) {
        return 0;
    }
    static const char* const kYes[] = {"sendVstEvents", "sendVstMidiEvent", "sendVstTimeInfo"};
    static const char* const kNo[] = {"receiveVstEvents",
                                      "receiveVstMidiEvent",
                                      "reportConnectionChanges",
                                      "acceptIOChanges",
                                      "sizeWindow",
                                      "offline",
                                      "openFileSelector",
                                      "closeFileSelector",
                                      "startStopProcess",
                                      "shellCategory",
                                      "sendVstMidiEventFlagIsRealtime",
                                      "editFile",
                                      "supplyIdle"};
    for (const char* name : kYes) {
        if (std::strcmp(feature, name) == 0) {
            return 1;
        }
    }
    for (const char* name : kNo) {
        if (std::strcmp(feature, name) == 0) {
            return -1;
        }
    }
    // Names on neither list are unknown requests.
    return 0;
}

}  // namespace orlo::render
