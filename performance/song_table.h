// SongTable: the song arrangement, one track per part of 256 positions, each
// naming the pattern to play with a transposition; the loop start and the
// song end bound the positions that play, and an edit cursor marks the entry
// the editor works on.
#pragma once

#include <array>
#include <cstdint>

namespace orlo {

struct SongEntry {
    int16_t pattern = -1;  // -1 = empty
    int8_t transpose = 0;  // semitones, -36..36
    uint8_t flags = 0;

    friend bool operator==(const SongEntry&, const SongEntry&) = default;
};

class SongTable {
  public:
    static constexpr int kTracks = 16;
    static constexpr int kPositions = 256;
    static constexpr int kPatterns = 512;

    // Every entry empty, loop start and end 0, cursor and position 0.
    void clear();

    // Entries outside the table read as empty and are not written.
    SongEntry entry(int track, int position) const;
    void setEntry(int track, int position, SongEntry entry);

    int loopStart() const { return loopStart_; }
    int songEnd() const { return songEnd_; }
    // 0..255 only (false otherwise); a loop start above the end moves the
    // end up, an end below the loop start moves the start down.
    bool setLoopStart(int position);
    bool setSongEnd(int position);

    int playPosition() const { return playPosition_; }
    void setPlayPosition(int position) { playPosition_ = position; }
    // The position after the play position: past the end it is the loop start.
    int nextPosition() const;

    int cursorTrack() const { return cursorTrack_; }
    int cursorPosition() const { return cursorPosition_; }
    void setCursor(int track, int position);

    // A stored pattern number names a pattern only below 512.
    static int16_t patternFromStored(int value) {
        return value >= 0 && value < kPatterns ? static_cast<int16_t>(value) : int16_t{-1};
    }

  private:
    static bool validPosition(int position) { return position >= 0 && position < kPositions; }

    std::array<std::array<SongEntry, kPositions>, kTracks> entries_{};
    int playPosition_ = 0;
    int loopStart_ = 0;
    int songEnd_ = 0;
    int cursorTrack_ = 0;
    int cursorPosition_ = 0;
};

}  // namespace orlo
