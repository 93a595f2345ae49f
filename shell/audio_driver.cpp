/*
 * Serves each host call in pieces of at most kRenderFrames. Each piece takes the frames carried
 * from the last render first, then freshly rendered whole sub-blocks. The CPU meter times each
 * piece separately, and render silences a piece when the meter reports an overrun.
 */
#include "shell/audio_driver.h"

#include <algorithm>

namespace orlo {

bool AudioDriver::serve(float** outputs, int frames, bool offline) {
    // Rejects a call that overlaps one in progress before any state is touched.
    if (inRender_.exchange(true, std::memory_order_acquire)) return false;
    frames = std::max(frames, 0);
    offline_ = offline;
    cpuMeter_.beginCall();
    client_.beginAudioCall(frames);
    int offset = 0;
    // The loop runs at least once, so a zero-frame call still times an empty piece.
    do {
        if (offset > 0) cpuMeter_.beginCall();
        const int piece = std::min(frames - offset, kRenderFrames);
        cpuMeter_.endCall(servePiece(outputs, offset, piece));
        offset += piece;
    } while (offset < frames);
    inRender_.store(false, std::memory_order_release);
    return true;
}

// Hands out the carried frames first, then renders whole sub-blocks for the
// rest and keeps what lies beyond the piece. Answers the frames rendered.
int AudioDriver::servePiece(float** outputs, int offset, int frames) {
    const int carried = carryCount();
    if (frames < carried) {
        copyFrames(carryBuffer_.data(), frames, outputs, offset);
        std::copy(carryBuffer_.begin() + frames * kOutputs,
                  carryBuffer_.begin() + carried * kOutputs, carryBuffer_.begin());
        carryCount_.store(carried - frames, std::memory_order_relaxed);
        return 0;
    }
    const int fresh = frames - carried;
    const int remainder = fresh % kBlockFrames;
    // Rounds up to whole sub-blocks: with 32-frame blocks, say, 5 carried and 40 asked give fresh
    // 35, kept 29 and rendered 64.
    const int kept = remainder > 0 ? kBlockFrames - remainder : 0;
    const int rendered = fresh + kept;
    render(rendered);
    // The old carry must be copied out before the new tail overwrites carryBuffer_.
    copyFrames(carryBuffer_.data(), carried, outputs, offset);
    copyFrames(renderBuffer_.data(), fresh, outputs, offset + carried);
    std::copy(renderBuffer_.begin() + fresh * kOutputs, renderBuffer_.begin() + rendered * kOutputs,
              carryBuffer_.begin());
    carryCount_.store(kept, std::memory_order_relaxed);
    return rendered;
}

void AudioDriver::render(int frames) {
    const int blocks = frames / kBlockFrames;
    for (int block = 0; block < blocks; ++block) {
        client_.renderSubBlock(renderBuffer_.data() + block * kBlockFrames * kOutputs);
        // Only real-time renders are checked. An overrun zeroes the whole rendered span and skips
        // the remaining sub-blocks.
        if (!offline_ && cpuMeter_.overrunCheck(frames)) {
            std::fill_n(renderBuffer_.begin(), frames * kOutputs, 0.0f);
            return;
        }
    }
}

void AudioDriver::copyFrames(const float* source, int frames, float** outputs, int offset) {
    if (!outputs) return;
    for (int frame = 0; frame < frames; ++frame) {
        for (int channel = 0; channel < kOutputs; ++channel) {
            if (outputs[channel]) outputs[channel][offset + frame] = *source;
            // Advances past null channels too, so the interleaved source stays aligned.
            ++source;
        }
    }
}

}  // namespace orlo
