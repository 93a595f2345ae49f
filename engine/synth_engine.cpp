/*
 * Implements SynthEngine: it turns incoming parameter, setting and controller values into the
 * parts' and the master's cells, keeps the voice partition, and runs each sub-block's control step
 * and render. Program values land in PartParams, part settings in PartMixer targets and master
 * settings in MasterParams; controlBlock smooths them towards their targets, compares each part's
 * control inputs and runs every rendered voice's control step. renderBlock then gathers each
 * part's voices in slot order, renders them into the part buffers and hands the parts that can be
 * heard to the output stage. Parts held through the StructureGuard are left out of both steps.
 */
#include "engine/synth_engine.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/dsp/denormals.h"
#include "engine/engine_tables.h"
#include "engine/values/effect_params.h"
#include "engine/values/modulation_params.h"
#include "engine/values/module_mask_builder.h"
#include "engine/values/oscillator_params.h"
#include "engine/values/program_value_conversion.h"
#include "engine/values/rate_compensation.h"
#include "engine/values/voice_module.h"

namespace orlo {
namespace {

constexpr float kLevelOff = 1e-7f;  // a level or send of 0: -140 dB, never exactly 0
// Added to every controller cell moveController writes, so a controller at 0 stores 1e-9 rather
// than 0.
constexpr float kControllerBias = 1e-9f;
constexpr float kFilterMeterScale = 1.0f / 4096.0f;  // filter stages run at 1024 x drive
// Scale the master meters are published with in publishMeters.
constexpr float kMasterMeterScale = 2.0f;

// Decibels to linear gain: -20 dB gives 0.1, 0 dB gives 1, +12 dB about 3.98.
float decibels(float db) {
    return std::pow(10.0f, db / 20.0f);
}

// Part level and master volume: -64..+12 dB over the square root of the byte,
// byte 0 off.
float mixLevel(float b) {
    // Bytes below 0.5 count as 0. Worked value: b 127 gives w 127 and +12 dB (about 3.98); b 31.75
    // gives w 63.5 and -26 dB (about 0.05).
    if (b < 0.5f) return kLevelOff;
    const float w = 127.0f * std::sqrt(b / 127.0f);
    return decibels(-64.0f + 76.0f * w / 127.0f);
}

// Reverb send: -40..0 dB, byte 0 off.
float reverbSend(float b) {
    // b 127 gives 0 dB (1.0); b 63.5 gives -20 dB (0.1).
    return b < 0.5f ? kLevelOff : decibels(-40.0f + 40.0f * b / 127.0f);
}

// Byte 0 gives 1, byte 127 gives 0, and the centre 63.5 gives 0.5, the value reset puts in the pan
// targets.
float leftWeight(float b) {
    return 1.0f - b / 127.0f;
}

bool isMasterEffectSetting(int s) {
    // Relies on the master effect settings lying in one run of MasterSetting, from ReverbPreset to
    // ChorusOn.
    return s >= toIndex(MasterSetting::ReverbPreset) && s <= toIndex(MasterSetting::ChorusOn);
}

// "Delay 1", "Delay 2" and the delay's "MIDI" switch.
bool isDelayTiming(ParamId id) {
    return id == ParamId::DelayTime1 || id == ParamId::DelayTime2 || id == ParamId::DelayTempoSync;
}

int wholeNumber(float v, int lo, int hi) {
    // The cell is turned into a whole number first, then clamped; for "Voices" that range is
    // 0..64.
    return std::clamp(cellNumber(v), lo, hi);
}

// What a part number outside the parts reads: no voices, every module off,
// every value and meter 0. Never written.
const Part kBlankPart{};

}  // namespace

const Part& SynthEngine::part(int part) const {
    // A bad part number gets kBlankPart, so partVoices, moduleMask and partMeter answer 0 or off
    // for it instead of reading out of range.
    return validPart(part) ? parts_[part] : kBlankPart;
}

SynthEngine::SynthEngine(const EngineConfig& config)
    : pool_(parts_), processor_(config.sampleRate), sampleRate_(config.sampleRate) {
    // The shared tables are built before anything here can read them.
    buildEngineTables(config);
    for (int p = 0; p < kParts; ++p) {
        for (int set = 0; set < PartWaveSets::kSets; ++set) {
            // Each part reaches its spectrum wave sets through these pointers into spectra_, set
            // once here.
            parts_[p].spectrumSets[set] = &spectra_.table(p, set);
        }
    }
    processor_.setDcBlocker(VoiceProcessor::kConstructionDcBlocker);
    // The output stage learns the rate before reset clears its effect memories.
    output_.sampleRateChanged(sampleRate());
    reset();
}

// ---- Reset ---------------------------------------------------------------------

void SynthEngine::reset() {
    blockCounter_.store(0, std::memory_order_relaxed);
    master_.clear();
    // Master volume starts at unity gain (0 dB) and pan at the centre weight.
    master_.target[toIndex(MasterSetting::Volume)] = 1.0f;
    master_.target[toIndex(MasterSetting::Pan)] = 0.5f;
    // The master smoothing coefficient lives in a current cell, so the smoothing itself never
    // glides it.
    master_.current[MasterParams::kSmoothingCell] = MasterParams::kSmoothing;
    for (int p = 0; p < kParts; ++p) resetPart(p);
    // The parts are reset before the pool, whose reset gives part 0 the reset voices.
    pool_.reset();
    // Part 0 holds the reset's four voices, so its setting says so.
    parts_[0].mixer.values[toIndex(PartSetting::Voices)] = VoicePool::kResetVoiceCount;
    for (int side = 0; side < 2; ++side) output_.masterMeter(side).clear();
    // -1 is kAllParts: every part's effect memories and the master effects are cleared.
    output_.clearEffectMemories(-1);
}

void SynthEngine::settleMixValues() {
    master_.settle();
    for (Part& part : parts_) part.mixer.settle();
}

// Oscillator waves, shaper curve and spectrum tables start at their first
// entries as those modules join; "Priority" starts at "Last key" (0).
void SynthEngine::resetPart(int p) {
    Part& part = parts_[p];
    part.params.clear();
    part.tuning.reset();
    part.mixer.clear();
    part.mixer.setTarget(PartSetting::Level, 1.0f);
    part.mixer.setTarget(PartSetting::Pan, 0.5f);
    // Part p starts on MIDI channel p.
    part.mixer.values[toIndex(PartSetting::MidiChannel)] = static_cast<float>(p);
    part.divisionShift = 0;
    part.clearBuffer();
    part.savedFrame = {};
    for (auto& m : part.meters) m.clear();
    part.modulation.reset();
    part.delayTimeStored.fill(0.0f);
    // The mask is rebuilt from the cleared parameters so it matches them.
    part.moduleMask.store(ModuleMaskBuilder::build(part.params), std::memory_order_relaxed);
    // params.clear wiped the rate-compensation cells as well, so they are recomputed for the
    // current rate.
    applyRateCompensation(p);
}

// ---- Program parameters -----------------------------------------------------------

void SynthEngine::applyProgramParam(int part, ParamId id, float value, bool immediate) {
    // Bad parts, non-finite values and ids that cannot be written are dropped without effect.
    if (!validPart(part) || !std::isfinite(value) || !PartParams::writable(id)) return;
    Part& p = parts_[part];
    // Each id takes one of three routes: oscillator tuning, modulation, or a converted plain
    // write.
    if (OscillatorTuning::handles(id)) {
        p.tuning.apply(id, value, p.params);
    } else if (PartModulation::handles(id)) {
        applyModulation(part, id, value, immediate);
    } else {
        p.params.write(id, ProgramValueConversion::convert(id, value), immediate);
    }
    // Runs after the write: for DelayTempoSync the switch is already stored when applyDelayTiming
    // reads it, and for the delay times it overwrites the converted value that was just written.
    if (isDelayTiming(id)) applyDelayTiming(p, id, value);
    if (ModuleMaskBuilder::affects(id)) updateModuleMask(part);
    if (id == ParamId::SampleDivide) applyRateCompensation(part);
}

// Builds the part's spectrum wave set from the bands with the part's build
// settings ("Fix", "Partial", "Raster", "Decay", "Phase") as they stand.
void SynthEngine::applySpectrum(int part, int set, std::span<const std::uint8_t, 128> bands) {
    if (!validPart(part)) return;
    // The build settings are read at this moment; later changes to them do not rebuild the set.
    spectra_.rebuild(part, set, bands, spectrumSettings(part), sampleRate());
}

SpectrumBuildSettings SynthEngine::spectrumSettings(int part) const {
    const PartParams& p = parts_[part].params;
    return spectrumBuildSettings(p.value(ParamId::SpectrumFix), p.value(ParamId::SpectrumPartial),
                                 p.value(ParamId::SpectrumRaster), p.value(ParamId::SpectrumDecay),
                                 p.value(ParamId::SpectrumPhase));
}

// While "MIDI" is on, "Delay 1" and "Delay 2" are note lengths in clock
// ticks, otherwise shares of the delay line: both cells are converted from
// their stored values whenever either value or the switch changes.
void SynthEngine::applyDelayTiming(Part& part, ParamId id, float value) {
    // The raw values are kept, so flipping the switch converts them afresh instead of converting
    // an already converted cell.
    if (id == ParamId::DelayTime1) part.delayTimeStored[0] = value;
    if (id == ParamId::DelayTime2) part.delayTimeStored[1] = value;
    const bool synced = part.params.on(ParamId::DelayTempoSync);
    part.params.write(ParamId::DelayTime1, EffectParams::delayTime(part.delayTimeStored[0], synced),
                      true);
    part.params.write(ParamId::DelayTime2, EffectParams::delayTime(part.delayTimeStored[1], synced),
                      true);
}

float SynthEngine::eightDPosition(int part, int dimension) const {
    // An invalid part or dimension answers 0.5.
    if (!validPart(part) || dimension < 0 || dimension >= Part::kEightDDimensions) return 0.5f;
    return parts_[part].modulation.eightD.position(dimension);
}

// ---- Modulation -------------------------------------------------------------------

void SynthEngine::applyModulation(int part, ParamId id, float value, bool immediate) {
    Part& p = parts_[part];
    const ModulationChange change =
        p.modulation.apply(id, value, immediate, p.params, config().blockDurationMs());
    // A negative index means nothing needs resetting, so voices are only visited when an envelope
    // or LFO phase is reset.
    if (change.envelopeReset < 0 && change.lfoPhaseReset < 0) return;
    for (int s = 0; s < kVoices; ++s) {
        VoiceControl& c = pool_.voice(s).control;
        if (pool_.voice(s).owner != part) continue;
        // Each owned voice is unparked before its envelope or LFO state is overwritten, as
        // takeControlInputs does before new inputs are taken.
        VoiceProcessor::unpark(pool_.voice(s), p);
        if (change.envelopeReset >= 0) c.envelopes[change.envelopeReset] = EnvelopeState{};
        if (change.lfoPhaseReset >= 0) c.lfos[change.lfoPhaseReset].phase = 0;
    }
}

void SynthEngine::setTickPeriod(double samplesPerTick) {
    // Increment = 2^24 x 32 / samplesPerTick. With 512 samples per tick: 16777216 x 32 / 512 =
    // 1048576 per sub-block, one cycle per 16 sub-blocks, which is 512 samples. Values of 0 and
    // below are ignored, so nothing is divided by 0.
    if (samplesPerTick > 0.0) setMidiTickIncrement(kLfoCycle * kBlockFrames / samplesPerTick);
}

void SynthEngine::setSequencerControl(int part, float value) {
    // Bad parts and non-finite values are dropped.
    if (validPart(part) && std::isfinite(value)) parts_[part].modulation.sequencerControl = value;
}

// Every LFO synced to "MIDI" starts its cycle at the next sub-block.
void SynthEngine::restartMidiSyncedLfos() {
    for (int s = 0; s < kVoices; ++s) {
        Voice& v = pool_.voice(s);
        // Slots without a valid owner have no part parameters to read and are skipped.
        if (!validPart(v.owner)) continue;
        const PartParams& params = parts_[v.owner].params;
        for (int l = 0; l < VoiceControl::kLfos; ++l) {
            const ParamId sync = ModulationParams::lfoParam(ParamId::Lfo1Sync, l);
            if (params.choice(sync) != static_cast<int>(LfoSync::Midi)) continue;
            // The phase is set one increment short of 0 (modulo the mask), so that the next step,
            // which adds one increment, lands on phase 0.
            v.control.lfos[l].phase = (0u - v.control.lfos[l].increment) & LfoState::kPhaseMask;
        }
    }
}

void SynthEngine::moveEightDPositions() {
    for (int p = 0; p < kParts; ++p) {
        // Only active parts move; controlBlock calls this once every kMeterInterval sub-blocks.
        if (pool_.partActive(p)) parts_[p].modulation.eightD.step();
    }
}

void SynthEngine::updateModuleMask(int part) {
    const ModuleMask next = ModuleMaskBuilder::build(parts_[part].params);
    // exchange gives the old mask, and XOR keeps the bits that flipped: old 0b0101 and new 0b0110
    // give 0b0011.
    const ModuleMask changed = parts_[part].moduleMask.exchange(next) ^ next;
    // When the only changes are RedrawIgnored bits, the listener is not told.
    if (!(changed & ~ModuleBits::RedrawIgnored)) return;
    if (EngineListener* l = listener_.load(std::memory_order_acquire))
        l->moduleMaskChanged(part, changed);
}

// ---- Sample rate -----------------------------------------------------------------

void SynthEngine::sampleRateChanged(unsigned rate) {
    // A rate of 0 is ignored.
    if (rate == 0) return;
    // Stored first: applyRateCompensation reads the rate back through sampleRate().
    sampleRate_.store(rate, std::memory_order_relaxed);
    for (int p = 0; p < kParts; ++p) applyRateCompensation(p);
    // The spectrum sets place their partials for the rate.
    for (int p = 0; p < kParts; ++p) spectra_.rebuildForRate(p, spectrumSettings(p), rate);
    output_.sampleRateChanged(rate);
}

void SynthEngine::applyRateCompensation(int part) {
    PartParams& params = parts_[part].params;
    // Divisions beyond kMaxDivisionShift are clamped; smoothPart uses the same clamp for
    // divisionShift.
    const int shift = std::clamp(params.choice(ParamId::SampleDivide), 0, Part::kMaxDivisionShift);
    const RateCompensation rc = RateCompensation::compute(sampleRate(), shift);
    params.set(PartCell::RatePitchOffset, rc.pitchOffset);
    params.set(PartCell::RateCutoffOffset, rc.cutoffOffset);
    params.set(PartCell::RampStep, rc.rampStep);
}

// ---- Part and master settings ---------------------------------------------------------

void SynthEngine::applyPartSetting(int part, int setting, float v) {
    // The setting number is cast to PartSetting and also used as the index into values.
    if (!validPart(part) || !std::isfinite(v)) return;
    PartMixer& m = parts_[part].mixer;
    switch (static_cast<PartSetting>(setting)) {
        case PartSetting::ReverbSend:
            m.setTarget(PartSetting::ReverbSend, reverbSend(v));
            break;
        case PartSetting::ChorusSend:
            // Chorus send is linear: byte 127 gives 1, byte 63.5 gives 0.5.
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
            // These settings are stored as whole numbers.
            m.values[setting] = std::round(v);
            break;
        case PartSetting::Solo:
            applySolo(part, v >= 0.5f);
            break;
        case PartSetting::Voices: {
            const int voices = wholeNumber(v, 0, kVoices);
            // An unchanged count returns before the engine is held and every voice silenced.
            if (voices == m.number(PartSetting::Voices)) break;
            // The partition changes which slots every part owns: the whole
            // engine is held while it is rebuilt.
            beginChange(kAllParts);
            m.values[setting] = static_cast<float>(voices);
            // Every voice is silenced before the slots change owners, so no sound carries over
            // into another part's slot.
            allVoicesOff(-1);
            partitionVoices();
            endChange(kAllParts);
            break;
        }
        default:
            break;  // no other setting reaches the engine
    }
}

// A solo is exclusive: every other part's solo is cleared, and every part
// learns whether some part is soloed now.
void SynthEngine::applySolo(int part, bool on) {
    // Turning any part's solo off clears every part's solo, including other parts' solos; turning
    // part 3 on leaves only part 3 soloed and every part with kSomePartSoloed at 1.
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
            // Rounded, so controlChange can compare them with controller numbers.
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
            if (isMasterEffectSetting(setting)) applyMasterEffectSetting(setting, v);
            break;  // the other cells have no setting (cell 5 is the smoothing coefficient)
    }
}

// Chorus delay and depth are smoothed targets; every reverb setting has the
// reverb recompute its lengths and gains at the next sub-block.
void SynthEngine::applyMasterEffectSetting(int setting, float v) {
    const float value = EffectParams::masterSetting(static_cast<MasterSetting>(setting), v);
    (MasterParams::smoothed(setting) ? master_.target : master_.current)[setting] = value;
    // Depends on the reverb settings running from ReverbPredelay to ReverbDamping in
    // MasterSetting.
    if (setting >= toIndex(MasterSetting::ReverbPredelay) &&
        setting <= toIndex(MasterSetting::ReverbDamping)) {
        output_.requestReverbUpdate();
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
    // fit may lower entries of voices; they are written back so partVoices reports what was
    // assigned.
    pool_.fit(voices);
    for (int p = 0; p < kParts; ++p) {
        parts_[p].mixer.values[toIndex(PartSetting::Voices)] = static_cast<float>(voices[p]);
    }
}

void SynthEngine::allVoicesOff(int part) {
    // Only kAllParts (-1) or a valid part gets through.
    if (part != kAllParts && !validPart(part)) return;
    output_.clearEffectMemories(part);
    for (int s = 0; s < kVoices; ++s) {
        Voice& v = pool_.voice(s);
        // A negative part (kAllParts) lets every slot through.
        if (part >= 0 && v.owner != part) continue;
        if (validPart(v.owner)) VoiceProcessor::unpark(v, parts_[v.owner]);  // ramps restart
        v.state.clearMemories();
        v.sources.Reset();
        v.waveDelayLine.fill(0.0f);
    }
    // The DC blocker switches to its voices-off mode even when only one part was silenced.
    processor_.setDcBlocker(VoiceProcessor::kVoicesOffDcBlocker);
}

void SynthEngine::allNotesOff() {
    // When the whole engine is held, the caller is taken to be its holder, so held slots are
    // released too.
    const bool holder = guard_.allHeld();
    for (int s = 0; s < kVoices; ++s) {
        if (pool_.voice(s).owner == Voice::kUnassigned) continue;
        // Otherwise slots whose owner part is held are left to that part's holder.
        if (holder || !slotHeld(s)) pool_.release(s);
    }
}

void SynthEngine::clearPartVoices(int part) {
    if (part != kAllParts && !validPart(part)) return;
    for (int s = 0; s < kVoices; ++s) {
        Voice& v = pool_.voice(s);
        if (part >= 0 && v.owner != part) continue;
        if (validPart(v.owner)) VoiceProcessor::unpark(v, parts_[v.owner]);  // the noise carries on
        v.control.clear();
        v.state.clear();
        v.sources.Reset();
    }
    for (int p = 0; p < kParts; ++p) {
        if (part >= 0 && p != part) continue;
        auto& target = parts_[p].params.target;
        // Only the first 64 targets (ids 0..63) are zeroed.
        std::fill(target.begin(), target.begin() + 64, 0.0f);
    }
}

// ---- Controllers ------------------------------------------------------------------

void SynthEngine::pitchBend(int part, int lsb, int msb) {
    if (!validPart(part) || held(part)) return;
    // Centre msb 64 and lsb 0 give 0.5 and cell 0; msb 0 gives -1; msb and lsb 127 give about
    // 0.99994 and cell about 0.99988.
    const float normalised = static_cast<float>(std::clamp(lsb, 0, 127)) / 16384.0f +
                             static_cast<float>(std::clamp(msb, 0, 127)) / 128.0f;
    // The wheel cell runs -1..1 with the centre at 0 (stored range 0..128).
    moveController(part, ParamId::PitchWheel, normalised, 2.0f * normalised - 1.0f);
}

void SynthEngine::controlChange(int part, int number, int value) {
    // Held parts, and controller numbers outside 0..121, are dropped.
    if (!validPart(part) || held(part) || number < 0 || number >= 122) return;
    const float v = static_cast<float>(std::clamp(value, 0, 127)) / 127.0f;
    // Not exclusive: when a master controller cell also holds 1, that assignable controller moves
    // as well.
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
    // The listener gets the normalised value, not the cell value or the bias.
    if (EngineListener* l = listener_.load(std::memory_order_acquire)) {
        l->controllerMoved(part, id, normalised);
    }
}

// ---- Audio cycle --------------------------------------------------------------------

bool SynthEngine::rendered(int slot) const {
    const int owner = pool_.voice(slot).owner;
    // A slot is rendered only if its owner is a valid, active part that is not held.
    return validPart(owner) && pool_.partActive(owner) && !held(owner);
}

void SynthEngine::controlBlock() {
    // Denormals are flushed to zero for the length of this call.
    const platform::DenormalsAreZero flushDenormals;
    // controlBlock and skipBlock are the two places that advance the counter, so skipped
    // sub-blocks count too.
    const int64_t block = blockCounter_.load(std::memory_order_relaxed) + 1;
    blockCounter_.store(block, std::memory_order_relaxed);
    // exchange clears the flag, so one request gives one allNotesOff.
    if (allNotesOffPending_.exchange(false, std::memory_order_acquire)) allNotesOff();
    master_.smooth();
    // The master is smoothed first, and its coefficient then smooths every part.
    const float c = master_.smoothing();
    for (int p = 0; p < kParts; ++p) {
        if (!pool_.partActive(p) || held(p)) continue;
        smoothPart(parts_[p], c);
        const bool changed = controlInputs_[p].changed(parts_[p]);
        if (changed) {
            // Changed inputs are taken, which unparks the part's voices; otherwise only the wheel
            // is followed.
            takeControlInputs(p);
        } else {
            controlInputs_[p].followWheel(parts_[p]);
        }
        parts_[p].controlSteady = !changed;
    }
    for (int s = 0; s < pool_.voiceCount(); ++s) {
        if (rendered(s)) processor_.controlBlock(pool_.voice(s), parts_[pool_.voice(s).owner]);
    }
    // After a reset the first update falls at sub-block 100.
    if (block % kMeterInterval == 0) {
        moveEightDPositions();
        publishMeters();
    }
}

// The part's parked voices catch up with the inputs their latest step read
// before those give way to the new ones.
void SynthEngine::takeControlInputs(int part) {
    for (int s = 0; s < kVoices; ++s) {
        Voice& v = pool_.voice(s);
        if (v.owner == part) VoiceProcessor::unpark(v, parts_[part]);
    }
    // Taken after the unparking, so the parked voices catch up on the old inputs first.
    controlInputs_[part].take(parts_[part]);
}

void SynthEngine::smoothPart(Part& part, float c) {
    part.mixer.smooth(c);
    part.params.smooth(c);
    part.divisionShift =
        std::clamp(part.params.choice(ParamId::SampleDivide), 0, Part::kMaxDivisionShift);
    // Pitch sums are recomputed after smoothing, so they use this sub-block's values.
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

// A part whose effects are off and whose buffer stayed empty adds exactly
// nothing to the outputs, the sends and its meter: the output stage skips it.
bool SynthEngine::mixesNothing(const Part& part) {
    constexpr ModuleMask kEffects =
        VoiceModule::Distortion | VoiceModule::DelayEffect | VoiceModule::ChorusEffect;
    // Returns false unless all three effect bits are set in the mask; then true only if every
    // frame is exactly 0 on both sides.
    if ((part.mask() & kEffects) != kEffects) return false;
    return std::all_of(part.buffer.begin(), part.buffer.end(),
                       [](const StereoFrame& f) { return f.left == 0.0f && f.right == 0.0f; });
}

void SynthEngine::renderBlock(float* out) {
    const platform::DenormalsAreZero flushDenormals;
    // Every buffer is cleared, including those of parts with no voices, so mixesNothing and the
    // output stage read this sub-block only.
    for (Part& part : parts_) part.clearBuffer();
    // Each part's voices in slot order, rendered together.
    std::array<std::array<Voice*, kVoices>, kParts> voices;
    std::array<int, kParts> voiceCounts{};
    for (int s = 0; s < pool_.voiceCount(); ++s) {
        if (!rendered(s)) continue;
        Voice& v = pool_.voice(s);
        voices[v.owner][voiceCounts[v.owner]++] = &v;
    }
    std::array<bool, kParts> sounding{};
    for (int p = 0; p < kParts; ++p) {
        if (voiceCounts[p] == 0) continue;
        sounding[p] = processor_.render(std::span(voices[p].data(), voiceCounts[p]), parts_[p]);
    }
    for (Part& part : parts_) part.interpolateDividedFrames();
    // A part is mixed if it is active and not held, and either its voices sounded or mixesNothing
    // says it adds something.
    std::array<bool, kParts> audible = pool_.activeParts();
    for (int p = 0; p < kParts; ++p) {
        audible[p] = audible[p] && !held(p) && (sounding[p] || !mixesNothing(parts_[p]));
    }
    output_.render(parts_, audible, master_, out);
}

void SynthEngine::skipBlock(float* out) {
    blockCounter_.store(blockCounter_.load(std::memory_order_relaxed) + 1,
                        std::memory_order_relaxed);
    // 32 frames x 16 channels: 512 zero samples.
    std::fill_n(out, kBlockSamples, 0.0f);
}

}  // namespace orlo
