// Layout of the resource blob embedded in the plug-in: an 8-byte tag, the
// entry count, a reserved word, then one 16-byte entry per resource (type,
// numeric id, byte offset from the blob's start, byte size), then the
// resources' bytes, each starting on a 4-byte boundary. All numbers are 32-bit
// little-endian. The skin generator writes it; platform/resources reads it.
#pragma once

#include <cstdint>

namespace orlo::resource_format {

inline constexpr char kTag[8] = {'O', 'R', 'L', 'O', 'R', 'E', 'S', '1'};
inline constexpr std::uint32_t kHeaderSize = 16;
inline constexpr std::uint32_t kEntrySize = 16;
inline constexpr std::uint32_t kAlignment = 4;

}  // namespace orlo::resource_format
