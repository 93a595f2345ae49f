// SequencerStore: the parts' step sequencers and arpeggiators. It holds 512
// patterns and the song, and once per 32-frame sub-block advances a tick
// clock of 96 ticks per quarter note; at each tick every part steps through
// the pattern its song track names for the current bar and plays the steps
// (its own notes, or held keys in the arpeggio modes) one sub-block later
// through a SequencerOutput. The editor reaches patterns, song and settings
// through the value spaces 10..41 (SequencerValues); the whole state is one
// byte section of project files and of the plug-in's state chunk.
//
// Threads: the audio thread runs blockStep and the transport; every other
// thread (editor, host requests, project loading) works on the patterns and
// the song under the EditGuard, which the audio thread never waits for.
#pragma once

#include <array>
#include <atomic>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/dsp/random_generator.h"
#include "params/param_id.h"
#include "params/value_text.h"
#include "performance/arpeggiator.h"
#include "performance/edit_guard.h"
#include "performance/pattern_commands.h"
#include "performance/sequencer_mode.h"
#include "performance/sequencer_pattern.h"
#include "performance/song_table.h"
#include "performance/tick_clock.h"

namespace orlo {

class KeyboardState;
class SequencerOutput;
class SynthEngine;
class SequencerValues;

class SequencerStore {
  public:
    using Mode = SequencerMode;
    static constexpr double kDefaultTempo = 120.0;
    static constexpr int kParts = kPartCount;
    static constexpr int kPatterns = 512;
    static constexpr int kScheduledStarts = 64;
    static constexpr std::uint32_t kDefaultSeed = 1;
    // The sequencer's state as bytes: its section of project files and its
    // part of the plug-in's state chunk. Sections written before the song
    // block existed end after the patterns; they still load, without a song.
    static constexpr std::size_t kPatternsEnd = 2304 + kPatterns * 772;
    static constexpr std::size_t kSongSize = 4 + SongTable::kTracks * SongTable::kPositions * 4;
    static constexpr std::size_t kSectionSize = kPatternsEnd + kSongSize;
    static constexpr std::size_t kSongLessSectionSize = kPatternsEnd;

    SequencerStore();
    ~SequencerStore();

    // ---- Wiring [ui thread, before audio runs] ----
    // Plays into the engine and reads held keys from keyboard.
    void attach(SynthEngine& engine, KeyboardState* keyboard);
    // Plays into output (tests); null plays nothing.
    void setOutput(SequencerOutput* output) { output_ = output; }
    void setKeyboard(KeyboardState* keyboard) { keyboard_ = keyboard; }
    // The song the store plays and saves; null: its own.
    void setSongTable(SongTable* song);
    void setSampleRate(double rate) { sampleRate_.store(rate, std::memory_order_relaxed); }
    // While following an external MIDI clock, the engine's LFO tick comes
    // from the clock, not from the sequencer's tempo.
    void setExternalClock(bool on) { externalClock_.store(on, std::memory_order_relaxed); }
    void seedRandom(std::uint32_t seed);

    // [any thread] Sequencer mode of part 0..15 (None outside).
    void setMode(int part, Mode mode);
    Mode mode(int part) const {
        return part >= 0 && part < kParts ? modes_[part].load(std::memory_order_relaxed)
                                          : Mode::None;
    }

    // [any thread] Tempo in beats per minute (host, MIDI clock, editor);
    // values outside 1..999 are ignored. Swing in percent, -100..100.
    void setTempo(double beatsPerMinute);
    double tempo() const { return tempo_.load(std::memory_order_relaxed); }
    void setSwing(double percent);
    double swing() const { return swing_.load(std::memory_order_relaxed); }

    // [audio thread] Transport, performed at the next blockStep: start from
    // the song's loop start (continues when paused), stop (a second stop
    // rewinds to tick 0), continue.
    void start() { queueTransport(audioRequests_, Transport::Start); }
    void stop() { queueTransport(audioRequests_, Transport::Stop); }
    void continuePlaying() { queueTransport(audioRequests_, Transport::Continue); }
    // [any thread]
    bool running() const { return running_.load(std::memory_order_relaxed); }
    int64_t startCount() const { return startCount_.load(std::memory_order_relaxed); }
    // Ticks since the start (the last tick counted).
    int64_t tick() const { return tickMirror_.load(std::memory_order_relaxed); }
    // Raised whenever the store changed patterns or the song by itself
    // (record mode, key-selected patterns) or a command ran: the editor's
    // sequencer views compare it with what they drew.
    int viewChanges() const { return viewChanges_.load(std::memory_order_relaxed); }

    // [audio thread] One sub-block: performs the starts scheduled in the
    // previous one, the transport requests, and the tick when it is due.
    void blockStep(int frames = 32);

    // ---- The editor's values, spaces 10..41 [ui thread] ----
    void setValue(int space, int index, float value);
    float value(int space, int index);
    ValueText text(int space, int index);
    // The part whose keys and mode the editor shows.
    void setEditorPart(int part);
    int editorPart() const { return editorPart_.load(std::memory_order_relaxed); }

    // ---- Direct access while no audio runs (construction, tests) ----
    SequencerPattern& pattern(int number) { return patterns_[number & (kPatterns - 1)]; }
    const SequencerPattern& pattern(int number) const {
        return patterns_[number & (kPatterns - 1)];
    }
    SongTable& song() { return *song_; }
    const SongTable& song() const { return *song_; }
    bool loop() const { return loop_; }
    void setLoop(bool on) { loop_ = on; }
    // Both play flags of a part; its steps play only while they are on.
    // Parts outside 0..kParts - 1 are refused: never playing, no pattern.
    bool playing(int part) const { return validPart(part) && playFlags_[part][0] != 0; }
    void setPlaying(int part, bool on) {
        if (validPart(part)) playFlags_[part] = {on, on};
    }
    // The pattern part plays, -1 for none, and its current step.
    int partPattern(int part) const { return validPart(part) ? players_[part].pattern : -1; }
    int partStep(int part) const { return validPart(part) ? players_[part].step : 0; }

    // ---- State section [ui thread] ----
    // Writes the whole section: the sample rate at the time of saving, tempo,
    // swing, loop flag, the extra setting, the further state bytes, the
    // parts' flags and modes, every pattern, then the song. Multi-byte
    // integers are big-endian.
    void saveSection(std::span<std::uint8_t, kSectionSize> out, unsigned sampleRate) const;
    // Reads a section of kSectionSize bytes, or of kSongLessSectionSize bytes
    // (then the song is left empty). A section of another size, whose tempo or
    // swing text does not read as a number, or whose mode or step values lie
    // outside their ranges, changes nothing and answers false.
    bool loadSection(std::span<const std::uint8_t> in);
    // Whether loadSection would take in.
    static bool validSection(std::span<const std::uint8_t> in);
    // loadSection for a section already found valid (a caller that checks
    // every part of a project before changing anything).
    void applySection(std::span<const std::uint8_t> in);

  private:
    friend class SequencerValues;

    static bool validPart(int part) { return part >= 0 && part < kParts; }

    enum class Transport : std::uint8_t { Start, Stop, Continue };
    struct TransportQueue {
        std::array<Transport, 8> requests{};
        int count = 0;
    };

    // Where a part stands in its pattern.
    struct Player {
        int pattern = -1;
        int step = 0;
        int64_t stepStart = 0;     // tick at which the current step began
        bool released = true;      // the current step's notes were released
        bool gateRunning = false;  // key gate (mode 3): a key holds the part running
        bool pendingMute = false;  // mute-part mode: toggle the play flags at the next bar
    };

    struct ScheduledStart {
        bool active = false;
        bool legato = false;
        std::int8_t part = 0;
        std::int8_t ordinal = 0;  // the note's place among the step's notes
        std::uint8_t key = 0;
        std::uint8_t velocity = 0;
    };

    static void queueTransport(TransportQueue& queue, Transport request);
    void takeTransport(TransportQueue& queue);
    void performStart();
    void performStop();
    void performContinue();

    void runTick(int64_t tick);
    bool handleKeyModes(int part, int64_t tick);
    void startBar(int part, int64_t tick);
    void followStep(int part, int64_t tick);
    void restartPattern(int part, int64_t tick);
    void advance(int part);
    void playStep(int part, bool legato);
    int firstPlayableStep(const SequencerPattern& pattern, int from) const;
    int songTranspose(int part) const;
    bool advanceSong(int64_t tick);
    int songPattern(int part) const;

    void schedule(int part, int ordinal, const StepNote& note, bool legato);
    void performScheduledStarts();
    void releasePart(int part);
    void releaseLegatoLeftovers();
    void cancelStarts(int part);  // every part for -1

    int editPatternNumber() const {
        return selection_[0] * 128 + selection_[1] * 16 + selection_[2];
    }
    SequencerPattern& editPattern() { return patterns_[editPatternNumber()]; }

    void saveSongBlock(std::uint8_t* out) const;
    void loadSongBlock(const std::uint8_t* in);

    mutable EditGuard guard_;
    SequencerOutput* output_ = nullptr;
    std::unique_ptr<SequencerOutput> engineOutput_;
    KeyboardState* keyboard_ = nullptr;
    SongTable ownSong_;
    SongTable* song_ = &ownSong_;

    std::array<std::atomic<Mode>, kParts> modes_{};
    std::atomic<double> tempo_{kDefaultTempo};
    std::atomic<double> swing_{0.0};
    std::atomic<double> sampleRate_{44100.0};
    std::atomic<bool> externalClock_{false};
    std::atomic<bool> running_{false};
    std::atomic<int64_t> startCount_{0};
    std::atomic<int64_t> tickMirror_{0};
    std::atomic<int> viewChanges_{0};
    std::atomic<int> editorPart_{0};

    // Audio thread only.
    TickClock clock_;
    TransportQueue audioRequests_;
    bool songPlaying_ = false;
    bool paused_ = false;
    int64_t songTickOffset_ = 0;  // tick of the last song wrap
    std::array<Player, kParts> players_{};
    std::array<ScheduledStart, kScheduledStarts> scheduled_{};
    std::array<std::bitset<128>, kParts> sounding_{};
    std::array<std::bitset<128>, kParts> legatoLeftovers_{};
    StepNotes notes_{};

    // Under the guard.
    TransportQueue editorRequests_;
    bool loop_ = true;
    std::int8_t extraSetting_ = -1;  // kept with the state for the editor
    int furtherSelection_ = 0;
    std::array<int, 3> selection_{};  // bank 0..3, row 0..7, column 0..15 of the edit pattern
    int pendingTranspose_ = 0;        // for the next song write
    std::array<std::uint8_t, 1024> furtherState_{};
    std::array<std::array<std::uint8_t, 2>, kParts> playFlags_{};
    std::array<SequencerPattern, kPatterns> patterns_{};
    PatternCommands commands_;
    RandomGenerator random_{kDefaultSeed};
};

}  // namespace orlo
