// VoiceState: the audio-rate record of one voice: its bus cells, the
// per-sample ramps and the memories of its modules. The oscillator, filter and
// wave-delay units keep their state here as they join the voice.
#pragma once

#include "engine/dsp/value_ramp.h"
#include "engine/dsp/voice_bus.h"
#include "engine/processors/formant_filter.h"
#include "engine/processors/multimode_filter.h"
#include "engine/processors/ring_modulator.h"
#include "engine/processors/shaper.h"
#include "engine/processors/voice_mixer.h"
#include "engine/processors/wave_delay.h"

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
    RingModulator ring;
    VoiceMixer mixer;
    WaveDelay waveDelay;  // the line itself is the voice's waveDelayLine
    Shaper shaper;
    MultimodeFilter filter1;
    MultimodeFilter filter2;
    FormantFilter formant;

    void clear() { *this = VoiceState{}; }
    // The memories a voice restart must not carry over: the two DC blockers,
    // the filters' memories and feedback, the formant filter's memories.
    void clearMemories() {
        amplifier.dcMemory = 0.0f;
        shaper.ClearMemory();
        filter1.ClearMemories();
        filter2.ClearMemories();
        formant.ClearMemories();
    }
};

}  // namespace orlo
