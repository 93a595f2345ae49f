// ProgramStore: the program and bank names it writes into the MenuTable's
// run-time lists, and which list a global control uses.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "params/menu_id.h"
#include "params/menu_table.h"
#include "storage/bank_file_images.h"
#include "storage/program_store.h"

namespace orlo {
namespace {

// Positions are 1-based within the list's span in the menu table: position 1 is row span.first,
// position count is the last.
const MenuRow& rowAt(int list, int position) {
    const MenuTable::Span span = menuTable().rowsOf(list);
    EXPECT_GE(position, 1);
    EXPECT_LE(position, span.count) << "list " << list;
    return menuTable().row(span.first + position - 1);
}

// Reads the long label as a zero-terminated text.
std::string labelAt(int list, int position) {
    return rowAt(list, position).longLabel.data();
}

// Entry k of a 128-entry list lies in sub-list list + 1 + k / 16 at position k % 16 + 1.
const MenuRow& entryRow(int list, int k) {
    // For example, k = 36 is position 5 of sub-list list + 3, and k = 127 is position 16 of
    // sub-list list + 8.
    return rowAt(list + 1 + k / 16, k % 16 + 1);
}

// Counts checked rows over all 128 entries spread across the eight sub-lists; a menu with exactly
// one selection yields 1.
int checkedEntries(int list) {
    int checked = 0;
    for (int k = 0; k < 128; ++k) checked += entryRow(list, k).checked ? 1 : 0;
    return checked;
}

class ProgramMenusTest : public ::testing::Test {
  protected:
    test::ScratchBankFolder folder;
    // The folder is declared first, so its path exists before the store is built from it.
    std::unique_ptr<ProgramStore> store = std::make_unique<ProgramStore>(folder.path());

    void SetUp() override {
        // Puts every part on bank 1 with part p on program p, which creates bank 1's file in the
        // scratch folder.
        for (int p = 0; p < kPartCount; ++p) ASSERT_TRUE(store->loadAndSelect(p, 1, p));
    }
};

// Part 3 is on program 3 from SetUp, so entry 3 is the one checked. Labels count from 1, so
// program 36 is listed as "037", while the row's value keeps the 0-based 36.
TEST_F(ProgramMenusTest, CurrentPartMenuNamesAll128ProgramsAndChecksTheSelectedOne) {
    store->selectPart(3);
    store->renameProgram(36, "Warm Strings");
    store->buildCurrentPartProgramMenu();

    EXPECT_EQ(labelAt(MenuId::CurrentPartPrograms + 1, 1), "001 new program");
    EXPECT_EQ(labelAt(MenuId::CurrentPartPrograms + 3, 5), "037 Warm Strings");
    EXPECT_EQ(labelAt(MenuId::CurrentPartPrograms + 8, 16), "128 new program");
    EXPECT_EQ(entryRow(MenuId::CurrentPartPrograms, 36).value, 36);
    EXPECT_TRUE(entryRow(MenuId::CurrentPartPrograms, 3).checked);
    EXPECT_EQ(checkedEntries(MenuId::CurrentPartPrograms), 1);
    EXPECT_EQ(store->programListText(36), "037 Warm Strings");

    // After a program change only the new entry is checked.
    ASSERT_TRUE(store->changeCurrentProgram(127));
    store->buildCurrentPartProgramMenu();
    EXPECT_TRUE(entryRow(MenuId::CurrentPartPrograms, 127).checked);
    EXPECT_EQ(checkedEntries(MenuId::CurrentPartPrograms), 1);
}

// The song bank list has only 16 rows, one for each of the song bank's first 16 programs. Part 2
// is on program 4 of bank 0, so position 5 is checked. Ids 5 (current part) and 42 (40 + part 2)
// both resolve to this list because that part is on bank 0.
TEST_F(ProgramMenusTest, SongBankMenuHoldsItsFirst16ProgramsInItsOwnList) {
    setName(store->songBank().programs[15].name, "Song Sixteen");
    store->selectPart(2);
    ASSERT_TRUE(store->loadAndSelect(2, 0, 4));
    store->buildCurrentPartProgramMenu();

    EXPECT_EQ(menuTable().rowsOf(MenuId::SongBankPrograms).count, 16);
    EXPECT_EQ(labelAt(MenuId::SongBankPrograms, 1), "001 Preset 1");
    EXPECT_EQ(labelAt(MenuId::SongBankPrograms, 16), "016 Song Sixteen");
    for (int position = 1; position <= 16; ++position) {
        EXPECT_EQ(rowAt(MenuId::SongBankPrograms, position).checked, position == 5) << position;
    }
    EXPECT_EQ(store->runtimeValueMenu(5), MenuId::SongBankPrograms);
    EXPECT_EQ(store->runtimeValueMenu(42), MenuId::SongBankPrograms);  // part 2's program
}

// Part 7's entry 20 is position 5 of sub-list 2, because 20 = 16 + 4; its label counts from 1,
// giving "021".
TEST_F(ProgramMenusTest, PartMenuNamesThatPartsBank) {
    ASSERT_TRUE(store->loadAndSelect(7, 5, 20));
    store->buildPartProgramMenu(7);
    EXPECT_EQ(labelAt(MenuId::PartPrograms + 2, 5), "021 new program");
    EXPECT_TRUE(entryRow(MenuId::PartPrograms, 20).checked);
    EXPECT_EQ(checkedEntries(MenuId::PartPrograms), 1);
    EXPECT_EQ(store->partProgramListText(20), "021 new program");
}

// Entry 0 is the song bank and entry k is bank file k. Banks 1 and 9 have files, created by SetUp
// and by this test's load, and bank 2 has none. Part 1 is current and on bank 9, so only entry 9
// is checked.
TEST_F(ProgramMenusTest, BankMenuNamesTheSongBankAndEachBankFileOrEmpty) {
    store->selectPart(1);
    ASSERT_TRUE(store->loadAndSelect(1, 9, 0));
    store->buildBankMenu();

    EXPECT_EQ(labelAt(MenuId::Banks + 1, 1), "SongBank");
    EXPECT_EQ(labelAt(MenuId::Banks + 1, 2), "001 new bank");
    EXPECT_EQ(labelAt(MenuId::Banks + 1, 3), "002 (empty)");
    EXPECT_EQ(labelAt(MenuId::Banks + 1, 10), "009 new bank");
    EXPECT_EQ(labelAt(MenuId::Banks + 8, 16), "127 (empty)");
    EXPECT_TRUE(entryRow(MenuId::Banks, 9).checked);
    EXPECT_EQ(checkedEntries(MenuId::Banks), 1);
    EXPECT_EQ(store->bankListEntry(0), "SongBank");
    EXPECT_EQ(store->bankListEntry(2), "002 (empty)");
    // bankText(1) names the bank part 1 is on.
    EXPECT_EQ(store->bankText(1), "009 new bank");
}

// The dialog menu reuses the part list rows: dialog program 33 is position 2 of sub-list 3,
// labelled "034".
TEST_F(ProgramMenusTest, DialogMenuReadsTheDialogBanksProgramNames) {
    store->setDialogBank(1);
    store->setDialogProgram(33);
    store->buildDialogProgramMenu();
    EXPECT_EQ(labelAt(MenuId::PartPrograms + 3, 2), "034 new program");
    EXPECT_TRUE(entryRow(MenuId::PartPrograms, 33).checked);
    EXPECT_EQ(checkedEntries(MenuId::PartPrograms), 1);
    // A part number beyond 15 names the dialog's choice.
    EXPECT_EQ(store->partProgramText(16), "034 new program");

    // Bank 40 has no file, so every entry is named "(empty)".
    store->setDialogBank(40);  // no part ever held bank 40
    store->buildDialogProgramMenu();
    EXPECT_EQ(labelAt(MenuId::PartPrograms + 1, 1), "001 (empty)");
    EXPECT_EQ(labelAt(MenuId::PartPrograms + 8, 16), "128 (empty)");

    // With bank 0 nothing is rebuilt, so the rows keep the "(empty)" labels from the previous
    // build, and id 105 resolves to the song bank list.
    store->setDialogBank(0);  // the song bank has no file: nothing is built
    store->buildDialogProgramMenu();
    EXPECT_EQ(labelAt(MenuId::PartPrograms + 1, 1), "001 (empty)");
    EXPECT_EQ(store->runtimeValueMenu(105), MenuId::SongBankPrograms);
}

// Id 5 follows the current part, ids 40 to 55 follow parts 0 to 15, and id 105 follows the dialog
// bank; every other id gives 0. The list chosen depends on the bank, so moving part 15 to bank 0
// changes only id 55.
TEST_F(ProgramMenusTest, GlobalControlsUseTheRunTimeListOfTheirBank) {
    store->selectPart(0);
    EXPECT_EQ(store->runtimeValueMenu(5), MenuId::CurrentPartPrograms);
    for (int id = 40; id <= 55; ++id) EXPECT_EQ(store->runtimeValueMenu(id), MenuId::PartPrograms);
    store->setDialogBank(3);
    EXPECT_EQ(store->runtimeValueMenu(105), MenuId::PartPrograms);
    for (int id : {0, 6, 39, 56, 104, 106, 127}) EXPECT_EQ(store->runtimeValueMenu(id), 0) << id;

    ASSERT_TRUE(store->loadAndSelect(15, 0, 0));
    EXPECT_EQ(store->runtimeValueMenu(55), MenuId::SongBankPrograms);
    EXPECT_EQ(store->runtimeValueMenu(54), MenuId::PartPrograms);
}

// One buildMenus call fills both the bank list and the current part's program list.
TEST_F(ProgramMenusTest, BuildMenusFillsTheBankAndCurrentPartLists) {
    store->selectPart(6);
    store->renameProgram(6, "Six");
    store->buildMenus();
    EXPECT_EQ(labelAt(MenuId::CurrentPartPrograms + 1, 7), "007 Six");
    EXPECT_EQ(labelAt(MenuId::Banks + 1, 2), "001 new bank");
}

}  // namespace
}  // namespace orlo
