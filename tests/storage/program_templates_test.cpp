// The built-in program and the new-program record, byte by byte against the
// values the system's description lists (numbers, not the code's names).
#include "storage/program_templates.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace orlo {
namespace {

using ByteTable = std::array<int, 1024>;

// One group of byte positions that share a value; tableOf writes value at each position in ids.
struct Listed {
    std::vector<int> ids;
    int value;
};

// Returns every id from first to last inclusive, so range(37, 54) gives 18 ids and range(299, 306)
// gives 8.
std::vector<int> range(int first, int last) {
    std::vector<int> ids;
    for (int i = first; i <= last; ++i) ids.push_back(i);
    return ids;
}

// Starts from a zero-filled table, so any position no group names is expected to hold 0. When two
// groups name the same position, the later group wins.
ByteTable tableOf(const std::vector<Listed>& listed) {
    ByteTable table{};
    for (const Listed& l : listed) {
        for (int id : l.ids) table[id] = l.value;
    }
    return table;
}

// Checks first through last inclusive, one byte at a time. EXPECT reports every mismatch with its
// position, not just the first.
void expectBytes(const ProgramRecord& record, const ByteTable& expected, int first, int last) {
    for (int i = first; i <= last; ++i) {
        EXPECT_EQ(record.bytes[i], expected[i]) << "byte " << i;
    }
}

TEST(BuiltInProgram, HoldsTheListedValuesAndZeroEverywhereElse) {
    const ByteTable expected = tableOf({
        {{1, 3, 5}, 64},
        {{7, 12, 16, 32, 36, 55}, 127},
        {{14, 20, 21}, 64},
        {range(37, 54), 64},
        {{65}, 5},
        {{84}, 6},
        {{85}, 22},
        {{104}, 18},
        {{146}, 2},
        {{148, 153, 161, 170, 180, 324}, 48},
        {{149, 154, 162, 171, 181}, 50},
        {{151, 159, 168, 177, 188, 195, 209, 323}, 127},
        {{186, 189, 193, 196, 200, 201, 203}, 20},
        {{215, 219, 223, 227, 230}, 64},
        {{238}, 1},
        {{239}, 2},
        {{240}, 1},
        {{241}, 2},
        {{242}, 1},
        {{243}, 2},
        {{244}, 3},
        {{245}, 6},
        {{246}, 5},
        {{250}, 7},
        {{255}, 9},
        {range(299, 306), 64},
    });
    // The whole 1024-byte range is compared, so each byte the table leaves at zero must be zero in
    // the record too.
    expectBytes(ProgramTemplates::builtIn(), expected, 0, 1023);
}

TEST(NewProgram, DefinedParametersHoldTheirNewProgramValues) {
    // (ParamId, value in a new program) from the parameter tables.
    const std::vector<std::pair<int, int>> samples = {
        {0, 0},    {1, 63},   {2, 127},  {3, 60},   {5, 127},  {7, 45},  {8, 0},
        {10, 75},  {12, 64},  {14, 127}, {16, 76},  {17, 0},   {22, 49}, {25, 79},
        {28, 95},  {31, 127}, {32, 76},  {33, 64},  {36, 127}, {37, 64}, {53, 114},
        {55, 64},  {63, 127}, {64, 13},  {65, 5},   {66, 0},   {82, 6},  {85, 22},
        {102, 13}, {148, 48}, {149, 50}, {151, 1},  {161, 48}, {229, 6}, {230, 64},
        {242, 1},  {243, 2},  {244, 3},  {250, 14}, {254, 10}, {323, 1}, {324, 48},
    };
    // Only the listed positions are checked here; byte 151, for example, must be 1, although the
    // built-in program holds 127 there.
    const ProgramRecord& record = ProgramTemplates::newProgram();
    for (const auto& [id, value] : samples) EXPECT_EQ(record.bytes[id], value) << "byte " << id;
}

TEST(NewProgram, UndefinedBytesEightDAssignmentsAndSpectraAreTheListedOnes) {
    ByteTable expected{};
    const std::array<int, 8> undefined{128, 114, 64, 64, 128, 128, 64, 64};
    for (int i = 0; i < 8; ++i) expected[307 + i] = undefined[i];
    // Dimension, target high byte, target low byte, amount as a two's complement byte.
    const std::array<std::array<int, 4>, 8> eightD{{
        {0, 0, 16, 44},
        {1, 0, 17, 256 - 47},
        {2, 1, 338 - 256, 21},
        {3, 0, 215, 34},
        {4, 0, 32, 48},
        {5, 0, 33, 256 - 33},
        {6, 0, 18, 63},
        {7, 0, 21, 63},
    }};
    // Each of the eight rows takes four consecutive bytes starting at 416 + 4e, so row 0 fills
    // 416..419 and row 7 fills 444..447. 256 - 47 stores 209, the two's-complement byte for -47,
    // and high byte 1 with low byte 338 - 256 gives target 338.
    for (int e = 0; e < 8; ++e) {
        for (int b = 0; b < 4; ++b) expected[416 + 4 * e + b] = eightD[e][b];
    }
    const std::array<int, 128> spectrum1{
        92, 104, 113, 119, 121, 122, 123, 123, 124, 124, 124, 124, 124, 116, 103, 103,
        81, 46,  124, 124, 124, 124, 121, 117, 69,  109, 109, 108, 107, 91,  80,  68,
        60, 56,  47,  45,  40,  39,  37,  36,  35,  35,  35,  35,  36,  58,  91,  77,
        85, 91,  97,  113, 115, 110, 103, 95,  86,  73,  34,  27,  27,  26,  83,  75,
        54, 73,  72,  69,  104, 111, 118, 24,  70,  64,  53,  45,  45,  43,  40,  36,
        34, 32,  30,  29,  28,  28,  28,  28,  28,  29,  30,  60,  68,  69,  68,  15,
        72, 75,  78,  80,  82,  81,  79,  71,  11,  31,  21,  17,  12,  8,   6,   7,
        8,  8,   8,   8,   8,   8,   8,   11,  35,  53,  2,   68,  67,  67,  66,  0};
    const std::vector<int> spectrum2{
        0,   122, 122, 122, 123, 123, 124, 124, 125, 126, 127, 126, 125, 125, 123, 120, 107,
        54,  46,  43,  39,  34,  29,  26,  19,  11,  9,   3,   2,   2,   3,   23,  87,  99,
        115, 116, 113, 113, 120, 120, 64,  57,  54,  55,  54,  36,  21,  13,  8,   6,   4,
        2,   2,   2,   3,   80,  99,  97,  96,  95,  94,  91,  65,  37,  19,  2,   0,   0,
        0,   0,   0,   0,   0,   0,   0,   0,   1,   16,  40,  50,  56,  70,  71,  63,  47,
        30,  28,  7,   1,   1,   1,   1,   1,   2,   2,   3,   3};
    // The 97 listed values fill 896 through 992, and positions 993 to 1023 keep the table's zero.
    ASSERT_EQ(spectrum2.size(), 128u - 31u);  // then 31 zeros
    for (int i = 0; i < 128; ++i) expected[768 + i] = spectrum1[i];
    for (std::size_t i = 0; i < spectrum2.size(); ++i) expected[896 + i] = spectrum2[i];

    // Positions 315 to 341 are outside both ranges. Within 342..1023, every byte outside the eight
    // rows and the two spectra must be zero.
    expectBytes(ProgramTemplates::newProgram(), expected, 307, 314);
    expectBytes(ProgramTemplates::newProgram(), expected, 342, 1023);
}

TEST(NewProgram, NewBankIsNamedAndVersionedWithNewPrograms) {
    // The header is filled with 0x55 and program 3's blocks with 9 first, so the test shows
    // makeNewBank overwrites earlier content instead of leaning on a fresh Bank's zeros.
    auto bank = std::make_unique<Bank>();
    bank->header.fill(0x55);
    bank->programs[3].blockA.fill(9);
    bank->programs[3].blockB.fill(9);
    ProgramTemplates::makeNewBank(*bank);

    // Reading the header as a C string stops at the first zero byte, so this also requires byte 8,
    // right after the name, to be 0.
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(bank->header.data())), "new bank");
    EXPECT_EQ(bank->header[32], 5);
    for (std::size_t i = 33; i < bank->header.size(); ++i) ASSERT_EQ(bank->header[i], 0) << i;
    for (const Program& program : bank->programs) {
        EXPECT_EQ(nameView(program.name), "new program");
        // Every program, not only slot 3, must carry the new-program record and empty extension
        // blocks.
        EXPECT_EQ(program.record, ProgramTemplates::newProgram());
        EXPECT_EQ(program.blockA, ExtensionBlockA{});
        EXPECT_EQ(program.blockB, ExtensionBlockB{});
    }
}

}  // namespace
}  // namespace orlo
