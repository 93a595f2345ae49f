// Factory banks: what the library carries, and how a bank source that
// installs them fills the install folder's bank files: a missing file of a
// factory number gets the factory sounds, any other missing number a new
// bank, and a file that is there (the user's, readable or not) is kept.
#include "storage/factory_banks.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "storage/bank_file_images.h"
#include "storage/bank_source.h"
#include "storage/program_store.h"
#include "storage/program_templates.h"

namespace orlo {
namespace {

using test::Bytes;

constexpr std::size_t kCompleteBankSize = 1024 + 128 * 1440;

struct FactoryCase {
    int number;
    const char* bankName;
    int minimumSounds;  // programs that are not empty slots
};

constexpr FactoryCase kFactoryBanks[] = {
    {FactoryBanks::kGeneralMidiBank, "ORLO GM Sounds", 128},
    {FactoryBanks::kDrumBank, "ORLO Drums", 24},
    {FactoryBanks::kShowcaseBank, "ORLO Showcase", 12},
};

TEST(FactoryBanks, EachIsACompleteBankOfNamedDistinctSounds) {
    for (const FactoryCase& c : kFactoryBanks) {
        const auto image = FactoryBanks::image(c.number);
        ASSERT_EQ(image.size(), kCompleteBankSize) << c.number;
        auto bank = std::make_unique<Bank>();
        ASSERT_TRUE(FactoryBanks::fill(c.number, *bank));
        EXPECT_EQ(nameView(bank->name()), c.bankName);
        EXPECT_EQ(bank->header[32], 5);
        std::set<std::string> names;
        std::set<std::array<std::uint8_t, kParamCount>> records;
        int sounds = 0;
        for (const Program& program : bank->programs) {
            const std::string name(nameView(program.name));
            if (name == ProgramTemplates::kNewProgramName) continue;
            ++sounds;
            EXPECT_FALSE(name.empty()) << c.number;
            EXPECT_TRUE(names.insert(name).second) << "two programs named " << name;
            EXPECT_TRUE(records.insert(program.record.bytes).second) << name << " repeats a sound";
        }
        EXPECT_GE(sounds, c.minimumSounds) << c.bankName;
    }
    auto bank = std::make_unique<Bank>();
    for (int number : {0, 4, 127, -1}) {
        EXPECT_TRUE(FactoryBanks::image(number).empty()) << number;
        EXPECT_FALSE(FactoryBanks::fill(number, *bank)) << number;
    }
}

struct InstallCase {
    const char* what;
    int number;
    bool installs;         // the source installs factory banks
    bool userFile;         // a file of the user's is there first
    bool unreadable;       // and it cannot be read as a bank
    const char* bankName;  // of the bank provided ("" = none provided)
};

TEST(FactoryBanks, MissingFactoryNumbersAreInstalledAndNothingOfTheUsersIsReplaced) {
    const InstallCase cases[] = {
        {"missing GM bank", 1, true, false, false, "ORLO GM Sounds"},
        {"missing drum bank", 2, true, false, false, "ORLO Drums"},
        {"missing showcase bank", 3, true, false, false, "ORLO Showcase"},
        {"missing other number", 4, true, false, false, "new bank"},
        {"user's bank 1", 1, true, true, false, "Mine"},
        {"user's unreadable bank 2", 2, true, true, true, ""},
        {"source without factory banks", 1, false, false, false, "new bank"},
    };
    for (const InstallCase& c : cases) {
        test::ScratchBankFolder folder;
        Bytes userBytes;
        if (c.userFile) {
            userBytes = c.unreadable
                            ? Bytes(100, 7)
                            : test::BankImage("Mine", 5).add("Lead", Bytes(1024, 3)).bytes();
            std::filesystem::create_directories(folder.path());
            test::writeBytes(folder.file(c.number), userBytes);
        }
        BankSource source(folder.path(), c.installs);
        auto bank = std::make_unique<Bank>();
        const bool provided = source.provideBank(c.number, *bank);
        EXPECT_EQ(provided, std::string(c.bankName) != "") << c.what;
        if (provided) {
            EXPECT_EQ(nameView(bank->name()), c.bankName) << c.what;
        }
        const Bytes file = test::readBytes(folder.file(c.number));
        if (c.userFile) {
            EXPECT_EQ(file, userBytes) << c.what << ": the user's file changed";
        } else if (c.installs && c.number <= FactoryBanks::kShowcaseBank) {
            const auto image = FactoryBanks::image(c.number);
            EXPECT_EQ(file, Bytes(image.begin(), image.end())) << c.what;
        } else {
            EXPECT_EQ(file.size(), kCompleteBankSize) << c.what;
        }
    }
}

// The plug-in's store installs them: after bank 1 is loaded into a part, it
// plays the first General MIDI sound.
TEST(FactoryBanks, TheDefaultStoreOfAnInstallFolderLoadsTheFactorySounds) {
    test::ScratchBankFolder folder;
    auto store = std::make_unique<ProgramStore>(folder.path(), true);
    ASSERT_TRUE(store->loadAndSelect(0, 1, 0));
    EXPECT_EQ(store->programName(0, -1), "Grand Piano");
    ASSERT_TRUE(store->loadAndSelect(1, 2, 0));
    EXPECT_EQ(store->programName(1, -1), "Kick Deep");
    auto bank = std::make_unique<Bank>();
    ASSERT_TRUE(FactoryBanks::fill(1, *bank));
    EXPECT_EQ(store->programRecord(0), bank->programs[0].record);
}

}  // namespace
}  // namespace orlo
