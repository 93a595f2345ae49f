/*
 * Every access to the song table is bounds-checked: reads outside the table answer an empty entry,
 * and writes or cursor moves outside it are dropped. Stored pattern numbers outside 0..511 become
 * -1. Loop start and song end keep start at or below end by moving the other bound, and
 * nextPosition wraps back to the loop start.
 */
#include "performance/song_table.h"

namespace orlo {

void SongTable::clear() {
    for (auto& track : entries_) track.fill(SongEntry{});
    playPosition_ = 0;
    loopStart_ = 0;
    songEnd_ = 0;
    cursorTrack_ = 0;
    cursorPosition_ = 0;
}

SongEntry SongTable::entry(int track, int position) const {
    if (track < 0 || track >= kTracks || !validPosition(position)) return {};
    return entries_[track][position];
}

void SongTable::setEntry(int track, int position, SongEntry entry) {
    if (track < 0 || track >= kTracks || !validPosition(position)) return;
    entry.pattern = patternFromStored(entry.pattern);
    entries_[track][position] = entry;
}

bool SongTable::setLoopStart(int position) {
    if (!validPosition(position)) return false;
    loopStart_ = position;
    if (songEnd_ < loopStart_) songEnd_ = loopStart_;
    return true;
}

bool SongTable::setSongEnd(int position) {
    if (!validPosition(position)) return false;
    songEnd_ = position;
    if (loopStart_ > songEnd_) loopStart_ = songEnd_;
    return true;
}

int SongTable::nextPosition() const {
    const int next = playPosition_ + 1;
    // Example: with loop start 4, song end 7 and play position 7, next is 8, which is past 7, so
    // the answer is 4.
    return next > songEnd_ ? loopStart_ : next;
}

void SongTable::setCursor(int track, int position) {
    if (track < 0 || track >= kTracks || !validPosition(position)) return;
    cursorTrack_ = track;
    cursorPosition_ = position;
}

}  // namespace orlo
