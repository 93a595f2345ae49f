// ProgramStore: every sound and mixer value of the sixteen parts. For each
// part the bank loaded into it and the working copy of its selected program
// (what the engine plays and the editor edits), the song bank (bank 0) that
// travels with a project, the part and master settings, the texts of the
// bank and program menus, and the state of the "SAVE PROGRAM AS..." dialog.
//
// Banks are numbered 0..127 (0 = song bank, 1.. = bank files), programs
// 0..127 within a bank; texts show programs as 1..128. Part, bank and program
// numbers outside their ranges select nothing and change nothing. Its memory
// (about 3.2 MB, and one 184 kB bank for reading files) is taken at
// construction; only creating a missing bank folder allocates later. Bank
// loads and stores read and write files, so the audio thread never calls them.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

#include "params/menu_table.h"
#include "params/param_id.h"
#include "params/program_record.h"
#include "params/value_store.h"
#include "params/value_text.h"
#include "storage/bank.h"
#include "storage/bank_source.h"
#include "storage/program.h"

namespace orlo {

class SequencerStore;

class ProgramStore final : public ValueStore {
  public:
    static constexpr std::size_t kMaxNameLength = kProgramNameSize - 1;
    static constexpr int kNone = -1;  // a part without a bank or program
    // Programs of the song bank that its program menus offer: one per part.
    static constexpr int kSongBankMenuEntries = kPartCount;

    // One text of a run-time menu: "%03d " and a 31-character name fit.
    using MenuText = std::array<char, MenuRow::kLabelSize>;
    using MenuTexts = std::array<MenuText, kProgramsPerBank>;

    // Built-in programs everywhere, named "Preset 1".."Preset 128"; no part
    // has a bank or program; current part 0; initial part and master settings.
    // Bank files are read from and written to bankFolder (ending in '/');
    // the default is the install folder's "Bank/" folder, where the factory
    // banks are installed when their files are missing (BankSource).
    ProgramStore() : ProgramStore(BankSource::defaultFolder(), true) {}
    explicit ProgramStore(std::string bankFolder, bool installFactoryBanks = false);
    ProgramStore(const ProgramStore&) = delete;
    ProgramStore& operator=(const ProgramStore&) = delete;

    // [ui thread, at construction] Its patterns travel with a project.
    void setSequencerStore(SequencerStore* store) { sequencerStore_ = store; }
    SequencerStore* sequencerStore() const { return sequencerStore_; }

    // ---- Parts, banks and programs [any thread] ----
    int currentPart() const override { return currentPart_.load(std::memory_order_relaxed); }
    // Makes part the current one; a part without a bank gets bank 1, program 0.
    void selectPart(int part);
    // Loads bank into part and leaves the part without a program. Answers
    // false (nothing done) when the part already holds that bank or a number
    // is out of range. Bank 0 copies the song bank; a bank file that cannot be
    // read as a bank, or is missing and cannot be created, leaves the part's
    // bank as it was (answer still true).
    bool loadBank(int part, int bank);
    // Copies program of part's bank into part's current program (record and
    // both blocks). Answers false and changes nothing for a program outside 0..127.
    bool selectProgram(int part, int program);
    // Opening a project: every part's bank names are cleared and its bank
    // and program forgotten, so that the next load of any bank reads it afresh.
    void forgetPartBanks();
    // loadBank, then selectProgram; answers the selection's result.
    bool loadAndSelect(int part, int bank, int program);
    // Program change of the current part: its bank stays.
    bool changeCurrentProgram(int program) { return selectProgram(currentPart(), program); }
    // -1 when the part has none (or the part is out of range).
    int partBank(int part) const;
    int partProgram(int part) const;

    // ---- Values, read and written in place by the parameter table [any thread] ----
    // A part outside 0..15 gets a spare record and settings that nothing plays.
    ProgramRecord& programRecord(int part) override;
    PartSettings& partSettings(int part) override;
    MasterSettings& masterSettings() override { return masterSettings_; }
    const ProgramRecord& programRecord(int part) const;
    const PartSettings& partSettings(int part) const;
    const MasterSettings& masterSettings() const { return masterSettings_; }
    CurrentProgram& currentProgram(int part);
    const CurrentProgram& currentProgram(int part) const;

    // ---- Bank content, for the bank and project files [caller's thread] ----
    // Part outside 0..15: nullptr.
    const Bank* partBankContent(int part) const;
    Bank& songBank() { return songBank_; }
    const Bank& songBank() const { return songBank_; }

    // ---- Names [any thread] ----
    // Name of program in part's bank; program < 0 names the part's selected
    // program. Empty when there is no such program.
    std::string_view programName(int part, int program) const;
    // Copies at most 31 characters of text into the name of program in the
    // current part's bank (memory only). False for a program outside 0..127.
    bool renameProgram(int program, std::string_view text);
    // Name of the current part's selected program (prefills the new program name).
    std::string_view selectedProgramName() const { return programName(currentPart(), kNone); }

    // ---- Texts [ui thread] ----
    // "%03d %s" (program + 1, name), or "none" when the part has no program.
    // For a part outside 0..15: the dialog bank's menu text of the dialog program.
    ValueText partProgramText(int part) const;
    // The bank list entry of part's bank, or "none" when the part has no bank.
    ValueText bankText(int part) const;
    ValueText bankText() const { return bankText(currentPart()); }
    // Bank list entry, or "error" outside 0..127.
    ValueText bankListEntry(int index) const;
    // Entry of the current part's program menu texts ("" outside 0..127).
    std::string_view programListText(int index) const;
    // Entry of the other program menu's texts (part n's or the dialog bank's).
    std::string_view partProgramListText(int index) const;

    // ---- Run-time menus of the MenuTable [ui thread] ----
    // Bank menu (10050): "SongBank", then "%03d %s" with each bank file's
    // name or "%03d (empty)"; the same texts become the bank list entries.
    // The current part's bank carries the check mark.
    void buildBankMenu();
    // Program menu of the current part (10040, or 10070 for the song bank).
    void buildCurrentPartProgramMenu();
    // Program menu of part (10060, or 10070 for the song bank).
    void buildPartProgramMenu(int part);
    // Program names of the dialog bank's file (10060); nothing for bank 0.
    void buildDialogProgramMenu();
    // What opening the editor builds: the bank menu and the current part's program menu.
    void buildMenus();
    // Run-time list of global control id (ValueSpace 9), or 0 for its static list.
    int runtimeValueMenu(int globalSetting) const override;

    // ---- "SAVE PROGRAM AS..." dialog [ui thread] ----
    int dialogBank() const { return dialogBank_; }
    // Stores bank and takes its bank list entry, without the "%03d " prefix,
    // as the new bank name.
    void setDialogBank(int bank);
    int dialogProgram() const { return dialogProgram_; }
    void setDialogProgram(int program);
    std::string_view newBankName() const { return nameView(newBankName_); }
    std::string_view newProgramName() const { return nameView(newProgramName_); }
    void setNewBankName(std::string_view name) { setName(newBankName_, name); }
    void setNewProgramName(std::string_view name) { setName(newProgramName_, name); }
    // Stores the current part's current program (record and both blocks),
    // named with the new program name, into slot (dialog program) of bank
    // (dialog bank): bank 1..127 writes that bank file, named with the new
    // bank name; bank 0 writes the song bank in memory. Every part holding
    // that bank sees the stored program (and bank name) at once; no part's
    // current program changes and no menu is rebuilt. Answers whether the
    // program was stored; on failure nothing changes.
    bool storeProgram();

  private:
    static bool validPart(int part) { return part >= 0 && part < kPartCount; }
    static bool validProgram(int program) { return program >= 0 && program < kProgramsPerBank; }
    static bool validBank(int bank) { return bank >= 0 && bank < kBankCount; }

    void fillBuiltInPrograms();
    void setInitialSettings();
    void setInitialBankList();
    void copySongBankInto(Bank& bank) const;
    // Texts and rows of one program menu from part's bank.
    void buildProgramMenu(int part, int list, MenuTexts& texts);

    std::array<std::atomic<int>, kPartCount> partBank_;
    std::array<std::atomic<int>, kPartCount> partProgram_;
    std::atomic<int> currentPart_{0};
    int dialogBank_ = 0;
    int dialogProgram_ = 0;
    ProgramName newBankName_{};
    ProgramName newProgramName_{};
    std::array<Bank, kPartCount> partBanks_;
    std::array<CurrentProgram, kPartCount> currentPrograms_;
    Bank songBank_;
    std::array<PartSettings, kPartCount> partSettings_{};
    MasterSettings masterSettings_{};
    std::array<MenuText, kBankCount> bankList_{};
    MenuTexts currentPartMenuTexts_{};
    MenuTexts otherMenuTexts_{};  // part n's program menu or the dialog bank's
    BankSource bankSource_;
    SequencerStore* sequencerStore_ = nullptr;
    CurrentProgram spareProgram_;
    PartSettings spareSettings_{};
};

}  // namespace orlo
