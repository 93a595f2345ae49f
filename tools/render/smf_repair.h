// SmfRepair: rewrites the bytes of a Standard MIDI File into a strictly
// well-formed file before the MIDI library reads it, so that files which
// common players accept also play here. It re-frames events without reading
// their meaning:
//   - running status continues across meta and system-exclusive events;
//   - a track without an end-of-track event gets one where its data ends;
//   - a track length that overshoots the file is cut at the file's end, and a
//     track that ends before its declared length is followed by the next
//     "MTrk" found after it;
//   - bytes after the last track, an event cut off by the end of the data, and
//     a header that promises more tracks than the file holds are left out.
// Every channel event of the result carries its own status byte.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace orlo::render {

struct SmfRepairResult {
    std::vector<std::uint8_t> bytes;  // the well-formed file; empty when unreadable
    std::string fault;                // why it is unreadable (empty otherwise)
    int tracks = 0;                   // tracks found
    bool changed = false;             // the result differs from the input in meaning or framing
};

class SmfRepair {
  public:
    // A file without the "MThd" header, or whose header or first track cannot
    // be found, is unreadable. The header's format and time division are
    // copied as they are (the caller checks them).
    static SmfRepairResult repair(std::span<const std::uint8_t> file);
};

}  // namespace orlo::render
