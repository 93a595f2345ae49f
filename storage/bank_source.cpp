/*
 * Hands out and stores bank files through one staging Bank, so a caller's bank or a file changes
 * only after a whole file was read. provideBank and storeProgram both read the file into staging_
 * first. A missing file is filled from a factory image or the new-bank template. provideBank then
 * writes it with create, and storeProgram writes it with replace. An unreadable file ends every
 * path with false. Name lookups build a BankFile per call and report any failure as false or 0.
 */
#include "storage/bank_source.h"

#include <new>
#include <utility>

#include "host/settings_store.h"
#include "storage/factory_banks.h"
#include "storage/program_templates.h"

namespace orlo {

std::string BankSource::defaultFolder() {
    return settingsStore().installFolder + "Bank/";
}

BankSource::BankSource(std::string folder, bool installFactoryBanks)
    : folder_(std::move(folder)),
      installFactoryBanks_(installFactoryBanks),
      staging_(new (std::nothrow) Bank) {}

// Factory content is used only when installation is on and FactoryBanks::fill accepts the number;
// otherwise the bank becomes the new-bank template.
void BankSource::stageMissing(int number) {
    if (installFactoryBanks_ && FactoryBanks::fill(number, *staging_)) return;
    ProgramTemplates::makeNewBank(*staging_);
}

// Reading first keeps any existing file, readable or not, from being replaced, since only Missing
// leads to create.
bool BankSource::stageOrCreate(int number, const BankFile& file) {
    switch (file.read(*staging_)) {
        case BankFile::Status::Ok:
            return true;
        case BankFile::Status::Unreadable:
            return false;
        case BankFile::Status::Missing:
            break;
    }
    stageMissing(number);
    switch (file.create(*staging_)) {
        case BankFile::CreateResult::Created:
            return true;
        case BankFile::CreateResult::Failed:
            return false;
        case BankFile::CreateResult::AlreadyThere:
            break;  // written meanwhile by someone else
    }
    // A file that appeared between the read and create wins: it is read instead of the staged
    // content, and it must be readable.
    return file.read(*staging_) == BankFile::Status::Ok;
}

bool BankSource::provideBank(int number, Bank& bank) {
    if (!isFileBank(number) || !staging_) return false;
    const BankFile file(folder_, number);
    if (!stageOrCreate(number, file)) return false;
    // The copy happens only after stageOrCreate succeeded, so a failure leaves bank as it was.
    bank = *staging_;
    return true;
}

bool BankSource::readBankName(int number, ProgramName& name) const {
    if (!isFileBank(number)) return false;
    return BankFile(folder_, number).readName(name) == BankFile::Status::Ok;
}

int BankSource::readProgramNames(int number, ProgramNames& names) const {
    if (!isFileBank(number)) return 0;
    int count = 0;
    const BankFile::Status status = BankFile(folder_, number).readProgramNames(names, count);
    return status == BankFile::Status::Ok ? count : 0;
}

bool BankSource::storeProgram(int number, std::string_view bankName, int slot,
                              const Program& program) {
    if (!isFileBank(number) || slot < 0 || slot >= kProgramsPerBank || !staging_) return false;
    const BankFile file(folder_, number);
    // The file's current content is read first, so the other 127 slots keep their programs when
    // the whole file is written back.
    switch (file.read(*staging_)) {
        case BankFile::Status::Ok:
            break;
        case BankFile::Status::Unreadable:
            return false;
        case BankFile::Status::Missing:
            stageMissing(number);
            break;
    }
    // A missing factory-numbered bank is stored as the factory sounds with this one slot replaced.
    staging_->setHeader(bankName);
    staging_->programs[slot] = program;
    return file.replace(*staging_);
}

}  // namespace orlo
