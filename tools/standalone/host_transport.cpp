/*
 * Turns the ui thread's play, rewind and tempo requests into the time information given to the
 * plug-in once per block, and advances the position after each block while playing.
 */
#include "tools/standalone/host_transport.h"

#include <algorithm>
#include <cmath>

namespace orlo::standalone {

HostTransport::HostTransport(double sampleRate, double tempo)
    : sampleRate_(sampleRate), tempo_(kMinTempo) {
    setTempo(tempo);
}

void HostTransport::setTempo(double bpm) {
    if (!std::isfinite(bpm)) return;
    tempo_.store(std::clamp(bpm, kMinTempo, kMaxTempo), std::memory_order_relaxed);
}

const vst2::VstTimeInfo& HostTransport::beginBlock() {
    const bool wanted = playRequest_.load(std::memory_order_relaxed);
    // The changed flag is set only on the block where the playing state flips.
    const bool changed = wanted != playing_;
    playing_ = wanted;
    if (rewindRequest_.exchange(false, std::memory_order_relaxed)) {
        samplePosition_ = 0.0;
        quarterPosition_ = 0.0;
    }
    const double tempo = tempo_.load(std::memory_order_relaxed);
    info_.samplePos = samplePosition_;
    info_.sampleRate = sampleRate_;
    info_.ppqPos = quarterPosition_;
    info_.tempo = tempo;
    // Gives the bar start in quarter notes. For example, at position 9.5, floor(9.5 / 4) * 4 = 8.
    info_.barStartPos = std::floor(quarterPosition_ / kBeatsPerBar) * kBeatsPerBar;
    info_.timeSigNumerator = kBeatsPerBar;
    info_.timeSigDenominator = 4;
    info_.flags = vst2::kVstPpqPosValid | vst2::kVstTempoValid | vst2::kVstBarsValid |
                  vst2::kVstTimeSigValid | (playing_ ? vst2::kVstTransportPlaying : 0) |
                  (changed ? vst2::kVstTransportChanged : 0);
    shownPlaying_.store(playing_, std::memory_order_relaxed);
    shownPosition_.store(quarterPosition_, std::memory_order_relaxed);
    return info_;
}

void HostTransport::endBlock(std::int32_t frames) {
    // While stopped the position stays put, so playing resumes where it stopped.
    if (!playing_ || frames <= 0) return;
    samplePosition_ += frames;
    // Uses the tempo given to the plug-in for this block. For example, 512 frames at 120 bpm and
    // 48000 Hz add 512 * 2 / 48000 ≈ 0.0213 quarter notes.
    quarterPosition_ += frames * (info_.tempo / 60.0) / sampleRate_;
}

}  // namespace orlo::standalone
