#include "engine/voice_processor.h"

#include <algorithm>
#include <cmath>

namespace orlo {

VoiceProcessor::VoiceProcessor() : overdriveClip_(SoftClipTables::instance()[SoftClip::B]) {}

// ---- Control -------------------------------------------------------------------

void VoiceProcessor::controlBlock(Voice& voice, const Part& part) {
    copyPartValues(voice, part);
    modulate(voice, part);
    runLfosAndEnvelopes(voice, part);
    updateFilterCoefficients(voice, part);
    updateSpectrumAndWaveDelay(voice, part);
    updateOscillators(voice, part);
    updateAmplifier(voice, part);
}

void VoiceProcessor::copyPartValues(Voice& voice, const Part& part) {
    const auto& current = part.params.current;
    std::copy_n(current.begin(), VoiceControl::kModulatedCells, voice.control.params.begin());
}

void VoiceProcessor::modulate(Voice&, const Part&) {}
void VoiceProcessor::runLfosAndEnvelopes(Voice&, const Part&) {}
void VoiceProcessor::updateFilterCoefficients(Voice&, const Part&) {}
void VoiceProcessor::updateSpectrumAndWaveDelay(Voice&, const Part&) {}
void VoiceProcessor::updateOscillators(Voice&, const Part&) {}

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
    const int shift = 5 - part.divisionShift;  // 32 / f samples per sub-block
    AmplifierState& a = voice.state.amplifier;
    a.volume.Start(volume, shift);
    a.pan.Start(c.params[toIndex(ParamId::Pan)], shift);
    a.crossfade.Start(c.params[toIndex(ParamId::Crossfade)], shift);
    a.overdrive.Start(c.params[toIndex(ParamId::Overdrive)], shift);
}

// ---- Audio -----------------------------------------------------------------------

void VoiceProcessor::render(Voice& voice, Part& part) {
    const PartParams& p = part.params;
    const ModuleMask mask = part.mask();
    const AmplifierSetup amp = {sourceSlotFromValue(p.value(ParamId::AmpInputA)),
                                sourceSlotFromValue(p.value(ParamId::AmpInputB)),
                                std::clamp(p.choice(ParamId::BitReduce), 0, 15),
                                (mask & VoiceModule::Overdrive) == 0};
    const int step = part.divisionFactor();
    float meterPeak = 0.0f;
    // A divided part renders every f-th sample into the last frame of each group.
    for (int n = step - 1; n < Part::kFrames; n += step) {
        renderSample(voice, mask, amp, part.buffer[n], meterPeak);
    }
    part.meter(PartMeter::VoiceOutput).feed(meterPeak);
}

void VoiceProcessor::renderSample(Voice& v, ModuleMask mask, const AmplifierSetup& amp,
                                  StereoFrame& frame, float& meterPeak) {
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
    if (!(mask & M::Shaper)) renderShaper(v);
    if (!(mask & M::Filter1)) renderFilter1(v);
    if (!(mask & M::Filter2)) renderFilter2(v);
    if (!(mask & M::FormantFilter)) renderFormantFilter(v);
    renderAmplifier(v, amp, frame, meterPeak);
}

void VoiceProcessor::renderAmplifier(Voice& v, const AmplifierSetup& amp, StereoFrame& frame,
                                     float& meterPeak) {
    AmplifierState& a = v.state.amplifier;
    VoiceBus& bus = v.state.bus;
    // Input A loses its DC; the blocked value also replaces the source's cell.
    const float x = bus[amp.inputA];
    a.dcMemory = dc_.a * a.dcMemory + dc_.b * x;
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
