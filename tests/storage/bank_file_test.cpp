// Bank files: creating a missing bank, reading short files and every older
// format version into the current layout, and refusing files that are not
// banks without touching them or the part's bank.
#include "storage/bank_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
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

// The size of a complete bank is a 1024-byte header plus 128 entries of 1440 bytes. Each entry is
// the 32-byte name, the 1024-byte record, and the 128- and 256-byte blocks that BankImage::add
// appends for version 5.
constexpr std::size_t kCompleteBankSize = 1024 + 128 * 1440;

// A record image whose byte n is (n * 7 + 3) mod 128 + 1: no two neighbours
// equal, never 0, so a moved or missing byte shows.
Bytes patternRecord(std::size_t size) {
    // For example, n = 0 gives 4, n = 1 gives 11, and n = 18 gives (126 + 3) % 128 + 1 = 2.
    Bytes record(size);
    for (std::size_t n = 0; n < size; ++n)
        record[n] = static_cast<std::uint8_t>((n * 7 + 3) % 128 + 1);
    return record;
}

// This builds a block filled with one byte, to compare against the fill bytes passed to
// BankImage::add.
ExtensionBlockA blockA(std::uint8_t fill) {
    ExtensionBlockA block;
    block.fill(fill);
    return block;
}

ExtensionBlockB blockB(std::uint8_t fill) {
    ExtensionBlockB block;
    block.fill(fill);
    return block;
}

// This is what a slot holds when its file has no entry for it: the name "new program", the
// template record, the default block A and a default-constructed block B.
void expectNewProgram(const Program& program, int slot) {
    EXPECT_EQ(nameView(program.name), "new program") << "slot " << slot;
    EXPECT_EQ(program.record, ProgramTemplates::newProgram()) << "slot " << slot;
    EXPECT_EQ(program.blockA, ProgramTemplates::defaultBlockA()) << "slot " << slot;
    EXPECT_EQ(program.blockB, ExtensionBlockB{}) << "slot " << slot;
}

class BankFileTest : public ::testing::Test {
  protected:
    test::ScratchBankFolder folder;
    BankSource source{folder.path()};
    // Every load() in a test reads into this one Bank, so a later load reuses what an earlier one
    // left in it.
    std::unique_ptr<Bank> bank = std::make_unique<Bank>();

    // Writes image as bank file number and reads it back through the source.
    const Bank& load(int number, const BankImage& image) {
        test::writeBytes(folder.file(number), image.bytes());
        // EXPECT rather than ASSERT here, so the bank is still returned and checked when the read
        // fails.
        EXPECT_TRUE(source.provideBank(number, *bank));
        return *bank;
    }
};

TEST_F(BankFileTest, AbsentBankIsCreatedAsACompleteNewBankInAFolderMadeForIt) {
    // The bank folder does not exist yet. Loading the absent bank 7 into part 3 must create the
    // folder and the file, set the part's bank to 7, and select no program (-1).
    auto store = std::make_unique<ProgramStore>(folder.path());
    ASSERT_TRUE(store->loadBank(3, 7));
    EXPECT_EQ(store->partBank(3), 7);
    EXPECT_EQ(store->partProgram(3), -1);

    const Bytes file = test::readBytes(folder.file(7));
    ASSERT_EQ(file.size(), kCompleteBankSize);
    // The header checked here is the name "new bank", version byte 5 at offset 32, and zero up to
    // 1024. Each entry is its name, the template record, then 384 zero bytes for the two blocks.
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 32), test::textField("new bank", 32));
    EXPECT_EQ(file[32], 5);
    EXPECT_EQ(Bytes(file.begin() + 33, file.begin() + 1024), Bytes(991, 0));
    const ProgramRecord& fresh = ProgramTemplates::newProgram();
    for (int k = 0; k < 128; ++k) {
        const auto entry = file.begin() + 1024 + k * 1440;
        ASSERT_EQ(Bytes(entry, entry + 32), test::textField("new program", 32)) << k;
        ASSERT_EQ(Bytes(entry + 32, entry + 1056), Bytes(fresh.bytes.begin(), fresh.bytes.end()));
        ASSERT_EQ(Bytes(entry + 1056, entry + 1440), Bytes(384, 0)) << k;
    }
    const Bank& part = *store->partBankContent(3);
    EXPECT_EQ(nameView(part.name()), "new bank");
    for (int k = 0; k < 128; ++k) expectNewProgram(part.programs[k], k);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"PNBank007.pnb"});  // no temporary left
}

// A file may end after any whole entry; the programs it lacks are new ones,
// and reading never rewrites it.
TEST_F(BankFileTest, Version5FileEndingEarlyGivesNewProgramsForTheMissingSlots) {
    // The cases cover no entries, one, several, and one short of all 128. record[0] is set to k so
    // a program read into the wrong slot shows.
    for (int entries : {0, 1, 10, 127}) {
        SCOPED_TRACE(entries);
        BankImage image("short bank", 5);
        for (int k = 0; k < entries; ++k) {
            Bytes record = patternRecord(1024);
            record[0] = static_cast<std::uint8_t>(k);
            image.add("prog " + std::to_string(k), record, 0xA0, 0xB0);
        }
        const Bank& read = load(12, image);
        EXPECT_EQ(nameView(read.name()), "short bank");
        for (int k = 0; k < entries; ++k) {
            EXPECT_EQ(nameView(read.programs[k].name), "prog " + std::to_string(k));
            EXPECT_EQ(read.programs[k].record.bytes[0], k);
            EXPECT_EQ(read.programs[k].record.bytes[1023], patternRecord(1024)[1023]);
            EXPECT_EQ(read.programs[k].blockA, blockA(0xA0));
            EXPECT_EQ(read.programs[k].blockB, blockB(0xB0));
        }
        for (int k = entries; k < 128; ++k) expectNewProgram(read.programs[k], k);
        // Reading must leave the file's bytes exactly as written.
        EXPECT_EQ(test::readBytes(folder.file(12)), image.bytes());
    }
}

TEST_F(BankFileTest, Version5EntriesKeepEveryByteAndNamesWithoutZeroAreCutAt31) {
    Bytes record = patternRecord(1024);
    // The first name fills all 32 bytes with no zero, and the name read back keeps only 31 of
    // them.
    const Bank& read = load(1, BankImage("b", 5)
                                   .add(std::string(32, 'x'), record, 0x11, 0x22)
                                   .add("second", record, 0x33, 0x44));
    EXPECT_EQ(nameView(read.programs[0].name), std::string(31, 'x'));
    EXPECT_EQ(nameView(read.programs[1].name), "second");
    EXPECT_EQ(Bytes(read.programs[1].record.bytes.begin(), read.programs[1].record.bytes.end()),
              record);
    EXPECT_EQ(read.programs[1].blockA, blockA(0x33));
    EXPECT_EQ(read.programs[1].blockB, blockB(0x44));
}

struct ModAmountCase {
    std::uint8_t version;
    std::uint8_t destination;
    std::uint8_t amount;
    std::uint8_t expected;
};

// Versions 0..2 stored these destinations' amounts on a linear scale.
TEST_F(BankFileTest, OldVersionsRescaleTheAmountsOfFilterAndFormantFrequencyDestinations) {
    // For versions 1 and 2, destinations 13, 15, 31, 33, 41 and 43 have their amounts rescaled: 96
    // becomes 109 and 32 becomes 18, while 64, 0 and 127 stay. Destinations 12 and 14, version 3
    // and version 5 keep the amount. Version 4 turns 96 into 128 - 96 = 32.
    const ModAmountCase cases[] = {
        {1, 13, 96, 109}, {1, 13, 32, 18}, {1, 13, 64, 64},   {1, 15, 0, 0},   {1, 31, 127, 127},
        {2, 43, 96, 109}, {2, 41, 32, 18}, {2, 33, 100, 112}, {1, 12, 96, 96}, {1, 14, 32, 32},
        {3, 13, 96, 96},  {4, 13, 96, 32},  // version 4 flips amounts (128 - b), no rescaling
        {5, 13, 96, 96},
    };
    for (const ModAmountCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << int(c.version) << " destination "
                                        << int(c.destination) << " amount " << int(c.amount));
        Bytes record(1024, 0);
        // The same pair is written for slot 1 (amount at 36, destination at 85) and slot 20 (55
        // and 104), so the rule must reach past the first slot.
        record[36] = c.amount;  // slot 1
        record[85] = c.destination;
        record[55] = c.amount;  // slot 20
        record[104] = c.destination;
        const Bank& read = load(2, BankImage("m", c.version).add("p", record));
        EXPECT_EQ(read.programs[0].record.bytes[36], c.expected);
        EXPECT_EQ(read.programs[0].record.bytes[55], c.expected);
    }
}

struct MovedByte {
    int current;
    int old;
};

TEST_F(BankFileTest, Version0RecordIsRearrangedIntoTheCurrentLayout) {
    // Version 0 records are 512 bytes. Each pair in the table is an end of a run, as an index in
    // the current layout and in the old one. For example, {37, 23} and {51, 37} mean current bytes
    // 37..51 come from old bytes 23..37.
    Bytes old = patternRecord(512);
    old[69] = 13;  // slot 1 destination: filter 1 cutoff ...
    old[22] = 96;  // ... with amount 96
    const Program& read = load(4, BankImage("v0", 0).add("old", old)).programs[0];
    const ProgramRecord& r = read.record;

    // The first and last byte of every moved run.
    const MovedByte moved[] = {
        {1, 1},     {14, 14},   {60, 15},   {16, 16},   {21, 21},   {37, 23},   {51, 37},
        {56, 38},   {59, 41},   {62, 44},   {65, 53},   {80, 68},   {86, 70},   {100, 84},
        {105, 85},  {120, 100}, {125, 101}, {140, 116}, {145, 117}, {232, 204}, {237, 205},
        {255, 223}, {260, 224}, {270, 234}, {272, 236}, {277, 241},
    };
    for (const MovedByte& m : moved) EXPECT_EQ(r.bytes[m.current], old[m.old]) << m.current;
    // The destination at old byte 69 lands at 85, and the amount at old byte 22 lands at 36, where
    // it is also rescaled: 96 becomes 109.
    EXPECT_EQ(r.bytes[85], 13);
    EXPECT_EQ(r.bytes[36], 109);  // moved, then rescaled
    // These bytes lie between moved runs or past the last one, below 512, and read as zero rather
    // than as template bytes.
    for (int zero : {0,   15,  22,  35,  52,  55,  61,  63,  64,  81,  84,  101, 104,
                     121, 124, 141, 144, 233, 236, 256, 259, 271, 278, 400, 511}) {
        EXPECT_EQ(r.bytes[zero], 0) << zero;
    }
    const ProgramRecord& fresh = ProgramTemplates::newProgram();
    // From byte 512 on, the record comes from the new-program template.
    EXPECT_TRUE(std::equal(r.bytes.begin() + 512, r.bytes.end(), fresh.bytes.begin() + 512));
    EXPECT_EQ(read.blockA, ProgramTemplates::defaultBlockA());
    EXPECT_EQ(read.blockB, ExtensionBlockB{});
}

// A slot's earlier content must not show through the bytes an old file lacks.
TEST_F(BankFileTest, OldVersionsTakeTheBytesTheyLackFromTheNewProgramNotFromTheSlot) {
    const Bytes full(1024, 0x55);
    for (std::uint8_t version : {0, 1, 2, 3}) {
        SCOPED_TRACE(int(version));
        // A first load of a version-5 bank full of 0x55, 0xAA and 0xBB puts stale bytes in the
        // same Bank, so any that show through the old file's gaps would fail the checks.
        load(9, BankImage("v5", 5).add("before", full, 0xAA,
                                       0xBB));  // fills the source's staging bank
        const Program& read =
            load(9, BankImage("old", version).add("after", patternRecord(1024))).programs[0];
        // 512 bytes for versions 0 and 1 and 896 for versions 2 and 3, the same sizes as
        // BankImage::recordSize().
        const std::size_t held = version <= 1 ? 512 : 896;
        const ProgramRecord& fresh = ProgramTemplates::newProgram();
        EXPECT_TRUE(std::equal(read.record.bytes.begin() + held, read.record.bytes.end(),
                               fresh.bytes.begin() + held));
        EXPECT_EQ(read.blockA, ProgramTemplates::defaultBlockA());
        EXPECT_EQ(read.blockB, ExtensionBlockB{});
        // A version-0 record is rearranged, so its last stored byte does not land at held - 1.
        if (version > 0) {
            EXPECT_EQ(read.record.bytes[held - 1], patternRecord(held)[held - 1]);
        }
    }
}

struct ConvertedByte {
    int id;
    std::uint8_t stored;
    std::uint8_t expected;
};

TEST_F(BankFileTest, Version4ValuesAreFlippedRecentredAndCompleted) {
    Bytes record(896, 0);
    // Every module and effect in use, so that only the value rules apply.
    const std::uint8_t sources[] = {2, 3, 8, 9, 12, 13};
    // Bytes 242 onward name these audio sources, and bytes 315 to 317 are set to 1, so no module
    // or effect is replaced by the template.
    for (std::size_t i = 0; i < std::size(sources); ++i) record[242 + i] = sources[i];
    record[315] = record[316] = record[317] = 1;
    // Flipped values become 128 - b: byte 16 goes from 76 to 52, byte 296 from 127 to 1, and byte
    // 1 from 0 to 127 rather than 128. Pairs such as {148, 48, 48} and {150, 77, 77} show bytes
    // left as stored.
    const ConvertedByte cases[] = {
        {16, 76, 52},   {1, 0, 127},   {55, 1, 127}, {145, 100, 28}, {187, 28, 100}, {215, 64, 64},
        {284, 10, 118}, {296, 127, 1}, {62, 24, 40}, {148, 48, 48},  {153, 40, 56},  {261, 50, 46},
        {149, 50, 50},  {162, 30, 70}, {266, 99, 1}, {280, 33, 95},  {63, 10, 127},  {64, 10, 5},
        {146, 2, 7},    {57, 0, 64},   {60, 9, 0},   {61, 9, 0},     {298, 9, 0},    {299, 9, 64},
        {306, 9, 64},   {323, 9, 1},   {324, 9, 48}, {328, 9, 0},    {332, 9, 0},    {338, 9, 64},
        {150, 77, 77},  {400, 77, 77},
    };
    for (const ConvertedByte& c : cases) record[c.id] = c.stored;
    // Bytes 416 and 800 are set to 99 to show that the template replaces everything from 416 on,
    // whatever the file holds.
    record[416] = 99;
    record[800] = 99;
    const Program& read = load(5, BankImage("v4", 4).add("four", record, 0x12, 0x34)).programs[0];
    for (const ConvertedByte& c : cases) EXPECT_EQ(read.record.bytes[c.id], c.expected) << c.id;
    const ProgramRecord& fresh = ProgramTemplates::newProgram();
    EXPECT_TRUE(std::equal(read.record.bytes.begin() + 416, read.record.bytes.end(),
                           fresh.bytes.begin() + 416));
    EXPECT_EQ(read.blockA, blockA(0x12));
    EXPECT_EQ(read.blockB, blockB(0x34));
}

struct UnusedModuleCase {
    const char* what;
    int selectionByte;       // -1: no source selection names the module
    std::uint8_t selection;  // audio source number written there
    int moduleByte;          // a byte of the module checked
    std::uint8_t stored;
    bool fromNewProgram;
};

// A module or effect that version 4 did not use gets the new program's settings.
TEST_F(BankFileTest, Version4UnusedModulesAndEffectsStartFromTheNewProgram) {
    // A module counts as used only when a scanned selection byte names it. Byte 237 is not
    // scanned, so filter 2 named there still takes its bytes from the template.
    const UnusedModuleCase cases[] = {
        {"filter 1 unused", -1, 0, 16, 76, true},
        {"filter 1 fed to the amplifier", 255, 9, 16, 76, false},
        {"filter 1 fed to amp input B", 339, 9, 229, 3, false},
        {"filter 1 type unused", -1, 0, 229, 3, true},
        {"oscillator 2 unused", -1, 0, 166, 1, true},
        {"oscillator 2 in the ring", 240, 2, 166, 1, false},
        {"oscillator 3 into the shaper", 248, 3, 173, 1, false},
        {"shaper unused", -1, 0, 182, 4, true},
        {"shaper into the wave delay", 254, 8, 182, 4, false},
        {"formant unused", -1, 0, 327, 2, true},
        {"formant into filter 2", 257, 12, 31, 70, false},
        {"filter 2 via byte 249", 249, 13, 233, 2, false},
        {"filter 2 via oscillator 1's FM (not scanned)", 237, 13, 233, 2, true},
    };
    const ProgramRecord& fresh = ProgramTemplates::newProgram();
    for (const UnusedModuleCase& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes record(896, 0);
        record[315] = record[316] = record[317] = 1;
        if (c.selectionByte >= 0) record[c.selectionByte] = c.selection;
        record[c.moduleByte] = c.stored;
        const Program& read = load(6, BankImage("v4", 4).add("m", record)).programs[0];
        // For example, 76 stored at byte 16 is kept as 128 - 76 = 52, while bytes past 55 are kept
        // as stored.
        const bool flipped = c.moduleByte <= 55;  // 1..55 read as 128 - b
        const std::uint8_t kept = flipped ? static_cast<std::uint8_t>(128 - c.stored) : c.stored;
        EXPECT_EQ(read.record.bytes[c.moduleByte],
                  c.fromNewProgram ? fresh.bytes[c.moduleByte] : kept);
    }
}

TEST_F(BankFileTest, Version4EffectsSwitchedOffStartFromTheNewProgram) {
    const ProgramRecord& fresh = ProgramTemplates::newProgram();
    // All three effect bytes are 0 or all are 1, and bytes 278..296 all hold 20. When on, flipped
    // bytes read 128 - 20 = 108 and the others stay 20. When off, all come from the template,
    // except byte 280.
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        Bytes record(896, 0);
        record[315] = record[316] = record[317] = on ? 1 : 0;
        for (int id = 278; id <= 296; ++id) record[id] = 20;
        const ProgramRecord& r = load(8, BankImage("fx", 4).add("e", record)).programs[0].record;
        // chorus type, delay type and sync, distortion type are not flipped
        for (int id : {278, 285, 291, 292}) {
            EXPECT_EQ(r.bytes[id], on ? 20 : fresh.bytes[id]) << id;
        }
        for (int id : {279, 281, 284, 286, 287, 288, 290, 293, 296}) {
            EXPECT_EQ(r.bytes[id], on ? 108 : fresh.bytes[id]) << id;
        }
        EXPECT_EQ(r.bytes[280], 108) << "chorus spread is kept";
    }
}

struct MalformedCase {
    const char* what;
    Bytes bytes;
};

// A file that is there but is no bank is left exactly as it is: the part
// keeps its bank, the menus call it empty and a program stored into it fails.
TEST_F(BankFileTest, FileThatIsNoBankLeavesThePartsBankAndTheFileAsTheyWere) {
    // oneEntry is one whole version-5 entry of 1440 bytes, cut from a built image after its
    // 1024-byte header.
    const Bytes entry5 = BankImage("", 5).add("p", patternRecord(1024)).bytes();
    const Bytes oneEntry(entry5.begin() + 1024, entry5.end());
    const Bytes header = BankImage("x", 5).bytes();
    // Each file must be refused. Its header is short (1000 bytes), or it ends inside an entry (700
    // bytes into the second, or 100 bytes into a second version-1 entry), or it runs one byte past
    // 128 entries, or its version is above 5.
    const MalformedCase cases[] = {
        {"empty file", {}},
        {"short header", Bytes(header.begin(), header.begin() + 1000)},
        {"cut entry", BankImage("x", 5).addRaw(oneEntry).addRaw(Bytes(700, 1)).bytes()},
        {"cut version-1 entry", BankImage("x", 1).add("p", {}).addRaw(Bytes(100, 1)).bytes()},
        {"bytes beyond 128 entries", BankImage("x", 5).addRaw(Bytes(128 * 1440 + 1, 1)).bytes()},
        {"version 6", BankImage("x", 6).addRaw(oneEntry).bytes()},
        {"version 255", BankImage("x", 255).bytes()},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes& bytes = c.bytes;
        test::ScratchBankFolder scratch;
        auto store = std::make_unique<ProgramStore>(scratch.path());
        // Before the bad file exists, part 0 has bank 1 with program 3 selected, renamed "kept" so
        // any replacement of the part's bank would show.
        ASSERT_TRUE(store->loadAndSelect(0, 1, 3));
        store->renameProgram(3, "kept");
        const Bank before = *store->partBankContent(0);
        test::writeBytes(scratch.file(2), bytes);

        // The result of loadBank is not checked. What counts is that part 0 stays on bank 1 with
        // its header and program name unchanged.
        store->loadBank(0, 2);
        EXPECT_EQ(store->partBank(0), 1);
        EXPECT_EQ(store->partBankContent(0)->header, before.header);
        EXPECT_EQ(store->programName(0, 3), "kept");
        EXPECT_TRUE(store->selectProgram(0, 3));

        store->buildBankMenu();
        // In the bank menu, the file that is no bank is listed as "(empty)".
        EXPECT_EQ(store->bankListEntry(2), "002 (empty)");
        store->setDialogBank(2);
        store->setDialogProgram(5);
        // Storing into slot 5 of the bad bank fails, and the file keeps its exact bytes.
        EXPECT_FALSE(store->storeProgram());
        EXPECT_EQ(test::readBytes(scratch.file(2)), bytes);
        EXPECT_EQ(scratch.entries().size(), 2u);  // banks 1 and 2, no temporary
    }
}

TEST_F(BankFileTest, FolderInPlaceOfABankFileIsNotReplaced) {
    // This makes a folder at the path of bank 3's file. Both reads refuse it, and the folder is
    // still there afterwards.
    std::filesystem::create_directories(folder.file(3));
    EXPECT_FALSE(source.provideBank(3, *bank));
    ProgramName name{};
    EXPECT_FALSE(source.readBankName(3, name));
    EXPECT_TRUE(std::filesystem::is_directory(folder.file(3)));
}

TEST_F(BankFileTest, MenusReadTheNamesAFileHolds) {
    // A version-1 bank with two entries: readProgramNames returns 2 and writes only names[0] and
    // names[1], so names[2] keeps its text.
    test::writeBytes(folder.file(20), BankImage("Pads", 1).add("Warm", {}).add("Cold", {}).bytes());
    ProgramName name{};
    ASSERT_TRUE(source.readBankName(20, name));
    EXPECT_EQ(nameView(name), "Pads");
    BankSource::ProgramNames names{};
    setName(names[2], "untouched");
    EXPECT_EQ(source.readProgramNames(20, names), 2);
    EXPECT_EQ(nameView(names[1]), "Cold");
    EXPECT_EQ(nameView(names[2]), "untouched");

    EXPECT_FALSE(source.readBankName(21, name));  // absent: reading names creates nothing
    EXPECT_EQ(source.readProgramNames(21, names), 0);
    EXPECT_FALSE(std::filesystem::exists(folder.file(21)));
    // Bank 22 ends with two bytes of a cut entry, so reading its names returns 0 and changes none.
    // names[0] still holds "Warm" from bank 20.
    test::writeBytes(folder.file(22), BankImage("Cut", 1).add("a", {}).addRaw({1, 2}).bytes());
    EXPECT_EQ(source.readProgramNames(22, names), 0);
    EXPECT_EQ(nameView(names[0]), "Warm");

    // The dialog menu numbers slots from 1 with three digits. Slot index 1 shows bank 20's "Cold",
    // and slot index 2, past the file's two entries, shows "(empty)".
    auto store = std::make_unique<ProgramStore>(folder.path());
    store->setDialogBank(20);
    store->buildDialogProgramMenu();
    EXPECT_EQ(store->partProgramListText(1), "002 Cold");
    EXPECT_EQ(store->partProgramListText(2), "003 (empty)");
}

TEST_F(BankFileTest, BankNumbersOutsideTheFilesAndOverlongFoldersAreRefused) {
    // Bank numbers -1, 0 and 128 are refused, while 127 is usable.
    for (int number : {-1, 0, 128}) {
        EXPECT_FALSE(source.provideBank(number, *bank)) << number;
        EXPECT_FALSE(BankFile(folder.path(), number).usable()) << number;
    }
    EXPECT_TRUE(BankFile(folder.path(), 127).usable());
    // A folder path of kMaxPathSize characters, plus "/" and a file name, is refused, and nothing
    // is created in the scratch folder.
    const std::string deep(BankFile::kMaxPathSize, 'd');
    BankSource far(deep + "/");
    EXPECT_FALSE(far.provideBank(1, *bank));
    EXPECT_TRUE(folder.entries().empty());
}

}  // namespace
}  // namespace orlo
