// NamePromptSource: answers the "SAVE PROGRAM AS..." dialog's two text fields
// from the program store's naming texts.
#pragma once

#include "editor/dialog_handler.h"

namespace orlo {

class ProgramStore;

class NamePromptSource : public DialogHandler {
  public:
    static constexpr int kSaveProgramDialog = 4;

    void setProgramStore(ProgramStore* store) { store_ = store; }

    int dialogNumber() const override { return kSaveProgramDialog; }
    // "New bank name" and "New program name"; anything else gives "n/a".
    bool getText(const std::string& field, std::string& text) override;
    bool setText(const std::string& field, const std::string& text) override;

  private:
    ProgramStore* store_ = nullptr;
};

}  // namespace orlo
