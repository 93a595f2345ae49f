/*
 * Reads and writes the save dialog's bank-name and program-name fields through the program store's
 * new-name texts; with no store set, or for any other field, getText gives "n/a" and both calls
 * answer false.
 */
#include "shell/name_prompt_source.h"

#include "storage/program_store.h"

namespace orlo {
namespace {
constexpr const char* kBankField = "New bank name";
constexpr const char* kProgramField = "New program name";
}  // namespace

bool NamePromptSource::getText(const std::string& field, std::string& text) {
    if (store_ && field == kBankField) {
        text = store_->newBankName();
        return true;
    }
    if (store_ && field == kProgramField) {
        text = store_->newProgramName();
        return true;
    }
    text = "n/a";
    return false;
}

// A refused field leaves the store untouched.
bool NamePromptSource::setText(const std::string& field, const std::string& text) {
    if (store_ && field == kBankField) {
        store_->setNewBankName(text);
        return true;
    }
    if (store_ && field == kProgramField) {
        store_->setNewProgramName(text);
        return true;
    }
    return false;
}

}  // namespace orlo
