#include "storage/project_file.h"

#include <algorithm>
#include <cstring>

namespace orlo {
namespace {

// Appends a program entry: name, value record, block A, block B.
void appendEntry(std::vector<std::uint8_t>& out, const ProgramName& name,
                 const CurrentProgram& program) {
    out.insert(out.end(), name.begin(), name.end());
    out.insert(out.end(), program.record.bytes.begin(), program.record.bytes.end());
    out.insert(out.end(), program.blockA.begin(), program.blockA.end());
    out.insert(out.end(), program.blockB.begin(), program.blockB.end());
}

void appendEntry(std::vector<std::uint8_t>& out, const Program& program) {
    CurrentProgram content;
    program.copyTo(content);
    appendEntry(out, program.name, content);
}

// A name read from a file: cut at 31 characters when it has no terminator.
ProgramName readName(const std::uint8_t* bytes) {
    ProgramName name;
    std::memcpy(name.data(), bytes, name.size());
    name.back() = '\0';
    return name;
}

void readEntry(const std::uint8_t* bytes, Program& program) {
    program.name = readName(bytes);
    bytes += kProgramNameSize;
    std::memcpy(program.record.data(), bytes, ProgramRecord::size());
    bytes += ProgramRecord::size();
    std::memcpy(program.blockA.data(), bytes, program.blockA.size());
    bytes += program.blockA.size();
    std::memcpy(program.blockB.data(), bytes, program.blockB.size());
}

}  // namespace

std::vector<std::uint8_t> ProjectFile::image(const ProgramStore& store,
                                              std::span<const std::uint8_t> sequencerSection) {
    std::vector<std::uint8_t> out;
    out.reserve(size(kVersion, sequencerSection.size()));

    BankHeader header = store.songBank().header;
    std::fill(header.begin() + kBankVersionOffset, header.end(), std::uint8_t{0});
    header[kProgramNameSize - 1] = 0;
    header[kBankVersionOffset] = kVersion;
    out.insert(out.end(), header.begin(), header.end());

    for (int k = 0; k < kProgramsPerBank; ++k) {
        if (k >= kPartCount) {
            appendEntry(out, store.songBank().programs[k]);
        } else if (store.partProgram(k) == ProgramStore::kNone) {
            out.insert(out.end(), sizeof(Program), std::uint8_t{0});
        } else {
            ProgramName name;
            setName(name, store.programName(k, ProgramStore::kNone));
            appendEntry(out, name, store.currentProgram(k));
        }
    }
    for (int p = 0; p < kPartCount; ++p) {
        out.push_back(kSongBank);
        out.push_back(static_cast<std::uint8_t>(p));
    }
    for (int p = 0; p < kPartCount; ++p) {
        const PartSettings& settings = store.partSettings(p);
        out.insert(out.end(), settings.begin(), settings.end());
    }
    const MasterSettings& master = store.masterSettings();
    out.insert(out.end(), master.begin(), master.end());
    out.insert(out.end(), sequencerSection.begin(), sequencerSection.end());
    return out;
}

void ProjectFile::moveIntoSongBank(ProgramStore& store) {
    Bank& song = store.songBank();
    for (int p = 0; p < kPartCount; ++p) {
        Program& target = song.programs[p];
        if (store.partProgram(p) == ProgramStore::kNone) {
            target.name.fill('\0');
            target.record.bytes.fill(0);
            target.blockA.fill(0);
            target.blockB.fill(0);
            continue;
        }
        setName(target.name, store.programName(p, ProgramStore::kNone));
        const CurrentProgram& current = store.currentProgram(p);
        target.record = current.record;
        target.blockA = current.blockA;
        target.blockB = current.blockB;
    }
    // A part that already holds the song bank keeps an older copy of it;
    // forgetting the banks makes every part copy the song bank as it is now.
    store.forgetPartBanks();
    for (int p = 0; p < kPartCount; ++p) store.loadAndSelect(p, kSongBank, p);
}

std::unique_ptr<ProjectFile> ProjectFile::parse(std::span<const std::uint8_t> bytes,
                                                std::size_t sequencerSize, std::string& error) {
    if (bytes.size() < kHeaderSize) {
        error = "the project is shorter than its header";
        return nullptr;
    }
    const std::uint8_t version = bytes[kBankVersionOffset];
    const std::size_t expected = size(version, sequencerSize);
    if (bytes.size() != expected) {
        error = "the project holds " + std::to_string(bytes.size()) + " bytes where version " +
                std::to_string(version) + " needs " + std::to_string(expected);
        return nullptr;
    }
    return std::unique_ptr<ProjectFile>(
        new ProjectFile(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
}

std::span<const std::uint8_t> ProjectFile::sequencerSection() const {
    const std::size_t at =
        partNumbersAt() + kPartNumbersSize + kPartSettingsSize + kMasterSettingsSize;
    return std::span<const std::uint8_t>(bytes_).subspan(at);
}

void ProjectFile::applyTo(ProgramStore& store) const {
    store.forgetPartBanks();

    Bank& song = store.songBank();
    std::copy_n(bytes_.begin(), kHeaderSize, song.header.begin());
    const std::uint8_t* entry = bytes_.data() + kHeaderSize;
    for (Program& program : song.programs) {
        if (version() == kVersion) {
            readEntry(entry, program);
        } else {
            program.name = readName(entry);
        }
        entry += songEntrySize(version());
    }

    const std::uint8_t* numbers = bytes_.data() + partNumbersAt();
    for (int p = 0; p < kPartCount; ++p) {
        store.loadAndSelect(p, numbers[2 * p], numbers[2 * p + 1]);
    }

    const std::uint8_t* settings = numbers + kPartNumbersSize;
    for (int p = 0; p < kPartCount; ++p) {
        PartSettings& part = store.partSettings(p);
        std::copy_n(settings + p * kPartSettingCount, kPartSettingCount, part.begin());
    }
    MasterSettings& master = store.masterSettings();
    std::copy_n(settings + kPartSettingsSize, kMasterSettingCount, master.begin());
}

}  // namespace orlo
