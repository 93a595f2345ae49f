// SequencerStore: the parts' arpeggiators, pattern players and step sequencers,
// run once per sub-block against the host's tempo and transport.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>

namespace orlo {

struct SongTable;

// One step of a pattern: what it plays and how long it takes.
struct SequencerStep {
    std::uint8_t note = 48;  // 48 = no transposition
    std::uint8_t chord = 0;  // chord table index
    std::uint8_t velocity = 100;
    std::uint8_t controller = 0;  // step controller for modulation
    std::uint8_t length = 4;      // length index (4 = 1/16)
    std::uint8_t gate = 50;       // percent of the length
    bool skip = false;            // jumped over, takes no time
    bool mute = false;            // takes its time, plays nothing
    std::uint8_t key = 0;         // held-key selector
};

struct SequencerPattern {
    static constexpr int kSteps = 64;

    std::uint8_t startStep = 0;
    std::uint8_t endStep = 15;  // below the start step: plays backwards
    std::uint8_t runningStart = 0;
    std::array<SequencerStep, kSteps> steps{};
};

class SequencerStore {
  public:
    static constexpr double kDefaultTempo = 120.0;
    static constexpr int kParts = 16;
    static constexpr int kPatterns = 512;
    // The sequencer's state as bytes: its section of project files and its
    // part of the plug-in's state chunk.
    static constexpr std::size_t kSectionSize = 2304 + kPatterns * 772;

    SequencerStore();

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

    // ---- Patterns and settings [ui thread] ----
    SequencerPattern& pattern(int number) { return patterns_[number & (kPatterns - 1)]; }
    const SequencerPattern& pattern(int number) const {
        return patterns_[number & (kPatterns - 1)];
    }
    double swing() const { return swing_; }
    void setSwing(double percent) { swing_ = percent; }
    bool loop() const { return loop_; }
    void setLoop(bool on) { loop_ = on; }
    // Both play flags of a part; its steps play only while they are on.
    bool playing(int part) const { return playFlags_[part & 15][0] != 0; }
    void setPlaying(int part, bool on) { playFlags_[part & 15] = {on, on}; }

    // ---- State section [ui thread] ----
    // Writes the section: the working sample rate at the time of saving,
    // tempo, swing, loop flag, the extra setting, the parts' flags and modes
    // and every pattern. Multi-byte integers are big-endian.
    void saveSection(std::span<std::uint8_t, kSectionSize> out, unsigned sampleRate) const;
    // Reads a section written by saveSection. A section whose tempo or swing
    // text does not read as a number, or whose mode or step values lie
    // outside their ranges, changes nothing and answers false.
    bool loadSection(std::span<const std::uint8_t, kSectionSize> in);
    // Whether loadSection would take in.
    static bool validSection(std::span<const std::uint8_t, kSectionSize> in);
    // loadSection for a section already found valid (a caller that checks
    // every part of a project before changing anything).
    void applySection(std::span<const std::uint8_t, kSectionSize> in);

  private:
    SongTable* song_ = nullptr;
    std::array<std::atomic<Mode>, kParts> modes_{};
    std::atomic<double> tempo_{kDefaultTempo};
    std::atomic<bool> running_{false};
    std::atomic<int64_t> startCount_{0};

    double swing_ = 0.0;
    bool loop_ = true;
    std::int8_t extraSetting_ = -1;  // kept with the state for the editor
    std::array<std::uint8_t, 1024> furtherState_{};
    std::array<std::array<std::uint8_t, 2>, kParts> playFlags_{};
    std::array<SequencerPattern, kPatterns> patterns_{};
};

}  // namespace orlo
