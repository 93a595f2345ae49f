// EngineConfig: what the engine is told about its world when it is built: the
// working sample rate (whole hertz) and, fixed at compile time, the sub-block
// of kBlockSize frames in which control-rate work, MIDI timing and sequencer
// steps happen.
#pragma once

namespace orlo {

// Frames per engine sub-block.
inline constexpr unsigned kBlockSize = 32;

struct EngineConfig {
    static constexpr unsigned kDefaultSampleRate = 44100;
    static constexpr unsigned kBlockSize = orlo::kBlockSize;

    unsigned sampleRate = kDefaultSampleRate;

    // Milliseconds one sub-block lasts at the sample rate.
    double blockDurationMs() const { return kBlockSize * 1000.0 / sampleRate; }
};

}  // namespace orlo
