// Bank: 128 programs and the 1024-byte header of the bank file they came
// from (its first 32 bytes are the bank's name, byte 32 the format version).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "storage/program.h"

namespace orlo {

inline constexpr int kProgramsPerBank = 128;
inline constexpr int kBankCount = 128;  // 0 = the song bank, 1..127 = bank files
inline constexpr int kSongBank = 0;
inline constexpr std::size_t kBankHeaderSize = 1024;
inline constexpr std::size_t kBankVersionOffset = 32;
inline constexpr std::uint8_t kBankFormatVersion = 5;  // the version bank files are written with

using BankHeader = std::array<std::uint8_t, kBankHeaderSize>;

struct Bank {
    BankHeader header{};
    std::array<Program, kProgramsPerBank> programs;

    // The name in the header's first 32 bytes, cut at 31 characters.
    ProgramName name() const {
        ProgramName name{};
        for (std::size_t i = 0; i < name.size() - 1; ++i) name[i] = static_cast<char>(header[i]);
        return name;
    }
    // A header of zeros with the name and the current format version.
    void setHeader(std::string_view bankName) {
        header.fill(0);
        ProgramName name;
        setName(name, bankName);
        for (std::size_t i = 0; i < name.size(); ++i) {
            header[i] = static_cast<std::uint8_t>(name[i]);
        }
        header[kBankVersionOffset] = kBankFormatVersion;
    }
};

}  // namespace orlo
