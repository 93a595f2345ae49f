// VoiceState: the audio-rate record of one voice: its bus cells, the
// per-sample ramps and the memories of its modules. The oscillator, filter and
// wave-delay units keep their state here as they join the voice.
#pragma once

#include "engine/value_ramp.h"
#include "engine/voice_bus.h"

namespace orlo {

struct AmplifierState {
    ValueRamp crossfade;  // 0 = input A only, 1 = input B only
    ValueRamp overdrive;  // gain in front of the soft clip
    ValueRamp volume;
    ValueRamp pan;          // left weight; the right channel gets 1 - pan
    float dcMemory = 0.0f;  // DC blocker on input A
};

struct VoiceState {
    VoiceBus bus;
    AmplifierState amplifier;
    float shaperDcMemory = 0.0f;

    void clear() { *this = VoiceState{}; }
    // The memories a voice restart must not carry over: DC blockers now;
    // filter, formant and feedback memories as those modules join.
    void clearMemories() {
        amplifier.dcMemory = 0.0f;
        shaperDcMemory = 0.0f;
    }
};

}  // namespace orlo
