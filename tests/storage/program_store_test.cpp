// ProgramStore: initial state, bank loading, program selection, renaming,
// texts and the naming dialog.
#include "storage/program_store.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "storage/bank_file_images.h"
#include "storage/program_templates.h"
#include "support/allocation_counter.h"

namespace orlo {
namespace {

// Each test gets a new store over an empty scratch folder, so no bank file exists until a test
// loads one.
class ProgramStoreTest : public ::testing::Test {
  protected:
    test::ScratchBankFolder folder;
    std::unique_ptr<ProgramStore> store = std::make_unique<ProgramStore>(folder.path());

    // What construction of the plug-in does: bank 1 in every part, part p on program p.
    void loadBankOneEverywhere() {
        for (int p = 0; p < kPartCount; ++p) ASSERT_TRUE(store->loadAndSelect(p, 1, p));
    }
    // Reads the part's own copy of its bank rather than its current program; partBankContent is
    // null for a part outside 0 to 15.
    const Program& bankProgram(int part, int program) {
        return store->partBankContent(part)->programs[program];
    }
};

// Before any load, every part reports bank and program -1, yet its current record and every slot
// of its bank and of the song bank hold the built-in preset, named "Preset 1" to "Preset 128".
// Bank list entries say "empty bank" until the bank menu is built.
TEST_F(ProgramStoreTest, StartsWithBuiltInPresetsEverywhereAndNoPartOnABank) {
    const ProgramRecord& builtIn = ProgramTemplates::builtIn();
    for (int p = 0; p < kPartCount; ++p) {
        EXPECT_EQ(store->partBank(p), -1);
        EXPECT_EQ(store->partProgram(p), -1);
        EXPECT_EQ(store->programRecord(p), builtIn) << "part " << p;
        for (int k = 0; k < kProgramsPerBank; ++k) {
            ASSERT_EQ(bankProgram(p, k).record, builtIn);
            ASSERT_EQ(nameView(bankProgram(p, k).name), "Preset " + std::to_string(k + 1));
        }
    }
    for (int k = 0; k < kProgramsPerBank; ++k) {
        ASSERT_EQ(store->songBank().programs[k].record, builtIn);
        ASSERT_EQ(nameView(store->songBank().programs[k].name), "Preset " + std::to_string(k + 1));
    }
    EXPECT_EQ(store->currentPart(), 0);
    EXPECT_EQ(store->bankListEntry(0), "001 empty bank");
    EXPECT_EQ(store->bankListEntry(127), "128 empty bank");
}

// Parts differ only in the MIDI channel byte, which equals the part's index, and part 0 alone gets
// a voice count.
TEST_F(ProgramStoreTest, StartsWithTheInitialPartAndMasterSettings) {
    for (int p = 0; p < kPartCount; ++p) {
        PartSettings expected{};
        expected[2] = 100;                           // level
        expected[3] = 64;                            // pan
        expected[4] = static_cast<std::uint8_t>(p);  // MIDI channel
        if (p == 0) expected[10] = 4;                // voices
        EXPECT_EQ(store->partSettings(p), expected) << "part " << p;
    }
    MasterSettings master{};
    master[6] = 100;
    master[7] = 64;
    EXPECT_EQ(store->masterSettings(), master);
}

// Bank 1 has no file, so it is created and every slot holds the new-program template.
TEST_F(ProgramStoreTest, BankOneInEveryPartPutsPartPOnProgramP) {
    loadBankOneEverywhere();
    for (int p = 0; p < kPartCount; ++p) {
        EXPECT_EQ(store->partBank(p), 1);
        EXPECT_EQ(store->partProgram(p), p);
        EXPECT_EQ(store->programRecord(p), ProgramTemplates::newProgram());
        EXPECT_EQ(store->programName(p, -1), "new program");
    }
}

// A bank without a file is created on first use; the bank menu then names it.
TEST_F(ProgramStoreTest, BankWithoutFileIsGivenTheContentOfAJustCreatedFile) {
    // loadBank alone selects no program, so the part stays at -1 until selectProgram or
    // loadAndSelect picks one.
    ASSERT_TRUE(store->loadBank(2, 3));
    EXPECT_EQ(store->partBank(2), 3);
    EXPECT_EQ(store->partProgram(2), -1);
    const Bank& bank = *store->partBankContent(2);
    EXPECT_EQ(nameView(bank.name()), "new bank");
    EXPECT_EQ(bank.header[32], 5);
    for (const Program& program : bank.programs) {
        ASSERT_EQ(nameView(program.name), "new program");
        ASSERT_EQ(program.record, ProgramTemplates::newProgram());
        ASSERT_EQ(program.blockA, ExtensionBlockA{});
        ASSERT_EQ(program.blockB, ExtensionBlockB{});
    }
    // Once the bank menu is rebuilt, entry 3 is named from its new file, while bank 4 still has
    // none.
    store->buildBankMenu();
    EXPECT_EQ(store->bankListEntry(3), "003 new bank");
    EXPECT_EQ(store->bankListEntry(4), "004 (empty)");
}

// Loading the bank the part already holds returns false and keeps the part's copy, so an earlier
// rename survives.
TEST_F(ProgramStoreTest, LoadingTheBankAPartAlreadyHoldsDoesNothing) {
    loadBankOneEverywhere();
    store->renameProgram(0, "kept");
    EXPECT_FALSE(store->loadBank(0, 1));
    EXPECT_EQ(store->programName(0, 0), "kept");
    EXPECT_EQ(store->partProgram(0), 0);
}

// A part without a program gives "none" as its text and an empty name; selecting program 9 gives
// "010 new program".
TEST_F(ProgramStoreTest, LoadingABankLeavesThePartWithoutAProgramUntilOneIsSelected) {
    loadBankOneEverywhere();
    ASSERT_TRUE(store->loadBank(5, 2));
    EXPECT_EQ(store->partProgram(5), -1);
    EXPECT_EQ(store->partProgramText(5), "none");
    EXPECT_EQ(store->programName(5, -1), "");
    ASSERT_TRUE(store->selectProgram(5, 9));
    EXPECT_EQ(store->partProgramText(5), "010 new program");
}

// Bank 0 is the song bank held in the store; loading it copies the record and both extension
// blocks into the part's current program.
TEST_F(ProgramStoreTest, SongBankGivesThePartTheSongProgramsWithBothBlocks) {
    Program& song = store->songBank().programs[7];
    setName(song.name, "song seven");
    song.record.bytes[16] = 99;
    song.blockA.fill(0xA1);
    song.blockB.fill(0xB2);

    ASSERT_TRUE(store->loadAndSelect(4, 0, 7));
    EXPECT_EQ(store->partBank(4), 0);
    EXPECT_EQ(store->programName(4, -1), "song seven");
    EXPECT_EQ(store->currentProgram(4).record, song.record);
    EXPECT_EQ(store->currentProgram(4).blockA, song.blockA);
    EXPECT_EQ(store->currentProgram(4).blockB, song.blockB);
}

// The current record is a working copy, so editing it leaves the bank slot unchanged, and
// selecting the slot again copies it back over the edit.
TEST_F(ProgramStoreTest, EditingTheCurrentProgramLeavesItsBankSlotAlone) {
    loadBankOneEverywhere();
    store->programRecord(3)[ParamId::Filter1Cutoff] = 5;
    EXPECT_EQ(bankProgram(3, 3).record, ProgramTemplates::newProgram());
    ASSERT_TRUE(store->selectProgram(3, 3));  // selecting again restores the stored program
    EXPECT_EQ(store->programRecord(3), ProgramTemplates::newProgram());
}

// Every call below has an argument out of range and must return false or do nothing. The edited
// record, part 6's program, the current part and the dialog choices all keep their values.
TEST_F(ProgramStoreTest, OutOfRangeNumbersSelectNothingAndChangeNothing) {
    loadBankOneEverywhere();
    store->programRecord(6)[ParamId::Volume] = 1;
    const ProgramRecord before = store->programRecord(6);

    EXPECT_FALSE(store->selectProgram(6, 128));
    EXPECT_FALSE(store->selectProgram(6, -1));
    EXPECT_FALSE(store->selectProgram(16, 0));
    EXPECT_FALSE(store->selectProgram(-1, 0));
    EXPECT_FALSE(store->loadBank(6, 128));
    EXPECT_FALSE(store->loadBank(6, -1));
    EXPECT_FALSE(store->loadBank(16, 2));
    EXPECT_FALSE(store->renameProgram(128, "x"));
    store->selectPart(16);
    store->selectPart(-1);
    store->setDialogBank(128);
    store->setDialogProgram(-3);

    EXPECT_EQ(store->programRecord(6), before);
    EXPECT_EQ(store->partProgram(6), 6);
    EXPECT_EQ(store->currentPart(), 0);
    EXPECT_EQ(store->dialogBank(), 0);
    EXPECT_EQ(store->dialogProgram(), 0);
    EXPECT_EQ(store->partBank(16), -1);
    EXPECT_EQ(store->partProgram(-1), -1);
}

// The bank is loaded before the program number is checked, so the call fails yet leaves part 6 on
// bank 2 with no program.
TEST_F(ProgramStoreTest, LoadAndSelectWithAnOutOfRangeProgramStillLoadsTheBank) {
    loadBankOneEverywhere();
    EXPECT_FALSE(store->loadAndSelect(6, 2, 200));
    EXPECT_EQ(store->partBank(6), 2);
    EXPECT_EQ(store->partProgram(6), -1);
}

// Out-of-range parts share a spare record and settings, so writes through them reach none of parts
// 0 to 15.
TEST_F(ProgramStoreTest, PartsOutOfRangeGetASpareRecordNoPartPlays) {
    store->programRecord(16)[ParamId::Volume] = 7;
    store->partSettings(-1)[2] = 7;
    for (int p = 0; p < kPartCount; ++p) {
        EXPECT_EQ(store->programRecord(p), ProgramTemplates::builtIn());
        EXPECT_EQ(store->partSettings(p)[2], 100);
    }
    EXPECT_EQ(store->partBankContent(16), nullptr);
}

// The change applies to the current part, part 9, keeps its bank, and refuses program 128.
TEST_F(ProgramStoreTest, ProgramChangeOfTheCurrentPartKeepsItsBank) {
    loadBankOneEverywhere();
    store->selectPart(9);
    ASSERT_TRUE(store->changeCurrentProgram(100));
    EXPECT_EQ(store->partProgram(9), 100);
    EXPECT_EQ(store->partBank(9), 1);
    EXPECT_FALSE(store->changeCurrentProgram(128));
    EXPECT_EQ(store->partProgram(9), 100);
}

// Selecting a part without a bank loads bank 1 and program 0; a part that already has a bank keeps
// its bank and program.
TEST_F(ProgramStoreTest, SelectingAPartWithoutABankGivesItBankOneProgramOne) {
    store->selectPart(11);
    EXPECT_EQ(store->currentPart(), 11);
    EXPECT_EQ(store->partBank(11), 1);
    EXPECT_EQ(store->partProgram(11), 0);

    ASSERT_TRUE(store->loadAndSelect(12, 0, 5));
    store->selectPart(12);
    EXPECT_EQ(store->partBank(12), 0);
    EXPECT_EQ(store->partProgram(12), 5);
}

struct RenameCase {
    std::string text;
    std::string expected;
};

// A name holds at most 31 characters, with a zero always at index 31, and a rename reaches only
// the current part's bank copy. The last case leaves part 2's program with an empty name, so the
// selected name is empty.
TEST_F(ProgramStoreTest, RenamingKeepsAtMost31CharactersInTheCurrentPartsBankOnly) {
    loadBankOneEverywhere();
    store->selectPart(2);
    const std::string forty = "0123456789012345678901234567890123456789";
    const RenameCase cases[] = {
        {forty, forty.substr(0, 31)},
        {forty.substr(0, 31), forty.substr(0, 31)},
        {forty.substr(0, 32), forty.substr(0, 31)},
        {"abc", "abc"},  // a shorter name leaves nothing of the longer one
        {"", ""},
    };
    for (const RenameCase& c : cases) {
        ASSERT_TRUE(store->renameProgram(2, c.text));
        EXPECT_EQ(store->programName(2, 2), c.expected) << c.text;
        EXPECT_EQ(bankProgram(2, 2).name[31], '\0');
    }
    EXPECT_EQ(store->programName(3, 2), "new program");  // part 3 holds its own copy of bank 1
    EXPECT_EQ(store->selectedProgramName(), "");
}

// Out-of-range list entries read "error". Part 4 is on bank 1, and bankText reads bank list entry
// 1, which reads "002 empty bank" before the menu is built because the initial list numbers from
// 1; after the build, the current part 4 gives "001 new bank".
TEST_F(ProgramStoreTest, TextsNameProgramsOneBasedOrSayNone) {
    EXPECT_EQ(store->partProgramText(0), "none");
    EXPECT_EQ(store->bankText(0), "none");
    EXPECT_EQ(store->bankText(), "none");
    EXPECT_EQ(store->bankText(16), "none");
    EXPECT_EQ(store->bankListEntry(128), "error");
    EXPECT_EQ(store->bankListEntry(-1), "error");

    loadBankOneEverywhere();
    store->selectPart(4);
    store->renameProgram(4, "Bright Pad");
    EXPECT_EQ(store->partProgramText(4), "005 Bright Pad");
    EXPECT_EQ(store->partProgramText(15), "016 new program");
    EXPECT_EQ(store->bankText(4), "002 empty bank");  // the bank list before the bank menu is built
    EXPECT_EQ(store->selectedProgramName(), "Bright Pad");
    store->buildBankMenu();
    EXPECT_EQ(store->bankText(), "001 new bank");
}

// "001 " plus 31 characters makes 35, and all of them are kept.
TEST_F(ProgramStoreTest, LongNamesFitWholeIntoTexts) {
    loadBankOneEverywhere();
    const std::string name(31, 'x');
    store->renameProgram(0, name);
    EXPECT_EQ(store->partProgramText(0), "001 " + name);
}

// The new bank name is the dialog bank's list entry from its fifth character on: "003 new bank"
// gives "new bank" and "009 (empty)" gives "(empty)".
TEST_F(ProgramStoreTest, DialogBankTakesItsBankListEntryWithoutTheNumberAsNewBankName) {
    store->loadBank(0, 3);
    store->buildBankMenu();
    store->setDialogBank(3);
    EXPECT_EQ(store->dialogBank(), 3);
    EXPECT_EQ(store->newBankName(), "new bank");
    store->setDialogBank(9);
    EXPECT_EQ(store->newBankName(), "(empty)");
    store->setDialogBank(0);
    EXPECT_EQ(store->newBankName(), "Bank");  // "SongBank" without its first four characters
    store->setDialogProgram(17);
    EXPECT_EQ(store->dialogProgram(), 17);
}

// Both naming texts are cut to 31 characters, like program names.
TEST_F(ProgramStoreTest, NamingDialogTextsKeepAtMost31Characters) {
    store->setNewBankName(std::string(40, 'b'));
    store->setNewProgramName("Lead 2");
    EXPECT_EQ(store->newBankName(), std::string(31, 'b'));
    EXPECT_EQ(store->newProgramName(), "Lead 2");
}

// Loading and selecting, creating a missing bank file included, takes nothing from the heap.
TEST_F(ProgramStoreTest, LoadingAndSelectingAllocatesNothing) {
    // Only calls between start and stop are counted; the text comparison is stored and asserted
    // after stop, so gtest's own allocations fall outside. Part 0 ends on program 5, renamed,
    // giving "006 renamed"; bank 2 is entry "003 empty bank" in the list not yet built.
    loadBankOneEverywhere();
    test::AllocationCounter::start();
    store->loadAndSelect(0, 0, 3);
    store->loadAndSelect(0, 2, 4);
    store->changeCurrentProgram(5);
    store->renameProgram(5, "renamed");
    store->selectPart(1);
    const bool texts =
        store->partProgramText(0) == "006 renamed" && store->bankText(0) == "003 empty bank";
    EXPECT_EQ(test::AllocationCounter::stop(), 0);
    EXPECT_TRUE(texts);
}

}  // namespace
}  // namespace orlo
