// SequencerValues: the editor's value spaces 10..41 on the sequencer: the
// fields of the edit pattern's steps, modes and play flags of the parts, the
// pattern selection, song entries and bounds, transport, tempo, swing and the
// pattern commands. Values cross as floats: an index-like value v stands for
// the stored number v x 127 + 0.1 (truncated) and reads back as number / 127;
// flags are on from 64. Values that do not fit 0..127 (tempo, swing, song
// positions and entries, song codes track x 256 + position, tick and step
// readings, pattern commands) cross as the number itself. A value that is
// not a finite number, or out of the field's range, changes nothing.
#pragma once

#include "params/value_text.h"

namespace orlo {

class SequencerStore;

enum class SequencerSpace : int {
    StepNote = 10,
    StepVelocity = 11,
    StepController = 12,
    Tempo = 13,
    StepKey = 14,
    PartMode = 15,
    StepLength = 16,
    StepChord = 17,
    StepGate = 18,
    StepMute = 19,
    StepSkip = 20,
    StartStep = 21,
    EndStep = 22,
    Selection = 23,  // index 0 bank, 1 row, 2 column, 3 take a song entry, 4 write one
    HeldKey = 24,
    SongPattern = 25,
    PlayFlags = 27,
    ExtraSetting = 28,
    FurtherSelection = 29,
    LoopStart = 30,
    SongEnd = 31,
    Stop = 32,
    Start = 33,
    SongTicks = 34,
    Loop = 35,
    EditStep = 36,
    Swing = 37,
    SongCursor = 38,  // set: also loads the entry's transposition as the pending one
    // set: the transposition of the entry at the cursor; get (index = track x
    // 256 + position): the transposition of that entry, read without moving
    // the cursor or touching the pending transposition.
    EntryTranspose = 39,
    // set: the pattern of the entry at the cursor; get: the song's play position.
    PlayPosition = 40,
    // set: a pattern command; get: how often the store changed patterns or the
    // song by itself (see SequencerStore::viewChanges), for the views to notice.
    Command = 41,
};

// Called by SequencerStore under its edit guard.
class SequencerValues {
  public:
    static constexpr int kFirstSpace = 10;
    static constexpr int kLastSpace = 41;

    static void set(SequencerStore& store, int space, int index, float value);
    static float get(const SequencerStore& store, int space, int index);
    static ValueText text(const SequencerStore& store, int space, int index);
};

}  // namespace orlo
