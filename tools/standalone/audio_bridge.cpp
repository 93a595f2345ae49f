/*
 * Drives a plugin host from an audio callback. Each render call gathers the MIDI that arrived
 * since the previous call from every inbox, placed within the call's frames. It then runs the
 * plugin in pieces of at most blockSize frames, giving each piece its slice of the events and a
 * transport block, and copies the plugin's outputs into the caller's channels. A counter
 * accumulates the frames rendered.
 */
#include "tools/standalone/audio_bridge.h"

#include <algorithm>
#include <cstring>

namespace orlo::standalone {

AudioBridge::AudioBridge(render::PluginHost& plugin, HostTransport& transport,
                         std::vector<MidiInbox*> inboxes, double sampleRate, std::int32_t blockSize)
    : plugin_(plugin),
      transport_(transport),
      inboxes_(std::move(inboxes)),
      sampleRate_(sampleRate),
      blockSize_(std::max(blockSize, 1)) {}

void AudioBridge::render(float* const* outputs, int channels, std::int32_t frames) {
    const std::int64_t now = monotonicNanoseconds();
    callEvents_.clear();
    for (MidiInbox* inbox : inboxes_) {
        // The collection window runs from the previous call's time to now; storing now afterwards
        // makes the next window start where this one ends.
        inbox->collect(previousCallNs_, now, frames, sampleRate_, callEvents_);
    }
    previousCallNs_ = now;

    const int pluginOutputs = plugin_.outputCount();
    for (std::int32_t start = 0; start < frames; start += blockSize_) {
        const std::int32_t length = std::min(blockSize_, frames - start);
        const vst2::VstEvents* events = &callEvents_.events();
        // When the whole call fits in one piece, the gathered events pass straight through;
        // otherwise each piece gets its slice, e.g. 512 frames at block size 256 makes pieces
        // 0..255 and 256..511.
        if (length < frames) {
            callEvents_.sliceInto(start, length, pieceEvents_);
            events = &pieceEvents_.events();
        }
        // beginBlock and endBlock bracket each piece so the transport advances by exactly length
        // frames.
        plugin_.setTimeInfo(transport_.beginBlock());
        plugin_.process(*events, length);
        transport_.endBlock(length);
        for (int c = 0; c < channels; ++c) {
            float* out = outputs[c] + start;
            // Channels beyond the plugin's outputs are zeroed; plugin outputs beyond `channels`
            // are left out.
            if (c < pluginOutputs) {
                std::memcpy(out, plugin_.output(c),
                            sizeof(float) * static_cast<std::size_t>(length));
            } else {
                std::fill_n(out, length, 0.0f);
            }
        }
    }
    // Relaxed ordering suffices for a plain running count.
    frames_.fetch_add(static_cast<std::uint64_t>(frames), std::memory_order_relaxed);
}

}  // namespace orlo::standalone
