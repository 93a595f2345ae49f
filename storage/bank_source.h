// BankSource: where the program store gets banks 1..127 and their names.
//
// Bank files are not read or written yet: this source answers as if every
// bank file were created on first use and then never changed. A bank it has
// not provided before does not exist ("(empty)" in the menus); providing it
// gives the content of a freshly created file (header "new bank", 128 "new
// program"s) and from then on it exists. The bank-file reader and writer
// take this class's place with the same three operations.
#pragma once

#include <array>
#include <bitset>

#include "storage/bank.h"
#include "storage/program.h"

namespace orlo {

class BankSource {
public:
    static constexpr int kFirstFileBank = 1;
    static constexpr int kLastFileBank = kBankCount - 1;

    using ProgramNames = std::array<ProgramName, kProgramsPerBank>;

    // [caller's thread] Fills bank with the content of bank file number,
    // creating the file first when it is missing. Answers false, leaving bank
    // untouched, when number is not 1..127 or the file can be neither read
    // nor created.
    bool provideBank(int number, Bank& bank);

    // [ui thread] The name stored in bank file number's header, or false
    // when the file cannot be opened.
    bool readBankName(int number, ProgramName& name) const;

    // [ui thread] The program names of bank file number, program 0 first.
    // Answers how many programs the file holds (0 when it cannot be opened);
    // names beyond that count are left as they were.
    int readProgramNames(int number, ProgramNames& names) const;

private:
    static bool isFileBank(int number) {
        return number >= kFirstFileBank && number <= kLastFileBank;
    }

    std::bitset<kBankCount> created_;
};

}  // namespace orlo
