#include "engine/voice/voice_processor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <span>
#include <type_traits>

#include "engine/tables/envelope_tables.h"
#include "engine/tables/level_curve.h"
#include "engine/tables/lfo_waves.h"
#include "engine/values/modulation_params.h"
#include "engine/voice/voice_lanes.h"
#include "engine/voice/voice_modulation.h"

namespace orlo {

namespace {

// One LFO cycle per clock tick at 120 beats per minute, 96 ticks per beat.
double defaultTickIncrement(unsigned sampleRate) {
    const double samplesPerTick = sampleRate * 60.0 / (120.0 * 96.0);
    return 16777216.0 * kBlockSize / samplesPerTick;
}

}  // namespace

VoiceProcessor::VoiceProcessor(unsigned sampleRate)
    : overdriveClip_(SoftClipTables::instance()[SoftClip::B]),
      tickIncrement_(defaultTickIncrement(sampleRate)) {
    EnvelopeTables::init();
    LevelCurve::init();
    LfoWaves::init();
}

// ---- Control -------------------------------------------------------------------

// A silent voice whose volume left its rest wakes, before the control record
// moves on. A sleeping voice runs its modulation and its sources' control
// (they carry into its next sound) and leaves out its processors.
void VoiceProcessor::controlBlock(Voice& voice, const Part& part) {
    VoiceControl::Parking& parking = voice.control.parking;
    if (parking.parked) {
        if (parking.generation == part.controlGeneration && volumeAtRest(voice.control, part)) {
            controlParked(voice, part);
            return;
        }
        unpark(voice, part);
    }
    const bool watch =
        parking_ && sleep_ && voice.control.silent && part.voicesMayPark && part.controlSteady;
    if (watch) keepBeforeStep(voice);
    if (voice.control.silent && !volumeAtRest(voice.control, part)) wake(voice, part);
    copyPartValues(voice, part);
    modulate(voice, part);
    runLfosAndEnvelopes(voice, part);
    if (voice.control.silent && sleep_) {
        voice.sources.ControlSpectrum(voice.control, part);
        voice.sources.ControlOscillators(voice.control, part);
        voice.control.processorsBehind = true;
        if (watch) {
            judgeStep(voice, part);
        } else {
            parking = {};
        }
        return;
    }
    parking = {};
    updateFilterCoefficients(voice, part);
    updateMixerAndShaper(voice, part);
    updateSpectrumAndWaveDelay(voice, part);
    updateOscillators(voice, part);
    updateAmplifier(voice, part);
}

namespace {

// The cells a parked voice's step may move: the processor cells and the
// cells the LFOs and envelopes write.
constexpr int kUnjudgedCount = [] {
    int n = 0;
    for (int cell = 0; cell < ModCell::kEnd; ++cell) n += VoiceModulation::processorCell(cell);
    return n + static_cast<int>(VoiceModulation::kLfoCells.size() +
                                VoiceModulation::kEnvelopeCells.size());
}();
constexpr std::array<std::uint8_t, kUnjudgedCount> kUnjudgedCells = [] {
    std::array<std::uint8_t, kUnjudgedCount> cells{};
    int n = 0;
    for (int cell = 0; cell < ModCell::kEnd; ++cell) {
        if (VoiceModulation::processorCell(cell)) cells[n++] = static_cast<std::uint8_t>(cell);
    }
    for (const int cell : VoiceModulation::kLfoCells) cells[n++] = static_cast<std::uint8_t>(cell);
    for (const int cell : VoiceModulation::kEnvelopeCells) {
        cells[n++] = static_cast<std::uint8_t>(cell);
    }
    return cells;
}();

}  // namespace

// Given the part's inputs, the control step is a function of the voice's
// record and its sources' control state. Apart from the LFOs and envelopes
// (which reach nothing but themselves and the processor cells) and the
// processor cells (which a sleeping voice leaves unread) it has reached a
// fixed point: the step after the two judged ones finds the same record and
// sources (the spectrum oscillator's alternating look has period two) and so
// does what they did. Leaving it out changes nothing but the LFOs, the
// envelopes and the processor cells: the first two go on here, the last are
// brought up to date when the voice unparks.
void VoiceProcessor::controlParked(Voice& voice, const Part& part) {
    VoiceControl& c = voice.control;
    for (int i = 0; i < VoiceControl::Parking::kEnvelopeCells; ++i) {
        c.parking.envelopeCells[i] = c.modulation[VoiceModulation::kEnvelopeCells[i]];
    }
    c.parking.cellsBehind = true;
    // The mod wheel may move while the voice stays parked
    // (ControlInputs::changed); the full step's copy of it is the part's.
    constexpr int kWheel = toIndex(ParamId::ModWheel);
    c.params[kWheel] = part.params.current[kWheel];
    VoiceModulation::runParked(c, part, voice.state.bus[SourceSlot::PinkNoise], tickIncrement());
    voice.sources.RepeatControl(part);
}

void VoiceProcessor::catchUp(VoiceControl& c, const Part& inputs) {
    std::array<float, VoiceControl::Parking::kEnvelopeCells> latest;
    for (int i = 0; i < VoiceControl::Parking::kEnvelopeCells; ++i) {
        const int cell = VoiceModulation::kEnvelopeCells[i];
        latest[i] = c.modulation[cell];
        c.modulation[cell] = c.parking.envelopeCells[i];
    }
    std::copy_n(inputs.params.current.begin(), VoiceControl::kModulatedCells, c.params.begin());
    VoiceModulation::modulate(c, inputs);
    for (int i = 0; i < VoiceControl::Parking::kEnvelopeCells; ++i) {
        c.modulation[VoiceModulation::kEnvelopeCells[i]] = latest[i];
    }
}

void VoiceProcessor::unpark(Voice& voice, const Part& part) {
    VoiceControl& c = voice.control;
    if (c.parking.cellsBehind && part.controlInputs != nullptr) catchUp(c, *part.controlInputs);
    takeSkippedSamples(voice);
    c.parking = {};
}

void VoiceProcessor::takeSkippedSamples(Voice& voice) {
    VoiceControl::Parking& parking = voice.control.parking;
    if (parking.skippedSamples != 0) {
        voice.sources.Skip(voice.state.bus, parking.skipMask,
                           static_cast<int>(parking.skippedSamples));
    }
    parking.skippedSamples = 0;
}

// A parked voice whose sources' skips add up gathers them, a sub-block's
// samples at a time, until it unparks (or the mask changes).
void VoiceProcessor::skipSources(Voice& voice, ModuleMask mask, int samples) {
    VoiceControl::Parking& parking = voice.control.parking;
    constexpr std::uint32_t kMostGathered = 1u << 24;
    if (parking.parked && parking.skipMask == mask && parking.skippedSamples < kMostGathered &&
        voice.sources.skipsAdd(mask)) {
        parking.skippedSamples += static_cast<std::uint32_t>(samples);
        return;
    }
    takeSkippedSamples(voice);
    if (parking.parked && voice.sources.skipsAdd(mask)) {
        parking.skipMask = mask;
        parking.skippedSamples = static_cast<std::uint32_t>(samples);
        return;
    }
    voice.sources.Skip(voice.state.bus, mask, samples);
}

void VoiceProcessor::keepBeforeStep(const Voice& voice) {
    static_assert(std::is_trivially_copyable_v<VoiceControl>);
    static_assert(std::is_trivially_copyable_v<VoiceSources>);
    std::memcpy(&controlBefore_, &voice.control, sizeof(VoiceControl));
    std::memcpy(sourcesBefore_.data(), &voice.sources, sizeof(VoiceSources));
}

// Compared byte for byte: any difference, even of a value's sign of zero,
// counts as a change.
void VoiceProcessor::judgeStep(Voice& voice, const Part& part) {
    VoiceControl& c = voice.control;
    VoiceControl& b = controlBefore_;
    b.lfos = c.lfos;
    b.envelopes = c.envelopes;
    b.pitchModulation.waveDelay = c.pitchModulation.waveDelay;
    // The working copy of the mod wheel is the part's (no slot writes it):
    // the part's inputs stand for it.
    b.params[toIndex(ParamId::ModWheel)] = c.params[toIndex(ParamId::ModWheel)];
    for (const int cell : kUnjudgedCells) {
        if (cell < ModCell::kParamCells) {
            b.params[cell] = c.params[cell];
        } else {
            b.modulation[cell] = c.modulation[cell];
        }
    }
    voice.sources.RepeatControl(part);  // takes back the spectrum oscillator's alternation
    const bool same = std::memcmp(&b, &c, sizeof(VoiceControl)) == 0 &&
                      std::memcmp(sourcesBefore_.data(), &voice.sources, sizeof(VoiceSources)) == 0;
    voice.sources.RepeatControl(part);
    VoiceControl::Parking& parking = c.parking;
    if (!same) {
        parking = {};
        return;
    }
    if (parking.generation != part.controlGeneration) {
        parking.steadySteps = 0;
        parking.generation = part.controlGeneration;
    }
    parking.parked = ++parking.steadySteps >= 2;
}

void VoiceProcessor::copyPartValues(Voice& voice, const Part& part) {
    const auto& current = part.params.current;
    std::copy_n(current.begin(), VoiceControl::kModulatedCells, voice.control.params.begin());
}

void VoiceProcessor::modulate(Voice& voice, const Part& part) {
    VoiceModulation::modulate(voice.control, part);
}

// "Random" LFOs read the voice's pink noise of the previous sample.
void VoiceProcessor::runLfosAndEnvelopes(Voice& voice, const Part& part) {
    VoiceModulation::runLfosAndEnvelopes(voice.control, part,
                                         voice.state.bus[SourceSlot::PinkNoise], tickIncrement());
}
// Filters 1 and 2 and the formant filter, from the modulated values (the
// cutoff cells already carry key tracking). A type change of any of them that
// runs loads all three at once; the changed one also starts from cleared
// memories.
void VoiceProcessor::updateFilterCoefficients(Voice& voice, const Part& part) {
    VoiceState& s = voice.state;
    const PartParams& p = part.params;
    const ModuleMask mask = part.mask();
    const bool run1 = !(mask & VoiceModule::Filter1);
    const bool run2 = !(mask & VoiceModule::Filter2);
    const bool runFormant = !(mask & VoiceModule::FormantFilter);
    const FilterControl f1 = filterControl(voice.control, p, 0);
    const FilterControl f2 = filterControl(voice.control, p, 1);
    const FormantControl formant = formantControl(voice.control, p);
    const bool immediate = (run1 && f1.type != s.filter1.type()) ||
                           (run2 && f2.type != s.filter2.type()) ||
                           (runFormant && formant.type != s.formant.type());
    const int shift = 5 - part.divisionShift;
    if (run1) {
        s.filter1.input = sourceSlotFromValue(p.value(ParamId::Filter1Input));
        s.filter1.Control(f1, shift, immediate);
    }
    if (run2) {
        s.filter2.input = sourceSlotFromValue(p.value(ParamId::Filter2Input));
        s.filter2.Control(f2, shift, immediate);
    }
    if (runFormant) {
        s.formant.input = sourceSlotFromValue(p.value(ParamId::FormantInput));
        s.formant.Control(formant, shift, immediate);
    }
}

// Filter 0 or 1: type, modulated cutoff, shift, resonance and drive, and the
// part's cutoff offset for its rate.
FilterControl VoiceProcessor::filterControl(const VoiceControl& c, const PartParams& p,
                                            int filter) {
    constexpr int kFilter2 = toIndex(ParamId::Filter2Cutoff) - toIndex(ParamId::Filter1Cutoff);
    const int o = filter * kFilter2;
    const ParamId type = filter == 0 ? ParamId::Filter1Type : ParamId::Filter2Type;
    FilterControl f;
    f.type = filterTypeFromValue(p.value(type));
    f.cutoff = c.params[toIndex(ParamId::Filter1Cutoff) + o];
    f.resonance = c.params[toIndex(ParamId::Filter1Reso) + o];
    f.drive = c.params[toIndex(ParamId::Filter1Drive) + o];
    f.shift = c.params[toIndex(ParamId::Filter1Shift) + o];
    f.rateOffset = p.value(PartCell::RateCutoffOffset);
    return f;
}

FormantControl VoiceProcessor::formantControl(const VoiceControl& c, const PartParams& p) {
    constexpr int kBandStride = toIndex(ParamId::Formant2Freq) - toIndex(ParamId::Formant1Freq);
    FormantControl f;
    f.type = formantTypeFromValue(p.value(ParamId::FormantType));
    for (int k = 0; k < FormantFilter::kBands; ++k) {
        const int first = toIndex(ParamId::Formant1Freq) + k * kBandStride;
        f.bands[k] = {c.params[first], c.params[first + 1], c.params[first + 2]};
    }
    f.depth = c.params[toIndex(ParamId::FormantDepth)];
    return f;
}

// The sources of the ring modulator and the mixer inputs, the mixer's five
// levels and the shaper's level and curve.
void VoiceProcessor::updateMixerAndShaper(Voice& voice, const Part& part) {
    VoiceState& s = voice.state;
    const PartParams& p = part.params;
    const auto& m = voice.control.params;
    const int shift = 5 - part.divisionShift;
    s.ring.inputA = sourceSlotFromValue(p.value(ParamId::RingInputA));
    s.ring.inputB = sourceSlotFromValue(p.value(ParamId::RingInputB));
    std::array<float, VoiceMixer::kInputs> levels;
    for (int i = 0; i < VoiceMixer::kInputs; ++i) {
        s.mixer.sources[i] = sourceSlotFromValue(p.value(ParamId::MixerSource1 + i));
        levels[i] = m[toIndex(ParamId::MixerLevel1) + i];
    }
    s.mixer.Control(levels, shift);
    s.shaper.input = sourceSlotFromValue(p.value(ParamId::ShaperInput));
    s.shaper.Control(m[toIndex(ParamId::ShaperLevel)], p.choice(ParamId::ShaperShape), shift);
}

// The wave delay's pitch: its part sum, the played pitch with "Track" and its
// own pitch modulation; damping, levels and "Limit" from the modulated values.
void VoiceProcessor::updateWaveDelay(Voice& voice, const Part& part) {
    if (part.mask() & VoiceModule::WaveDelay) return;
    const PartParams& p = part.params;
    const VoiceControl& c = voice.control;
    WaveDelayControl w;
    w.pitch = p.value(PartCell::WaveDelayPitch) + p.value(ParamId::WaveDelayTrack) * c.playedPitch +
              c.pitchModulation.waveDelay;
    w.cutoff = c.params[toIndex(ParamId::WaveDelayCutoff)];
    w.feedback = c.params[toIndex(ParamId::WaveDelayFeedback)];
    w.level = c.params[toIndex(ParamId::WaveDelayLevel)];
    w.sampleDivide = part.divisionShift;
    w.limit = p.on(ParamId::VoiceLimit);
    WaveDelay& d = voice.state.waveDelay;
    d.inputA = sourceSlotFromValue(p.value(ParamId::WaveDelayInput1));
    d.inputB = sourceSlotFromValue(p.value(ParamId::WaveDelayInput2));
    d.Control(w, 5 - part.divisionShift);
}

void VoiceProcessor::updateSpectrumAndWaveDelay(Voice& voice, const Part& part) {
    voice.sources.ControlSpectrum(voice.control, part);
    updateWaveDelay(voice, part);
}

void VoiceProcessor::updateOscillators(Voice& voice, const Part& part) {
    voice.sources.ControlOscillators(voice.control, part);
}

// A voice marked for a coming note fades to -100 dB over this sub-block. Once
// the note has started it (mark 2), its memories are cleared while it is
// silent and it fades in from there, so the takeover does not click.
void VoiceProcessor::updateAmplifier(Voice& voice, const Part& part) {
    VoiceControl& c = voice.control;
    float volume = c.params[toIndex(ParamId::Volume)];
    if (c.prefadeMark == 2) {
        voice.state.clearMemories();
        c.prefadeMark = 0;
        volume = kPrefadeLevel;
    } else if (c.prefadeMark == 1) {
        volume = kPrefadeLevel;
    }
    startAmplifierRamps(voice, part, volume);
}

void VoiceProcessor::startAmplifierRamps(Voice& voice, const Part& part, float volume) {
    const VoiceControl& c = voice.control;
    const int shift = 5 - part.divisionShift;  // 32 / f samples per sub-block
    AmplifierState& a = voice.state.amplifier;
    a.volume.Start(volume, shift);
    a.pan.Start(c.params[toIndex(ParamId::Pan)], shift);
    a.crossfade.Start(c.params[toIndex(ParamId::Crossfade)], shift);
    a.overdrive.Start(c.params[toIndex(ParamId::Overdrive)], shift);
}

void VoiceProcessor::wake(Voice& voice, const Part& part) {
    unpark(voice, part);
    VoiceControl& c = voice.control;
    if (c.silent && c.processorsBehind) {
        updateFilterCoefficients(voice, part);
        updateMixerAndShaper(voice, part);
        updateWaveDelay(voice, part);
        startAmplifierRamps(
            voice, part, c.prefadeMark != 0 ? kPrefadeLevel : c.params[toIndex(ParamId::Volume)]);
    }
    c.processorsBehind = false;
    voice.wake();
}

// ---- Audio -----------------------------------------------------------------------

bool VoiceProcessor::volumeAtRest(const VoiceControl& c, const Part& part) {
    if (c.gate) return false;
    Part::RestSlots found;
    const bool taken = part.restSlotCount >= 0;
    const int count = taken ? part.restSlotCount : findRestSlots(part, found);
    const Part::RestSlots& slots = taken ? part.restSlots : found;
    for (int k = 0; k < count; ++k) {
        const EnvelopeState& env = c.envelopes[slots[k].envelope];
        if (env.stage != EnvelopeStage::Release && env.stage != EnvelopeStage::Off) continue;
        if (std::fabs(env.level * c.params[slots[k].amount]) <= kRestFactor) return true;
    }
    return false;
}

// Slots that multiply the volume by a key-triggered envelope's level alone
// (no bias), scaled by a cell of the working copy.
int VoiceProcessor::findRestSlots(const Part& part, Part::RestSlots& slots) {
    const ModMatrix& matrix = part.modulation.matrix;
    int count = 0;
    for (int k = 0; k < ModMatrix::kSlots; ++k) {
        const ModSlot& slot = matrix.slot(k);
        const ModRoute& r = slot.route;
        const int e = r.source - ModCell::kEgLevel;
        if (!r.active || r.multiply != ModCell::param(ParamId::Volume) || r.bias != 0.0f || e < 0 ||
            e >= VoiceControl::kEnvelopes || slot.amount >= VoiceControl::kModulatedCells) {
            continue;
        }
        const auto trigger = static_cast<EnvelopeTrigger>(
            part.params.choice(ModulationParams::envelopeParam(ParamId::Eg1Trigger, e)));
        if (!followsKeys(trigger)) continue;
        slots[count++] = {static_cast<std::uint8_t>(e), slot.amount};
    }
    return count;
}

bool VoiceProcessor::render(std::span<Voice* const> voices, Part& part) {
    const PartParams& p = part.params;
    const ModuleMask mask = part.mask();
    const int step = part.divisionFactor();
    const DcBlocker dc = dcBlocker();
    const AmplifierSetup amp = {sourceSlotFromValue(p.value(ParamId::AmpInputA)),
                                sourceSlotFromValue(p.value(ParamId::AmpInputB)),
                                std::clamp(p.choice(ParamId::BitReduce), 0, 15),
                                (mask & VoiceModule::Overdrive) == 0,
                                dc.a,
                                dc.b};
    // Voices that run their modules in turn wait here for company; any other
    // voice first lets them render, so each frame still receives the voices
    // in slot order. The waiting voices share one plan (and the routing their
    // lanes read), made for the first voice of its key and kept while the
    // voices that follow have the same key.
    std::array<Voice*, kLanes> waiting;
    TurnPlan plan;
    PlanKey planKey;
    bool planned = false;
    bool planInTurn = false;
    int count = 0;
    bool sounded = false;
    for (Voice* voice : voices) {
        if (voice->control.silent && sleep_) {
            skipSources(*voice, mask, Part::kFrames / step);
            continue;
        }
        sounded = true;
        if (inTurn_) {
            const PlanKey key = planKeyOf(*voice);
            if (!planned || key != planKey) {
                renderInTurn(waiting.data(), count, part, mask, amp, plan);
                count = 0;
                planKey = key;
                planned = true;
                planInTurn = planTurns(*voice, mask, amp, plan.early);
                if (planInTurn) planCells(*voice, mask, amp, plan);
            }
        }
        const bool inTurn = inTurn_ && planInTurn;
        if (inTurn) {
            waiting[count++] = voice;
            if (count < kLanes) continue;
        }
        renderInTurn(waiting.data(), count, part, mask, amp, plan);
        count = 0;
        if (inTurn) continue;
        float meterPeak = 0.0f;
        AmplifierState amplifier = voice->state.amplifier;  // held in registers for the loop
        // A divided part renders every f-th sample into the last frame of each group.
        for (int n = step - 1; n < Part::kFrames; n += step) {
            renderSample(*voice, mask, amp, amplifier, part.buffer[n], meterPeak);
        }
        voice->state.amplifier = amplifier;
        finishVoice(*voice, part, meterPeak);
    }
    renderInTurn(waiting.data(), count, part, mask, amp, plan);
    return sounded;
}

void VoiceProcessor::finishVoice(Voice& voice, Part& part, float meterPeak) {
    part.meter(PartMeter::VoiceOutput).feed(meterPeak);
    part.meter(PartMeter::Filter1).feed(voice.state.filter1.TakeMeterPeak());
    part.meter(PartMeter::Filter2).feed(voice.state.filter2.TakeMeterPeak());
    if (!voice.control.silent && meterPeak < kSilentPeak * kSilentPeak &&
        volumeAtRest(voice.control, part)) {
        voice.control.silent = true;
    }
}

namespace {

// The position in the per-sample order of the module that writes each cell
// (white noise also writes "(open)"; the mixer writes both submixes).
constexpr std::array<int, kSourceCount> kWriterPosition = {
    5,   // Open
    0,   // Osc1
    1,   // Osc2
    2,   // Osc3
    5,   // WhiteNoise
    6,   // PinkNoise
    7,   // RingModulator
    8,   // Mixer
    10,  // Shaper
    11,  // Filter1
    9,   // WaveDelay
    3,   // SubOscillator
    13,  // FormantFilter
    12,  // Filter2
    8,   // Submix13
    8,   // Submix45
    4,   // SpectrumOscillator
};
constexpr int kAmplifierPosition = 14;
constexpr float kOpenFmDepthLimit = 268435456.0f;  // 2^28 phase steps per unit

// The module bits that must be clear for each cell's writer to run (white
// noise, which also writes "(open)", always runs; submix 4-5 needs the mixer).
constexpr std::array<ModuleMask, kSourceCount> kWriterBits = {
    0,                                           // Open
    VoiceModule::Osc1,                           // Osc1
    VoiceModule::Osc2,                           // Osc2
    VoiceModule::Osc3,                           // Osc3
    0,                                           // WhiteNoise
    VoiceModule::PinkNoise,                      // PinkNoise
    VoiceModule::RingModulator,                  // RingModulator
    VoiceModule::Mixer,                          // Mixer
    VoiceModule::Shaper,                         // Shaper
    VoiceModule::Filter1,                        // Filter1
    VoiceModule::WaveDelay,                      // WaveDelay
    VoiceModule::SubOscillator,                  // SubOscillator
    VoiceModule::FormantFilter,                  // FormantFilter
    VoiceModule::Filter2,                        // Filter2
    VoiceModule::Mixer,                          // Submix13
    VoiceModule::Mixer | VoiceModule::Submix45,  // Submix45
    VoiceModule::SpectrumOscillator,             // SpectrumOscillator
};

// Whether the module that writes cell runs this sub-block.
bool written(SourceSlot cell, ModuleMask mask) {
    return (mask & kWriterBits[static_cast<int>(cell)]) == 0;
}

}  // namespace

bool VoiceProcessor::runsInTurn(const Voice& voice, const Part& part) {
    const PartParams& p = part.params;
    AmplifierSetup amp{};
    amp.inputA = sourceSlotFromValue(p.value(ParamId::AmpInputA));
    amp.inputB = sourceSlotFromValue(p.value(ParamId::AmpInputB));
    EarlySteps early;
    return planTurns(voice, part.mask(), amp, early);
}

namespace {

// The cells the module at position reads (at most five), in a fixed list.
struct ModuleReads {
    std::array<SourceSlot, VoiceMixer::kInputs> cells;
    int count = 0;
};

ModuleReads readsOf(int position, const Voice& v, ModuleMask mask) {
    const VoiceState& s = v.state;
    ModuleReads r{};
    const auto add = [&r](SourceSlot c) { r.cells[r.count++] = c; };
    switch (position) {
        case 1:
            add(v.sources.fmInput2());
            break;
        case 2:
            add(v.sources.fmInput3());
            break;
        case 7:
            add(s.ring.inputA);
            add(s.ring.inputB);
            break;
        case 8: {
            const int inputs = (mask & VoiceModule::Submix45) ? 3 : VoiceMixer::kInputs;
            for (int i = 0; i < inputs; ++i) add(s.mixer.sources[i]);
            break;
        }
        case 9:
            add(s.waveDelay.inputA);
            add(s.waveDelay.inputB);
            break;
        case 10:
            add(s.shaper.input);
            break;
        case 11:
            add(s.filter1.input);
            break;
        case 12:
            add(s.filter2.input);
            break;
        case 13:
            add(s.formant.input);
            break;
        default:
            break;
    }
    return r;
}

// Whether the module at position runs this sub-block.
bool moduleOn(int position, ModuleMask mask) {
    using M = VoiceModule;
    constexpr std::array<ModuleMask, VoiceProcessor::kModulePositions> kBits = {
        M::Osc1,   M::Osc2,    M::Osc3,          M::SubOscillator, M::SpectrumOscillator,
        0,         0,          M::RingModulator, M::Mixer,         M::WaveDelay,
        M::Shaper, M::Filter1, M::Filter2,       M::FormantFilter};
    return !(mask & kBits[position]);
}

// Modules that may run ahead of their place: one output cell, no state shared
// with another module.
bool mayRunEarly(int position) {
    return position == 7 || position >= 10;
}

}  // namespace

bool VoiceProcessor::planTurns(const Voice& v, ModuleMask mask, const AmplifierSetup& amp,
                               EarlySteps& early) {
    early.fill(-1);
    // A module at position reads cell: the cell must be set earlier in the
    // same sample, or by nobody (then it stands still), unless the
    // amplifier writes it back at the end of every sample.
    const auto readable = [&](int position, SourceSlot cell) {
        if (!written(cell, mask)) return cell != amp.inputA;
        return kWriterPosition[static_cast<int>(cell)] < position;
    };
    const VoiceSources& src = v.sources;
    if (!(mask & VoiceModule::Osc1) && src.syncsOthers()) return false;
    // Oscillator k ignores an "FM in" cell it reads before the cell is set
    // when the sample cannot move its phase: "(open)" (white noise x 2^-31,
    // unless the amplifier writes its input A back into it) times any FM
    // depth up to 2^28 stays below a quarter of a phase step, which rounds to
    // no offset; any finite noise sample times a depth that stays 0 gives 0.
    const auto fmIgnored = [&](int k, SourceSlot cell) {
        const float depth = src.oscillator(k).fmDepthLimit();
        if (cell == SourceSlot::Open)
            return amp.inputA != SourceSlot::Open && depth <= kOpenFmDepthLimit;
        return (cell == SourceSlot::WhiteNoise || cell == SourceSlot::PinkNoise) && depth == 0.0f;
    };
    for (int position = 0; position < kModulePositions; ++position) {
        if (!moduleOn(position, mask)) continue;
        const ModuleReads reads = readsOf(position, v, mask);
        // The wave delay sets its own cell before it reads its inputs.
        const int before = position == 9 ? 10 : position;
        for (int i = 0; i < reads.count; ++i) {
            const SourceSlot cell = reads.cells[i];
            if (readable(before, cell)) continue;
            if (position <= 2 && fmIgnored(position, cell)) continue;
            // A cell that a later module sets holds its previous sample here.
            // That module can run ahead (at the first reader's place) when
            // everything it reads is set before that place; the readers up to
            // its own place then see its outputs one frame late.
            if (!written(cell, mask) || cell == amp.inputA) return false;
            const int writer = kWriterPosition[static_cast<int>(cell)];
            if (writer <= position || !mayRunEarly(writer)) return false;
            if (early[writer] >= 0) continue;
            const ModuleReads ahead = readsOf(writer, v, mask);
            for (int j = 0; j < ahead.count; ++j) {
                if (!readable(position, ahead.cells[j])) return false;
            }
            early[writer] = static_cast<std::int8_t>(position);
        }
    }
    return readable(kAmplifierPosition, amp.inputA) && readable(kAmplifierPosition, amp.inputB);
}

VoiceProcessor::PlanKey VoiceProcessor::planKeyOf(const Voice& voice) {
    const VoiceSources& src = voice.sources;
    PlanKey key{VoiceLanes::routingOf(voice), src.syncsOthers(), {}};
    // What planTurns's fmIgnored looks at besides the routing.
    for (int k = 1; k <= 2; ++k) {
        const SourceSlot fm = k == 1 ? src.fmInput2() : src.fmInput3();
        const float depth = src.oscillator(k).fmDepthLimit();
        if (fm == SourceSlot::Open) {
            key.fmQuiet[k - 1] = depth <= kOpenFmDepthLimit;
        } else if (fm == SourceSlot::WhiteNoise || fm == SourceSlot::PinkNoise) {
            key.fmQuiet[k - 1] = depth == 0.0f;
        }
    }
    return key;
}

void VoiceProcessor::planCells(const Voice& voice, ModuleMask mask, const AmplifierSetup& amp,
                               TurnPlan& plan) {
    using M = VoiceModule;
    // A cell that no module writes keeps the voices' bus values all along; so
    // does, for the readers that come before its module, an "FM in" cell whose
    // value cannot move the phase (see planTurns). Every other cell is written
    // by its module before anyone reads it, and cells nobody reads stay unset.
    std::array<bool, kSourceCount> read{};
    read[static_cast<int>(amp.inputA)] = true;
    read[static_cast<int>(amp.inputB)] = true;
    for (int position = 0; position < kModulePositions; ++position) {
        if (!moduleOn(position, mask)) continue;
        const ModuleReads reads = readsOf(position, voice, mask);
        for (int i = 0; i < reads.count; ++i) read[static_cast<int>(reads.cells[i])] = true;
    }
    const VoiceSources& sources = voice.sources;
    for (int c = 0; c < kSourceCount; ++c) {
        const auto cell = static_cast<SourceSlot>(c);
        const bool fmInput = (!(mask & M::Osc2) && cell == sources.fmInput2()) ||
                             (!(mask & M::Osc3) && cell == sources.fmInput3());
        plan.written[c] = written(cell, mask);
        plan.filled[c] = (!plan.written[c] && read[c]) || fmInput;
    }
}

namespace {

// The output cell of each module position.
constexpr std::array<SourceSlot, VoiceProcessor::kModulePositions> kOutput = {
    SourceSlot::Osc1,
    SourceSlot::Osc2,
    SourceSlot::Osc3,
    SourceSlot::SubOscillator,
    SourceSlot::SpectrumOscillator,
    SourceSlot::WhiteNoise,
    SourceSlot::PinkNoise,
    SourceSlot::RingModulator,
    SourceSlot::Mixer,
    SourceSlot::WaveDelay,
    SourceSlot::Shaper,
    SourceSlot::Filter1,
    SourceSlot::Filter2,
    SourceSlot::FormantFilter};

// Where the modules that may run ahead (mayRunEarly) keep their outputs.
constexpr int kAheadSlots = 5;
constexpr std::array<std::int8_t, VoiceProcessor::kModulePositions> kAheadSlot = {
    -1, -1, -1, -1, -1, -1, -1, 0, -1, -1, 1, 2, 3, 4};

}  // namespace

void VoiceProcessor::renderInTurn(Voice* const* voices, int count, Part& part, ModuleMask mask,
                                  const AmplifierSetup& amp, const TurnPlan& plan) {
    using M = VoiceModule;
    if (count == 0) return;
    const int step = part.divisionFactor();
    const int frames = Part::kFrames / step;
    // Voices 4g..4g + 3 fill the lanes of group g.
    constexpr int kGroups = VoiceLanes::kMaxGroups;
    const int groups = (count + kLaneCount - 1) / kLaneCount;
    const auto group = [&](int g) {
        if (g >= groups) return VoiceLanes(voices, 1, frames);  // not used
        return VoiceLanes(voices + g * kLaneCount, std::min(count - g * kLaneCount, kLaneCount),
                          frames);
    };
    static_assert(kGroups == 4);
    std::array<VoiceLanes, kGroups> lanes = {group(0), group(1), group(2), group(3)};
    const std::span<VoiceLanes> used(lanes.data(), static_cast<std::size_t>(groups));
    ++turnCounts_.turnsOfGroups[groups];
    turnCounts_.voices += static_cast<std::uint64_t>(count);
    turnCounts_.wideTurns += VoiceLanes::wideLanes();
    for (int c = 0; c < kSourceCount; ++c) {
        if (!plan.filled[c]) continue;
        for (VoiceLanes& l : used) l.fill(static_cast<SourceSlot>(c));
    }
    const auto run = [&](int position) {
        switch (position) {
            case 0:
                VoiceLanes::runOscillator1(used);
                break;
            case 1:
                VoiceLanes::runOscillator2(used);
                break;
            case 2:
                VoiceLanes::runOscillator3(used);
                break;
            case 3:
                VoiceLanes::runSubOscillator(used);
                break;
            case 4:
                VoiceLanes::runSpectrumOscillator(used);
                break;
            case 5:
                VoiceLanes::runNoise(used, !(mask & M::PinkNoise));
                break;
            case 7:
                VoiceLanes::runRingModulator(used);
                break;
            case 8:
                VoiceLanes::runMixer(used, !(mask & M::Submix45));
                break;
            case 9:
                VoiceLanes::runWaveDelay(used, waveDelayLimiter_);
                break;
            case 10:
                VoiceLanes::runShaper(used, shaperTables_, amp.dcA, amp.dcB);
                break;
            case 11:
                VoiceLanes::runFilter(0, used, filterClip_);
                break;
            case 12:
                VoiceLanes::runFilter(1, used, filterClip_);
                break;
            case 13:
                VoiceLanes::runFormantFilter(used);
                break;
            default:
                break;
        }
    };
    const EarlySteps& early = plan.early;
    // Outputs of modules that ran ahead, per group.
    std::array<std::array<VoiceLanes::Block, kAheadSlots>, kGroups> ahead;
    for (int position = 0; position < kModulePositions; ++position) {
        // Pink noise runs with white noise (position 5).
        if (position == 6 || !moduleOn(position, mask)) continue;
        if (early[position] >= 0) {
            // Ran ahead: from here on its cell holds the frame's own output.
            for (int g = 0; g < groups; ++g) {
                VoiceLanes::Block& out = lanes[g].cell(kOutput[position]);
                std::copy_n(ahead[g][kAheadSlot[position]].begin(), frames, out.begin());
            }
            continue;
        }
        for (int q = position + 1; q < kModulePositions; ++q) {
            if (early[q] != position) continue;
            run(q);
            // Until its place, its cell holds the previous frame's output.
            for (int g = 0; g < groups; ++g) {
                VoiceLanes::Block& out = lanes[g].cell(kOutput[q]);
                VoiceLanes::Block& kept = ahead[g][kAheadSlot[q]];
                std::copy_n(out.begin(), frames, kept.begin());
                out[0] = lanes[g].busValues(kOutput[q]);
                std::copy_n(kept.begin(), frames - 1, out.begin() + 1);
            }
        }
        run(position);
    }
    // Each frame receives the voices group after group: slot order.
    std::array<float, kLanes> meterPeak{};
    VoiceLanes::runAmplifier(used, amp, overdriveClip_, part.buffer, step, meterPeak);
    for (VoiceLanes& l : used) l.storeBus(plan.written);
    for (int k = 0; k < count; ++k) finishVoice(*voices[k], part, meterPeak[k]);
}

void VoiceProcessor::renderSample(Voice& v, ModuleMask mask, const AmplifierSetup& amp,
                                  AmplifierState& amplifier, StereoFrame& frame, float& meterPeak) {
    using M = VoiceModule;
    if (!(mask & M::Osc1)) renderOsc1(v);
    if (!(mask & M::Osc2)) renderOsc2(v);
    if (!(mask & M::Osc3)) renderOsc3(v);
    if (!(mask & M::SubOscillator)) renderSubOscillator(v);
    if (!(mask & M::SpectrumOscillator)) renderSpectrumOscillator(v);
    renderWhiteNoise(v);
    if (!(mask & M::PinkNoise)) renderPinkNoise(v);
    if (!(mask & M::RingModulator)) renderRingModulator(v);
    if (!(mask & M::Mixer)) renderMixer(v, !(mask & M::Submix45));
    if (!(mask & M::WaveDelay)) renderWaveDelay(v);
    if (!(mask & M::Shaper)) renderShaper(v, {amp.dcA, amp.dcB});
    if (!(mask & M::Filter1)) renderFilter1(v);
    if (!(mask & M::Filter2)) renderFilter2(v);
    if (!(mask & M::FormantFilter)) renderFormantFilter(v);
    renderAmplifier(v.state.bus, amp, amplifier, frame, meterPeak);
}

void VoiceProcessor::renderAmplifier(VoiceBus& bus, const AmplifierSetup& amp, AmplifierState& a,
                                     StereoFrame& frame, float& meterPeak) {
    // Input A loses its DC; the blocked value also replaces the source's cell.
    const float x = bus[amp.inputA];
    const DcBlocker dc = {amp.dcA, amp.dcB};
    a.dcMemory = dc.a * a.dcMemory + dc.b * x;
    const float blocked = x - a.dcMemory;
    bus[amp.inputA] = blocked;

    float y = blocked + (bus[amp.inputB] - blocked) * a.crossfade.Next();
    const float drive = a.overdrive.Next();
    if (amp.overdrive) y = overdriveClip_(y * drive);
    if (amp.reduceBits > 0) y = reduceBits(y, amp.reduceBits);
    y *= a.volume.Next();
    const float pan = a.pan.Next();
    meterPeak = std::max(meterPeak, y * y);
    frame.left += y * pan;
    frame.right += y * (1.0f - pan);
}

// Keeps 16 - bits bits of a 16-bit sample scale: the sample is rounded to a
// multiple of 2^bits / 65536.
float VoiceProcessor::reduceBits(float y, int bits) {
    constexpr float kScale = 65536.0f;
    constexpr float kLimit = 1073741824.0f;  // 2^30: keeps the rounding inside 32 bits
    const float scaled = std::clamp(y * kScale + 1.0f, -kLimit, kLimit);
    const std::int32_t mask = static_cast<std::int32_t>(~0u << bits);
    const std::int32_t kept = mask & static_cast<std::int32_t>(std::lrint(scaled));
    return (static_cast<float>(kept) + 1e-13f) / kScale;
}

}  // namespace orlo
