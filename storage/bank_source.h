// BankSource: where the program store gets banks 1..127, their names for
// the menus, and where it stores programs. Each bank is a bank file in one
// folder (BankFile). Reads go into a staging bank allocated once at
// construction and reach the caller's bank only when the whole file was
// read, so a failed read leaves the caller's bank as it was. A missing file
// is created as a new bank, or, when the source installs factory banks and
// the number is one of them, as that factory bank (FactoryBanks); a file
// that is there, readable or not, is never written over.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "storage/bank.h"
#include "storage/bank_file.h"
#include "storage/program.h"

namespace orlo {

class BankSource {
  public:
    static constexpr int kFirstFileBank = BankFile::kFirstNumber;
    static constexpr int kLastFileBank = BankFile::kLastNumber;

    using ProgramNames = BankFile::ProgramNames;

    // The install folder's "Bank/" folder, as the settings store names it now.
    static std::string defaultFolder();

    // Bank files live in folder, which ends in '/' and is created when a
    // file is first written into it. With installFactoryBanks a missing file
    // of a factory bank's number is written with the factory sounds.
    explicit BankSource(std::string folder = defaultFolder(), bool installFactoryBanks = false);

    const std::string& folder() const { return folder_; }

    // [caller's thread] Fills bank with the content of bank file number,
    // creating the file first when it is missing. Answers false, leaving bank
    // untouched, when number is not 1..127 or the file can be neither read
    // nor created.
    bool provideBank(int number, Bank& bank);

    // [ui thread] The name stored in bank file number's header, or false
    // when the file cannot be read as a bank.
    bool readBankName(int number, ProgramName& name) const;

    // [ui thread] The program names of bank file number, program 0 first.
    // Answers how many programs the file holds (0 when it cannot be read as
    // a bank); names beyond that count are left as they were.
    int readProgramNames(int number, ProgramNames& names) const;

    // [ui thread] Bank file number afterwards is a complete version-5 file
    // named bankName whose entry slot is program; its other entries keep
    // their content (a missing file is stored as a new bank). Answers false,
    // leaving the file as it was, when number or slot is out of range or the
    // file cannot be read as a bank or written.
    bool storeProgram(int number, std::string_view bankName, int slot, const Program& program);

  private:
    static bool isFileBank(int number) {
        return number >= kFirstFileBank && number <= kLastFileBank;
    }
    // The file's content in the staging bank, creating a missing file first.
    bool stageOrCreate(int number, const BankFile& file);
    // What a missing file of number starts as: its factory bank or a new bank.
    void stageMissing(int number);

    std::string folder_;
    bool installFactoryBanks_;
    std::unique_ptr<Bank> staging_;  // null when it could not be allocated: every load fails
};

}  // namespace orlo
