// HostTransport: the standalone host's tempo and transport. The user-interface
// thread asks for play, stop, a return to the start and a tempo; the audio
// thread takes those requests at the start of each block and answers the
// plug-in's time request from them: sample position, position in quarter
// notes, the bar it is in (4/4), tempo and the playing and transport-changed
// flags. Cross-thread words are atomics; the audio side neither allocates nor
// locks.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/vst2/aeffect.h"

namespace orlo::standalone {

class HostTransport {
  public:
    static constexpr double kMinTempo = 20.0;  // beats per minute
    static constexpr double kMaxTempo = 300.0;
    static constexpr int kBeatsPerBar = 4;

    HostTransport(double sampleRate, double tempo);

    // [ui thread] Requests, taken at the next audio block.
    void setPlaying(bool playing) { playRequest_.store(playing, std::memory_order_relaxed); }
    void togglePlaying() { setPlaying(!playRequest_.load(std::memory_order_relaxed)); }
    void returnToStart() { rewindRequest_.store(true, std::memory_order_relaxed); }
    // Limited to kMinTempo..kMaxTempo.
    void setTempo(double bpm);

    // [any thread] What the transport does now.
    double tempo() const { return tempo_.load(std::memory_order_relaxed); }
    bool playRequested() const { return playRequest_.load(std::memory_order_relaxed); }
    bool playing() const { return shownPlaying_.load(std::memory_order_relaxed); }
    // Position in quarter notes at the start of the last block.
    double position() const { return shownPosition_.load(std::memory_order_relaxed); }

    // [audio thread] Takes the requests and answers the time information for
    // a block that starts now; call endBlock with its length after it.
    const vst2::VstTimeInfo& beginBlock();
    // [audio thread] Moves the position on by `frames` while playing.
    void endBlock(std::int32_t frames);

  private:
    double sampleRate_;
    std::atomic<double> tempo_;
    std::atomic<bool> playRequest_{false};
    std::atomic<bool> rewindRequest_{false};
    std::atomic<bool> shownPlaying_{false};
    std::atomic<double> shownPosition_{0.0};

    // Audio thread only.
    bool playing_ = false;
    double samplePosition_ = 0.0;
    double quarterPosition_ = 0.0;
    vst2::VstTimeInfo info_{};
};

}  // namespace orlo::standalone
