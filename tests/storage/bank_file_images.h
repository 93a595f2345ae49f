// Test support for bank files: a bank folder of the test's own, and bank
// file images built byte by byte so each test shows the layout it feeds in.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace orlo::test {

using Bytes = std::vector<std::uint8_t>;

// A fresh folder under the system's temporary folder, removed with its
// content when the test ends. path() is its "Bank/" folder, which does not
// exist until something creates it.
class ScratchBankFolder {
  public:
    ScratchBankFolder() {
        std::string name = (std::filesystem::temp_directory_path() / "orlo-banks-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr) ADD_FAILURE() << "cannot make " << name;
        root_ = name;
        path_ = name + "/Bank/";
    }
    ~ScratchBankFolder() {
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }
    ScratchBankFolder(const ScratchBankFolder&) = delete;
    ScratchBankFolder& operator=(const ScratchBankFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(int bank) const {
        char name[32];
        std::snprintf(name, sizeof name, "PNBank%03d.pnb", bank);
        return path_ + name;
    }
    // Names of everything in the bank folder.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(path_, error)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

  private:
    std::string root_;
    std::string path_;
};

inline void writeBytes(const std::string& path, const Bytes& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

inline Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first size bytes of a zero-padded text field.
inline Bytes textField(std::string_view text, std::size_t size) {
    Bytes field(size, 0);
    for (std::size_t i = 0; i < text.size() && i < size; ++i) {
        field[i] = static_cast<std::uint8_t>(text[i]);
    }
    return field;
}

// Bank file images: a 1024-byte header, then entries appended one by one.
class BankImage {
  public:
    static constexpr std::size_t kHeaderSize = 1024;

    BankImage(std::string_view name, std::uint8_t version) : version_(version) {
        bytes_ = textField(name, kHeaderSize);
        bytes_[32] = version;
    }

    // Bytes of a value record in this version's entries.
    std::size_t recordSize() const { return version_ <= 1 ? 512 : version_ <= 4 ? 896 : 1024; }
    bool hasBlocks() const { return version_ >= 4; }

    // Appends an entry: the name, record (its first recordSize() bytes, the
    // rest zero) and, for versions 4 and 5, blocks A and B filled with the
    // given bytes.
    BankImage& add(std::string_view name, const Bytes& record, std::uint8_t blockA = 0,
                   std::uint8_t blockB = 0) {
        append(textField(name, 32));
        Bytes values(recordSize(), 0);
        for (std::size_t i = 0; i < values.size() && i < record.size(); ++i) values[i] = record[i];
        append(values);
        if (hasBlocks()) {
            append(Bytes(128, blockA));
            append(Bytes(256, blockB));
        }
        return *this;
    }
    BankImage& addRaw(const Bytes& raw) {
        append(raw);
        return *this;
    }

    const Bytes& bytes() const { return bytes_; }

  private:
    void append(const Bytes& more) { bytes_.insert(bytes_.end(), more.begin(), more.end()); }

    std::uint8_t version_;
    Bytes bytes_;
};

}  // namespace orlo::test
