// AudioBridge: the standalone program's audio call. For each buffer of the
// audio stream it gathers the MIDI that arrived since the last call, answers
// the plug-in's time request from the transport, lets the plug-in render
// (in pieces no longer than its block size) and copies its outputs to the
// stream's channels; outputs the plug-in lacks stay silent. Nothing here
// allocates, locks, logs or opens a file.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "tools/render/plugin_host.h"
#include "tools/standalone/audio_output.h"
#include "tools/standalone/host_transport.h"
#include "tools/standalone/midi_event_list.h"
#include "tools/standalone/midi_inbox.h"

namespace orlo::standalone {

class AudioBridge : public AudioRenderer {
  public:
    // [ui thread] `plugin` must be loaded with a block size of `blockSize`
    // frames; the inboxes are fixed from here on.
    AudioBridge(render::PluginHost& plugin, HostTransport& transport,
                std::vector<MidiInbox*> inboxes, double sampleRate, std::int32_t blockSize);

    // [audio thread]
    void render(float* const* outputs, int channels, std::int32_t frames) override;

    // [any thread] Frames rendered so far.
    std::uint64_t framesRendered() const { return frames_.load(std::memory_order_relaxed); }

  private:
    render::PluginHost& plugin_;
    HostTransport& transport_;
    std::vector<MidiInbox*> inboxes_;
    double sampleRate_;
    std::int32_t blockSize_;
    std::int64_t previousCallNs_ = -1;
    MidiEventList callEvents_;
    MidiEventList pieceEvents_;
    std::atomic<std::uint64_t> frames_{0};
};

}  // namespace orlo::standalone
