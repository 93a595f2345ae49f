// Storing a program ("SAVE PROGRAM AS..."): the bank file afterwards, the
// parts that hold the bank, and the song bank.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "storage/bank_file_images.h"
#include "storage/bank_source.h"
#include "storage/program_store.h"
#include "storage/program_templates.h"

namespace orlo {
namespace {

using test::BankImage;
using test::Bytes;

constexpr std::size_t kEntrySize = 1440;
// 1024 header bytes plus 128 entries of 1440 gives 185344 bytes, the size of a file that holds
// every slot.
constexpr std::size_t kCompleteBankSize = 1024 + 128 * kEntrySize;

class StoreProgramTest : public ::testing::Test {
  protected:
    // Declared before store, so the folder exists when the store is built on its path and is
    // destroyed only after the store.
    test::ScratchBankFolder folder;
    std::unique_ptr<ProgramStore> store = std::make_unique<ProgramStore>(folder.path());

    // Gives part's current program content no bank holds.
    void editCurrentProgram(int part, std::uint8_t seed) {
        CurrentProgram& current = store->currentProgram(part);
        // Each byte gets (n + seed) % 128, which keeps values within 0..127; with seed 9, byte 0
        // is 9 and byte 119 wraps to 0.
        for (std::size_t n = 0; n < current.record.bytes.size(); ++n) {
            current.record.bytes[n] = static_cast<std::uint8_t>((n + seed) % 128);
        }
        current.blockA.fill(seed);
        // Block B gets seed + 1, so the two blocks differ and a swap between them would show.
        current.blockB.fill(static_cast<std::uint8_t>(seed + 1));
    }
    // storeProgram takes no arguments and stores into whatever bank, slot and names the dialog
    // holds, so these four setters must run before it.
    void prepareStore(int bank, int slot, const char* bankName, const char* programName) {
        store->setDialogBank(bank);
        store->setDialogProgram(slot);
        store->setNewBankName(bankName);
        store->setNewProgramName(programName);
    }
    // Reads through a new BankSource on the folder, so the result is what the file on disk gives,
    // apart from the store's memory.
    std::unique_ptr<Bank> readBank(int number) {
        auto bank = std::make_unique<Bank>();
        BankSource source(folder.path());
        EXPECT_TRUE(source.provideBank(number, *bank));
        return bank;
    }
};

void expectSameProgram(const Program& program, const CurrentProgram& current, const char* name) {
    EXPECT_EQ(nameView(program.name), name);
    EXPECT_EQ(program.record, current.record);
    EXPECT_EQ(program.blockA, current.blockA);
    EXPECT_EQ(program.blockB, current.blockB);
}

TEST_F(StoreProgramTest, StoredProgramLoadsBackInAnotherStoreWithBothBlocks) {
    ASSERT_TRUE(store->loadAndSelect(0, 1, 0));
    editCurrentProgram(0, 9);
    prepareStore(3, 42, "My Bank", "My Lead");
    ASSERT_TRUE(store->storeProgram());

    auto other = std::make_unique<ProgramStore>(folder.path());
    // A fresh store on the same folder has only the file to read, so a match shows that the
    // program, its name and both blocks were written.
    ASSERT_TRUE(other->loadAndSelect(5, 3, 42));
    EXPECT_EQ(other->programName(5, 42), "My Lead");
    EXPECT_EQ(other->currentProgram(5).record, store->currentProgram(0).record);
    EXPECT_EQ(other->currentProgram(5).blockA, store->currentProgram(0).blockA);
    EXPECT_EQ(other->currentProgram(5).blockB, store->currentProgram(0).blockB);
    EXPECT_EQ(other->programName(5, 41), "new program");  // the missing file was created first
    other->buildBankMenu();
    EXPECT_EQ(other->bankListEntry(3), "003 My Bank");

    const Bytes file = test::readBytes(folder.file(3));
    ASSERT_EQ(file.size(), kCompleteBankSize);
    EXPECT_EQ(file[32], 5);
    EXPECT_EQ(folder.entries().size(), 2u);  // banks 1 and 3, no temporary
}

// One starting image for bank 8's file and the slot to store into.
struct KeptEntriesCase {
    const char* what;
    Bytes image;
    int slot;
};

// Whatever the version and length of the file, it becomes a complete
// version-5 bank; every other entry holds what reading it gave before.
TEST_F(StoreProgramTest, StoringKeepsTheOtherEntriesAndWritesAVersion5File) {
    BankImage full("Full", 5);
    for (int k = 0; k < 128; ++k) {
        full.add("full " + std::to_string(k), Bytes(1024, static_cast<std::uint8_t>(k)), 0xA0,
                 0xB0);
    }
    Bytes amounts(512, 0);
    amounts[36] = 96;  // slot 1: filter 1 cutoff, amount 96 -> 109
    amounts[85] = 13;
    BankImage shortOld("Short", 2);
    for (int k = 0; k < 10; ++k) shortOld.add("old " + std::to_string(k), amounts);
    // Slot 50 lies beyond the ten entries the short file holds and slot 3 lies inside them, so
    // both growing the file and replacing an entry are covered.
    const KeptEntriesCase cases[] = {
        {"complete version 5", full.bytes(), 77},
        {"ten version-2 entries", shortOld.bytes(), 50},
        {"version-2 entry replaced", shortOld.bytes(), 3},
    };
    ASSERT_TRUE(store->loadAndSelect(0, 1, 0));
    editCurrentProgram(0, 21);
    for (const KeptEntriesCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case rewrites bank 8 from its own image and reads its before state from that file,
        // so no case inherits the previous case's result.
        test::writeBytes(folder.file(8), c.image);
        const std::unique_ptr<Bank> before = readBank(8);

        prepareStore(8, c.slot, "Renamed", "Stored");
        ASSERT_TRUE(store->storeProgram());

        const Bytes file = test::readBytes(folder.file(8));
        ASSERT_EQ(file.size(), kCompleteBankSize);
        // The first 1024 bytes must equal a header-only image named Renamed at version 5, so
        // storing takes the dialog's new bank name whatever version the file had.
        EXPECT_EQ(Bytes(file.begin(), file.begin() + 1024), BankImage("Renamed", 5).bytes());
        const std::unique_ptr<Bank> after = readBank(8);
        for (int k = 0; k < 128; ++k) {
            if (k == c.slot) continue;
            ASSERT_EQ(nameView(after->programs[k].name), nameView(before->programs[k].name)) << k;
            ASSERT_EQ(after->programs[k].record, before->programs[k].record) << k;
            ASSERT_EQ(after->programs[k].blockA, before->programs[k].blockA) << k;
            ASSERT_EQ(after->programs[k].blockB, before->programs[k].blockB) << k;
        }
        expectSameProgram(after->programs[c.slot], store->currentProgram(0), "Stored");
    }
    // The version-2 amounts were rescaled once, when read, and kept as read.
    EXPECT_EQ(readBank(8)->programs[0].record.bytes[36], 109);
}

TEST_F(StoreProgramTest, EveryPartHoldingTheBankSeesTheStoredProgramAndName) {
    ASSERT_TRUE(store->loadAndSelect(0, 1, 0));
    ASSERT_TRUE(store->loadAndSelect(1, 3, 7));
    ASSERT_TRUE(store->loadAndSelect(2, 3, 0));
    ASSERT_TRUE(store->loadAndSelect(3, 4, 7));
    store->selectPart(2);
    // Renames slot 9 through the selected part 2 before storing, to check afterwards that storing
    // does not reload the rest of that bank.
    store->renameProgram(9, "part 2 only");
    const CurrentProgram partOneBefore = store->currentProgram(1);
    const Bank partThreeBefore = *store->partBankContent(3);
    editCurrentProgram(2, 40);

    prepareStore(3, 7, "Shared", "Seven");
    ASSERT_TRUE(store->storeProgram());

    // Parts 1 and 2 both hold bank 3, so both must show the stored slot 7 and the new bank name,
    // though only part 2 made the edit.
    for (int part : {1, 2}) {
        SCOPED_TRACE(part);
        const Bank& bank = *store->partBankContent(part);
        expectSameProgram(bank.programs[7], store->currentProgram(2), "Seven");
        EXPECT_EQ(nameView(bank.name()), "Shared");
    }
    EXPECT_EQ(store->programName(2, 9), "part 2 only");  // the rest of the bank in memory stays
    EXPECT_EQ(store->partProgram(1), 7);
    EXPECT_EQ(store->currentProgram(1).record, partOneBefore.record);  // still plays the old one
    // Part 3 plays slot 7 of bank 4, the same slot number in another bank, and must keep both its
    // record and its header.
    EXPECT_EQ(store->partBankContent(3)->programs[7].record, partThreeBefore.programs[7].record);
    EXPECT_EQ(store->partBankContent(3)->header, partThreeBefore.header);
    // Part 0 holds bank 1, and its slot 7 must stay untouched.
    EXPECT_EQ(store->programName(0, 7), "new program");
    store->buildBankMenu();
    EXPECT_EQ(store->bankText(2), "003 Shared");
}

TEST_F(StoreProgramTest, SongBankStoreChangesMemoryOnly) {
    ASSERT_TRUE(store->loadAndSelect(0, 1, 0));
    ASSERT_TRUE(store->loadAndSelect(4, 0, 2));
    const BankHeader songHeader = store->songBank().header;
    editCurrentProgram(0, 60);
    // Bank 0 is the song bank; the bank name given here must not reach its header.
    prepareStore(0, 11, "ignored", "Song Eleven");
    ASSERT_TRUE(store->storeProgram());

    expectSameProgram(store->songBank().programs[11], store->currentProgram(0), "Song Eleven");
    // Part 4 plays from the song bank, so its copy gets slot 11 too.
    expectSameProgram(store->partBankContent(4)->programs[11], store->currentProgram(0),
                      "Song Eleven");
    EXPECT_EQ(store->songBank().header, songHeader);
    // Part 0's own bank 1 keeps its slot 11.
    EXPECT_EQ(store->programName(0, 11), "new program");
    EXPECT_EQ(folder.entries().size(), 1u);  // bank 1 only
}

TEST_F(StoreProgramTest, StoreIntoAFolderThatCannotBeMadeAnswersFalseAndChangesNoPart) {
    // A regular file named blocker sits where a folder would have to be, so creating blocker/Bank/
    // must fail.
    test::writeBytes(folder.path() + "blocker", {1});
    auto blocked = std::make_unique<ProgramStore>(folder.path() + "blocker/Bank/");
    blocked->setDialogBank(6);
    blocked->setDialogProgram(1);
    const Bank before = *blocked->partBankContent(0);
    EXPECT_FALSE(blocked->storeProgram());
    // A failed store must leave part 0's bank exactly as it was, slot 1's record and name
    // included.
    EXPECT_EQ(blocked->partBankContent(0)->programs[1].record, before.programs[1].record);
    EXPECT_EQ(nameView(blocked->partBankContent(0)->programs[1].name), "Preset 2");
}

}  // namespace
}  // namespace orlo
