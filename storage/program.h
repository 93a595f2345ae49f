// Program: one sound as it travels through banks, projects and program
// selection: a 32-byte name, the 1024-byte value record and the two extension
// blocks. A part's current program is the same without the name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "params/program_record.h"

namespace orlo {

inline constexpr std::size_t kProgramNameSize = 32;  // zero-terminated: at most 31 characters
inline constexpr std::size_t kExtensionBlockASize = 128;
inline constexpr std::size_t kExtensionBlockBSize = 256;

using ProgramName = std::array<char, kProgramNameSize>;
// Kept with the program through banks, projects and selection; nothing reads them.
using ExtensionBlockA = std::array<std::uint8_t, kExtensionBlockASize>;
using ExtensionBlockB = std::array<std::uint8_t, kExtensionBlockBSize>;

// Copies text up to its first zero, at most 31 characters, and zero-fills the rest.
inline void setName(ProgramName& name, std::string_view text) {
    std::size_t n = 0;
    for (; n < name.size() - 1 && n < text.size() && text[n] != '\0'; ++n) name[n] = text[n];
    for (; n < name.size(); ++n) name[n] = '\0';
}

// The text of a name: up to its first zero, never beyond 31 characters, so a
// name read from outside without a terminator is cut there.
inline std::string_view nameView(const ProgramName& name) {
    std::size_t n = 0;
    while (n < name.size() - 1 && name[n] != '\0') ++n;
    return {name.data(), n};
}

// The working copy a part plays and the editor edits; selecting a program
// copies these 1408 bytes.
struct CurrentProgram {
    ProgramRecord record;
    ExtensionBlockA blockA{};
    ExtensionBlockB blockB{};
};

// One slot of a bank; byte for byte the 1440-byte program entry of a
// version-5 bank file.
struct Program {
    ProgramName name{};
    ProgramRecord record;
    ExtensionBlockA blockA{};
    ExtensionBlockB blockB{};

    void copyTo(CurrentProgram& current) const {
        current.record = record;
        current.blockA = blockA;
        current.blockB = blockB;
    }
};

static_assert(sizeof(CurrentProgram) == 1408);
static_assert(sizeof(Program) == 1440);

}  // namespace orlo
