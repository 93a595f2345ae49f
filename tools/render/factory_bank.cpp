/*
 * Loads 128-program bank images, either from bytes assembled into the binary or from a file on
 * disk, and reads names and program entries out of them. Both builtIn and fromFile reject an image
 * whose size is not kFileSize before constructing, so each FactoryBank holds a header plus 128
 * entries. entry, programName, find and soundingPrograms all index that layout. Only fromFile
 * checks the format version byte.
 */
#include "tools/render/factory_bank.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tools/render/render_error.h"

// The build names the folder of the committed bank files (tools/CMakeLists.txt);
// each is embedded between two hidden symbols.
#if defined(ORLO_FACTORY_BANK_FOLDER)
#define ORLO_RENDER_EMBED_BANK(n)                        \
    ".balign 16\n"                                       \
    ".globl orloRenderBank" #n                           \
    "Start\n"                                            \
    ".hidden orloRenderBank" #n                          \
    "Start\n"                                            \
    "orloRenderBank" #n                                  \
    "Start:\n"                                           \
    ".incbin \"" ORLO_FACTORY_BANK_FOLDER "/PNBank00" #n \
    ".pnb\"\n"                                           \
    ".globl orloRenderBank" #n                           \
    "End\n"                                              \
    ".hidden orloRenderBank" #n                          \
    "End\n"                                              \
    "orloRenderBank" #n "End:\n"
// Each bank file is pulled in with .incbin, aligned to 16 bytes, between a Start and an End label.
// .hidden keeps the labels out of the shared object's exported symbols, and extern "C" lets C++
// name them.
asm(".section .rodata\n" ORLO_RENDER_EMBED_BANK(1) ORLO_RENDER_EMBED_BANK(2)
        ORLO_RENDER_EMBED_BANK(3) ".previous\n");
extern "C" const std::uint8_t orloRenderBank1Start[], orloRenderBank1End[];
extern "C" const std::uint8_t orloRenderBank2Start[], orloRenderBank2End[];
extern "C" const std::uint8_t orloRenderBank3Start[], orloRenderBank3End[];
#endif

namespace orlo::render {

namespace {

constexpr std::size_t kNameSize = 32;
constexpr std::size_t kVersionOffset = 32;
constexpr std::uint8_t kVersion = 5;

// Names come from a fixed 32-byte field; the search stops at the first zero or after 31 bytes, so
// a name without a terminator yields its first 31 characters.
std::string textOf(const std::uint8_t* bytes) {
    const auto* end = std::find(bytes, bytes + kNameSize - 1, 0);
    return {reinterpret_cast<const char*>(bytes), reinterpret_cast<const char*>(end)};
}

// Without the build-defined folder nothing is embedded, and every number yields an empty span,
// which builtIn reports as a missing bank.
std::span<const std::uint8_t> embedded(int number) {
#if defined(ORLO_FACTORY_BANK_FOLDER)
    switch (number) {
        case FactoryBank::kGeneralMidi:
            return {orloRenderBank1Start, orloRenderBank1End};
        case FactoryBank::kDrums:
            return {orloRenderBank2Start, orloRenderBank2End};
        case FactoryBank::kShowcase:
            return {orloRenderBank3Start, orloRenderBank3End};
        default:
            break;
    }
#else
    (void)number;
#endif
    return {};
}

}  // namespace

FactoryBank FactoryBank::builtIn(int number) {
    const std::span<const std::uint8_t> file = embedded(number);
    if (file.size() != kFileSize) {
        throw RenderError("there is no factory bank " + std::to_string(number) +
                          " (the factory banks are 1 to 3)");
    }
    return FactoryBank({file.begin(), file.end()});
}

FactoryBank FactoryBank::fromFile(const std::string& path) {
    std::error_code error;
    // The error_code overload reports a missing or unreadable path through error instead of
    // throwing.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) throw RenderError("bank file '" + path + "' cannot be read");
    if (size != kFileSize) {
        throw RenderError("bank file '" + path + "' is not a complete bank of 128 programs");
    }
    std::vector<std::uint8_t> bytes(kFileSize);
    std::ifstream file(path, std::ios::binary);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        throw RenderError("bank file '" + path + "' cannot be read");
    }
    // The version byte sits right after the 32-byte name field of the header.
    if (bytes[kVersionOffset] != kVersion) {
        throw RenderError("bank file '" + path + "' is not of format version 5");
    }
    return FactoryBank(std::move(bytes));
}

std::string FactoryBank::name() const {
    return textOf(file_.data());
}

std::string FactoryBank::programName(int program) const {
    return textOf(entry(program).data());
}

std::span<const std::uint8_t, FactoryBank::kEntrySize> FactoryBank::entry(int program) const {
    // Out-of-range program numbers are clamped rather than rejected: -5 reads entry 0 and 200
    // reads entry 127.
    const std::size_t slot = static_cast<std::size_t>(std::clamp(program, 0, kPrograms - 1));
    return std::span<const std::uint8_t, kEntrySize>(file_.data() + kHeaderSize + slot * kEntrySize,
                                                     kEntrySize);
}

int FactoryBank::find(const std::string& programName) const {
    // A linear scan in bank order, so a duplicated name resolves to its lowest slot.
    for (int k = 0; k < kPrograms; ++k) {
        if (this->programName(k) == programName) return k;
    }
    return -1;
}

std::vector<int> FactoryBank::soundingPrograms() const {
    std::vector<int> programs;
    for (int k = 0; k < kPrograms; ++k) {
        if (programName(k) != kEmptySlotName) programs.push_back(k);
    }
    return programs;
}

}  // namespace orlo::render
