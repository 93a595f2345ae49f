// The project image: what saving writes and does to the store, and what
// opening takes from an image of this or another version.
#include "storage/project_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "storage/bank_file_images.h"

namespace orlo {
namespace {

constexpr std::size_t kSequencerSize = 64;  // stands in for the sequencer's section

class ProjectFileTest : public ::testing::Test {
  protected:
    // Declared before store, so the folder exists when the store is built on its path and outlives
    // the store; members are built in declaration order and destroyed in reverse.
    test::ScratchBankFolder folder;
    std::unique_ptr<ProgramStore> store = std::make_unique<ProgramStore>(folder.path());
    // Holds 64 bytes of 7, the same length passed to parse and size, so the section read back can
    // be compared byte for byte.
    std::vector<std::uint8_t> sequencer = std::vector<std::uint8_t>(kSequencerSize, 7);

    // EXPECT_TRUE reports parse's error text, but a failed parse still returns null, which is why
    // callers also ASSERT_TRUE the result.
    std::unique_ptr<ProjectFile> parse(const std::vector<std::uint8_t>& bytes) {
        std::string error;
        auto project = ProjectFile::parse(bytes, kSequencerSize, error);
        EXPECT_TRUE(project) << error;
        return project;
    }
};

// A part that already plays from the song bank keeps an older copy of it:
// saving must not hand it the song bank's old program p instead of its sound.
TEST_F(ProjectFileTest, SavingKeepsEveryPartsSound) {
    store->songBank().programs[3].record[ParamId::Filter1Cutoff] = 11;
    store->songBank().programs[5].record[ParamId::Filter1Cutoff] = 55;
    for (int p = 0; p < kPartCount; ++p) ASSERT_TRUE(store->loadAndSelect(p, kSongBank, p));
    // Part 3 now plays a record whose Filter1Cutoff is 55, while song slot 3 still holds 11.
    ASSERT_TRUE(store->selectProgram(3, 5));        // part 3 plays song program 5
    store->programRecord(7)[ParamId::Volume] = 99;  // an edit not stored anywhere yet

    std::array<ProgramRecord, kPartCount> before;
    // Records are copied before the move, so each part's sound, including part 7's unstored Volume
    // of 99, can be compared afterwards.
    for (int p = 0; p < kPartCount; ++p) before[p] = store->programRecord(p);
    ProjectFile::moveIntoSongBank(*store);

    for (int p = 0; p < kPartCount; ++p) {
        EXPECT_EQ(store->partBank(p), kSongBank);
        EXPECT_EQ(store->partProgram(p), p);
        EXPECT_EQ(store->programRecord(p), before[p]) << "part " << p;
    }
    // Slot 3 now holds part 3's record, so it reads 55, the value from slot 5, and not its old 11.
    EXPECT_EQ(store->songBank().programs[3].record[ParamId::Filter1Cutoff], 55);
}

TEST_F(ProjectFileTest, TheImageIsWhatSavingLeavesAndOpensToTheSameSetup) {
    for (int p = 0; p < kPartCount; ++p) ASSERT_TRUE(store->loadAndSelect(p, kSongBank, p));
    store->programRecord(2)[ParamId::Filter1Cutoff] = 33;
    store->partSettings(4)[toIndex(PartSetting::Voices)] = 9;
    store->masterSettings()[toIndex(MasterSetting::ReverbTime)] = 77;
    // This edits a song program directly rather than through a part; it is checked after the image
    // is opened elsewhere.
    store->songBank().programs[100].record[ParamId::Pan] = 3;

    const auto image = ProjectFile::image(*store, sequencer);
    ASSERT_EQ(image.size(), ProjectFile::size(ProjectFile::kVersion, kSequencerSize));
    EXPECT_EQ(image[kBankVersionOffset], ProjectFile::kVersion);
    ProjectFile::moveIntoSongBank(*store);
    EXPECT_EQ(ProjectFile::image(*store, sequencer), image);  // taking it changed nothing

    // A second store on its own folder receives the image, so nothing can come from the first
    // store's files.
    test::ScratchBankFolder otherFolder;
    ProgramStore other(otherFolder.path());
    const auto project = parse(image);
    ASSERT_TRUE(project);
    project->applyTo(other);
    for (int p = 0; p < kPartCount; ++p) {
        EXPECT_EQ(other.partBank(p), kSongBank);
        EXPECT_EQ(other.programRecord(p), store->programRecord(p)) << "part " << p;
        EXPECT_EQ(other.partSettings(p), store->partSettings(p));
    }
    EXPECT_EQ(other.masterSettings(), store->masterSettings());
    EXPECT_EQ(other.songBank().programs[100].record, store->songBank().programs[100].record);
    EXPECT_EQ(std::vector<std::uint8_t>(project->sequencerSection().begin(),
                                        project->sequencerSection().end()),
              sequencer);
}

// Another version holds only the song programs' names; their sounds stay.
TEST_F(ProjectFileTest, AnOlderVersionBringsSongProgramNamesOnly) {
    const std::size_t size = ProjectFile::size(9, kSequencerSize);
    std::vector<std::uint8_t> image(size, 0);
    image[kBankVersionOffset] = 9;
    const std::string name = "Old Strings";
    // Names sit in 32-byte slots after the header, so an offset of 6 * 32 puts this name at song
    // program 6.
    std::copy(name.begin(), name.end(), image.begin() + ProjectFile::kHeaderSize + 6 * 32);
    // Part settings follow 128 names of 32 bytes and then the part numbers. Each part has 32
    // settings bytes, so 32 * 2 picks part 2.
    const std::size_t settingsAt =
        ProjectFile::kHeaderSize + 128 * 32 + ProjectFile::kPartNumbersSize;
    image[settingsAt + 32 * 2 + toIndex(PartSetting::Level)] = 42;

    // Taken before opening, to show that the older image leaves song program 6's sound as it was.
    const ProgramRecord songSound = store->songBank().programs[6].record;
    const auto project = parse(image);
    ASSERT_TRUE(project);
    project->applyTo(*store);
    EXPECT_EQ(nameView(store->songBank().programs[6].name), name);
    EXPECT_EQ(store->songBank().programs[6].record, songSound);
    EXPECT_EQ(store->partSettings(2)[toIndex(PartSetting::Level)], 42);
}

TEST_F(ProjectFileTest, AnImageOfTheWrongSizeIsRefusedWithAReason) {
    const auto image = ProjectFile::image(*store, sequencer);
    for (std::size_t size :
         {std::size_t{0}, std::size_t{1023}, image.size() - 1, image.size() + 1}) {
        // Each candidate is a prefix of a valid image, zero-padded when longer, so only its length
        // makes it invalid; size + 1 copies the whole image and adds one zero.
        std::vector<std::uint8_t> bytes(image.begin(),
                                        image.begin() + std::min(size, image.size()));
        bytes.resize(size, 0);
        std::string error;
        EXPECT_FALSE(ProjectFile::parse(bytes, kSequencerSize, error)) << size;
        EXPECT_FALSE(error.empty()) << size;
    }
}

}  // namespace
}  // namespace orlo
