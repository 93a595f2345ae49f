// ProjectFile: the whole multitimbral setup as one byte image, the content of
// project files (".pop") and of the plug-in's state chunk.
//
// Layout (version 10): a 1024-byte header (name, version byte at 32), the
// song bank's 128 program entries of 1440 bytes, each part's bank and program
// number (one byte each), the 16 x 32 part settings, the 128 master settings,
// then the sequencer store's section. Files of another version hold only the
// song programs' names (32 bytes each) in the song-bank section.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "storage/bank.h"
#include "storage/program_store.h"

namespace orlo {

class ProjectFile {
  public:
    static constexpr std::uint8_t kVersion = 10;
    static constexpr std::size_t kHeaderSize = kBankHeaderSize;
    static constexpr std::size_t kPartNumbersSize = 2 * kPartCount;
    static constexpr std::size_t kPartSettingsSize = kPartCount * kPartSettingCount;
    static constexpr std::size_t kMasterSettingsSize = kMasterSettingCount;

    // Bytes of a project of version `version` whose sequencer section holds
    // sequencerSize bytes.
    static constexpr std::size_t size(std::uint8_t version, std::size_t sequencerSize) {
        return kHeaderSize + kProgramsPerBank * songEntrySize(version) + kPartNumbersSize +
               kPartSettingsSize + kMasterSettingsSize + sequencerSize;
    }

    // [ui thread] The image that saving writes, without changing the store:
    // song program p holds part p's current program under the name of its
    // selected program (all zero for a part without a program), and every
    // part is recorded with the song bank and program p.
    static std::vector<std::uint8_t> image(const ProgramStore& store,
                                           std::span<const std::uint8_t> sequencerSection);

    // [ui thread] What saving does to the store so that it matches the image:
    // the parts' programs move into the song bank, then every part loads the
    // song bank and selects program p. Sounds do not change.
    static void moveIntoSongBank(ProgramStore& store);

    // [ui thread] Takes a project image apart. Answers nullptr and sets error
    // when its size does not match its version and the sequencer section size.
    static std::unique_ptr<ProjectFile> parse(std::span<const std::uint8_t> bytes,
                                              std::size_t sequencerSize, std::string& error);

    std::uint8_t version() const { return bytes_[kBankVersionOffset]; }
    std::span<const std::uint8_t> sequencerSection() const;

    // [ui thread] Opening a project into the store: part bank names cleared,
    // the song bank's header and programs (names only unless the version is
    // 10), each part's bank loaded afresh and its program selected, the part
    // and master settings. The caller then re-applies the settings and puts
    // song program p into part p.
    void applyTo(ProgramStore& store) const;

  private:
    static constexpr std::size_t songEntrySize(std::uint8_t version) {
        return version == kVersion ? sizeof(Program) : kProgramNameSize;
    }

    explicit ProjectFile(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    std::size_t partNumbersAt() const {
        return kHeaderSize + kProgramsPerBank * songEntrySize(version());
    }

    std::vector<std::uint8_t> bytes_;
};

}  // namespace orlo
