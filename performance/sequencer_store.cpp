/*
 * Holds the patterns, the per-part modes and play flags, and the song table, and plays them on the
 * audio thread. blockStep is called once per sub-block: it first starts the notes scheduled in the
 * previous sub-block, then carries out queued transport requests and advances the tick clock. On a
 * due tick it calls runTick, which moves the song at bar starts and steps each part's player
 * through its pattern, scheduling the next notes. Edits from other threads hold guard_, and while
 * one is held blockStep only advances the clock. saveSection writes everything into a fixed-size
 * section, and loadSection validates a whole section before applying any of it.
 */
#include "performance/sequencer_store.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "performance/engine_sequencer_output.h"
#include "performance/factory_patterns.h"
#include "performance/keyboard_state.h"
#include "performance/sequencer_output.h"
#include "performance/sequencer_values.h"

namespace orlo {
namespace {

// Offsets within the state section.
constexpr std::size_t kSampleRateAt = 0;
constexpr std::size_t kTempoAt = 4;
constexpr std::size_t kSwingAt = 12;
constexpr std::size_t kNumberTextSize = 8;  // "%7.3f" and its terminating zero
constexpr std::size_t kLoopAt = 20;
constexpr std::size_t kExtraSettingAt = 21;
constexpr std::size_t kFurtherStateAt = 1024;
constexpr std::size_t kPartsAt = 2048;
constexpr std::size_t kPartRecordSize = 16;
constexpr std::size_t kPatternsAt = 2304;
// 772 = the 4-byte header + 64 steps × 12 bytes. Each step record fills only its first 9 bytes;
// the rest stay zero.
constexpr std::size_t kPatternRecordSize = 772;
constexpr std::size_t kPatternHeaderSize = 4;
constexpr std::size_t kStepRecordSize = 12;

constexpr int kLastStep = SequencerPattern::kLastStep;
constexpr std::size_t kSongAt = SequencerStore::kPatternsEnd;
constexpr std::size_t kSongEntriesAt = kSongAt + 4;
constexpr int kLargestSongPosition = SongTable::kPositions - 1;
constexpr double kLowestTempo = 1.0;
constexpr double kHighestTempo = 999.0;

// A real number as "%7.3f" in the C locale (the host's locale must not turn
// the decimal point into a comma), zero-terminated in 8 bytes.
void writeNumberText(std::uint8_t* out, double value) {
    char text[32];
    // std::to_chars does not consult the locale. Fixed format with 3 decimals gives "120.000", 7
    // characters, for a value of 120.
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
    const std::size_t length = static_cast<std::size_t>(result.ptr - text);
    std::memset(out, 0, kNumberTextSize);
    // A text longer than 7 characters, such as "1000.000", leaves the field all zero.
    // readNumberText then finds an empty text and fails.
    if (result.ec != std::errc{} || length >= kNumberTextSize) return;
    // Right-aligns the number: "5.000" gets 2 leading blanks, and "120.000" gets none.
    const std::size_t pad = kNumberTextSize - 1 - length;
    std::memset(out, ' ', pad);
    std::memcpy(out + pad, text, length);
}

// The number in a zero-terminated text of at most 7 characters with leading
// blanks; false when there is none or it does not end the text.
bool readNumberText(const std::uint8_t* in, double& value) {
    const char* text = reinterpret_cast<const char*>(in);
    const std::size_t length = strnlen(text, kNumberTextSize);
    // Without a terminating zero inside the 8 bytes there is no text, and the field is rejected.
    if (length == kNumberTextSize) return false;
    std::size_t start = 0;
    while (start < length && text[start] == ' ') ++start;
    const auto result = std::from_chars(text + start, text + length, value);
    // Trailing characters, NaN and infinities are all rejected.
    return result.ec == std::errc{} && result.ptr == text + length && std::isfinite(value);
}

// Bytes 0..5 are note, chord, velocity, controller, length and gate, each limited to 0..127. Skip
// and mute must be 0 or 1, and key at most 127.
bool validStep(const std::uint8_t* step) {
    for (int field = 0; field < 6; ++field) {
        if (step[field] > 127) return false;
    }
    return step[6] <= 1 && step[7] <= 1 && step[8] <= 127;
}

}  // namespace

SequencerStore::SequencerStore() {
    // By default both play flags of every part are 1.
    for (auto& flags : playFlags_) flags = {1, 1};
    // The factory patterns are drawn from random_ before seedRandom can run, so they come from the
    // generator's initial state.
    FactoryPatterns::fill(patterns_, random_);
}

SequencerStore::~SequencerStore() = default;

void SequencerStore::attach(SynthEngine& engine, KeyboardState* keyboard) {
    // engineOutput_ owns the output, and output_ is the pointer every call goes through. Until
    // attach runs, output_ stays null and every output call is skipped.
    engineOutput_ = std::make_unique<EngineSequencerOutput>(engine);
    output_ = engineOutput_.get();
    keyboard_ = keyboard;
}

void SequencerStore::setSongTable(SongTable* song) {
    EditGuard::Hold hold(guard_);
    // Passing null returns to the store's own table, so song_ is never null.
    song_ = song ? song : &ownSong_;
}

void SequencerStore::seedRandom(std::uint32_t seed) {
    EditGuard::Hold hold(guard_);
    random_.seed(seed);
    // Both generators take the same seed.
    commands_.seed(seed);
}

void SequencerStore::setMode(int part, Mode mode) {
    const int value = static_cast<int>(mode);
    // An out-of-range part or mode is ignored and the previous mode stays.
    if (part < 0 || part >= kParts || value < 0 || value > kLargestSequencerMode) return;
    modes_[part].store(mode, std::memory_order_relaxed);
}

void SequencerStore::setTempo(double beatsPerMinute) {
    // The range is tested in negated form so that NaN fails as well.
    if (!(beatsPerMinute >= kLowestTempo && beatsPerMinute <= kHighestTempo)) return;
    tempo_.store(beatsPerMinute, std::memory_order_relaxed);
}

void SequencerStore::setSwing(double percent) {
    if (!std::isfinite(percent)) return;
    swing_.store(std::clamp(percent, -TickClock::kLargestSwing, TickClock::kLargestSwing),
                 std::memory_order_relaxed);
}

void SequencerStore::setEditorPart(int part) {
    if (part >= 0 && part < kParts) editorPart_.store(part, std::memory_order_relaxed);
}

// ---- Audio thread -----------------------------------------------------------

void SequencerStore::queueTransport(TransportQueue& queue, Transport request) {
    // A full queue drops the request.
    if (queue.count < static_cast<int>(queue.requests.size()))
        queue.requests[queue.count++] = request;
}

void SequencerStore::takeTransport(TransportQueue& queue) {
    for (int i = 0; i < queue.count; ++i) {
        switch (queue.requests[i]) {
            case Transport::Start:
                performStart();
                break;
            case Transport::Stop:
                performStop();
                break;
            case Transport::Continue:
                performContinue();
                break;
        }
    }
    // Requests run in arrival order. The editor's queue is taken before the audio thread's own
    // queue.
    queue.count = 0;
}

// A sub-block in which the transport starts, stops or continues is sequencer
// time only from its end on: the clock counts the sub-blocks it runs through.
void SequencerStore::blockStep(int frames) {
    const bool wasRunning = running();
    if (!guard_.tryEnter()) {  // an edit is under way: this sub-block's work waits
        // Sequencer time keeps pace with the audio even while an edit holds the guard. The tick
        // that falls due is handled on a later call.
        if (wasRunning) clock_.addSamples(frames);
        return;
    }
    clock_.setSampleRate(sampleRate_.load(std::memory_order_relaxed));
    clock_.setTempo(tempo());
    clock_.setSwing(swing());
    // Starts scheduled by the previous sub-block's tick are sent first, so a step's notes begin
    // one sub-block after the tick that scheduled them.
    performScheduledStarts();
    takeTransport(editorRequests_);
    takeTransport(audioRequests_);
    if (wasRunning && running()) clock_.addSamples(frames);
    if (running() && clock_.takeDueTick()) {
        // tickMirror_ exposes the tick through a relaxed atomic, so reading it needs no guard.
        tickMirror_.store(clock_.tick(), std::memory_order_relaxed);
        if (output_ && !externalClock_.load(std::memory_order_relaxed))
            output_->setTickPeriod(clock_.currentTickLength());
        runTick(clock_.tick());
    }
    guard_.leave();
}

void SequencerStore::performStart() {
    // Start while paused resumes instead of rewinding.
    if (paused_) {
        performContinue();
        return;
    }
    cancelStarts(-1);
    song_->setPlayPosition(song_->loopStart());
    clock_.reset();
    tickMirror_.store(0, std::memory_order_relaxed);
    songTickOffset_ = 0;
    songPlaying_ = true;
    for (int p = 0; p < kParts; ++p) {
        Player& player = players_[p];
        player.pattern = songPattern(p);
        player.gateRunning = false;
        player.step = 0;
        player.stepStart = 0;
        player.released = true;
        // Key-gated parts wait until handleKeyModes sees a held key. Every other part with a
        // pattern schedules its first step at tick 0.
        if (player.pattern >= 0 && mode(p) != Mode::KeyGate) restartPattern(p, 0);
    }
    if (output_) {
        output_->restartMidiSyncedLfos();
        if (!externalClock_.load(std::memory_order_relaxed))
            output_->setTickPeriod(clock_.samplesPerTick());
    }
    running_.store(true, std::memory_order_relaxed);
    paused_ = false;
    startCount_.store(startCount_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

// The first stop pauses; a stop while stopped rewinds to tick 0.
void SequencerStore::performStop() {
    // Notes are released and pending starts dropped both when pausing and when rewinding.
    for (int p = 0; p < kParts; ++p) releasePart(p);
    cancelStarts(-1);
    if (running()) {
        running_.store(false, std::memory_order_relaxed);
        songPlaying_ = false;
        paused_ = true;
    } else {
        clock_.reset();
        tickMirror_.store(0, std::memory_order_relaxed);
        songTickOffset_ = 0;
        paused_ = false;
    }
}

void SequencerStore::performContinue() {
    if (!paused_) {
        performStart();
        return;
    }
    paused_ = false;
    songPlaying_ = true;
    running_.store(true, std::memory_order_relaxed);
}

void SequencerStore::runTick(int64_t tick) {
    const bool barStart = tick % TickClock::kTicksPerBar == 0;
    // False means the song ran past its end without looping and the transport has stopped, so no
    // part runs this tick.
    if (barStart && songPlaying_ && !advanceSong(tick)) return;
    for (int p = 0; p < kParts; ++p) {
        // A part held back by its key gate skips both its bar start and its step.
        if (!handleKeyModes(p, tick)) continue;
        if (barStart) startBar(p, tick);
        followStep(p, tick);
    }
}

// The song moves one position per bar; past its end it loops or stops.
bool SequencerStore::advanceSong(int64_t tick) {
    // Example: with song end 7 and loop start 2, the bar after position 7 moves to position 2, and
    // songTickOffset_ records the tick at which the loop began.
    int position = song_->playPosition() + 1;
    if (position > song_->songEnd()) {
        if (!loop_) {
            performStop();
            return false;
        }
        position = song_->loopStart();
        songTickOffset_ = tick;
    }
    song_->setPlayPosition(position);
    return true;
}

int SequencerStore::songPattern(int part) const {
    const int position = song_->playPosition();
    // Past the song end no pattern plays (-1).
    if (position > song_->songEnd()) return -1;
    return song_->entry(part, position).pattern;
}

int SequencerStore::songTranspose(int part) const {
    return song_->entry(part, song_->playPosition()).transpose;
}

// Key gate, key-selected patterns and part mutes; false while the key gate
// holds the part back.
bool SequencerStore::handleKeyModes(int part, int64_t tick) {
    const Mode partMode = mode(part);
    Player& player = players_[part];
    // Without a keyboard state no key can open the gate, so key-gated parts never run.
    if (!keyboard_) return partMode != Mode::KeyGate;
    if (partMode == Mode::KeyGate || partMode == Mode::PatternSelect ||
        partMode == Mode::MutePart) {
        int key = 0;
        int velocity = 0;
        if (keyboard_->takeNewKey(part, key, velocity)) {
            if (partMode == Mode::MutePart) {
                // The key picks the part (key mod 12). The toggle takes effect at the part's next
                // bar start, and two presses before then cancel out.
                players_[key % 12].pendingMute = !players_[key % 12].pendingMute;
            } else {
                // The selected pattern number and the pending transposition are written into the
                // song at its next position. viewChanges_ is counted up so that a reader comparing
                // counts sees the edit.
                selection_[2] = key % 12;
                song_->setEntry(part, song_->nextPosition(),
                                SongEntry{static_cast<int16_t>(editPatternNumber()),
                                          static_cast<int8_t>(pendingTranspose_), 0});
                viewChanges_.fetch_add(1, std::memory_order_relaxed);
            }
        }
    }
    if (partMode != Mode::KeyGate) return true;
    const bool held = keyboard_->anyHeld(part);
    // The gate acts only on edges: releasing the last key stops the part and its notes, and the
    // first held key restarts the pattern at this tick.
    if (!held && player.gateRunning) {
        releasePart(part);
        player.gateRunning = false;
    } else if (held && !player.gateRunning) {
        player.gateRunning = true;
        if (player.pattern >= 0) restartPattern(part, tick);
    }
    return player.gateRunning;
}

void SequencerStore::startBar(int part, int64_t tick) {
    Player& player = players_[part];
    // Without a playing song, the part keeps its current pattern.
    const int next = songPlaying_ ? songPattern(part) : player.pattern;
    if (player.pendingMute) {
        player.pendingMute = false;
        setPlaying(part, !playing(part));
    }
    // A new pattern starts from its first playable step at this bar, and a negative one leaves the
    // part silent.
    if (next != player.pattern) {
        player.pattern = next;
        if (next >= 0) restartPattern(part, tick);
        return;
    }
    if (next < 0) return;
    SequencerPattern& pattern = patterns_[next];
    // Reloading the running start at each bar lets an edited start step take effect from the next
    // bar on.
    pattern.runningStart = pattern.startStep;
    // Only a player standing on the end step restarts at the bar. Example: a forward pattern 0..31
    // with one-sixteenth steps is at step 15 after one bar, so it simply plays on.
    const bool atEnd =
        pattern.backwards() ? player.step <= pattern.endStep : player.step >= pattern.endStep;
    if (atEnd) restartPattern(part, tick);
}

// A new pass from the stored start step, beginning at tick; its first step plays.
void SequencerStore::restartPattern(int part, int64_t tick) {
    Player& player = players_[part];
    SequencerPattern& pattern = patterns_[player.pattern];
    pattern.runningStart = pattern.startStep;
    // The first playable step skips over skipped steps, so a pass never begins on a step that
    // takes no time.
    player.step = firstPlayableStep(pattern, pattern.runningStart);
    player.stepStart = tick;
    player.released = false;
    playStep(part, false);
}

// From `from` towards the end step, the first step that is not skipped;
// `from` itself when every one is.
int SequencerStore::firstPlayableStep(const SequencerPattern& pattern, int from) const {
    const int direction = pattern.backwards() ? -1 : 1;
    for (int s = from;; s += direction) {
        // The walk stops at the end step or the array edge. If every step in between is skipped,
        // `from` is returned even though it is skipped itself.
        if (s < 0 || s > kLastStep) break;
        if (!pattern.steps[s].skip) return s;
        if (s == pattern.endStep) break;
    }
    return from;
}

// Releases at the step's off time, moves on at its next time.
void SequencerStore::followStep(int part, int64_t tick) {
    Player& player = players_[part];
    if (player.pattern < 0) return;
    const SequencerPattern& pattern = patterns_[player.pattern];
    const SequencerStep& step = pattern.steps[player.step];
    // A skipped step takes no time. A muted step or length index 0 sounds for half its length, and
    // any other step for its gate percentage. Example: index 4 (24 ticks) at gate 50 releases at
    // tick 12 and moves on at tick 24.
    const int length = step.skip ? 0 : SequencerPattern::lengthTicks(step.length);
    const int sounding = step.length == 0 || step.mute ? length / 2 : length * step.gate / 100;
    const int64_t next = player.stepStart + length;
    const int64_t off = player.stepStart + sounding;
    // With gate 100 the off time equals the next time, so the step is never released here. The
    // next step then plays legato, because off >= next.
    if (!player.released && tick >= off && off < next) {
        releasePart(part);
        player.released = true;
    }
    if (tick < next) return;
    player.stepStart = next;
    advance(part);
    player.released = false;
    playStep(part, off >= next);
}

// The next step in the play direction, jumping over skipped ones; past the
// end step a new pass begins at the stored start step.
void SequencerStore::advance(int part) {
    Player& player = players_[part];
    SequencerPattern& pattern = patterns_[player.pattern];
    const bool backwards = pattern.backwards();
    const int direction = backwards ? -1 : 1;
    int s = player.step + direction;
    const auto inRange = [&](int step) {
        return backwards ? step >= pattern.endStep : step <= pattern.endStep;
    };
    while (s >= 0 && s <= kLastStep && inRange(s) && pattern.steps[s].skip) s += direction;
    // Walking past the end step or the array edge starts a new pass. Reloading the running start
    // lets a changed start step apply from that pass.
    if (s < 0 || s > kLastStep || !inRange(s)) {
        pattern.runningStart = pattern.startStep;
        s = firstPlayableStep(pattern, pattern.runningStart);
    }
    player.step = s;
}

void SequencerStore::playStep(int part, bool legato) {
    Player& player = players_[part];
    if (player.pattern < 0 || !output_) return;
    SequencerStep& step = patterns_[player.pattern].steps[player.step];
    if (legato) {
        // For legato, the notes still sounding become leftovers, released only once the new step's
        // notes have started. Otherwise they end at once.
        legatoLeftovers_[part] |= sounding_[part];
        sounding_[part].reset();
    } else {
        releasePart(part);
    }
    const Mode partMode = mode(part);
    if (!playing(part) || step.mute || step.skip) {
        // Nothing replaces the leftovers on a silent step, so for legato they are released here.
        if (legato) releasePart(part);
        return;
    }
    int key = 0;
    int velocity = 0;
    // In Record mode a new key overwrites the step's note before the notes are worked out, so the
    // recorded note plays on this step.
    if (partMode == Mode::Record && keyboard_ && keyboard_->takeNewKey(part, key, velocity)) {
        step.note = static_cast<std::uint8_t>(key);
        viewChanges_.fetch_add(1, std::memory_order_relaxed);
    }
    const Arpeggiator::Part shape{partMode, part, songTranspose(part), output_->partVoices(part),
                                  output_->unison(part)};
    Arpeggiator::stepNotes(shape, step, keyboard_, notes_);
    // The step controller 0..127 is scaled to the source's 0..1 range.
    output_->setSequencerControl(part, step.controller / 127.0f);
    if (notes_.count == 0) {
        if (legato) releasePart(part);
        return;
    }
    // The notes are only scheduled here. performScheduledStarts sends them at the start of the
    // next sub-block.
    for (int i = 0; i < notes_.count; ++i) schedule(part, i, notes_.notes[i], legato);
}

// ---- Scheduled starts -----------------------------------------------------

// Held for one sub-block; a later schedule of the same note place replaces it.
void SequencerStore::schedule(int part, int ordinal, const StepNote& note, bool legato) {
    ScheduledStart* free = nullptr;
    for (ScheduledStart& start : scheduled_) {
        // An active start with the same part and note position is overwritten. Otherwise the first
        // inactive slot is used, and when every slot is active the note is dropped.
        if (start.active && start.part == part && start.ordinal == ordinal) {
            free = &start;
            break;
        }
        if (!start.active && !free) free = &start;
    }
    if (!free) return;
    *free = ScheduledStart{true,
                           legato,
                           static_cast<std::int8_t>(part),
                           static_cast<std::int8_t>(ordinal),
                           static_cast<std::uint8_t>(note.key),
                           static_cast<std::uint8_t>(note.velocity)};
}

void SequencerStore::performScheduledStarts() {
    bool any = false;
    for (ScheduledStart& start : scheduled_) {
        if (!start.active) continue;
        start.active = false;
        any = true;
        if (!output_) continue;
        output_->startNote(start.part, start.key, start.velocity, start.legato);
        // sounding_ records each started key so that releasePart and the legato handling can end
        // it later.
        sounding_[start.part].set(start.key);
    }
    if (any) releaseLegatoLeftovers();
}

// The notes of the previous step that a legato step did not play again end
// once the new ones have started.
void SequencerStore::releaseLegatoLeftovers() {
    for (int p = 0; p < kParts; ++p) {
        if (legatoLeftovers_[p].none()) continue;
        // Keys that the new step started again keep sounding. Only leftovers it did not replay are
        // released.
        const std::bitset<128> ending = legatoLeftovers_[p] & ~sounding_[p];
        legatoLeftovers_[p].reset();
        if (!output_) continue;
        for (int key = 0; key < 128; ++key)
            if (ending[key]) output_->releaseNote(p, key);
    }
}

// Every note the sequencer started in part ends, and none is waiting to start.
void SequencerStore::releasePart(int part) {
    const std::bitset<128> keys = sounding_[part] | legatoLeftovers_[part];
    sounding_[part].reset();
    legatoLeftovers_[part].reset();
    // Cancelling pending starts keeps a part that was just released from starting notes in the
    // next sub-block.
    cancelStarts(part);
    if (!output_ || keys.none()) return;
    for (int key = 0; key < 128; ++key)
        if (keys[key]) output_->releaseNote(part, key);
}

void SequencerStore::cancelStarts(int part) {
    for (ScheduledStart& start : scheduled_)
        if (part < 0 || start.part == part) start.active = false;
}

// ---- State section ----------------------------------------------------------

void SequencerStore::saveSection(std::span<std::uint8_t, kSectionSize> out,
                                 unsigned sampleRate) const {
    EditGuard::Hold hold(guard_);
    std::fill(out.begin(), out.end(), std::uint8_t{0});
    for (int i = 0; i < 4; ++i) {
        // The sample rate is stored big-endian: 44100 (0x0000AC44) becomes 00 00 AC 44.
        out[kSampleRateAt + i] = static_cast<std::uint8_t>(sampleRate >> (24 - 8 * i));
    }
    writeNumberText(&out[kTempoAt], tempo());
    writeNumberText(&out[kSwingAt], swing());
    out[kLoopAt] = loop_ ? 1 : 0;
    out[kExtraSettingAt] = static_cast<std::uint8_t>(extraSetting_);
    std::memcpy(&out[kFurtherStateAt], furtherState_.data(), furtherState_.size());
    for (int p = 0; p < kParts; ++p) {
        std::uint8_t* part = &out[kPartsAt + p * kPartRecordSize];
        part[0] = playFlags_[p][0];
        part[1] = playFlags_[p][1];
        part[2] = static_cast<std::uint8_t>(mode(p));
    }
    for (int n = 0; n < kPatterns; ++n) {
        const SequencerPattern& pattern = patterns_[n];
        std::uint8_t* record = &out[kPatternsAt + n * kPatternRecordSize];
        record[0] = pattern.endStep;
        // Only the running start is stored. applySection uses that byte for both the start step
        // and the running start.
        record[1] = pattern.runningStart;
        for (int s = 0; s < SequencerPattern::kSteps; ++s) {
            const SequencerStep& step = pattern.steps[s];
            std::uint8_t* bytes = record + kPatternHeaderSize + s * kStepRecordSize;
            bytes[0] = step.note;
            bytes[1] = step.chord;
            bytes[2] = step.velocity;
            bytes[3] = step.controller;
            bytes[4] = step.length;
            bytes[5] = step.gate;
            bytes[6] = step.skip ? 1 : 0;
            bytes[7] = step.mute ? 1 : 0;
            bytes[8] = step.key;
        }
    }
    saveSongBlock(&out[kSongAt]);
}

// Loop start and song end (2 bytes each), then per track and position the
// pattern number (2 bytes, -1 for none), the transposition and the flag byte.
void SequencerStore::saveSongBlock(std::uint8_t* out) const {
    const auto put16 = [](std::uint8_t* at, int value) {
        at[0] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
        at[1] = static_cast<std::uint8_t>(value & 0xFF);
    };
    put16(out, song_->loopStart());
    put16(out + 2, song_->songEnd());
    std::uint8_t* entry = out + 4;
    for (int t = 0; t < SongTable::kTracks; ++t) {
        for (int position = 0; position < SongTable::kPositions; ++position, entry += 4) {
            const SongEntry stored = song_->entry(t, position);
            // A pattern of -1 is stored as FF FF.
            put16(entry, stored.pattern);
            entry[2] = static_cast<std::uint8_t>(stored.transpose);
            entry[3] = stored.flags;
        }
    }
}

void SequencerStore::loadSongBlock(const std::uint8_t* in) {
    const auto get16 = [](const std::uint8_t* at) { return at[0] << 8 | at[1]; };
    song_->clear();
    song_->setSongEnd(get16(in + 2));
    song_->setLoopStart(get16(in));
    const std::uint8_t* entry = in + 4;
    for (int t = 0; t < SongTable::kTracks; ++t) {
        for (int position = 0; position < SongTable::kPositions; ++position, entry += 4) {
            // The int16_t cast turns FF FF back into -1 before patternFromStored converts the
            // stored value.
            const auto pattern = static_cast<std::int16_t>(get16(entry));
            song_->setEntry(t, position,
                            SongEntry{SongTable::patternFromStored(pattern),
                                      static_cast<std::int8_t>(entry[2]), entry[3]});
        }
    }
}

bool SequencerStore::validSection(std::span<const std::uint8_t> in) {
    // A section of kSongLessSectionSize bytes lacks the song block. Any other size is rejected.
    if (in.size() != kSectionSize && in.size() != kSongLessSectionSize) return false;
    double tempo = 0.0;
    double swing = 0.0;
    if (!readNumberText(&in[kTempoAt], tempo) || !readNumberText(&in[kSwingAt], swing) ||
        tempo < kLowestTempo || tempo > kHighestTempo) {
        return false;
    }
    for (int p = 0; p < kParts; ++p) {
        // Only the mode byte of each part is checked; the play flags may hold any byte.
        if (in[kPartsAt + p * kPartRecordSize + 2] > kLargestSequencerMode) return false;
    }
    for (int n = 0; n < kPatterns; ++n) {
        const std::uint8_t* record = &in[kPatternsAt + n * kPatternRecordSize];
        // The end step and the running start must both be valid step indices, 0..63.
        if (record[0] > kLastStep || record[1] > kLastStep) return false;
        for (int s = 0; s < SequencerPattern::kSteps; ++s) {
            if (!validStep(record + kPatternHeaderSize + s * kStepRecordSize)) return false;
        }
    }
    if (in.size() == kSectionSize) {
        const int loopStart = in[kSongAt] << 8 | in[kSongAt + 1];
        const int songEnd = in[kSongAt + 2] << 8 | in[kSongAt + 3];
        // Only loop start and song end are checked here; the song entries go to setEntry as
        // stored.
        if (loopStart > kLargestSongPosition || songEnd > kLargestSongPosition) return false;
    }
    return true;
}

bool SequencerStore::loadSection(std::span<const std::uint8_t> in) {
    if (!validSection(in)) return false;
    applySection(in);
    return true;
}

// The stored sample rate is left alone: the host's rate prevails.
void SequencerStore::applySection(std::span<const std::uint8_t> in) {
    // The size is checked again because every field below is read at a fixed offset.
    if (in.size() != kSectionSize && in.size() != kSongLessSectionSize) return;
    double tempo = kDefaultTempo;
    double swing = 0.0;
    // The read results are ignored: a field that fails to read keeps its default. loadSection
    // validates the section before this runs.
    readNumberText(&in[kTempoAt], tempo);
    readNumberText(&in[kSwingAt], swing);

    // Tempo and swing are atomics, so they are set before the guard is taken.
    setTempo(tempo);
    setSwing(swing);
    EditGuard::Hold hold(guard_);
    loop_ = in[kLoopAt] != 0;
    extraSetting_ = static_cast<std::int8_t>(in[kExtraSettingAt]);
    std::memcpy(furtherState_.data(), &in[kFurtherStateAt], furtherState_.size());
    for (int p = 0; p < kParts; ++p) {
        const std::uint8_t* part = &in[kPartsAt + p * kPartRecordSize];
        playFlags_[p] = {part[0], part[1]};
        // setMode ignores a mode byte above the largest mode, so that part keeps its previous
        // mode.
        setMode(p, static_cast<Mode>(part[2]));
    }
    for (int n = 0; n < kPatterns; ++n) {
        SequencerPattern& pattern = patterns_[n];
        const std::uint8_t* record = &in[kPatternsAt + n * kPatternRecordSize];
        pattern.endStep = record[0];
        pattern.runningStart = record[1];
        pattern.startStep = record[1];
        for (int s = 0; s < SequencerPattern::kSteps; ++s) {
            const std::uint8_t* bytes = record + kPatternHeaderSize + s * kStepRecordSize;
            pattern.steps[s] =
                SequencerStep{bytes[0], bytes[1],      bytes[2],      bytes[3], bytes[4],
                              bytes[5], bytes[6] != 0, bytes[7] != 0, bytes[8]};
        }
    }
    if (in.size() == kSectionSize) {
        loadSongBlock(&in[kSongAt]);
    } else {
        // A section without a song block leaves the song table empty.
        song_->clear();
    }
    // viewChanges_ is counted up so that a reader comparing counts sees the new state.
    viewChanges_.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace orlo

namespace orlo {

void SequencerStore::setValue(int space, int index, float value) {
    EditGuard::Hold hold(guard_);
    // SequencerValues reads or writes the store while the guard is held. Meanwhile blockStep finds
    // the guard taken and only advances the clock.
    SequencerValues::set(*this, space, index, value);
}

float SequencerStore::value(int space, int index) {
    EditGuard::Hold hold(guard_);
    return SequencerValues::get(*this, space, index);
}

ValueText SequencerStore::text(int space, int index) {
    EditGuard::Hold hold(guard_);
    return SequencerValues::text(*this, space, index);
}

}  // namespace orlo
