/*
 * Turns the editor's float values for spaces 10..41 into edits of the store's edit pattern, song
 * and settings, and turns them back into values and text. set reads each value in two ways: as a
 * 0..1 index scaled to 0..127, and as a plain rounded number. Each space uses whichever reading
 * fits it, and a value outside that space's range changes nothing. get returns indices scaled back
 * to 0..1 and numbers such as tempo, song positions and ticks as themselves, and text mostly
 * formats what get returns. The step fields and pattern settings all act on the pattern chosen by
 * the three Selection values, and every function reaches the store's private fields as its friend.
 */
#include "performance/sequencer_values.h"

#include <cmath>

#include "performance/arpeggiator.h"
#include "performance/chord_table.h"
#include "performance/keyboard_state.h"
#include "performance/sequencer_store.h"

namespace orlo {
namespace {

// Index values travel as n / 127, so 0..1 covers the integers 0..127.
constexpr float kIndexScale = 127.0f;
constexpr int kNone = -1;
// EntryTranspose takes only numbers from -36 to 36.
constexpr int kLargestTranspose = 36;

// v x 127 + 0.1, truncated; -1 for a value that is not a number in 0..1.
int indexValue(float value) {
    if (!std::isfinite(value) || value < 0.0f || value > 1.0f) return kNone;
    // The added 0.1 keeps float error from losing a step. For example, 64 / 127 scales back to
    // about 63.99999, which plus 0.1 truncates to 64 rather than 63.
    return static_cast<int>(value * kIndexScale + 0.1f);
}

// A number handed as itself, rounded; INT_MIN-like kInvalid when it is none.
constexpr int kInvalid = -1000000;
int numberValue(float value) {
    // The bound keeps lround within int; the sentinel lies far outside every range the spaces
    // accept.
    if (!std::isfinite(value) || std::fabs(value) > 1.0e6f) return kInvalid;
    return static_cast<int>(std::lround(value));
}

// The inverse of indexValue, so indexValue(indexResult(n)) gives n back for n in 0..127.
float indexResult(int number) {
    return static_cast<float>(number) / kIndexScale;
}

// Largest stored number of each step field space.
int fieldLimit(SequencerSpace space) {
    // Values above the limit are dropped by set, not clamped.
    switch (space) {
        case SequencerSpace::StepKey:
            return Arpeggiator::kAllKeys;
        case SequencerSpace::StepLength:
            return SequencerPattern::kLengths - 1;
        case SequencerSpace::StepChord:
            return ChordTable::kChords - 1;
        default:
            return 127;
    }
}

// Only the seven number fields map to a byte of the step; every other space gets null, which
// numberField relies on.
std::uint8_t* stepField(SequencerStep& step, SequencerSpace space) {
    switch (space) {
        case SequencerSpace::StepNote:
            return &step.note;
        case SequencerSpace::StepVelocity:
            return &step.velocity;
        case SequencerSpace::StepController:
            return &step.controller;
        case SequencerSpace::StepKey:
            return &step.key;
        case SequencerSpace::StepLength:
            return &step.length;
        case SequencerSpace::StepChord:
            return &step.chord;
        case SequencerSpace::StepGate:
            return &step.gate;
        default:
            return nullptr;
    }
}

bool validStepIndex(int index) {
    return index >= 0 && index < SequencerPattern::kSteps;
}

// Spaces of the step fields held as numbers (not flags).
bool numberField(SequencerSpace space) {
    // A throwaway step is enough here because only the pointer's nullness is checked.
    SequencerStep step;
    return stepField(step, space) != nullptr;
}

}  // namespace

void SequencerValues::set(SequencerStore& store, int space, int index, float value) {
    const auto which = static_cast<SequencerSpace>(space);
    // Both readings are computed up front; a value that fails one reading still works for spaces
    // that use the other.
    const int x = indexValue(value);
    const int n = numberValue(value);
    SequencerPattern& pattern = store.editPattern();
    SongTable& song = *store.song_;
    if (numberField(which)) {
        // An index outside 0..kSteps - 1 or a value past the field's limit is ignored without a
        // report.
        if (validStepIndex(index) && x >= 0 && x <= fieldLimit(which))
            *stepField(pattern.steps[index], which) = static_cast<std::uint8_t>(x);
        return;
    }
    switch (which) {
        case SequencerSpace::StepMute:
        case SequencerSpace::StepSkip:
            if (validStepIndex(index) && x >= 0) {
                // Flags turn on from index 64 up, that is, from a value of about 0.504.
                SequencerStep& step = pattern.steps[index];
                (which == SequencerSpace::StepMute ? step.mute : step.skip) = x >= 64;
            }
            break;
        case SequencerSpace::Tempo:
            // The tempo comes as beats per minute, not as an index; setTempo itself drops values
            // outside 1..999.
            if (std::isfinite(value)) store.setTempo(value);
            break;
        case SequencerSpace::PartMode:
            if (x >= 0 && x <= kLargestSequencerMode)
                store.setMode(index, static_cast<SequencerMode>(x));
            break;
        case SequencerSpace::StartStep:
            if (x >= 0 && x <= SequencerPattern::kLastStep) {
                pattern.startStep = static_cast<std::uint8_t>(x);
                // The running start follows the new start step so the next pass begins there.
                pattern.runningStart = pattern.startStep;
            }
            break;
        case SequencerSpace::EndStep:
            if (x >= 0 && x <= SequencerPattern::kLastStep)
                pattern.endStep = static_cast<std::uint8_t>(x);
            break;
        case SequencerSpace::Selection: {
            // With these limits the edit pattern number bank × 128 + row × 16 + column spans
            // 0..511; for example, 3, 7, 15 gives 384 + 112 + 15 = 511.
            static constexpr int kLimits[3] = {3, 7, 15};
            if (index >= 0 && index < 3) {
                if (x < 0 || x > kLimits[index]) break;
                store.selection_[index] = x;
                // A new column clears the transpose that a picked-up entry left behind.
                if (index == 2) store.pendingTranspose_ = 0;
            } else if (index == 3 && n >= 0 && n < SongTable::kTracks * SongTable::kPositions) {
                // Index 3 lifts entry n, read as track n / 256 and position n % 256. If the entry
                // has a pattern, that pattern becomes the edit pattern; for example, 300 gives
                // bank 2, row 44 / 16 = 2 and column 12. The entry's transpose is kept for the
                // next write, and the entry is cleared.
                const SongEntry entry = song.entry(n / 256, n % 256);
                if (entry.pattern >= 0) {
                    store.selection_ = {entry.pattern / 128, entry.pattern % 128 / 16,
                                        entry.pattern % 16};
                }
                store.pendingTranspose_ = entry.transpose;
                song.setEntry(n / 256, n % 256, SongEntry{});
            } else if (index == 4 && n >= 0 && n < SongTable::kTracks * SongTable::kPositions) {
                // Index 4 writes the edit pattern and the pending transpose into entry n, the same
                // track/position split as above.
                song.setEntry(n / 256, n % 256,
                              SongEntry{static_cast<int16_t>(store.editPatternNumber()),
                                        static_cast<int8_t>(store.pendingTranspose_), 0});
            }
            break;
        }
        case SequencerSpace::PlayFlags:
            // Writing one value sets both of the part's play flags.
            if (index >= 0 && index < SequencerStore::kParts && x >= 0)
                store.setPlaying(index, x >= 64);
            break;
        case SequencerSpace::ExtraSetting:
            // Any index 0..127 fits the int8 field.
            if (x >= 0) store.extraSetting_ = static_cast<std::int8_t>(x);
            break;
        case SequencerSpace::FurtherSelection:
            if (x >= 0) store.furtherSelection_ = x;
            break;
        case SequencerSpace::LoopStart:
            // The rounded number goes to the song unchanged; it is a bar position, not an index.
            if (n != kInvalid) song.setLoopStart(n);
            break;
        case SequencerSpace::SongEnd:
            if (n != kInvalid) song.setSongEnd(n);
            break;
        case SequencerSpace::Stop:
            // Any value queues the request, and it goes on the editor's queue rather than the
            // audio thread's.
            SequencerStore::queueTransport(store.editorRequests_, SequencerStore::Transport::Stop);
            break;
        case SequencerSpace::Start:
            SequencerStore::queueTransport(store.editorRequests_, SequencerStore::Transport::Start);
            break;
        case SequencerSpace::Loop:
            if (x >= 0) store.loop_ = x >= 64;
            break;
        case SequencerSpace::Swing:
            // Swing passes in percent, unscaled.
            store.setSwing(value);
            break;
        case SequencerSpace::SongCursor:
            if (n >= 0 && n < SongTable::kTracks * SongTable::kPositions) {
                song.setCursor(n / 256, n % 256);
                // The pending transpose takes the cursor entry's transpose, so a following
                // Selection write at index 4 keeps it.
                store.pendingTranspose_ = song.entry(n / 256, n % 256).transpose;
            }
            break;
        case SequencerSpace::EntryTranspose:
            if (n >= -kLargestTranspose && n <= kLargestTranspose) {
                // A read-modify-write of the cursor's entry, so its pattern stays as it was.
                SongEntry entry = song.entry(song.cursorTrack(), song.cursorPosition());
                entry.transpose = static_cast<int8_t>(n);
                song.setEntry(song.cursorTrack(), song.cursorPosition(), entry);
            }
            break;
        case SequencerSpace::PlayPosition:
            // The number is a pattern for the cursor's entry, with -1 meaning none.
            if (n >= -1 && n < SongTable::kPatterns) {
                SongEntry entry = song.entry(song.cursorTrack(), song.cursorPosition());
                entry.pattern = static_cast<int16_t>(n);
                song.setEntry(song.cursorTrack(), song.cursorPosition(), entry);
            }
            break;
        case SequencerSpace::Command:
            // The counter rises only when the command reports a change, which prompts the
            // sequencer views to redraw.
            if (store.commands_.apply(n, pattern))
                store.viewChanges_.fetch_add(1, std::memory_order_relaxed);
            break;
        default:
            break;
    }
}

float SequencerValues::get(const SequencerStore& store, int space, int index) {
    const auto which = static_cast<SequencerSpace>(space);
    const SequencerPattern& pattern = store.patterns_[store.editPatternNumber()];
    const SongTable& song = *store.song_;
    if (numberField(which)) {
        if (!validStepIndex(index)) return 0.0f;
        // A copy is needed because stepField takes a mutable step.
        SequencerStep step = pattern.steps[index];
        return indexResult(*stepField(step, which));
    }
    switch (which) {
        case SequencerSpace::StepMute:
            return validStepIndex(index) && pattern.steps[index].mute ? 1.0f : 0.0f;
        case SequencerSpace::StepSkip:
            return validStepIndex(index) && pattern.steps[index].skip ? 1.0f : 0.0f;
        case SequencerSpace::Tempo:
            return static_cast<float>(store.tempo());
        case SequencerSpace::PartMode:
            return indexResult(static_cast<int>(store.mode(index)));
        case SequencerSpace::StartStep:
            return indexResult(pattern.startStep);
        case SequencerSpace::EndStep:
            return indexResult(pattern.endStep);
        case SequencerSpace::Selection:
            return index >= 0 && index < 3 ? indexResult(store.selection_[index]) : 0.0f;
        case SequencerSpace::HeldKey:
            // Without a keyboard every key reads as not held; the key comes from index and the
            // part from the editor.
            return store.keyboard_ && store.keyboard_->isHeld(store.editorPart(), index) ? 1.0f
                                                                                         : 0.0f;
        case SequencerSpace::SongPattern:
            // The raw pattern number, -1 for none, not an index.
            return song.entry(index / 256, index % 256).pattern;
        case SequencerSpace::PlayFlags:
            return store.playing(index) ? 1.0f : 0.0f;
        case SequencerSpace::ExtraSetting:
            return indexResult(store.extraSetting_);
        case SequencerSpace::FurtherSelection:
            return indexResult(store.furtherSelection_);
        case SequencerSpace::LoopStart:
            return static_cast<float>(song.loopStart());
        case SequencerSpace::SongEnd:
            return static_cast<float>(song.songEnd());
        case SequencerSpace::Stop:
            return store.running() ? 0.0f : 1.0f;
        case SequencerSpace::Start:
            return store.running() ? 1.0f : 0.0f;
        case SequencerSpace::SongTicks:
            // The song position in ticks counted from bar 0. For example, with loop start 3 and
            // the last wrap at tick 5000, tick 5100 reads 100 + 3 × kTicksPerBar.
            return static_cast<float>(store.tick() + song.loopStart() * TickClock::kTicksPerBar -
                                      store.songTickOffset_);
        case SequencerSpace::Loop:
            return store.loop_ ? 1.0f : 0.0f;
        case SequencerSpace::EditStep: {
            if (!store.running()) return 0.0f;
            // The lowest-numbered part playing the edit pattern gives the step; -1 means no part
            // plays it.
            for (const auto& player : store.players_)
                if (player.pattern == store.editPatternNumber())
                    return static_cast<float>(player.step);
            return -1.0f;
        }
        case SequencerSpace::Swing:
            return static_cast<float>(store.swing());
        case SequencerSpace::SongCursor:
            // The same track × 256 + position encoding that set reads.
            return static_cast<float>(song.cursorTrack() * 256 + song.cursorPosition());
        case SequencerSpace::EntryTranspose:
            return song.entry(index / 256, index % 256).transpose;
        case SequencerSpace::PlayPosition:
            return static_cast<float>(song.playPosition());
        case SequencerSpace::Command:
            return static_cast<float>(store.viewChanges());
        default:
            return 0.0f;
    }
}

ValueText SequencerValues::text(const SequencerStore& store, int space, int index) {
    const auto which = static_cast<SequencerSpace>(space);
    const SequencerPattern& pattern = store.patterns_[store.editPatternNumber()];
    // Only the step-field cases look at this check.
    const bool step = validStepIndex(index);
    switch (which) {
        case SequencerSpace::StepNote:
            return step
                       ? Arpeggiator::stepText(store.mode(store.editorPart()), pattern.steps[index])
                       : ValueText::of("error");
        case SequencerSpace::StepKey:
            return step ? Arpeggiator::keyText(pattern.steps[index].key) : ValueText::of("error");
        case SequencerSpace::PartMode:
            return index >= 0 && index < SequencerStore::kParts
                       ? Arpeggiator::modeText(static_cast<int>(store.mode(index)))
                       : ValueText::of("undef");
        case SequencerSpace::StepLength:
            return step ? Arpeggiator::lengthText(pattern.steps[index].length)
                        : ValueText::of("error");
        case SequencerSpace::StepChord:
            return step ? ValueText::of(ChordTable::name(pattern.steps[index].chord))
                        : ValueText::of("error");
        case SequencerSpace::StepMute:
        case SequencerSpace::StepSkip:
        case SequencerSpace::PlayFlags:
        case SequencerSpace::Loop:
            // get returns exactly 0 or 1 for these spaces, so 0.5 splits them.
            return ValueText::of(get(store, space, index) >= 0.5f ? "on" : "off");
        case SequencerSpace::Tempo:
        case SequencerSpace::Swing:
            return ValueText::format("%.1f", get(store, space, index));
        case SequencerSpace::SongPattern: {
            const int number = static_cast<int>(get(store, space, index));
            // Shown one-based in three digits: pattern 0 reads "001", 41 reads "042", and none
            // reads "-".
            return number < 0 ? ValueText::of("-") : ValueText::format("%03d", number + 1);
        }
        case SequencerSpace::LoopStart:
        case SequencerSpace::SongEnd:
        case SequencerSpace::SongTicks:
        case SequencerSpace::EditStep:
        case SequencerSpace::SongCursor:
        case SequencerSpace::PlayPosition:
            return ValueText::format("%d", static_cast<int>(get(store, space, index)));
        case SequencerSpace::EntryTranspose:
            // The sign is always shown: "+5", "-3", "+0".
            return ValueText::format("%+d", static_cast<int>(get(store, space, index)));
        default: {
            // Index spaces scale back to their 0..127 integer; a stored 64 reads as "64".
            const float v = get(store, space, index);
            return ValueText::format("%d", static_cast<int>(std::lround(v * kIndexScale)));
        }
    }
}

}  // namespace orlo
