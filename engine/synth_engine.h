// SynthEngine: sixteen parts sharing 64 voices, rendered in sub-blocks of 32
// frames into sixteen interleaved output channels (eight stereo pairs).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "host/settings_store.h"

namespace orlo {

class SynthEngine {
public:
    static constexpr int kParts = 16;
    static constexpr int kVoices = 64;
    static constexpr int kChannels = 16;  // channel c of a frame goes to the host's output c
    static constexpr int kBlockFrames = static_cast<int>(kBlockSize);
    static constexpr int kBlockSamples = kBlockFrames * kChannels;

    SynthEngine();

    // [audio thread] Per-block control step: advances the block counter.
    void controlBlock();
    // [audio thread] Renders one sub-block: 32 frames x 16 interleaved channels.
    void renderBlock(float* out);

    // [any thread] Sub-blocks processed since construction.
    int64_t blockCounter() const { return blockCounter_.load(std::memory_order_relaxed); }

    // [any thread] Reload flag of a part: while set, the renderer skips the part.
    void setReloading(int part, bool on) { reloading_[part].store(on, std::memory_order_release); }
    bool reloading(int part) const { return reloading_[part].load(std::memory_order_acquire); }

private:
    std::atomic<int64_t> blockCounter_{0};
    std::array<std::atomic<bool>, kParts> reloading_{};
};

}  // namespace orlo
