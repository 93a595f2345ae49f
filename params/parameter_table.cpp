/*
 * Converts normalised values (0..1) from the host, MIDI or the editor into bytes in the ValueStore
 * and back, hands each written byte to the EngineSink and reports it to the ValueListener.
 * Definition queries only read the shared ParamDefinitions; value reads and writes need connect()
 * to have supplied a store, and engine calls are skipped while the engine is null. Program writes
 * go through applyStoredValue, which sends ids 512..1023 to applySpecial (512 first, though it
 * lies in the 8D table), sends the other 8D table bytes to a flag recomputation, and clamps and
 * applies everything else. Each part's 8D flags are cached as atomic 64-bit words so that
 * engineValue and reapplyFlagged can test any thread's id without reading the 8D table.
 */
#include "params/parameter_table.h"

#include <algorithm>
#include <cmath>

#include "params/effect_presets.h"
#include "params/engine_sink.h"
#include "params/param_definitions.h"
#include "params/param_display.h"
#include "params/value_listener.h"
#include "params/value_store.h"

namespace orlo {
namespace {

// One definition set is shared by every ParameterTable; each lookup below goes through it.
const ParamDefinitions& defs() {
    return ParamDefinitions::instance();
}

// First and last byte of the 8D table, with four bytes per entry.
constexpr int kEightDEntriesFirst = toIndex(ParamId::EightDFirstEntry);
constexpr int kEightDEntriesLast = kEightDEntriesFirst + 4 * kEightDEntryCount - 1;
// The idle re-application covers the sound parameters, not the 8D table itself.
constexpr int kEightDIdleLimit = 412;

// Values from outside may be anything a float holds.
float limitUnit(float v) {
    if (!(v >= 0.0f)) return 0.0f;  // NaN and negative
    return v > 1.0f ? 1.0f : v;
}

// An undefined address has range 0 and reads as 0 rather than dividing by zero; for example, byte
// 64 with range 127 reads as about 0.504.
float normalisedOf(std::uint8_t byte, float range) {
    return range > 0.0f ? byte / range : 0.0f;
}

// Settings whose change makes setPartSetting answer true, so that the caller releases the part's
// voices.
bool releasesVoices(int setting) {
    switch (static_cast<PartSetting>(setting)) {
        case PartSetting::MidiChannel:
        case PartSetting::KeyLow:
        case PartSetting::KeyHigh:
        case PartSetting::Voices:
            return true;
        default:
            return false;
    }
}

// Bytes 416..671: the 64 EightDAssignment entries.
bool isEightDTableByte(int i) {
    return i >= kEightDEntriesFirst && i <= kEightDEntriesLast;
}

bool isKeyBound(int setting) {
    return setting == toIndex(PartSetting::KeyLow) || setting == toIndex(PartSetting::KeyHigh);
}

}  // namespace

// Reaches the shared definitions once at construction; the reference is not kept.
ParameterTable::ParameterTable() {
    ParamDefinitions::instance();
}

// Either pointer may be null: with no store the loop runs zero times, and with no engine only the
// bytes and notifications change. Recomputing the flags of all 16 parts makes hasEightDAssignment
// match whatever programs the store already holds.
void ParameterTable::connect(ValueStore* store, EngineSink* engine) {
    store_ = store;
    engine_ = engine;
    for (int p = 0; store_ && p < kPartCount; ++p) recomputeEightDFlags(p);
}

void ParameterTable::setListener(ValueListener* listener) {
    // The release store pairs with the acquire load in notify, so a thread that sees the new
    // listener also sees it fully built.
    listener_.store(listener, std::memory_order_release);
}

// ---- Definitions -------------------------------------------------------------

float ParameterTable::range(ValueSpace space, int index) const {
    // Each of these lookups answers 0 for an address with no definition.
    const ParamDef* def = defs().find(space, index);
    return def ? def->range : 0.0f;
}

float ParameterTable::clamp(ValueSpace space, int index) const {
    const ParamDef* def = defs().find(space, index);
    return def ? def->clamp : 0.0f;
}

float ParameterTable::defaultValue(ValueSpace space, int index) const {
    const ParamDef* def = defs().find(space, index);
    return def ? def->defaultValue : 0.0f;
}

float ParameterTable::coarseStep(ValueSpace space, int index) const {
    const ParamDef* def = defs().find(space, index);
    return def ? def->coarseStep : 0.0f;
}

// Space 9 asks the store first and falls back to the static menu only when the store answers 0 or
// less.
int ParameterTable::valueMenu(ValueSpace space, int index) const {
    if (space == ValueSpace::Global && store_) {
        const int runtime = store_->runtimeValueMenu(index);
        if (runtime > 0) return runtime;
    }
    const ParamDef* def = defs().find(space, index);
    return def ? def->valueMenu : 0;
}

int ParameterTable::contextMenu(ValueSpace space, int index) const {
    const ParamDef* def = defs().find(space, index);
    return def ? def->contextMenu : 0;
}

ModuleMask ParameterTable::moduleBits(ValueSpace space, int index) const {
    const ParamDef* def = defs().find(space, index);
    return def ? def->moduleBits : 0;
}

// Spaces 42 and 54 have fixed names and no definitions to look up.
const char* ParameterTable::name(ValueSpace space, int index) const {
    if (space == ValueSpace::ExternalSync) return "ext.Sync";
    if (space == ValueSpace::Transport) return index == 0 ? "Start" : "Stop";
    const ParamDef* def = defs().find(space, index);
    return def ? def->name : "undef";
}

// ---- Host requests -------------------------------------------------------------

float ParameterTable::hostValue(int hostIndex) const {
    // The part is read at each call, so host requests follow the current part as it changes; index
    // 1025 addresses id 1.
    if (!store_) return 0.0f;
    return programValue(store_->currentPart(), paramIdFromIndex(hostIndex));
}

void ParameterTable::setHostValue(int hostIndex, float normalised) {
    if (!store_) return;
    setProgramValue(store_->currentPart(), paramIdFromIndex(hostIndex), normalised);
}

ValueText ParameterTable::hostDisplay(int hostIndex) const {
    if (!store_) return ValueText::of("no value");
    return programDisplay(store_->currentPart(), paramIdFromIndex(hostIndex));
}

const char* ParameterTable::hostName(int hostIndex) const {
    // Needs no store, because the name comes from the definitions alone.
    return defs().program(paramIdFromIndex(hostIndex)).name;
}

// ---- Program parameters ----------------------------------------------------------

bool ParameterTable::ready(int part) const {
    return store_ && part >= 0 && part < kPartCount;
}

// stored = value * range + 0.1, truncated; ids below 512 stop at their clamp.
std::uint8_t ParameterTable::storedByte(const ParamDef& def, float normalised,
                                        bool clampToMenu) const {
    // For example, range 127 and 0.5 give 63.5 + 0.1, truncated to 63. The added 0.1 makes a
    // product just below a whole number, such as 63.99998 from float rounding, still become 64.
    // Input above 1 is first limited to 1, and min() keeps the cast within a byte.
    double scaled = static_cast<double>(limitUnit(normalised)) * def.range;
    if (clampToMenu && scaled > def.clamp) scaled = def.clamp;
    return static_cast<std::uint8_t>(std::min(scaled + 0.1, 255.0));
}

float ParameterTable::programValue(int part, ParamId id) const {
    if (!ready(part)) return 0.0f;
    return normalisedOf(store_->programRecord(part)[id], defs().program(id).range);
}

void ParameterTable::setProgramValue(int part, ParamId id, float normalised, bool immediate) {
    if (!ready(part)) return;
    const ParamDef& def = defs().program(id);
    // Ids from 512 up keep the full range-scaled byte, because their bytes are data (8D table,
    // spectra) rather than menu choices.
    store_->programRecord(part)[id] = storedByte(def, normalised, toIndex(id) < kDefinedParamLimit);
    // The byte is stored before it is applied, so the engine reads the new value through
    // engineValue, and the editor is told last.
    applyStoredValue(part, id, immediate);
    notify(part, ValueSpace::Program, toIndex(id));
}

void ParameterTable::applyStoredValue(int part, ParamId id, bool immediate) {
    if (!ready(part)) return;
    const int i = toIndex(id);
    // 512 is also a byte of the 8D table; its command meaning comes first.
    if (id == ParamId::EightDRefresh || (i >= kDefinedParamLimit && !isEightDTableByte(i))) {
        applySpecial(part, id);
    } else if (isEightDTableByte(i)) {
        // An 8D table byte reaches the engine only through the flags; it is neither clamped nor
        // sent.
        recomputeEightDFlags(part);
    } else {
        applyDefinedValue(part, id, immediate);
    }
}

// A byte above the clamp (from a file or an old program) is cut to the clamp,
// so the engine only ever sees values its menus offer.
void ParameterTable::applyDefinedValue(int part, ParamId id, bool immediate) {
    // A reference, so the clamp also corrects the stored record, and engineValue then reads the
    // corrected byte.
    std::uint8_t& byte = store_->programRecord(part)[id];
    const float clampValue = defs().program(id).clamp;
    if (byte > clampValue) byte = static_cast<std::uint8_t>(clampValue);
    if (engine_) engine_->applyProgramParam(part, id, engineValue(part, id), immediate);
}

// The 8D table bytes are only stored: re-applying them must not clamp their
// signed amounts, and the flags are recomputed once up front (which is also
// all that writing 512 would add here).
void ParameterTable::applyProgram(int part, bool immediate) {
    if (!ready(part)) return;
    recomputeEightDFlags(part);
    // Ids 0 and 512..1023 are included, so the two spectrum sets are rebuilt as 895 and 1023 come
    // round.
    for (int i = 0; i < kParamCount; ++i) {
        if (isEightDTableByte(i)) continue;
        applyStoredValue(part, paramIdFromIndex(i), immediate);
    }
}

// The stored byte, or with 8D assignments the offset value in the same unit.
float ParameterTable::engineValue(int part, ParamId id) const {
    const ProgramRecord& record = store_->programRecord(part);
    const std::uint8_t byte = record[id];
    // With no engine or no assignment the raw byte is the engine value. Otherwise the byte's
    // normalised value is offset by the engine's current positions in all eight dimensions and
    // scaled back by the range, so the result may be fractional.
    if (!engine_ || !hasEightDAssignment(part, id)) return byte;
    const float range = defs().program(id).range;
    EightDPositions positions;
    for (int d = 0; d < kEightDDimensionCount; ++d) positions[d] = engine_->eightDPosition(part, d);
    return EightDAssignment::offsetValue(record, id, normalisedOf(byte, range), positions) * range;
}

// Ids 512..1023 reach the engine only through these special meanings.
void ParameterTable::applySpecial(int part, ParamId id) {
    // Writing 512 rebuilds this part's flags and re-sends every flagged id below 512; other parts
    // with voices get only the ids below 412 re-sent, using their existing flags.
    if (id == ParamId::EightDRefresh) {
        recomputeEightDFlags(part);
        reapplyFlagged(part, kDefinedParamLimit);
        for (int p = 0; p < kPartCount; ++p) {
            if (p != part && store_->partSettings(p)[toIndex(PartSetting::Voices)] > 0) {
                reapplyFlagged(p, kEightDIdleLimit);
            }
        }
    } else if ((id == ParamId::Spectrum1Last || id == ParamId::Spectrum2Last) && engine_) {
        // Only the last byte of a set triggers the rebuild, so a full set of 128 bytes written in
        // ascending order reaches the engine once. Without an engine nothing happens.
        const int set = id == ParamId::Spectrum1Last ? 0 : 1;
        const ParamId first = set == 0 ? ParamId::Spectrum1First : ParamId::Spectrum2First;
        const std::uint8_t* bands = store_->programRecord(part).data() + toIndex(first);
        engine_->applySpectrum(part, set, std::span<const std::uint8_t, 128>(bands, 128));
    }
}

ValueText ParameterTable::programDisplay(int part, ParamId id) const {
    if (!ready(part)) return ValueText::of("no value");
    return ParamDisplay::programText(store_->programRecord(part), id, sampleRate());
}

// ---- Part settings --------------------------------------------------------------

float ParameterTable::partSettingValue(int setting, int part) const {
    // Settings outside 0..31 read as 0, and every setting is stored without the clamp.
    if (!ready(part) || setting < 0 || setting >= kPartSettingCount) return 0.0f;
    return normalisedOf(store_->partSettings(part)[setting], defs().partSetting(setting).range);
}

bool ParameterTable::setPartSetting(int setting, int part, float normalised) {
    if (!ready(part) || setting < 0 || setting >= kPartSettingCount) return false;
    PartSettings& settings = store_->partSettings(part);
    // The copy taken before the write is what tells the loop below which bytes changed.
    const PartSettings before = settings;
    settings[setting] = storedByte(defs().partSetting(setting), normalised, false);
    // A key bound of 0 clears the whole zone, so the loop sends and reports both bounds.
    if (isKeyBound(setting) && settings[setting] == 0) {
        settings[toIndex(PartSetting::KeyLow)] = 0;
        settings[toIndex(PartSetting::KeyHigh)] = 0;
    }
    // Solo is exclusive: every other soloed part is cleared and reported, and the part being set
    // is left as written.
    if (setting == toIndex(PartSetting::Solo) && settings[setting] > 0) {
        for (int p = 0; p < kPartCount; ++p) {
            std::uint8_t& solo = store_->partSettings(p)[toIndex(PartSetting::Solo)];
            if (p == part || solo == 0) continue;
            solo = 0;
            notify(p, ValueSpace::PartSetting, partSettingIndex(p, toIndex(PartSetting::Solo)));
        }
    }
    bool releases = false;
    // Only the written setting and bytes that actually differ are sent and reported. A write that
    // leaves a value unchanged is still sent, but does not count towards the release answer.
    for (int s = 0; s < kPartSettingCount; ++s) {
        if (s != setting && settings[s] == before[s]) continue;
        if (engine_) engine_->applyPartSetting(part, s, settings[s]);
        notify(part, ValueSpace::PartSetting, partSettingIndex(part, s));
        releases = releases || (releasesVoices(s) && settings[s] != before[s]);
    }
    return releases;
}

ValueText ParameterTable::partSettingDisplay(int setting, int part) const {
    if (!ready(part) || setting < 0 || setting >= kPartSettingCount)
        return ValueText::of("no value");
    return ParamDisplay::partSettingText(store_->partSettings(part), setting);
}

// Solo last, soloed parts after the others, so that applying a cleared solo
// never undoes a set one.
void ParameterTable::reapplyPartSettings() {
    // The first pass sends everything but solo, and the second pass sends solo in a fixed order.
    if (!store_ || !engine_) return;
    const int solo = toIndex(PartSetting::Solo);
    for (int p = 0; p < kPartCount; ++p) {
        const PartSettings& settings = store_->partSettings(p);
        for (int s = 0; s < kPartSettingCount; ++s) {
            if (s != solo) engine_->applyPartSetting(p, s, settings[s]);
        }
    }
    // Cleared solos are sent in the first round and set solos in the second.
    for (bool soloed : {false, true}) {
        for (int p = 0; p < kPartCount; ++p) {
            const std::uint8_t value = store_->partSettings(p)[solo];
            if ((value > 0) == soloed) engine_->applyPartSetting(p, solo, value);
        }
    }
}

// ---- Master settings ---------------------------------------------------------------

float ParameterTable::masterValue(int setting) const {
    if (!store_ || setting < 0 || setting >= kMasterSettingCount) return 0.0f;
    return normalisedOf(store_->masterSettings()[setting], defs().masterSetting(setting).range);
}

void ParameterTable::setMasterSetting(int setting, float normalised) {
    if (!store_ || setting < 0 || setting >= kMasterSettingCount) return;
    // Master settings are never clamped; the editor is told with part -1, since they belong to no
    // part.
    const std::uint8_t byte = storedByte(defs().masterSetting(setting), normalised, false);
    store_->masterSettings()[setting] = byte;
    if (engine_) engine_->applyMasterSetting(setting, byte);
    notify(-1, ValueSpace::MasterSetting, setting);
}

ValueText ParameterTable::masterDisplay(int setting) const {
    if (!store_ || setting < 0 || setting >= kMasterSettingCount) return ValueText::of("no value");
    return ParamDisplay::masterSettingText(store_->masterSettings(), setting, sampleRate());
}

void ParameterTable::reapplyMasterSettings() {
    if (!store_ || !engine_) return;
    const MasterSettings& settings = store_->masterSettings();
    for (int s = 0; s < kMasterSettingCount; ++s) engine_->applyMasterSetting(s, settings[s]);
}

bool ParameterTable::applyReverbPreset(int preset) {
    // Preset numbers outside 0..kEffectPresetCount - 1 are refused before any table access.
    if (preset < 0 || preset >= kEffectPresetCount) return false;
    const EffectPreset& p = EffectPresets::reverb()[preset];
    for (const auto& target : EffectPresets::kReverbTargets) {
        // Preset values are bytes over 127, which storedByte multiplies back by the setting's
        // range. For example, 64 becomes 64/127, and with range 127 it is stored as 64 again.
        setMasterSetting(toIndex(target.setting), p.values[target.valueIndex] / 127.0f);
    }
    return true;
}

bool ParameterTable::applyChorusPreset(int preset) {
    if (preset < 0 || preset >= kEffectPresetCount) return false;
    const EffectPreset& p = EffectPresets::chorus()[preset];
    for (const auto& target : EffectPresets::kChorusTargets) {
        setMasterSetting(toIndex(target.setting), p.values[target.valueIndex] / 127.0f);
    }
    return true;
}

// ---- 8D assignments ----------------------------------------------------------------

void ParameterTable::selectEightDDimension(int dimension) {
    // An out-of-range dimension becomes -1, which stops eightDAmount and setEightDAmount from
    // reading or writing.
    const bool valid = dimension >= 0 && dimension < kEightDDimensionCount;
    selectedDimension_.store(valid ? dimension : -1, std::memory_order_relaxed);
}

int ParameterTable::eightDAmount(int part, ParamId id) const {
    const int dimension = selectedEightDDimension();
    if (!ready(part) || dimension < 0) return 0;
    return EightDAssignment::amountOf(store_->programRecord(part), dimension, id);
}

void ParameterTable::setEightDAmount(int part, ParamId id, int amount) {
    const int dimension = selectedEightDDimension();
    if (!ready(part) || dimension < 0) return;
    // When editAmount reports no change, the flags, the engine and the editor are left alone.
    if (!EightDAssignment::editAmount(store_->programRecord(part), dimension, id, amount)) return;
    recomputeEightDFlags(part);
    // Only ids below 512 have an engine meaning that the new amount can offset.
    if (toIndex(id) < kDefinedParamLimit) applyStoredValue(part, id, false);
    notify(part, ValueSpace::Program, toIndex(id));
}

bool ParameterTable::hasEightDAssignment(int part, ParamId id) const {
    const int i = toIndex(id);
    if (part < 0 || part >= kPartCount || i >= kDefinedParamLimit) return false;
    // Id i sits in word i / 64 at bit i % 64; for example, id 130 is word 2, bit 2. Ids from 512
    // up never carry a flag.
    const std::uint64_t word = eightDFlags_[part][i / 64].load(std::memory_order_relaxed);
    return (word >> (i % 64)) & 1u;
}

// Each of the 8 words is built completely and then stored, but the stores are relaxed and
// separate, so a reader during a recomputation may see old and new words mixed.
void ParameterTable::recomputeEightDFlags(int part) {
    const EightDFlags flags = EightDAssignment::flags(store_->programRecord(part));
    for (int w = 0; w < kFlagWords; ++w) {
        std::uint64_t word = 0;
        for (int b = 0; b < 64; ++b) {
            if (flags.test(w * 64 + b)) word |= std::uint64_t{1} << b;
        }
        eightDFlags_[part][w].store(word, std::memory_order_relaxed);
    }
}

void ParameterTable::reapplyFlagged(int part, int limit) {
    if (!engine_) return;
    // Id 0 is skipped, and the limit is exclusive: 412 covers ids 1..411.
    for (int i = 1; i < limit; ++i) {
        const ParamId id = paramIdFromIndex(i);
        if (hasEightDAssignment(part, id)) {
            engine_->applyProgramParam(part, id, engineValue(part, id), false);
        }
    }
}

void ParameterTable::reapplyEightDTargets() {
    if (!store_) return;
    for (int p = 0; p < kPartCount; ++p) {
        // A Voices byte of 0 leaves that part's flagged targets unsent.
        if (store_->partSettings(p)[toIndex(PartSetting::Voices)] > 0) {
            reapplyFlagged(p, kEightDIdleLimit);
        }
    }
}

// ---- Sample rate and notifications -------------------------------------------------

void ParameterTable::setSampleRate(unsigned rate) {
    // A rate of 0 is ignored, so value texts never see a zero rate.
    if (rate == 0) return;
    sampleRate_.store(rate, std::memory_order_relaxed);
    if (engine_) engine_->sampleRateChanged(rate);
}

void ParameterTable::notify(int part, ValueSpace space, int index) const {
    // With no listener attached, changes are stored and applied but reported to no one.
    if (ValueListener* listener = listener_.load(std::memory_order_acquire)) {
        listener->valueChanged(part, space, index);
    }
}

bool ParameterTable::setActiveSpectrum(int spectrum) {
    if (spectrum != 0 && spectrum != 1) return false;
    activeSpectrum_.store(spectrum, std::memory_order_relaxed);
    return true;
}

}  // namespace orlo
