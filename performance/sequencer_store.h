// SequencerStore: the parts' arpeggiators, pattern players and step sequencers,
// run once per sub-block against the host's tempo and transport.
#pragma once

#include <atomic>
#include <cstdint>

namespace orlo {

struct SongTable;

class SequencerStore {
public:
    static constexpr double kDefaultTempo = 120.0;

    void setSongTable(SongTable* song) { song_ = song; }

    // [audio thread] Tempo in beats per minute from the host or MIDI clock.
    void setTempo(double beatsPerMinute) { tempo_.store(beatsPerMinute, std::memory_order_relaxed); }
    double tempo() const { return tempo_.load(std::memory_order_relaxed); }

    // [audio thread] Transport: start playing from the beginning, stop.
    void start();
    void stop();
    bool running() const { return running_.load(std::memory_order_relaxed); }
    // Number of starts since construction (the transport follow shows in it).
    int64_t startCount() const { return startCount_.load(std::memory_order_relaxed); }

    // [audio thread] Advances the players by one sub-block.
    void blockStep() {}

private:
    SongTable* song_ = nullptr;
    std::atomic<double> tempo_{kDefaultTempo};
    std::atomic<bool> running_{false};
    std::atomic<int64_t> startCount_{0};
};

}  // namespace orlo
