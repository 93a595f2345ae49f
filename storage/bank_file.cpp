/*
 * Reads and writes numbered bank files: a 1024-byte header whose byte 32 holds the format version,
 * then up to 128 program entries whose size depends on that version. Every read starts in
 * openBank, which checks that the file size fits whole entries of that version and leaves the
 * descriptor at the first entry. decodeEntry then brings each entry to the current layout through
 * the version-0 byte moves, the modulation-amount rescaling and the version-4 conversion. A write
 * fills a temporary file beside the target and moves it into place with rename or link, creating
 * the folder once if it is missing.
 */
#include "storage/bank_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bitset>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "params/param_id.h"
#include "platform/paths.h"
#include "storage/program_entry.h"
#include "storage/program_templates.h"

namespace orlo {
namespace {

using P = ParamId;

// Every entry buffer below has this size; reads fill only entrySize(version) bytes of it, while
// writeBank writes the whole buffer for each program.
constexpr std::size_t kMaxEntrySize = sizeof(Program);  // a version-5 entry: 1440 bytes
// Room after the file name for the temporary file's ".<process>.<count>.tmp".
constexpr std::size_t kTemporarySuffixRoom = 48;
// openTemporary gives up after this many names it finds taken; each try draws a fresh counter
// value.
constexpr int kTemporaryNameAttempts = 8;

// Bytes of the value record an entry holds, by format version.
std::size_t recordSize(int version) {
    // Versions 0 and 1 hold 512 bytes and versions 2 to 4 hold 896. Negative versions never get
    // here because entrySize refuses them first.
    if (version <= 1) return 512;
    if (version <= 4) return 896;
    return kParamCount;
}

bool hasBlocks(int version) {
    return version >= 4;
}

// ---- File descriptors -------------------------------------------------------------

class FileHandle {
  public:
    // Owns one descriptor and closes it when destroyed, so each early return in openBank closes
    // the file.
    FileHandle() = default;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() {
        if (fd_ >= 0) ::close(fd_);
    }
    // Takes the descriptor without closing an earlier one; each handle here is reset once, in
    // openBank.
    void reset(int fd) { fd_ = fd; }
    int fd() const { return fd_; }

  private:
    int fd_ = -1;
};

// True only when all size bytes were read.
bool readExactly(int fd, void* data, std::size_t size) {
    auto* bytes = static_cast<std::uint8_t*>(data);
    // Short reads move on through the buffer and EINTR retries; end of file (0) or any other error
    // fails, so a truncated file cannot make this loop forever.
    while (size > 0) {
        const ssize_t n = ::read(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// True only when all size bytes were written.
bool writeExactly(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        // A write that returns 0 counts as failure, which keeps the loop from spinning.
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// An opened bank file whose header has been read and whose size fits the
// layout of its version: entryCount whole entries follow the header.
struct OpenedBank {
    FileHandle file;
    BankHeader header{};
    // The header's byte at kBankVersionOffset.
    int version = 0;
    // How many entries the body holds; entries past it are treated as absent.
    int entryCount = 0;
};

BankFile::Status openBank(const char* path, OpenedBank& bank) {
    using Status = BankFile::Status;
    // ENOENT alone gives Missing, which callers can tell apart from a file that exists but cannot
    // be used.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? Status::Missing : Status::Unreadable;
    // Handed to the handle before any check, so every failure below closes it.
    bank.file.reset(fd);
    struct stat info {};
    // Directories and devices count as Unreadable.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return Status::Unreadable;
    const auto fileSize = static_cast<std::size_t>(info.st_size);
    if (fileSize < kBankHeaderSize || !readExactly(fd, bank.header.data(), kBankHeaderSize)) {
        return Status::Unreadable;
    }
    // After the header read, the offset sits at the first entry, so callers read entries in
    // sequence with no seek.
    bank.version = bank.header[kBankVersionOffset];
    const std::size_t entrySize = BankFile::entrySize(bank.version);
    const std::size_t bodySize = fileSize - kBankHeaderSize;
    // entrySize is 0 for unknown versions. With entries of E bytes, a body of 3E gives three
    // entries, 3E+1 is refused, and more than 128 entries is refused.
    if (entrySize == 0 || bodySize % entrySize != 0 || bodySize / entrySize > kProgramsPerBank) {
        return Status::Unreadable;
    }
    bank.entryCount = static_cast<int>(bodySize / entrySize);
    return Status::Ok;
}

// ---- Older layouts ------------------------------------------------------------------

struct ByteMove {
    // Destination offset in the current record.
    int to;
    // Source offset in the version-0 record.
    int from;
    int count;
};

// Where the 512 bytes of a version-0 record sit in the current layout.
constexpr ByteMove kVersion0Layout[] = {
    {1, 1, 14},     {60, 15, 1},    {16, 16, 6},    {36, 22, 16},  {56, 38, 4},
    {62, 44, 1},    {65, 53, 16},   {85, 69, 16},   {105, 85, 16}, {125, 101, 16},
    {145, 117, 88}, {237, 205, 19}, {260, 224, 11}, {272, 236, 6},
};

void moveVersion0Layout(const std::uint8_t* old, ProgramRecord& record) {
    // Only the first 512 bytes are zeroed, so version-0 bytes that no move names become 0 rather
    // than new-program values. Bytes past 512 keep the template values decodeEntry put there, and
    // old byte 0 is never copied.
    std::memset(record.data(), 0, recordSize(0));
    for (const ByteMove& move : kVersion0Layout) {
        std::memcpy(record.data() + move.to, old + move.from, static_cast<std::size_t>(move.count));
    }
}

// Modulation destinations whose amount curve became a square-root one after
// version 2: filter 1 cutoff and shift, the three formant frequencies,
// filter 2 cutoff and shift.
constexpr int kRescaledDestinations[] = {13, 15, 31, 32, 33, 41, 43};

bool isRescaledDestination(int destination) {
    // Linear scan of seven values.
    for (int d : kRescaledDestinations) {
        if (d == destination) return true;
    }
    return false;
}

// Amount a (centre 64) keeps its direction; its distance from the centre,
// x = |a - 64| / 64, becomes sqrt(x). 96 -> 109, 32 -> 18, 64 -> 64.
std::uint8_t rescaledAmount(int a) {
    // Truncation toward zero picks the result: a = 32 gives 64 - 64 * 0.7071 = 18.75, stored as
    // 18. a = 0 stays 0.
    const double root = std::sqrt(std::abs(64 - a) / 64.0);
    const double amount = a > 64 ? 64.0 + 64.0 * root : 64.0 - 64.0 * root;
    return static_cast<std::uint8_t>(amount);
}

void convertModAmounts(ProgramRecord& record) {
    // Slots are numbered from 1 through kModSlotCount inclusive.
    for (int slot = 1; slot <= kModSlotCount; ++slot) {
        // Only slots whose destination byte names a rescaled destination are changed.
        if (!isRescaledDestination(record[modDestId(slot)])) continue;
        std::uint8_t& amount = record[modAmountId(slot)];
        amount = rescaledAmount(amount);
    }
}

// ---- Version 4 ----------------------------------------------------------------------

struct IdRange {
    ParamId first;
    ParamId last;
};

// Ranges are inclusive and walked by parameter index; a range with first after last changes
// nothing.
template <class Change>
void forEachByte(ProgramRecord& record, std::initializer_list<IdRange> ranges, Change change) {
    for (const IdRange& range : ranges) {
        for (int id = toIndex(range.first); id <= toIndex(range.last); ++id) {
            record.bytes[id] = change(record.bytes[id]);
        }
    }
}

void takeFromNewProgram(ProgramRecord& record, IdRange range) {
    // Copies the inclusive range from the new-program template, replacing whatever was read.
    const ProgramRecord& fresh = ProgramTemplates::newProgram();
    for (int id = toIndex(range.first); id <= toIndex(range.last); ++id) {
        record.bytes[id] = fresh.bytes[id];
    }
}

// Values whose direction or centre changed after version 4.
void flipVersion4Values(ProgramRecord& record) {
    // 0 maps to 127, and any other b maps to 128 - b: 1 becomes 127, 127 becomes 1, 64 stays 64.
    // Some of these bytes are overwritten afterwards by setVersion4FixedValues.
    forEachByte(record,
                {{P::Osc1WaveMod, P::ModAmount20},
                 {P::Glide, P::Glide},
                 {P::Eg1Delay, P::Eg1Release},
                 {P::Eg2Delay, P::Eg2Release},
                 {P::Eg3Delay, P::Eg3Release},
                 {P::Eg4Delay, P::Eg4Release},
                 {P::Lfo1Rate, P::Lfo1Rate},
                 {P::Lfo2Rate, P::Lfo2Rate},
                 {P::Lfo3Rate, P::Lfo3Rate},
                 {P::Lfo4Rate, P::Lfo4Rate},
                 {P::SpectrumAmount, P::SpectrumDetune},
                 {P::EightDSpeed, P::EightDSpeed},
                 {P::ChorusRate, P::ChorusLevel},
                 {P::DelayTime1, P::DelayCutoff},
                 {P::DistortionCutoff, P::DistortionDrive}},
                [](std::uint8_t b) { return static_cast<std::uint8_t>(b == 0 ? 127 : 128 - b); });
    // Overdrive is mirrored about 32: 0 becomes 64 and 64 becomes 0.
    record[P::Overdrive] = static_cast<std::uint8_t>(64 - record[P::Overdrive]);
    // Semitone controls (centre 48) and fine tunes (centre 50); 261..266 are
    // three more such pairs that have no name in the current layout.
    forEachByte(record,
                {{P::BaseSemitone, P::BaseSemitone},
                 {P::Osc1Semitone, P::Osc1Semitone},
                 {P::Osc2Semitone, P::Osc2Semitone},
                 {P::Osc3Semitone, P::Osc3Semitone},
                 {P::WaveDelaySemitone, P::WaveDelaySemitone},
                 {ParamId{261}, ParamId{261}},
                 {ParamId{263}, ParamId{263}},
                 {ParamId{265}, ParamId{265}},
                 {P::SpectrumSemitone, P::SpectrumSemitone}},
                [](std::uint8_t b) { return static_cast<std::uint8_t>(96 - b); });
    // 100 - b keeps the centre 50 in place and mirrors around it: 40 becomes 60.
    forEachByte(record,
                {{P::BaseFine, P::BaseFine},
                 {P::Osc1Tune, P::Osc1Tune},
                 {P::Osc2Tune, P::Osc2Tune},
                 {P::Osc3Tune, P::Osc3Tune},
                 {P::WaveDelayTune, P::WaveDelayTune},
                 {ParamId{262}, ParamId{262}},
                 {ParamId{264}, ParamId{264}},
                 {ParamId{266}, ParamId{266}}},
                [](std::uint8_t b) { return static_cast<std::uint8_t>(100 - b); });
}

// Controls version 4 did not have.
void setVersion4FixedValues(ProgramRecord& record) {
    // Writes one constant into every byte of the given inclusive ranges.
    auto set = [&record](std::initializer_list<IdRange> ranges, std::uint8_t value) {
        forEachByte(record, ranges, [value](std::uint8_t) { return value; });
    };
    set({{P::SpectrumAmount, P::SpectrumAmount}}, 127);
    set({{P::SpectrumDetune, P::SpectrumDetune}}, 5);
    set({{P::SpectrumTrack, P::SpectrumTrack}}, 1);
    set({{P::SpectrumSemitone, P::SpectrumSemitone}}, 48);
    set({{P::Crossfade, P::SpectrumMorph}, {P::SpectrumPartial, P::SpectrumPhase}}, 0);
    set({{P::EgTimeScale, P::EgTimeScale}, {P::PitchWheel, P::PitchWheel}}, 64);
    set({{P::BendRange, P::BendRange}}, 7);
    set({{P::EightDSpeed, P::EightDSpeed}}, 0);
    set({{P::EightDPosition1, P::EightDPosition8}}, 64);
}

// A switched-off effect of version 4 starts from the new program's settings.
void resetUnusedEffects(ProgramRecord& record) {
    // Only the two chorus ranges are taken; bytes between ChorusRate and ChorusDelay keep their
    // converted values.
    if (record[P::ChorusOn] == 0) {
        takeFromNewProgram(record, {P::ChorusType, P::ChorusRate});
        takeFromNewProgram(record, {P::ChorusDelay, P::ChorusLevel});
    }
    if (record[P::DelayOn] == 0) takeFromNewProgram(record, {P::DelayType, P::DelayTempoSync});
    if (record[P::DistortionOn] == 0) {
        takeFromNewProgram(record, {P::DistortionType, P::DistortionDrive});
    }
}

// Audio source numbers (value list 270) of the modules checked below.
enum AudioSource : std::uint8_t {
    Osc2Out = 2,
    Osc3Out = 3,
    ShaperOut = 8,
    Filter1Out = 9,
    FormantOut = 12,
    Filter2Out = 13,
};

struct ModuleRange {
    AudioSource source;
    IdRange bytes;
};

constexpr ModuleRange kModuleBytes[] = {
    {Osc2Out, {P::Osc2WaveMod, P::Osc2FmIndex}},
    {Osc2Out, {P::Osc2Semitone, P::Osc2Tune}},
    {Osc2Out, {P::Osc2WaveModOn, P::Osc2WaveModOn}},
    {Osc2Out, {P::Osc2Sync, P::Osc2Sync}},
    {Osc3Out, {P::Osc3WaveMod, P::Osc3FmIndex}},
    {Osc3Out, {P::Osc3Semitone, P::Osc3Tune}},
    {Osc3Out, {P::Osc3WaveModOn, P::Osc3WaveModOn}},
    {Osc3Out, {P::Osc3Sync, P::Osc3Sync}},
    {ShaperOut, {P::ShaperLevel, P::ShaperLevel}},
    {ShaperOut, {P::ShaperShape, P::ShaperShape}},
    {FormantOut, {P::Formant1Freq, P::FormantDepth}},
    {FormantOut, {P::FormantType, P::FormantType}},
    {Filter1Out, {P::Filter1Cutoff, P::Filter1Shift}},
    {Filter1Out, {P::Filter1Type, P::Filter1Type}},
    {Filter2Out, {P::Filter2Cutoff, P::Filter2Shift}},
    {Filter2Out, {P::Filter2Type, P::Filter2Type}},
};

// The bytes that select a module's audio input.
constexpr ParamId kSourceSelections[] = {
    P::Osc2FmSource, P::Osc3FmSource, P::RingInputA,   P::RingInputB,      P::Filter1Input,
    P::AmpInputA,    P::ShaperInput,  ParamId{249},    P::WaveDelayInput1, P::WaveDelayInput2,
    P::MixerSource1, P::MixerSource2, P::MixerSource3, P::MixerSource4,    P::MixerSource5,
    P::MixerSource6, P::Filter2Input, P::FormantInput, P::AmpInputB,
};

// A module no source selects was unused in version 4; its settings start
// from the new program's.
void resetUnusedModules(ProgramRecord& record) {
    // 256 bits cover every byte value, so no selection byte can fall outside the set.
    std::bitset<256> used;
    for (ParamId selection : kSourceSelections) used.set(record[selection]);
    for (const ModuleRange& module : kModuleBytes) {
        // Modules whose source number appears in no selection byte take the template values.
        // Sources missing from kModuleBytes are never reset.
        if (!used.test(module.source)) takeFromNewProgram(record, module.bytes);
    }
}

// Flipping runs first, on the bytes as read, so the template and fixed values written afterwards
// are not mirrored. The resets come last and overwrite the flipped bytes of unused effects and
// modules.
void convertVersion4(ProgramRecord& record) {
    flipVersion4Values(record);
    takeFromNewProgram(record, {P::EightDFirstEntry, P::Spectrum2Last});
    setVersion4FixedValues(record);
    resetUnusedEffects(record);
    resetUnusedModules(record);
}

// ---- Entries -------------------------------------------------------------------------

// One program entry of the given version, converted to the current layout.
// Record bytes the version does not hold come from the new-program record;
// versions without blocks get the default block A and a zero block B.
void decodeEntry(const std::uint8_t* entry, int version, Program& program) {
    // The name comes first in an entry; the value record follows it, and the blocks follow the
    // record.
    program.name = readProgramEntryName(entry);
    const std::uint8_t* values = entry + kProgramNameSize;
    const std::size_t held = recordSize(version);
    ProgramRecord& record = program.record;
    // Starting from the template means record bytes beyond `held` keep new-program values.
    record = ProgramTemplates::newProgram();
    if (version == 0) {
        moveVersion0Layout(values, record);
    } else {
        std::memcpy(record.data(), values, held);
    }
    // Versions 0 to 2 rescale; version 0 goes through it after the byte moves, so its destinations
    // are read at their current offsets.
    if (version <= 2) convertModAmounts(record);
    if (version == 4) convertVersion4(record);
    // Only versions 4 and up store blocks; entrySize counts them for those versions alone, so
    // these copies stay inside the bytes that were read.
    if (hasBlocks(version)) {
        std::memcpy(program.blockA.data(), values + held, kExtensionBlockASize);
        std::memcpy(program.blockB.data(), values + held + kExtensionBlockASize,
                    kExtensionBlockBSize);
    } else {
        program.blockA = ProgramTemplates::defaultBlockA();
        program.blockB.fill(0);
    }
}

bool writeBank(int fd, const Bank& bank) {
    // The header is copied and stamped with the newest version, so the file always declares the
    // layout that writeProgramEntry produces.
    BankHeader header = bank.header;
    header[kBankVersionOffset] = BankFile::kNewestVersion;
    if (!writeExactly(fd, header.data(), header.size())) return false;
    std::array<std::uint8_t, kMaxEntrySize> entry;
    // All 128 programs are written, so a file written here always holds a full bank. The first
    // failed write stops it, and the caller discards the temporary file.
    for (const Program& program : bank.programs) {
        writeProgramEntry(program, entry.data());
        if (!writeExactly(fd, entry.data(), entry.size())) return false;
    }
    return true;
}

}  // namespace

// ---- BankFile ------------------------------------------------------------------------

BankFile::BankFile(std::string_view folder, int number) {
    // Out-of-range numbers and folders containing NUL return before usable_ is set, so every file
    // operation fails.
    if (number < kFirstNumber || number > kLastNumber) return;
    if (folder.find('\0') != std::string_view::npos) return;
    // The folder is used as it stands, so it must end with a separator; number 7 gives
    // "PNBank007.pnb". snprintf reports the untruncated length, so a path that did not fit is
    // caught by the next check.
    const int length = std::snprintf(path_.data(), path_.size(), "%.*sPNBank%03d.pnb",
                                     static_cast<int>(folder.size()), folder.data(), number);
    // Keeps kTemporarySuffixRoom bytes spare so the temporary name built from this path fits the
    // same buffer.
    usable_ = length > 0 && static_cast<std::size_t>(length) + kTemporarySuffixRoom < path_.size();
    folderLength_ = folder.size();
    if (!usable_) path_.fill('\0');
}

std::size_t BankFile::entrySize(int version) {
    // A result of 0 is what openBank uses to refuse unknown versions.
    if (version < 0 || version > kNewestVersion) return 0;
    const std::size_t blocks = hasBlocks(version) ? kExtensionBlockASize + kExtensionBlockBSize : 0;
    return kProgramNameSize + recordSize(version) + blocks;
}

BankFile::Status BankFile::read(Bank& bank) const {
    // This check and the next early return leave bank unchanged.
    if (!usable_) return Status::Unreadable;
    OpenedBank file;
    const Status status = openBank(path_.data(), file);
    if (status != Status::Ok) return status;
    // A short read later returns Unreadable with the header and earlier programs already replaced.
    bank.header = file.header;
    const std::size_t size = entrySize(file.version);
    std::array<std::uint8_t, kMaxEntrySize> entry;
    for (int k = 0; k < kProgramsPerBank; ++k) {
        Program& program = bank.programs[k];
        // A file with 3 entries yields those 3 decoded programs followed by 125 new ones.
        if (k >= file.entryCount) {
            ProgramTemplates::makeNewProgram(program);
        } else if (readExactly(file.file.fd(), entry.data(), size)) {
            decodeEntry(entry.data(), file.version, program);
        } else {
            return Status::Unreadable;
        }
    }
    return Status::Ok;
}

BankFile::Status BankFile::readName(ProgramName& name) const {
    if (!usable_) return Status::Unreadable;
    OpenedBank file;
    const Status status = openBank(path_.data(), file);
    if (status == Status::Ok) {
        // The bank name occupies the same first bytes of the header as a program name does of an
        // entry; the last byte is forced to NUL.
        std::memcpy(name.data(), file.header.data(), kProgramNameSize);
        name.back() = '\0';
    }
    return status;
}

BankFile::Status BankFile::readProgramNames(ProgramNames& names, int& count) const {
    if (!usable_) return Status::Unreadable;
    OpenedBank file;
    const Status status = openBank(path_.data(), file);
    if (status != Status::Ok) return status;
    const std::size_t size = entrySize(file.version);
    // Names are gathered in a local array first, so names and count change only when every entry
    // was read.
    ProgramNames read{};
    std::array<std::uint8_t, kMaxEntrySize> entry;
    for (int k = 0; k < file.entryCount; ++k) {
        if (!readExactly(file.file.fd(), entry.data(), size)) return Status::Unreadable;
        std::memcpy(read[k].data(), entry.data(), kProgramNameSize);
        read[k].back() = '\0';
    }
    // Slots from entryCount onward keep what names already held.
    std::copy(read.begin(), read.begin() + file.entryCount, names.begin());
    count = file.entryCount;
    return Status::Ok;
}

bool BankFile::replace(const Bank& bank) const {
    // TargetExists cannot come back from Replace, so false here means the write failed.
    return write(bank, Publish::Replace) == WriteResult::Written;
}

BankFile::CreateResult BankFile::create(const Bank& bank) const {
    switch (write(bank, Publish::KeepExisting)) {
        case WriteResult::Written:
            return CreateResult::Created;
        case WriteResult::TargetExists:
            return CreateResult::AlreadyThere;
        case WriteResult::Failed:
            break;
    }
    return CreateResult::Failed;
}

// Writes the whole bank into a temporary file and flushes it to disk, then
// puts that file at the path in one step.
BankFile::WriteResult BankFile::write(const Bank& bank, Publish publish) const {
    if (!usable_) return WriteResult::Failed;
    std::array<char, kMaxPathSize> temporary{};
    // The temporary name is the target path with a suffix, so it lies in the same folder and the
    // rename stays within one file system.
    const int fd = openTemporary(temporary);
    if (fd < 0) return WriteResult::Failed;
    // fsync comes before close and before publishing, so the file that appears at the path is
    // complete on disk.
    bool written = writeBank(fd, bank) && ::fsync(fd) == 0;
    // close runs even when writing failed, so the descriptor never leaks.
    written = ::close(fd) == 0 && written;
    const WriteResult result =
        written ? moveIntoPlace(temporary.data(), publish) : WriteResult::Failed;
    // After a failure the temporary file is removed. After KeepExisting it is removed as well,
    // because link leaves both names; if the rename fallback ran, there is nothing left to unlink.
    if (result != WriteResult::Written || publish == Publish::KeepExisting) {
        ::unlink(temporary.data());  // a link leaves the temporary name behind
    }
    return result;
}

// rename replaces the file at the path; link fails when a file is there.
BankFile::WriteResult BankFile::moveIntoPlace(const char* temporary, Publish publish) const {
    if (publish == Publish::Replace) {
        // rename swaps the file in one step and replaces any bank already there.
        return ::rename(temporary, path_.data()) == 0 ? WriteResult::Written : WriteResult::Failed;
    }
    if (::link(temporary, path_.data()) == 0) return WriteResult::Written;
    // The existing bank stays untouched and the caller learns it was there.
    if (errno == EEXIST) return WriteResult::TargetExists;
    // A file system without hard links: the check and the rename are two steps.
    if (::access(path_.data(), F_OK) == 0) return WriteResult::TargetExists;
    return ::rename(temporary, path_.data()) == 0 ? WriteResult::Written : WriteResult::Failed;
}

int BankFile::openTemporary(std::array<char, kMaxPathSize>& temporaryPath) const {
    // Shared by all instances and threads; together with the process id it keeps temporary names
    // apart.
    static std::atomic<unsigned> counter{0};
    bool folderMade = false;
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        const int length =
            std::snprintf(temporaryPath.data(), temporaryPath.size(), "%s.%ld.%u.tmp", path_.data(),
                          static_cast<long>(::getpid()), counter.fetch_add(1));
        // A name that does not fit means no attempt can succeed.
        if (length < 0 || static_cast<std::size_t>(length) >= temporaryPath.size()) return -1;
        // O_EXCL fails when the name already exists, so a leftover or concurrent temporary file is
        // never reused. The mode is reduced by the process umask.
        const int fd = ::open(temporaryPath.data(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        // A missing folder is created once and the same attempt count continues. A second ENOENT,
        // or any error other than EEXIST, ends the search.
        if (errno == ENOENT && !folderMade) {
            folderMade = true;
            if (!makeFolder()) return -1;
        } else if (errno != EEXIST) {
            return -1;
        }
    }
    return -1;
}

bool BankFile::makeFolder() const {
    // folderLength_ is 0 when the folder string was empty; the path then has no folder part to
    // create.
    if (folderLength_ == 0) return false;
    return platform::makeFolders(std::string(path_.data(), folderLength_));
}

}  // namespace orlo
