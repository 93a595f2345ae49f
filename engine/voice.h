// Voice: one of the engine's 64 voice slots: the part that owns it, its
// control record, its audio state, its wave-delay line and its noise state.
// All of it is fixed-size and lives inside the engine.
#pragma once

#include <array>
#include <cstdint>

#include "engine/voice_control.h"
#include "engine/voice_state.h"

namespace orlo {

struct Voice {
    static constexpr int kUnassigned = -1;
    static constexpr int kWaveDelayLength = 2048;  // samples, used as a ring
    static constexpr int kPinkStages = 6;
    static constexpr std::uint32_t kNoiseSeed = 486723;
    static constexpr std::uint32_t kNoiseSeedStep = 1793354217u;  // per slot, 32-bit wrap

    int owner = kUnassigned;  // part 0..15, or kUnassigned
    VoiceControl control;
    VoiceState state;
    alignas(16) std::array<float, kWaveDelayLength> waveDelayLine{};
    std::uint32_t noiseSeed = kNoiseSeed;
    std::array<float, kPinkStages> pink{};

    bool holds(int part, int key) const {
        return owner == part && control.gate && control.key == key;
    }
    bool freeIn(int part) const { return owner == part && !control.gate; }

    // The seed slot s starts from after a reset.
    static std::uint32_t resetSeed(int slot) {
        return kNoiseSeed + static_cast<std::uint32_t>(slot) * kNoiseSeedStep;
    }
};

}  // namespace orlo
