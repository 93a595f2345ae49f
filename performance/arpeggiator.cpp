/*
 * Builds the notes of one sequencer step. stepNotes picks the keys: the step's own note outside
 * the arpeggio modes, or held keys from KeyboardState inside them. addNotes then turns each key
 * into velocity-scaled, transposed chord notes and appends them to the caller's StepNotes. The
 * text functions format steps, key fields, modes and lengths, and keep no state.
 */
#include "performance/arpeggiator.h"

#include <algorithm>

#include "performance/chord_table.h"
#include "performance/keyboard_state.h"

namespace orlo {
namespace {

bool arpeggioMode(SequencerMode mode) {
    return mode == SequencerMode::Arpeggio || mode == SequencerMode::ArpeggioHold;
}

}  // namespace

void Arpeggiator::stepNotes(const Part& part, const SequencerStep& step, KeyboardState* keys,
                            StepNotes& out) {
    // The buffer is cleared first, so every early return leaves an empty result.
    out.count = 0;
    const int voices = std::min(part.voices, StepNotes::kMost);
    if (voices <= 0) return;
    if (!arpeggioMode(part.mode)) {
        // Outside the arpeggio modes, key 48 cancels the minus 48 in addNotes, and velocity 128
        // lets the step's velocity pass unchanged.
        addNotes(part, step, kNoTranspose, kPlainVelocity, true, out);
        return;
    }
    if (!keys) return;
    const bool remembered = part.mode == SequencerMode::ArpeggioHold;
    if (step.key == kAllKeys) {
        // With all keys, each held key plays one plain note with no chord, up to the part's voice
        // count.
        for (int n = 0; n < voices; ++n) {
            const int key = keys->nthKey(part.index, n, remembered);
            if (key == KeyboardState::kNone) break;
            addNotes(part, step, key, keys->velocity(part.index, key), false, out);
        }
        return;
    }
    const int key = step.key == kNextKey ? keys->nextKey(part.index, remembered)
                                         : keys->nthKey(part.index, step.key - 1, remembered);
    if (key == KeyboardState::kNone) return;
    addNotes(part, step, key, keys->velocity(part.index, key), true, out);
}

// Velocity = key velocity x step velocity / 128; note = key + step note - 48
// + transposition; a chord (without unison) takes one voice per chord note.
void Arpeggiator::addNotes(const Part& part, const SequencerStep& step, int key, int keyVelocity,
                           bool chord, StepNotes& out) {
    // Key velocity 100 and step velocity 64 give 6400 / 128 = 50. Key 60 with step note 50 gives
    // note 62 before the song transposition is added.
    const int velocity = std::min(keyVelocity * step.velocity / 128, 127);
    const int note = key + step.note - kNoTranspose + part.transpose;
    if (velocity <= 0) return;
    const Chord& shape = ChordTable::chord(chord && !part.unison ? step.chord : 0);
    // A part with fewer voices keeps only the first offsets in voice order, so a four-note chord
    // on a two-voice part plays its first two notes.
    const int count = std::min(shape.count, std::max(part.voices, 1));
    for (int i = 0; i < count && out.count < StepNotes::kMost; ++i) {
        const int voiced = note + shape.offsets[i];
        // A note outside the MIDI range is skipped but the loop goes on, so the chord's other
        // notes still play.
        if (voiced < 0 || voiced > 127) continue;
        out.notes[out.count++] = StepNote{voiced, velocity};
    }
}

ValueText Arpeggiator::stepText(SequencerMode mode, const SequencerStep& step) {
    const std::string_view chord = ChordTable::name(step.chord);
    if (arpeggioMode(mode)) {
        // Step note 50 shows as "k+2", followed by the chord name, which carries its own line
        // break.
        return ValueText::format("k%+d%.*s", step.note - kNoTranspose,
                                 static_cast<int>(chord.size()), chord.data());
    }
    const std::string_view note = ChordTable::noteName(step.note);
    return ValueText::format("%.*s%.*s", static_cast<int>(note.size()), note.data(),
                             static_cast<int>(chord.size()), chord.data());
}

ValueText Arpeggiator::keyText(int key) {
    if (key == kNextKey) return ValueText::of("next key");
    if (key > 0 && key < kAllKeys) return ValueText::format("%d. key", key);
    if (key == kAllKeys) return ValueText::of("all keys");
    return ValueText::of("error");
}

ValueText Arpeggiator::modeText(int mode) {
    static constexpr std::array<const char*, kLargestSequencerMode + 1> kNames{
        "none", "arpeggio", "arpeggio/hold", "pattern sel", "pattern sel", "mute part", "record"};
    if (mode < 0 || mode > kLargestSequencerMode) return ValueText::of("undef");
    return ValueText::of(kNames[mode]);
}

ValueText Arpeggiator::lengthText(int index) {
    static constexpr std::array<const char*, 6> kNotes{"1/32", "1/16", "1/8", "1/4", "1/2", "1/1"};
    static constexpr std::array<const char*, 3> kKinds{"T", "", "."};
    if (index < 0 || index >= SequencerPattern::kLengths) index = 4;
    // index / 3 picks the note value and index % 3 the kind: 0 gives "1/32T", 4 gives "1/16" and 5
    // gives "1/16.". Indexes outside the range fall back to 4.
    return ValueText::format("%s%s", kNotes[index / 3], kKinds[index % 3]);
}

}  // namespace orlo
