// ProgramTemplates: the two fixed programs of the store. The built-in
// program fills every slot in memory at start-up; the new-program record is
// what a freshly created bank file (or the missing tail of a short one)
// holds. Both are built once and read-only after.
#pragma once

#include "params/program_record.h"
#include "storage/bank.h"
#include "storage/program.h"

namespace orlo {

class ProgramTemplates {
  public:
    static constexpr std::string_view kNewProgramName = "new program";
    static constexpr std::string_view kNewBankName = "new bank";

    // [any thread] The record every program slot starts with.
    static const ProgramRecord& builtIn();
    // [any thread] The value record of a new program.
    static const ProgramRecord& newProgram();
    // [any thread] Block A of new programs and of programs read from bank
    // files that predate it: all zero.
    static const ExtensionBlockA& defaultBlockA();

    // "new program", the new-program record, the default block A, block B zero.
    static void makeNewProgram(Program& program);
    // Header "new bank" (format version 5) and 128 new programs: the content
    // of a bank file just created.
    static void makeNewBank(Bank& bank);
};

}  // namespace orlo
