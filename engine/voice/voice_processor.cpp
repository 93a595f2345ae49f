#include "engine/voice/voice_processor.h"

#include <algorithm>
#include <cmath>

#include "engine/tables/envelope_tables.h"
#include "engine/tables/level_curve.h"
#include "engine/tables/lfo_waves.h"
#include "engine/values/modulation_params.h"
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
    if (voice.control.silent && !volumeAtRest(voice.control, part)) wake(voice, part);
    copyPartValues(voice, part);
    modulate(voice, part);
    runLfosAndEnvelopes(voice, part);
    if (voice.control.silent && sleep_) {
        voice.sources.ControlSpectrum(voice.control, part);
        voice.sources.ControlOscillators(voice.control, part);
        voice.control.processorsBehind = true;
        return;
    }
    updateFilterCoefficients(voice, part);
    updateMixerAndShaper(voice, part);
    updateSpectrumAndWaveDelay(voice, part);
    updateOscillators(voice, part);
    updateAmplifier(voice, part);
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
    const ModMatrix& matrix = part.modulation.matrix;
    for (int k = 0; k < ModMatrix::kSlots; ++k) {
        const ModSlot& slot = matrix.slot(k);
        const ModRoute& r = slot.route;
        const int e = r.source - ModCell::kEgLevel;
        if (!r.active || r.multiply != ModCell::param(ParamId::Volume) || r.bias != 0.0f || e < 0 ||
            e >= VoiceControl::kEnvelopes || slot.amount >= VoiceControl::kModulatedCells) {
            continue;
        }
        const EnvelopeState& env = c.envelopes[e];
        const auto trigger = static_cast<EnvelopeTrigger>(
            part.params.choice(ModulationParams::envelopeParam(ParamId::Eg1Trigger, e)));
        if ((env.stage != EnvelopeStage::Release && env.stage != EnvelopeStage::Off) ||
            !followsKeys(trigger)) {
            continue;
        }
        if (std::fabs(env.level * c.params[slot.amount]) <= kRestFactor) return true;
    }
    return false;
}

bool VoiceProcessor::render(Voice& voice, Part& part) {
    const PartParams& p = part.params;
    const ModuleMask mask = part.mask();
    const int step = part.divisionFactor();
    if (voice.control.silent && sleep_) {
        voice.sources.Skip(voice.state.bus, mask, Part::kFrames / step);
        return false;
    }
    const AmplifierSetup amp = {sourceSlotFromValue(p.value(ParamId::AmpInputA)),
                                sourceSlotFromValue(p.value(ParamId::AmpInputB)),
                                std::clamp(p.choice(ParamId::BitReduce), 0, 15),
                                (mask & VoiceModule::Overdrive) == 0, dcBlocker()};
    float meterPeak = 0.0f;
    AmplifierState amplifier = voice.state.amplifier;  // held in registers for the loop
    // A divided part renders every f-th sample into the last frame of each group.
    for (int n = step - 1; n < Part::kFrames; n += step) {
        renderSample(voice, mask, amp, amplifier, part.buffer[n], meterPeak);
    }
    voice.state.amplifier = amplifier;
    part.meter(PartMeter::VoiceOutput).feed(meterPeak);
    part.meter(PartMeter::Filter1).feed(voice.state.filter1.TakeMeterPeak());
    part.meter(PartMeter::Filter2).feed(voice.state.filter2.TakeMeterPeak());
    if (!voice.control.silent && meterPeak < kSilentPeak * kSilentPeak &&
        volumeAtRest(voice.control, part)) {
        voice.control.silent = true;
    }
    return true;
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
    if (!(mask & M::Shaper)) renderShaper(v, amp.dc);
    if (!(mask & M::Filter1)) renderFilter1(v);
    if (!(mask & M::Filter2)) renderFilter2(v);
    if (!(mask & M::FormantFilter)) renderFormantFilter(v);
    renderAmplifier(v.state.bus, amp, amplifier, frame, meterPeak);
}

void VoiceProcessor::renderAmplifier(VoiceBus& bus, const AmplifierSetup& amp, AmplifierState& a,
                                     StereoFrame& frame, float& meterPeak) {
    // Input A loses its DC; the blocked value also replaces the source's cell.
    const float x = bus[amp.inputA];
    const DcBlocker dc = amp.dc;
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
