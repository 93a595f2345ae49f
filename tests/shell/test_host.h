// A small host for tests: it drives a plug-in only through its effect record
// (dispatcher, audio entries, parameter entries), answers the host callback
// with settable tempo and time information, and checks that the plug-in never
// writes outside the buffers it is given.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/vst2/aeffect.h"

namespace orlo::test {

class TestHost {
  public:
    static constexpr int kOutputs = 16;
    static constexpr int kGuardFrames = 64;
    static constexpr float kUntouched = -12345.0f;

    // entry: the plug-in's entry point (default: the linked plug-in factory).
    explicit TestHost(vst2::EntryProc entry = nullptr, intptr_t versionAnswer = 2400);
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    vst2::AEffect* effect() const { return effect_; }
    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f);
    // Closes the plug-in (effClose); answers the dispatcher's answer.
    intptr_t close();

    // Calls the replacing audio entry with `frames` frames into fresh buffers
    // that are pre-filled with kUntouched and guarded on both sides.
    void process(int frames);
    float sample(int channel, int frame) const { return outputs_[channel][kGuardFrames + frame]; }
    bool guardsIntact() const;
    bool allFramesWritten(int frames) const;

    // ---- What the host answers ----
    intptr_t tempoAnswer = 0;  // tempo x 10000, <= 0 for unknown
    intptr_t processLevel = 0;
    bool provideTime = false;
    vst2::VstTimeInfo time{};
    // Called from inside the plug-in's tempo request (to re-enter the plug-in).
    std::function<void()> duringAudioCall;
    std::vector<int32_t> requests;  // host opcodes received, in order
    intptr_t lastWantMidiValue = 0;

  private:
    static intptr_t callback(vst2::AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                             void* ptr, float opt);
    intptr_t answer(int32_t opcode, intptr_t value);

    vst2::AEffect* effect_ = nullptr;
    intptr_t versionAnswer_;
    std::vector<std::vector<float>> outputs_;
    std::vector<float*> pointers_;
};

}  // namespace orlo::test
