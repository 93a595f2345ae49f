// SongTable: the song arrangement, one track per part of 256 positions, each
// naming the pattern to play with a transposition.
#pragma once

#include <array>
#include <cstdint>

namespace orlo {

struct SongEntry {
    int16_t pattern = -1;  // -1 = empty
    int8_t transpose = 0;  // semitones, -36..36
    uint8_t flags = 0;
};

struct SongTable {
    static constexpr int kTracks = 16;
    static constexpr int kPositions = 256;

    std::array<std::array<SongEntry, kPositions>, kTracks> entries{};
    int playPosition = 0;
    int loopStart = 0;
    int songEnd = 0;
    int cursorTrack = 0;
    int cursorPosition = 0;
};

}  // namespace orlo
