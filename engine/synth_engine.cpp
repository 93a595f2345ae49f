#include "engine/synth_engine.h"

#include <algorithm>
#include <cmath>

#include "engine/module_mask_builder.h"
#include "engine/program_value_conversion.h"
#include "engine/rate_compensation.h"
#include "engine/soft_clip_tables.h"

namespace orlo {
namespace {

constexpr float kLevelOff = 1e-7f;  // a level or send of 0: -140 dB, never exactly 0
constexpr float kControllerBias = 1e-9f;
constexpr float kFilterMeterScale = 1.0f / 4096.0f;  // filter stages run at 1024 x drive
constexpr float kMasterMeterScale = 2.0f;

float decibels(float db) {
    return std::pow(10.0f, db / 20.0f);
}

// Part level and master volume: -64..+12 dB over the square root of the byte,
// byte 0 off.
float mixLevel(float b) {
    if (b < 0.5f) return kLevelOff;
    const float w = 127.0f * std::sqrt(b / 127.0f);
    return decibels(-64.0f + 76.0f * w / 127.0f);
}

// Reverb send: -40..0 dB, byte 0 off.
float reverbSend(float b) {
    return b < 0.5f ? kLevelOff : decibels(-40.0f + 40.0f * b / 127.0f);
}

float leftWeight(float b) {
    return 1.0f - b / 127.0f;
}

bool isMasterEffectSetting(int s) {
    return s >= toIndex(MasterSetting::ReverbPreset) && s <= toIndex(MasterSetting::ChorusOn);
}

int wholeNumber(float v, int lo, int hi) {
    return std::clamp(cellNumber(v), lo, hi);
}

}  // namespace

SynthEngine::SynthEngine() : pool_(parts_), sampleRate_(settingsStore().sampleRate()) {
    SoftClipTables::init();
    processor_.setDcBlocker(VoiceProcessor::kConstructionDcBlocker);
    reset();
}

// ---- Reset ---------------------------------------------------------------------

void SynthEngine::reset() {
    blockCounter_.store(0, std::memory_order_relaxed);
    master_.clear();
    master_.target[toIndex(MasterSetting::Volume)] = 1.0f;
    master_.target[toIndex(MasterSetting::Pan)] = 0.5f;
    master_.current[MasterParams::kSmoothingCell] = MasterParams::kSmoothing;
    for (int p = 0; p < kParts; ++p) resetPart(p);
    pool_.reset();
    // Part 0 holds the reset's four voices, so its setting says so.
    parts_[0].mixer.values[toIndex(PartSetting::Voices)] = VoicePool::kResetVoiceCount;
    for (int side = 0; side < 2; ++side) output_.masterMeter(side).clear();
    output_.clearEffectMemories(-1);
}

// Oscillator waves, shaper curve and spectrum tables start at their first
// entries as those modules join; "Priority" starts at "Last key" (0).
void SynthEngine::resetPart(int p) {
    Part& part = parts_[p];
    part.params.clear();
    part.mixer.clear();
    part.mixer.setTarget(PartSetting::Level, 1.0f);
    part.mixer.setTarget(PartSetting::Pan, 0.5f);
    part.mixer.values[toIndex(PartSetting::MidiChannel)] = static_cast<float>(p);
    part.divisionShift = 0;
    part.clearBuffer();
    part.savedFrame = {};
    for (auto& m : part.meters) m.clear();
    part.eightDPosition.fill(0.5f);
    part.moduleMask.store(ModuleMaskBuilder::build(part.params), std::memory_order_relaxed);
    applyRateCompensation(p);
}

// ---- Program parameters -----------------------------------------------------------

void SynthEngine::applyProgramParam(int part, ParamId id, float value, bool immediate) {
    if (!validPart(part) || !std::isfinite(value) || !PartParams::writable(id)) return;
    parts_[part].params.write(id, ProgramValueConversion::convert(id, value), immediate);
    if (ModuleMaskBuilder::affects(id)) updateModuleMask(part);
    if (id == ParamId::SampleDivide) applyRateCompensation(part);
}

// The spectrum oscillator rebuilds the part's table set from the bands.
void SynthEngine::applySpectrum(int, int, std::span<const std::uint8_t, 128>) {}

float SynthEngine::eightDPosition(int part, int dimension) const {
    if (!validPart(part) || dimension < 0 || dimension >= Part::kEightDDimensions) return 0.5f;
    return parts_[part].eightDPosition[dimension];
}

void SynthEngine::updateModuleMask(int part) {
    const ModuleMask next = ModuleMaskBuilder::build(parts_[part].params);
    const ModuleMask changed = parts_[part].moduleMask.exchange(next) ^ next;
    if (!(changed & ~ModuleBits::RedrawIgnored)) return;
    if (EngineListener* l = listener_.load(std::memory_order_acquire))
        l->moduleMaskChanged(part, changed);
}

// ---- Sample rate -----------------------------------------------------------------

void SynthEngine::sampleRateChanged(unsigned rate) {
    if (rate == 0) return;
    sampleRate_.store(rate, std::memory_order_relaxed);
    for (int p = 0; p < kParts; ++p) applyRateCompensation(p);
    output_.sampleRateChanged(rate);
}

void SynthEngine::applyRateCompensation(int part) {
    PartParams& params = parts_[part].params;
    const int shift = std::clamp(params.choice(ParamId::SampleDivide), 0, Part::kMaxDivisionShift);
    const RateCompensation rc = RateCompensation::compute(sampleRate(), shift);
    params.set(PartCell::RatePitchOffset, rc.pitchOffset);
    params.set(PartCell::RateCutoffOffset, rc.cutoffOffset);
    params.set(PartCell::RampStep, rc.rampStep);
}

// ---- Part and master settings ---------------------------------------------------------

void SynthEngine::applyPartSetting(int part, int setting, float v) {
    if (!validPart(part) || !std::isfinite(v)) return;
    PartMixer& m = parts_[part].mixer;
    switch (static_cast<PartSetting>(setting)) {
        case PartSetting::ReverbSend:
            m.setTarget(PartSetting::ReverbSend, reverbSend(v));
            break;
        case PartSetting::ChorusSend:
            m.setTarget(PartSetting::ChorusSend, v / 127.0f);
            break;
        case PartSetting::Level:
            m.setTarget(PartSetting::Level, mixLevel(v));
            break;
        case PartSetting::Pan:
            m.setTarget(PartSetting::Pan, leftWeight(v));
            break;
        case PartSetting::MidiChannel:
        case PartSetting::KeyLow:
        case PartSetting::KeyHigh:
        case PartSetting::Mute:
        case PartSetting::OutputPair:
            m.values[setting] = std::round(v);
            break;
        case PartSetting::Solo:
            applySolo(part, v >= 0.5f);
            break;
        case PartSetting::Voices: {
            const int voices = wholeNumber(v, 0, kVoices);
            if (voices == m.number(PartSetting::Voices)) break;
            m.values[setting] = static_cast<float>(voices);
            allVoicesOff(-1);
            partitionVoices();
            break;
        }
        default:
            break;  // no other setting reaches the engine
    }
}

// A solo is exclusive: every other part's solo is cleared, and every part
// learns whether some part is soloed now.
void SynthEngine::applySolo(int part, bool on) {
    for (Part& p : parts_) {
        p.mixer.values[toIndex(PartSetting::Solo)] = 0.0f;
        p.mixer.values[PartMixer::kSomePartSoloed] = on ? 1.0f : 0.0f;
    }
    parts_[part].mixer.values[toIndex(PartSetting::Solo)] = on ? 1.0f : 0.0f;
}

void SynthEngine::applyMasterSetting(int setting, float v) {
    if (!std::isfinite(v)) return;
    switch (setting) {
        case MasterParams::kController1Cell:
        case MasterParams::kController2Cell:
            master_.current[setting] = std::round(v);
            break;
        case toIndex(MasterSetting::Volume):
            master_.target[setting] = mixLevel(v);
            break;
        case toIndex(MasterSetting::Pan):
            master_.target[setting] = leftWeight(v);
            break;
        case toIndex(MasterSetting::ReverbReturn):
        case toIndex(MasterSetting::ChorusReturn):
            master_.target[setting] = v / 127.0f;
            break;
        default:
            if (isMasterEffectSetting(setting)) {
                // Stored as given; the master effects convert their own settings.
                (MasterParams::smoothed(setting) ? master_.target : master_.current)[setting] = v;
            }
            break;  // the other cells have no setting (cell 5 is the smoothing coefficient)
    }
}

// ---- Voice assignment -------------------------------------------------------------

std::array<int, SynthEngine::kParts> SynthEngine::voicesSettings() const {
    std::array<int, kParts> voices;
    for (int p = 0; p < kParts; ++p) voices[p] = parts_[p].mixer.number(PartSetting::Voices);
    return voices;
}

void SynthEngine::partitionVoices() {
    pool_.partition(voicesSettings());
}

void SynthEngine::fitVoices() {
    std::array<int, kParts> voices = voicesSettings();
    pool_.fit(voices);
    for (int p = 0; p < kParts; ++p) {
        parts_[p].mixer.values[toIndex(PartSetting::Voices)] = static_cast<float>(voices[p]);
    }
}

void SynthEngine::allVoicesOff(int part) {
    output_.clearEffectMemories(part);
    for (int s = 0; s < kVoices; ++s) {
        Voice& v = pool_.voice(s);
        if (part >= 0 && v.owner != part) continue;
        v.state.clearMemories();
        v.waveDelayLine.fill(0.0f);
    }
    processor_.setDcBlocker(VoiceProcessor::kVoicesOffDcBlocker);
}

void SynthEngine::clearPartVoices(int part) {
    for (int s = 0; s < kVoices; ++s) {
        Voice& v = pool_.voice(s);
        if (part >= 0 && v.owner != part) continue;
        v.control.clear();
        v.state.clear();
    }
    for (int p = 0; p < kParts; ++p) {
        if (part >= 0 && p != part) continue;
        auto& target = parts_[p].params.target;
        std::fill(target.begin(), target.begin() + 64, 0.0f);
    }
}

// ---- Controllers ------------------------------------------------------------------

void SynthEngine::pitchBend(int part, int lsb, int msb) {
    if (!validPart(part)) return;
    const float normalised = static_cast<float>(std::clamp(lsb, 0, 127)) / 16384.0f +
                             static_cast<float>(std::clamp(msb, 0, 127)) / 128.0f;
    // The wheel cell runs -1..1 with the centre at 0 (stored range 0..128).
    moveController(part, ParamId::PitchWheel, normalised, 2.0f * normalised - 1.0f);
}

void SynthEngine::controlChange(int part, int number, int value) {
    if (!validPart(part) || number < 0 || number >= 122) return;
    const float v = static_cast<float>(std::clamp(value, 0, 127)) / 127.0f;
    if (number == 1) moveController(part, ParamId::ModWheel, v, v);
    const auto& cells = master_.current;
    if (number == cellNumber(cells[MasterParams::kController1Cell])) {
        moveController(part, ParamId::AssignableController1, v, v);
    }
    if (number == cellNumber(cells[MasterParams::kController2Cell])) {
        moveController(part, ParamId::AssignableController2, v, v);
    }
}

void SynthEngine::moveController(int part, ParamId id, float normalised, float cell) {
    parts_[part].params.write(id, cell + kControllerBias, false);
    if (EngineListener* l = listener_.load(std::memory_order_acquire)) {
        l->controllerMoved(part, id, normalised);
    }
}

// ---- Audio cycle --------------------------------------------------------------------

bool SynthEngine::rendered(int slot) const {
    const int owner = pool_.voice(slot).owner;
    return validPart(owner) && pool_.partActive(owner) && !reloading(owner);
}

void SynthEngine::controlBlock() {
    const int64_t block = blockCounter_.load(std::memory_order_relaxed) + 1;
    blockCounter_.store(block, std::memory_order_relaxed);
    master_.smooth();
    const float c = master_.smoothing();
    for (int p = 0; p < kParts; ++p) {
        if (pool_.partActive(p)) smoothPart(parts_[p], c);
    }
    for (int s = 0; s < pool_.voiceCount(); ++s) {
        if (rendered(s)) processor_.controlBlock(pool_.voice(s), parts_[pool_.voice(s).owner]);
    }
    if (block % kMeterInterval == 0) {
        moveEightDPositions();
        publishMeters();
    }
}

void SynthEngine::smoothPart(Part& part, float c) {
    part.mixer.smooth(c);
    part.params.smooth(c);
    part.divisionShift =
        std::clamp(part.params.choice(ParamId::SampleDivide), 0, Part::kMaxDivisionShift);
    updatePitchSums(part);
}

void SynthEngine::publishMeters() {
    for (Part& part : parts_) {
        part.meter(PartMeter::Filter1).publish(kFilterMeterScale);
        part.meter(PartMeter::Filter2).publish(kFilterMeterScale);
        part.meter(PartMeter::VoiceOutput).publish(1.0f);
        part.meter(PartMeter::PartOutput).publish(1.0f);
    }
    for (int side = 0; side < 2; ++side) output_.masterMeter(side).publish(kMasterMeterScale);
}

void SynthEngine::renderBlock(float* out) {
    for (Part& part : parts_) part.clearBuffer();
    for (int s = 0; s < pool_.voiceCount(); ++s) {
        if (rendered(s)) processor_.render(pool_.voice(s), parts_[pool_.voice(s).owner]);
    }
    for (Part& part : parts_) part.interpolateDividedFrames();
    output_.render(parts_, pool_.activeParts(), master_, out);
}

}  // namespace orlo
