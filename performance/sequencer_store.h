// SequencerStore: the parts' arpeggiators, pattern players and step sequencers,
// run once per sub-block against the host's tempo and transport.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace orlo {

struct SongTable;

class SequencerStore {
  public:
    static constexpr double kDefaultTempo = 120.0;
    static constexpr int kParts = 16;

    // How a part plays from the sequencer (list 303); anything but None keeps
    // the part's incoming notes in its held-key state only.
    enum class Mode : int {
        None = 0,
        Arpeggio = 1,
        ArpeggioHold = 2,
        PatternSelect = 4,
        Record = 6
    };

    // [any thread] Sequencer mode of part 0..15 (None outside).
    void setMode(int part, Mode mode) {
        if (part >= 0 && part < kParts) modes_[part].store(mode, std::memory_order_relaxed);
    }
    Mode mode(int part) const {
        return part >= 0 && part < kParts ? modes_[part].load(std::memory_order_relaxed)
                                          : Mode::None;
    }

    void setSongTable(SongTable* song) { song_ = song; }

    // [audio thread] Tempo in beats per minute from the host or MIDI clock.
    void setTempo(double beatsPerMinute) {
        tempo_.store(beatsPerMinute, std::memory_order_relaxed);
    }
    double tempo() const { return tempo_.load(std::memory_order_relaxed); }

    // [audio thread] Transport: start playing from the beginning, stop.
    void start();
    void stop();
    // Plays on from where it stopped.
    void continuePlaying() { running_.store(true, std::memory_order_relaxed); }
    bool running() const { return running_.load(std::memory_order_relaxed); }
    // Number of starts since construction (the transport follow shows in it).
    int64_t startCount() const { return startCount_.load(std::memory_order_relaxed); }

    // [audio thread] Advances the players by one sub-block.
    void blockStep() {}

  private:
    SongTable* song_ = nullptr;
    std::array<std::atomic<Mode>, kParts> modes_{};
    std::atomic<double> tempo_{kDefaultTempo};
    std::atomic<bool> running_{false};
    std::atomic<int64_t> startCount_{0};
};

}  // namespace orlo
