/*
 * Writes and reads project images: the song bank, each part's bank and program numbers, the part
 * and master settings, and a sequencer section. image lays out entries 0..15 from the parts'
 * current programs and the rest from the song bank, and it records every part as song bank program
 * p. moveIntoSongBank puts the parts' programs into those song bank slots and reloads them, so the
 * store then matches what image wrote. parse accepts only bytes whose length matches exactly what
 * their version needs. applyTo refills the song bank before loading any part, because loading bank
 * 0 copies the song bank.
 */
#include "storage/project_file.h"

#include <algorithm>

#include "storage/program_entry.h"

namespace orlo {

std::vector<std::uint8_t> ProjectFile::image(const ProgramStore& store,
                                             std::span<const std::uint8_t> sequencerSection) {
    std::vector<std::uint8_t> out;
    out.reserve(size(kVersion, sequencerSection.size()));

    BankHeader header = store.songBank().header;
    // The header keeps the song bank's bytes only before kBankVersionOffset. From there to the end
    // it is zeroed, and then it takes this format's version.
    std::fill(header.begin() + kBankVersionOffset, header.end(), std::uint8_t{0});
    header[kProgramNameSize - 1] = 0;
    header[kBankVersionOffset] = kVersion;
    out.insert(out.end(), header.begin(), header.end());

    out.resize(out.size() + kProgramsPerBank * kProgramEntrySize, 0);
    std::uint8_t* entry = out.data() + kHeaderSize;
    for (int k = 0; k < kProgramsPerBank; ++k, entry += kProgramEntrySize) {
        // Entries 16..127 come from the song bank unchanged. Entry k below 16 holds part k's
        // current program and its name.
        if (k >= kPartCount) {
            writeProgramEntry(store.songBank().programs[k], entry);
        } else if (store.partProgram(k) != ProgramStore::kNone) {
            writeProgramEntry(store.programName(k, ProgramStore::kNone), store.currentProgram(k),
                              entry);
        }  // a part without a program leaves its entry all zero
    }
    // Part p is stored as song bank program p, because entry p holds that part's program.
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
        // A part without a program leaves an all-zero slot, matching the zero entry that image
        // writes for it.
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
    // Part p selects slot p, where its own program was just placed.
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
    // The length must match exactly. A single extra or missing byte rejects the file and sets
    // error.
    if (bytes.size() != expected) {
        error = "the project holds " + std::to_string(bytes.size()) + " bytes where version " +
                std::to_string(version) + " needs " + std::to_string(expected);
        return nullptr;
    }
    return std::unique_ptr<ProjectFile>(
        new ProjectFile(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
}

std::span<const std::uint8_t> ProjectFile::sequencerSection() const {
    // The sequencer section runs from the end of the master settings to the end of the file.
    const std::size_t at =
        partNumbersAt() + kPartNumbersSize + kPartSettingsSize + kMasterSettingsSize;
    return std::span<const std::uint8_t>(bytes_).subspan(at);
}

void ProjectFile::applyTo(ProgramStore& store) const {
    // This must come first: loadBank does nothing for a part that already holds the requested
    // bank, so without it such a part would keep its old copy of the song bank.
    store.forgetPartBanks();

    Bank& song = store.songBank();
    std::copy_n(bytes_.begin(), kHeaderSize, song.header.begin());
    const std::uint8_t* entry = bytes_.data() + kHeaderSize;
    for (Program& program : song.programs) {
        // Only current-version entries carry whole programs. Older ones give just the name, so the
        // rest of each slot keeps what the song bank held before. The entry stride depends on the
        // version.
        if (version() == kVersion) {
            readProgramEntry(entry, program);
        } else {
            program.name = readProgramEntryName(entry);
        }
        entry += songEntrySize(version());
    }

    const std::uint8_t* numbers = bytes_.data() + partNumbersAt();
    for (int p = 0; p < kPartCount; ++p) {
        // These are single bytes, so a number up to 255 can appear. The store ignores any bank or
        // program outside its range.
        store.loadAndSelect(p, numbers[2 * p], numbers[2 * p + 1]);
    }

    // Part settings follow the part numbers, one run of kPartSettingCount bytes per part, and the
    // master settings come after them.
    const std::uint8_t* settings = numbers + kPartNumbersSize;
    for (int p = 0; p < kPartCount; ++p) {
        PartSettings& part = store.partSettings(p);
        std::copy_n(settings + p * kPartSettingCount, kPartSettingCount, part.begin());
    }
    MasterSettings& master = store.masterSettings();
    std::copy_n(settings + kPartSettingsSize, kMasterSettingCount, master.begin());
}

}  // namespace orlo
