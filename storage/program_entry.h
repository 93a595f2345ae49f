// The 1440-byte program entry that bank files (version 5), project files and
// preset chunks share: a zero-padded 32-byte name, the 1024-byte value
// record, block A and block B, in that order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "storage/program.h"

namespace orlo {

inline constexpr std::size_t kProgramEntrySize = sizeof(Program);

// Writes the entry of a program named `name` (cut at 31 characters) to out.
void writeProgramEntry(std::string_view name, const CurrentProgram& program, std::uint8_t* out);
void writeProgramEntry(const Program& program, std::uint8_t* out);

// Reads an entry; a name without a terminator is cut at 31 characters.
ProgramName readProgramEntryName(const std::uint8_t* in);
void readProgramEntry(const std::uint8_t* in, CurrentProgram& program);
void readProgramEntry(const std::uint8_t* in, Program& program);

}  // namespace orlo
