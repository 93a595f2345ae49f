/*
 * Holds each part's bank copy, its selected bank and program numbers, its current program and
 * settings, plus an in-memory song bank and the menu texts. Bank and program numbers are atomics
 * read and written with relaxed order. Loading fills partBanks_ through BankSource or from the
 * song bank. Selecting copies one slot into currentPrograms_, which the editor then changes
 * without touching the bank. The save dialog writes through BankSource first and then updates
 * every part showing that bank. Invalid part numbers fall back to spare objects, so accessors
 * always return something.
 */
#include "storage/program_store.h"

#include <cstdio>
#include <utility>

#include "params/menu_id.h"
#include "params/param_id.h"
#include "storage/program_templates.h"

namespace orlo {
namespace {

constexpr int kNameListPositions = 16;  // a 128-entry list is spread over eight sub-lists of 16
constexpr int kInitialVoicesOfPart0 = 4;
constexpr std::uint8_t kInitialLevel = 100;
constexpr std::uint8_t kCentre = 64;
constexpr std::size_t kBankNumberPrefix = 4;  // "%03d " in front of a bank list entry

std::string_view textOf(const ProgramStore::MenuText& text) {
    return text.data();
}

template <class... Args>
void formatInto(ProgramStore::MenuText& text, const char* format, Args... args) {
    // snprintf cuts the text at text.size() - 1 characters and always terminates it, so a long
    // name is shortened rather than overflowing.
    std::snprintf(text.data(), text.size(), format, args...);
}

void formatNumbered(ProgramStore::MenuText& text, int number, std::string_view name) {
    // "%.*s" prints exactly name.size() bytes, so name need not be zero-terminated; number 7 with
    // "Strings" gives "007 Strings".
    formatInto(text, "%03d %.*s", number, static_cast<int>(name.size()), name.data());
}

// Entry k of a 128-entry run-time list: sub-list list + 1 + k / 16, position k % 16 + 1.
void setNameListRow(int list, int entry, bool checked, std::string_view text) {
    // For example, entry 37 goes to sub-list list + 3 at position 6.
    menuTable().setRow(list + 1 + entry / kNameListPositions, entry % kNameListPositions + 1,
                       checked, text);
}

}  // namespace

ProgramStore::ProgramStore(std::string bankFolder, bool installFactoryBanks)
    : bankSource_(std::move(bankFolder), installFactoryBanks) {
    for (int p = 0; p < kPartCount; ++p) {
        partBank_[p].store(kNone, std::memory_order_relaxed);
        partProgram_[p].store(kNone, std::memory_order_relaxed);
    }
    // The names, built-in programs, settings and bank list are all filled here, so every getter
    // and menu builder has valid text before any file is read.
    setName(newBankName_, ProgramTemplates::kNewBankName);
    setName(newProgramName_, ProgramTemplates::kNewProgramName);
    fillBuiltInPrograms();
    setInitialSettings();
    setInitialBankList();
}

// Every program slot in memory: the built-in record, blocks zero, "Preset n".
void ProgramStore::fillBuiltInPrograms() {
    const ProgramRecord& builtIn = ProgramTemplates::builtIn();
    auto fillBank = [&builtIn](Bank& bank) {
        for (int k = 0; k < kProgramsPerBank; ++k) {
            Program& program = bank.programs[k];
            ProgramStore::MenuText name;
            // "%0d" has no width, so the names are "Preset 1" to "Preset 128" without leading
            // zeros.
            formatInto(name, "Preset %0d", k + 1);
            setName(program.name, textOf(name));
            program.record = builtIn;
            program.blockA.fill(0);
            program.blockB.fill(0);
        }
    };
    for (Bank& bank : partBanks_) fillBank(bank);
    fillBank(songBank_);
    for (CurrentProgram& current : currentPrograms_) {
        current.record = builtIn;
        current.blockA.fill(0);
        current.blockB.fill(0);
    }
}

void ProgramStore::setInitialSettings() {
    for (int p = 0; p < kPartCount; ++p) {
        PartSettings& s = partSettings_[p];
        s.fill(0);
        s[toIndex(PartSetting::Level)] = kInitialLevel;
        s[toIndex(PartSetting::Pan)] = kCentre;
        // Part p listens on MIDI channel value p.
        s[toIndex(PartSetting::MidiChannel)] = static_cast<std::uint8_t>(p);
    }
    // Only part 0 starts with voices; the other parts keep 0 from fill.
    partSettings_[0][toIndex(PartSetting::Voices)] = kInitialVoicesOfPart0;
    masterSettings_.fill(0);
    masterSettings_[toIndex(MasterSetting::Volume)] = kInitialLevel;
    masterSettings_[toIndex(MasterSetting::Pan)] = kCentre;
}

// "001 empty bank" .. "128 empty bank" until the bank menu is built.
void ProgramStore::setInitialBankList() {
    for (int i = 0; i < kBankCount; ++i) formatNumbered(bankList_[i], i + 1, "empty bank");
}

// ---- Parts, banks and programs ------------------------------------------------

void ProgramStore::selectPart(int part) {
    if (!validPart(part)) return;
    currentPart_.store(part, std::memory_order_relaxed);
    // A part that has never had a bank gets bank kFirstFileBank and program 0. If that load fails,
    // partBank stays negative and the next selectPart tries again, while program 0 is still
    // selected from the built-in content.
    if (partBank(part) < 0) {
        loadBank(part, BankSource::kFirstFileBank);
        selectProgram(part, 0);
    }
}

bool ProgramStore::loadBank(int part, int bank) {
    // Asking for the bank already loaded answers false and keeps the part's program selection.
    if (!validPart(part) || !validBank(bank) || bank == partBank(part)) return false;
    Bank& content = partBanks_[part];
    if (bank == kSongBank) {
        copySongBankInto(content);
        partBank_[part].store(bank, std::memory_order_relaxed);
    } else if (bankSource_.provideBank(bank, content)) {
        partBank_[part].store(bank, std::memory_order_relaxed);
    }
    // The selection is cleared even when provideBank failed. In that case partBank_ and the bank
    // content stay as they were, and the answer is still true.
    partProgram_[part].store(kNone, std::memory_order_relaxed);
    return true;
}

// The song bank's programs; the part keeps its own header.
void ProgramStore::copySongBankInto(Bank& bank) const {
    // Only programs are copied, so the part keeps the header of its previous bank.
    bank.programs = songBank_.programs;
}

bool ProgramStore::selectProgram(int part, int program) {
    if (!validPart(part) || !validProgram(program)) return false;
    // The slot is copied, so later edits of the current program leave the bank copy unchanged
    // until it is stored.
    partBanks_[part].programs[program].copyTo(currentPrograms_[part]);
    partProgram_[part].store(program, std::memory_order_relaxed);
    return true;
}

void ProgramStore::forgetPartBanks() {
    for (int p = 0; p < kPartCount; ++p) {
        // Only the names are cleared; records and blocks stay. The cleared numbers make the next
        // selectPart load a bank again.
        for (Program& program : partBanks_[p].programs) program.name.fill('\0');
        partBank_[p].store(kNone, std::memory_order_relaxed);
        partProgram_[p].store(kNone, std::memory_order_relaxed);
    }
}

bool ProgramStore::loadAndSelect(int part, int bank, int program) {
    // The load result is ignored, so the program is selected from whatever partBanks_ holds
    // afterwards.
    loadBank(part, bank);
    return selectProgram(part, program);
}

int ProgramStore::partBank(int part) const {
    return validPart(part) ? partBank_[part].load(std::memory_order_relaxed) : kNone;
}

int ProgramStore::partProgram(int part) const {
    return validPart(part) ? partProgram_[part].load(std::memory_order_relaxed) : kNone;
}

// ---- Values ---------------------------------------------------------------------

CurrentProgram& ProgramStore::currentProgram(int part) {
    // All invalid part numbers share spareProgram_, so a write through one such call is visible to
    // the others.
    return validPart(part) ? currentPrograms_[part] : spareProgram_;
}

const CurrentProgram& ProgramStore::currentProgram(int part) const {
    return validPart(part) ? currentPrograms_[part] : spareProgram_;
}

ProgramRecord& ProgramStore::programRecord(int part) {
    return currentProgram(part).record;
}

const ProgramRecord& ProgramStore::programRecord(int part) const {
    return currentProgram(part).record;
}

PartSettings& ProgramStore::partSettings(int part) {
    return validPart(part) ? partSettings_[part] : spareSettings_;
}

const PartSettings& ProgramStore::partSettings(int part) const {
    return validPart(part) ? partSettings_[part] : spareSettings_;
}

const Bank* ProgramStore::partBankContent(int part) const {
    return validPart(part) ? &partBanks_[part] : nullptr;
}

// ---- Names ----------------------------------------------------------------------

std::string_view ProgramStore::programName(int part, int program) const {
    if (!validPart(part)) return {};
    // A negative program means the part's selected one; when nothing is selected validProgram
    // rejects it and the answer is empty.
    if (program < 0) program = partProgram(part);
    if (!validProgram(program)) return {};
    return nameView(partBanks_[part].programs[program].name);
}

bool ProgramStore::renameProgram(int program, std::string_view text) {
    if (!validProgram(program)) return false;
    // Only the current part's in-memory copy is renamed; the bank file changes only when a program
    // is stored.
    setName(partBanks_[currentPart()].programs[program].name, text);
    return true;
}

// ---- Texts ----------------------------------------------------------------------

ValueText ProgramStore::partProgramText(int part) const {
    if (!validPart(part)) {
        // Without a valid part, the dialog's program is shown with its menu text, which already
        // carries its number.
        return ValueText::of(validProgram(dialogProgram_) ? textOf(otherMenuTexts_[dialogProgram_])
                                                          : "none");
    }
    const int program = partProgram(part);
    if (!validProgram(program)) return ValueText::of("none");
    const std::string_view name = programName(part, program);
    // Programs are shown 1-based, so slot 0 named "Bass" reads "001 Bass".
    return ValueText::format("%03d %.*s", program + 1, static_cast<int>(name.size()), name.data());
}

ValueText ProgramStore::bankText(int part) const {
    const int bank = partBank(part);
    return validBank(bank) ? bankListEntry(bank) : ValueText::of("none");
}

ValueText ProgramStore::bankListEntry(int index) const {
    return ValueText::of(validBank(index) ? textOf(bankList_[index]) : "error");
}

std::string_view ProgramStore::programListText(int index) const {
    return validProgram(index) ? textOf(currentPartMenuTexts_[index]) : std::string_view{};
}

std::string_view ProgramStore::partProgramListText(int index) const {
    return validProgram(index) ? textOf(otherMenuTexts_[index]) : std::string_view{};
}

// ---- Run-time menus -------------------------------------------------------------

void ProgramStore::buildBankMenu() {
    const int checkedBank = partBank(currentPart());
    for (int i = 0; i < kBankCount; ++i) {
        MenuText& entry = bankList_[i];
        ProgramName name;
        // The song bank entry shows "SongBank"; file banks are numbered by their index i and named
        // from their file header, or marked empty when the header cannot be read.
        if (i == kSongBank) {
            formatInto(entry, "%s", "SongBank");
        } else if (bankSource_.readBankName(i, name)) {
            formatNumbered(entry, i, nameView(name));
        } else {
            formatInto(entry, "%03d (empty)", i);
        }
        // The check mark goes to the current part's bank.
        setNameListRow(MenuId::Banks, i, i == checkedBank, textOf(entry));
    }
}

void ProgramStore::buildProgramMenu(int part, int list, MenuTexts& texts) {
    const Bank& bank = partBanks_[part];
    const int selected = partProgram(part);
    // A file bank fills the 128-entry spread list. The song bank fills its own list, which has
    // only kSongBankMenuEntries rows, so later slots get text but no row.
    const bool songBank = partBank(part) == kSongBank;
    for (int k = 0; k < kProgramsPerBank; ++k) {
        formatNumbered(texts[k], k + 1, nameView(bank.programs[k].name));
        if (!songBank) {
            setNameListRow(list, k, k == selected, textOf(texts[k]));
        } else if (k < kSongBankMenuEntries) {
            menuTable().setRow(MenuId::SongBankPrograms, k + 1, k == selected, textOf(texts[k]));
        }
    }
}

void ProgramStore::buildCurrentPartProgramMenu() {
    buildProgramMenu(currentPart(), MenuId::CurrentPartPrograms, currentPartMenuTexts_);
}

void ProgramStore::buildPartProgramMenu(int part) {
    if (!validPart(part)) return;
    buildProgramMenu(part, MenuId::PartPrograms, otherMenuTexts_);
}

void ProgramStore::buildDialogProgramMenu() {
    // Only banks above kSongBank are read from files; otherwise the list keeps what it last held.
    if (dialogBank_ <= kSongBank) return;
    BankSource::ProgramNames names{};
    const int count = bankSource_.readProgramNames(dialogBank_, names);
    for (int k = 0; k < kProgramsPerBank; ++k) {
        // Slots beyond the file's program count show "(empty)", because the file ends before them.
        const std::string_view name = k < count ? nameView(names[k]) : "(empty)";
        formatNumbered(otherMenuTexts_[k], k + 1, name);
        setNameListRow(MenuId::PartPrograms, k, k == dialogProgram_, textOf(otherMenuTexts_[k]));
    }
}

void ProgramStore::buildMenus() {
    buildBankMenu();
    buildCurrentPartProgramMenu();
}

int ProgramStore::runtimeValueMenu(int globalSetting) const {
    auto listFor = [](int bank, int list) {
        // Whichever list a setting uses, a song bank switches it to the song bank's own program
        // list.
        return bank == kSongBank ? static_cast<int>(MenuId::SongBankPrograms) : list;
    };
    if (globalSetting == toIndex(GlobalSetting::CurrentProgram)) {
        return listFor(partBank(currentPart()), MenuId::CurrentPartPrograms);
    }
    if (globalSetting >= toIndex(GlobalSetting::PartProgramFirst) &&
        globalSetting <= toIndex(GlobalSetting::PartProgramLast)) {
        const int part = globalSetting - toIndex(GlobalSetting::PartProgramFirst);
        return listFor(partBank(part), MenuId::PartPrograms);
    }
    if (globalSetting == toIndex(GlobalSetting::DialogProgram)) {
        return listFor(dialogBank_, MenuId::PartPrograms);
    }
    // Every other setting answers 0.
    return 0;
}

// ---- "SAVE PROGRAM AS..." dialog ---------------------------------------------------

void ProgramStore::setDialogBank(int bank) {
    if (!validBank(bank)) return;
    dialogBank_ = bank;
    const std::string_view entry = textOf(bankList_[bank]);
    // The "%03d " prefix is cut off the bank list entry, so "005 Pads" gives the name "Pads"; an
    // entry of four characters or fewer gives an empty name.
    setName(newBankName_, entry.size() > kBankNumberPrefix ? entry.substr(kBankNumberPrefix) : "");
}

void ProgramStore::setDialogProgram(int program) {
    if (validProgram(program)) dialogProgram_ = program;
}

bool ProgramStore::storeProgram() {
    const int bank = dialogBank_;
    const int slot = dialogProgram_;
    if (!validBank(bank) || !validProgram(slot)) return false;
    Program stored;
    setName(stored.name, newProgramName());
    // The stored program is the current part's working copy under the name from the dialog.
    const CurrentProgram& current = currentProgram(currentPart());
    stored.record = current.record;
    stored.blockA = current.blockA;
    stored.blockB = current.blockB;
    // The song bank lives only in memory. A file bank must be written first, and a failed write
    // returns before any part's copy changes.
    if (bank == kSongBank) {
        songBank_.programs[slot] = stored;
    } else if (!bankSource_.storeProgram(bank, newBankName(), slot, stored)) {
        return false;
    }
    // Every part showing that bank gets the new slot, so the in-memory copies match what was
    // stored.
    for (int p = 0; p < kPartCount; ++p) {
        if (partBank(p) != bank) continue;
        partBanks_[p].programs[slot] = stored;
        if (bank != kSongBank) partBanks_[p].setHeader(newBankName());  // as the file now holds it
    }
    return true;
}

}  // namespace orlo
