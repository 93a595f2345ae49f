// BankFile: one bank file "PNBank%03d.pnb" of the bank folder. Reads a file
// of any format version 0..5 into a Bank in the current layout, reads only
// the bank name or the program names for the menus, and writes a Bank as a
// complete version-5 file.
//
// File layout: a 1024-byte header (bytes 0..31 the bank name, byte 32 the
// format version, the rest 0), then up to 128 program entries back to back:
// name (32 bytes), value record (512 bytes for versions 0..1, 896 for 2..4,
// 1024 for 5), and for versions 4 and 5 block A (128) and block B (256).
// A file may end after any whole entry; the missing programs are new ones.
//
// A file is read only when its size fits that layout; a short header, an
// unknown version, an entry cut in the middle or bytes beyond the 128th entry
// make it unreadable, and such a file is never written over. Writes go to a
// temporary file in the same folder that is then renamed into place, so a
// reader never sees a half-written bank. No operation allocates, except
// creating the bank folder when it is missing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "storage/bank.h"
#include "storage/program.h"

namespace orlo {

class BankFile {
  public:
    static constexpr int kFirstNumber = 1;
    static constexpr int kLastNumber = kBankCount - 1;
    static constexpr std::uint8_t kNewestVersion = 5;
    static constexpr std::size_t kMaxPathSize = 4096;  // with the terminating zero

    enum class Status {
        Ok,
        Missing,     // no file at the path: the only case in which a bank is created
        Unreadable,  // there but not a bank (or not readable); left exactly as it is
    };

    enum class CreateResult { Created, AlreadyThere, Failed };

    using ProgramNames = std::array<ProgramName, kProgramsPerBank>;

    // The file of bank number in folder, which ends in '/'. Every operation
    // fails when number is not 1..127 or the path does not fit kMaxPathSize.
    BankFile(std::string_view folder, int number);

    bool usable() const { return usable_; }
    const char* path() const { return path_.data(); }

    // Entry size in bytes of a format version 0..5 (0 for any other).
    static std::size_t entrySize(int version);

    // [caller's thread] Reads the file into bank, every program converted to
    // the current layout. On any answer but Ok bank holds partial content.
    Status read(Bank& bank) const;
    // [ui thread] The name in the header, cut at 31 characters.
    Status readName(ProgramName& name) const;
    // [ui thread] The names of the programs the file holds, program 0 first,
    // and how many there are; on failure names are left as they were.
    Status readProgramNames(ProgramNames& names, int& count) const;

    // [caller's thread] Writes bank as a complete version-5 file in place of
    // whatever is at the path. Answers false, leaving the path as it was,
    // when any step fails.
    bool replace(const Bank& bank) const;
    // [caller's thread] Writes bank as a complete version-5 file only when
    // nothing is at the path; a file that appears meanwhile is kept.
    CreateResult create(const Bank& bank) const;

  private:
    enum class Publish { Replace, KeepExisting };
    enum class WriteResult { Written, TargetExists, Failed };

    WriteResult write(const Bank& bank, Publish publish) const;
    WriteResult moveIntoPlace(const char* temporaryPath, Publish publish) const;
    // Opens a new temporary file beside the target, creating the bank
    // folder when it is missing; -1 on failure.
    int openTemporary(std::array<char, kMaxPathSize>& temporaryPath) const;
    bool makeFolder() const;

    std::array<char, kMaxPathSize> path_{};
    std::size_t folderLength_ = 0;
    bool usable_ = false;
};

}  // namespace orlo
