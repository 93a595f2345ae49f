#include "engine/synth_engine.h"

#include <algorithm>

namespace orlo {

SynthEngine::SynthEngine() = default;

void SynthEngine::controlBlock() {
    blockCounter_.store(blockCounter_.load(std::memory_order_relaxed) + 1,
                        std::memory_order_relaxed);
}

void SynthEngine::renderBlock(float* out) {
    // No voice sources exist yet: every channel of the block is silent.
    std::fill(out, out + kBlockSamples, 0.0f);
}

}  // namespace orlo
