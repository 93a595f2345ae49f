#include "storage/bank_source.h"

#include "storage/program_templates.h"

namespace orlo {

bool BankSource::provideBank(int number, Bank& bank) {
    if (!isFileBank(number)) return false;
    ProgramTemplates::makeNewBank(bank);
    created_.set(number);
    return true;
}

bool BankSource::readBankName(int number, ProgramName& name) const {
    if (!isFileBank(number) || !created_.test(number)) return false;
    setName(name, ProgramTemplates::kNewBankName);
    return true;
}

int BankSource::readProgramNames(int number, ProgramNames& names) const {
    if (!isFileBank(number) || !created_.test(number)) return 0;
    for (ProgramName& name : names) setName(name, ProgramTemplates::kNewProgramName);
    return kProgramsPerBank;
}

}  // namespace orlo
