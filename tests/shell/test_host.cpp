/*
 * Wraps a plug-in's effect record for tests. The constructor calls the entry point with the static
 * callback. That callback sends each host request to the owning TestHost through effect->user, or
 * during construction through a thread-local pointer, because the record does not exist yet.
 * answer logs every opcode and returns the settable public fields. process builds guarded output
 * buffers filled with kUntouched, which guardsIntact and allFramesWritten then inspect. close
 * dispatches effClose once and forgets the record, so the destructor's close does nothing after an
 * explicit one.
 */
#include "test_host.h"

#include <algorithm>

#include "shell/plugin_factory.h"

namespace orlo::test {
namespace {
// The host being constructed: a plug-in's first requests come before the host
// knows the plug-in's record.
thread_local TestHost* constructing = nullptr;
}  // namespace

TestHost::TestHost(vst2::EntryProc entry, intptr_t versionAnswer) : versionAnswer_(versionAnswer) {
    // Set before the entry call so that requests made inside the entry point still reach this host
    // through callback.
    constructing = this;
    // A null entry falls back to createSynthPlugin.
    effect_ = (entry ? entry : createSynthPlugin)(callback);
    constructing = nullptr;
    // From here on callback finds the host through the record; if the entry returned no record,
    // nothing is stored.
    if (effect_) effect_->user = this;
}

TestHost::~TestHost() {
    close();
}

intptr_t TestHost::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

intptr_t TestHost::close() {
    if (!effect_) return 0;
    const intptr_t answer = dispatch(vst2::effClose);
    // Clearing the record makes a second close, such as the destructor's after an explicit close,
    // return 0 without dispatching.
    effect_ = nullptr;
    return answer;
}

void TestHost::process(int frames) {
    // For example, frames = 128 gives 16 channels of 256 floats each, with 64 guard floats on
    // either side of the 128 the plug-in may write.
    outputs_.assign(kOutputs, std::vector<float>(frames + 2 * kGuardFrames, kUntouched));
    pointers_.clear();
    for (auto& channel : outputs_) pointers_.push_back(channel.data() + kGuardFrames);
    // No input buffers are passed; each output pointer starts just past the front guard.
    effect_->processReplacing(effect_, nullptr, pointers_.data(), frames);
}

bool TestHost::guardsIntact() const {
    for (const auto& channel : outputs_) {
        const auto untouched = [](float v) { return v == kUntouched; };
        // Checks the front guard and then the back guard; any changed value means the plug-in
        // wrote outside its frames.
        if (!std::all_of(channel.begin(), channel.begin() + kGuardFrames, untouched)) return false;
        if (!std::all_of(channel.end() - kGuardFrames, channel.end(), untouched)) return false;
    }
    return true;
}

bool TestHost::allFramesWritten(int frames) const {
    for (const auto& channel : outputs_) {
        const auto first = channel.begin() + kGuardFrames;
        // A written sample that happens to equal kUntouched also counts as unwritten here.
        if (std::find(first, first + frames, kUntouched) != first + frames) return false;
    }
    return true;
}

intptr_t TestHost::callback(vst2::AEffect* effect, int32_t opcode, int32_t, intptr_t value, void*,
                            float) {
    // Before the constructor stores user, the record is null or has no user, so the thread-local
    // host answers instead.
    TestHost* host = effect && effect->user ? static_cast<TestHost*>(effect->user) : constructing;
    return host ? host->answer(opcode, value) : 0;
}

intptr_t TestHost::answer(int32_t opcode, intptr_t value) {
    requests.push_back(opcode);
    switch (opcode) {
        case vst2::audioMasterVersion:
            return versionAnswer_;
        case vst2::audioMasterWantMidi:
            lastWantMidiValue = value;
            return 1;
        case vst2::audioMasterTempoAt:
            // The hook runs before the answer returns, so a test can re-enter the plug-in from
            // inside its tempo request.
            if (duringAudioCall) duringAudioCall();
            return tempoAnswer;
        case vst2::audioMasterGetCurrentProcessLevel:
            return processLevel;
        case vst2::audioMasterGetTime:
            // Returns the address of the member time, which stays valid while the host lives;
            // tests may change it between calls.
            return provideTime ? reinterpret_cast<intptr_t>(&time) : 0;
        default:
            return 0;
    }
}

}  // namespace orlo::test
