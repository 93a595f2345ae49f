/*
 * Converts between in-memory programs and the 1440-byte entry, placing name, record, block A and
 * block B back to back. Writers always write a zero-padded name; readers force the name's last
 * byte to zero and copy the three content regions out.
 */
#include "storage/program_entry.h"

#include <cstring>

namespace orlo {
namespace {

void writeContent(const ProgramRecord& record, const ExtensionBlockA& blockA,
                  const ExtensionBlockB& blockB, std::uint8_t* out) {
    // Within an entry this gives name 0..31, record 32..1055, block A 1056..1183 and block B
    // 1184..1439, with out already past the name.
    std::memcpy(out, record.data(), ProgramRecord::size());
    out += ProgramRecord::size();
    std::memcpy(out, blockA.data(), blockA.size());
    std::memcpy(out + blockA.size(), blockB.data(), blockB.size());
}

void readContent(const std::uint8_t* in, ProgramRecord& record, ExtensionBlockA& blockA,
                 ExtensionBlockB& blockB) {
    std::memcpy(record.data(), in, ProgramRecord::size());
    in += ProgramRecord::size();
    std::memcpy(blockA.data(), in, blockA.size());
    std::memcpy(blockB.data(), in + blockA.size(), blockB.size());
}

}  // namespace

void writeProgramEntry(std::string_view name, const CurrentProgram& program, std::uint8_t* out) {
    ProgramName padded;
    // setName zero-fills the rest of padded, so no uninitialised bytes reach the entry and names
    // over 31 characters are cut.
    setName(padded, name);
    std::memcpy(out, padded.data(), padded.size());
    writeContent(program.record, program.blockA, program.blockB, out + kProgramNameSize);
}

void writeProgramEntry(const Program& program, std::uint8_t* out) {
    ProgramName padded;
    // Going through nameView writes bytes after the name's first zero as zeros instead of copying
    // whatever program.name held there.
    setName(padded, nameView(program.name));
    std::memcpy(out, padded.data(), padded.size());
    writeContent(program.record, program.blockA, program.blockB, out + kProgramNameSize);
}

ProgramName readProgramEntryName(const std::uint8_t* in) {
    ProgramName name;
    std::memcpy(name.data(), in, name.size());
    // A 32-byte name with no zero is cut to its first 31 characters.
    name.back() = '\0';
    return name;
}

// The name bytes are skipped, because a CurrentProgram has no name.
void readProgramEntry(const std::uint8_t* in, CurrentProgram& program) {
    readContent(in + kProgramNameSize, program.record, program.blockA, program.blockB);
}

void readProgramEntry(const std::uint8_t* in, Program& program) {
    program.name = readProgramEntryName(in);
    readContent(in + kProgramNameSize, program.record, program.blockA, program.blockB);
}

}  // namespace orlo
