// ProgramStore: the sixteen parts' banks of programs, the song bank, the part
// and master settings, and the naming dialog's texts.
#pragma once

#include <string>

namespace orlo {

class ProgramStore {
public:
    static constexpr std::size_t kMaxNameLength = 31;

    ProgramStore();

    // [ui thread] Texts of the "SAVE PROGRAM AS..." dialog.
    const std::string& newBankName() const { return newBankName_; }
    const std::string& newProgramName() const { return newProgramName_; }
    void setNewBankName(const std::string& name) { newBankName_ = name.substr(0, kMaxNameLength); }
    void setNewProgramName(const std::string& name) {
        newProgramName_ = name.substr(0, kMaxNameLength);
    }

private:
    std::string newBankName_;
    std::string newProgramName_;
};

}  // namespace orlo
