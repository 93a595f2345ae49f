#include "storage/factory_banks.h"

#include <cstring>
#include <type_traits>

// The build names the folder of the committed bank files (see the top-level
// CMakeLists.txt); each file is embedded in the read-only data between two
// hidden symbols, so the library needs no file of its own at run time.
#if defined(ORLO_FACTORY_BANK_FOLDER)
#define ORLO_EMBED_BANK(n)                               \
    ".balign 16\n"                                       \
    ".globl orloFactoryBank" #n                          \
    "Start\n"                                            \
    ".hidden orloFactoryBank" #n                         \
    "Start\n"                                            \
    "orloFactoryBank" #n                                 \
    "Start:\n"                                           \
    ".incbin \"" ORLO_FACTORY_BANK_FOLDER "/PNBank00" #n \
    ".pnb\"\n"                                           \
    ".globl orloFactoryBank" #n                          \
    "End\n"                                              \
    ".hidden orloFactoryBank" #n                         \
    "End\n"                                              \
    "orloFactoryBank" #n "End:\n"
asm(".section .rodata\n" ORLO_EMBED_BANK(1) ORLO_EMBED_BANK(2) ORLO_EMBED_BANK(3) ".previous\n");
extern "C" const std::uint8_t orloFactoryBank1Start[], orloFactoryBank1End[];
extern "C" const std::uint8_t orloFactoryBank2Start[], orloFactoryBank2End[];
extern "C" const std::uint8_t orloFactoryBank3Start[], orloFactoryBank3End[];
#endif

namespace orlo {

namespace {

// A complete version-5 bank file is byte for byte a Bank.
constexpr std::size_t kFileSize = kBankHeaderSize + kProgramsPerBank * sizeof(Program);
static_assert(sizeof(Bank) == kFileSize);
static_assert(std::is_trivially_copyable_v<Bank>);

}  // namespace

std::span<const std::uint8_t> FactoryBanks::image(int number) {
#if defined(ORLO_FACTORY_BANK_FOLDER)
    switch (number) {
        case kGeneralMidiBank:
            return {orloFactoryBank1Start, orloFactoryBank1End};
        case kDrumBank:
            return {orloFactoryBank2Start, orloFactoryBank2End};
        case kShowcaseBank:
            return {orloFactoryBank3Start, orloFactoryBank3End};
        default:
            break;
    }
#else
    (void)number;
#endif
    return {};
}

bool FactoryBanks::fill(int number, Bank& bank) {
    const std::span<const std::uint8_t> file = image(number);
    if (file.size() != kFileSize || file[kBankVersionOffset] != kBankFormatVersion) return false;
    std::memcpy(&bank, file.data(), kFileSize);
    return true;
}

}  // namespace orlo
