// FactoryBank: a bank file of 128 programs as orlo-render reads it: the
// factory banks built into orlo-render (the same files orlo.so carries,
// resources/banks), or a complete version-5 bank file from disk. Each
// program is its 1440-byte entry (name, value record, two blocks), as a
// project file's song bank holds it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace orlo::render {

class FactoryBank {
  public:
    static constexpr int kPrograms = 128;
    static constexpr std::size_t kHeaderSize = 1024;
    static constexpr std::size_t kEntrySize = 1440;
    static constexpr std::size_t kFileSize = kHeaderSize + kPrograms * kEntrySize;
    static constexpr int kGeneralMidi = 1;
    static constexpr int kDrums = 2;
    static constexpr int kShowcase = 3;
    // Programs of this name are empty slots.
    static constexpr const char* kEmptySlotName = "new program";

    // Factory bank number (1..3). Throws RenderError for any other number.
    static FactoryBank builtIn(int number);
    // A complete version-5 bank file. Throws RenderError naming the fault.
    static FactoryBank fromFile(const std::string& path);

    std::string name() const;
    std::string programName(int program) const;
    // The program's entry: name, value record, block A, block B.
    std::span<const std::uint8_t, kEntrySize> entry(int program) const;
    // The first program of that name, or -1.
    int find(const std::string& programName) const;
    // Programs that are not empty slots, in bank order.
    std::vector<int> soundingPrograms() const;

  private:
    explicit FactoryBank(std::vector<std::uint8_t> file) : file_(std::move(file)) {}

    std::vector<std::uint8_t> file_;
};

}  // namespace orlo::render
