// make_factory_banks: writes the factory bank files from their recipes
// (factory_recipes.cpp) and the calibrated levels (factory_levels.inc), or
// checks that the committed files are exactly what the recipes give.
//
// Usage: make_factory_banks FOLDER          writes FOLDER/PNBank001.pnb ...
//        make_factory_banks --check FOLDER  exits 1 naming every file that differs
//        make_factory_banks --list          prints bank, program and name of every sound
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "storage/bank.h"
#include "storage/bank_file.h"
#include "storage/program_templates.h"
#include "tools/factory/sound_recipe.h"

namespace {

using namespace orlo;

// The level of each sound, found by playing it (tools/factory/calibrate_levels.py).
struct FactoryLevel {
    // One row per calibrated sound: `program` is the index into the recipe's sounds, and `volume`
    // is written into that program's Volume byte.
    int bank;
    int program;
    int volume;
};
// Filled at compile time from the generated rows; a sound with no row keeps the Volume its recipe
// set.
constexpr FactoryLevel kFactoryLevels[] = {
#include "tools/factory/factory_levels.inc"
};

// A linear search that returns the first matching row, so a later duplicate never takes effect; -1
// means there is no row.
int levelOf(int bank, int program) {
    for (const FactoryLevel& level : kFactoryLevels) {
        if (level.bank == bank && level.program == program) return level.volume;
    }
    return -1;
}

// Slots past the end of the recipe get a new-program template, so every one of the
// kProgramsPerBank programs is filled. The level is cast to one byte, so a volume above 255 would
// wrap.
std::unique_ptr<Bank> buildBank(const factory::BankRecipe& recipe) {
    auto bank = std::make_unique<Bank>();
    bank->setHeader(recipe.name);
    for (int k = 0; k < kProgramsPerBank; ++k) {
        Program& program = bank->programs[k];
        if (k >= static_cast<int>(recipe.sounds.size())) {
            ProgramTemplates::makeNewProgram(program);
            continue;
        }
        program = recipe.sounds[static_cast<std::size_t>(k)].program();
        const int volume = levelOf(recipe.number, k);
        if (volume >= 0) program.record[ParamId::Volume] = static_cast<std::uint8_t>(volume);
    }
    return bank;
}

// Stops at the first bank it cannot write, leaving earlier banks already replaced. Every caller
// passes `folder` ending in a slash.
bool writeBanks(const std::string& folder) {
    for (const factory::BankRecipe& recipe : factory::factoryBankRecipes()) {
        const BankFile file(folder, recipe.number);
        if (!file.usable() || !file.replace(*buildBank(recipe))) {
            std::fprintf(stderr, "make_factory_banks: cannot write %s\n", file.path());
            return false;
        }
    }
    return true;
}

std::vector<char> readAll(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Writes fresh banks into a new directory made by mkdtemp, which fills in the XXXXXX in place,
// then compares them byte for byte with the committed files. Every bank is compared before
// returning, so each differing file is named; a missing file reads as empty.
int check(const std::string& folder) {
    std::string scratch = (std::filesystem::temp_directory_path() / "orlo-banks-XXXXXX").string();
    if (::mkdtemp(scratch.data()) == nullptr || !writeBanks(scratch + "/")) return 1;
    int differing = 0;
    for (const factory::BankRecipe& recipe : factory::factoryBankRecipes()) {
        const std::string made = BankFile(scratch + "/", recipe.number).path();
        const std::string committed = BankFile(folder + "/", recipe.number).path();
        if (readAll(made) != readAll(committed)) {
            std::fprintf(stderr,
                         "make_factory_banks: %s differs from its recipes; run make_factory_banks "
                         "on its folder and commit the result\n",
                         committed.c_str());
            ++differing;
        }
    }
    std::error_code ignored;
    // The error_code overload keeps a failed cleanup from throwing once the comparison is done.
    std::filesystem::remove_all(scratch, ignored);
    return differing == 0 ? 0 : 1;
}

void list() {
    for (const factory::BankRecipe& recipe : factory::factoryBankRecipes()) {
        for (std::size_t k = 0; k < recipe.sounds.size(); ++k) {
            std::printf("%d %zu %s\n", recipe.number, k, recipe.sounds[k].name().c_str());
        }
    }
}

}  // namespace

// Exits 0 on success, 1 on a write failure, a difference or an exception, and 2 for any other
// arguments; a lone argument starting with '-' other than --list falls through to the usage
// message.
int main(int argc, char** argv) {
    try {
        if (argc == 2 && std::string_view(argv[1]) == "--list") {
            list();
            return 0;
        }
        if (argc == 3 && std::string_view(argv[1]) == "--check") return check(argv[2]);
        if (argc == 2 && argv[1][0] != '-') {
            std::filesystem::create_directories(argv[1]);
            return writeBanks(std::string(argv[1]) + "/") ? 0 : 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_factory_banks: %s\n", error.what());
        return 1;
    }
    std::fprintf(stderr, "usage: make_factory_banks FOLDER | --check FOLDER | --list\n");
    return 2;
}
