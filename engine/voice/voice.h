// Voice: one of the engine's 64 voice slots: the part that owns it, its
// control record, its audio state, its wave-delay line and its sound sources
// (oscillators and noise). All of it is fixed-size and lives inside the engine.
#pragma once

#include <array>
#include <cstdint>

#include "engine/voice/voice_control.h"
#include "engine/voice/voice_sources.h"
#include "engine/voice/voice_state.h"

namespace orlo {

struct Voice {
    static constexpr int kUnassigned = -1;
    static constexpr int kWaveDelayLength = 2048;  // samples, used as a ring

    int owner = kUnassigned;  // part 0..15, or kUnassigned
    VoiceControl control;
    VoiceState state;
    alignas(16) std::array<float, kWaveDelayLength> waveDelayLine{};
    // Oscillators, sub-oscillator, spectrum oscillator, white and pink noise.
    VoiceSources sources;

    bool holds(int part, int key) const {
        return owner == part && control.gate && control.key == key;
    }
    bool freeIn(int part) const { return owner == part && !control.gate; }

    // A silent voice sounds again (a note starts it, its level envelope left
    // its rest, or it moved to another part): its processors' memories, its
    // bus cells and its wave-delay line start from 0, whether or not it was
    // rendered while silent (that is what lets a silent voice sleep). Its
    // sources, ramps and control record carry on.
    void wake() {
        if (!control.silent) return;
        control.silent = false;
        state.clearMemories();
        state.bus = VoiceBus{};
        state.waveDelay.ClearMemory();
        waveDelayLine.fill(0.0f);
    }
};

}  // namespace orlo
