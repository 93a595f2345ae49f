// AudioDriver: serves the host's audio calls, of any length, from whole engine
// sub-blocks of kBlockSize frames. Frames rendered beyond a call are carried
// into the next one; calls longer than the render buffer are served in pieces
// that fit it; a call that overlaps one still in progress returns at once with
// its outputs untouched; a real-time render that cannot keep up is silenced
// (the CPU-load meter decides), an offline one never is.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "engine/dsp/engine_config.h"
#include "shell/cpu_load_meter.h"

namespace orlo {

class AudioDriver {
  public:
    static constexpr int kOutputs = 16;
    static constexpr int kBlockFrames = static_cast<int>(kBlockSize);
    static constexpr int kRenderFrames = 32768;  // longest piece rendered at once

    // What the plug-in does for one call and for each of its sub-blocks.
    class Client {
      public:
        virtual ~Client() = default;
        // [audio thread] Once per host call, before its first sub-block.
        virtual void beginAudioCall(int frames) = 0;
        // [audio thread] Renders one sub-block into out: kBlockFrames frames
        // of kOutputs interleaved channels.
        virtual void renderSubBlock(float* out) = 0;
    };

    explicit AudioDriver(Client& client) : client_(client) {}
    AudioDriver(const AudioDriver&) = delete;
    AudioDriver& operator=(const AudioDriver&) = delete;

    // [audio thread] Fills frames frames of every output (null outputs are
    // skipped). Answers false, touching nothing, when another call is still
    // in progress.
    bool serve(float** outputs, int frames, bool offline);

    // [any thread] Frames rendered ahead and kept for the next call (0..31).
    int carryCount() const { return carryCount_.load(std::memory_order_relaxed); }
    // [audio thread] Whether the call being served renders offline.
    bool offline() const { return offline_; }
    CpuLoadMeter& cpuLoadMeter() { return cpuMeter_; }

  private:
    int servePiece(float** outputs, int offset, int frames);
    void render(int frames);
    static void copyFrames(const float* source, int frames, float** outputs, int offset);

    Client& client_;
    std::atomic<bool> inRender_{false};
    bool offline_ = false;
    std::atomic<int> carryCount_{0};
    alignas(64) std::array<float, kRenderFrames * kOutputs> renderBuffer_{};
    alignas(64) std::array<float, kBlockFrames * kOutputs> carryBuffer_{};
    CpuLoadMeter cpuMeter_;
};

}  // namespace orlo
