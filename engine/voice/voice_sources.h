// VoiceSources: the sound sources of one voice: three wavetable oscillators,
// the sub-oscillator below oscillator 1, the spectrum oscillator and the noise
// generator. The control step sets their increments, levels and ramps once per
// sub-block from the part's values and the voice's pitch; the per-sample steps
// each write one source's voice-bus cell, in the voice's module order.
#pragma once

#include <array>

#include "engine/dsp/voice_bus.h"
#include "engine/sources/noise_source.h"
#include "engine/sources/spectrum_oscillator.h"
#include "engine/sources/sub_oscillator.h"
#include "engine/sources/wavetable_oscillator.h"
#include "engine/tables/wavetables.h"
#include "engine/values/voice_module.h"
#include "engine/voice/part.h"
#include "engine/voice/voice_control.h"

namespace orlo {

class VoiceSources {
  public:
    static constexpr int kOscillators = 3;

    // Sets every member: wave 0 on every oscillator, phases at 0, the noise at
    // the voice's own seed. voiceIndex is the slot 0..63.
    void Init(const Wavetables& tables, int voiceIndex);
    // Zeroes every phase and ramp (the voice's audio state is being cleared);
    // keeps the waves and the noise.
    void Reset();
    // A voice start with "Phase" on: Reset, and the noise back to its fixed seed.
    void Restart();

    // [audio thread] Once per sub-block, before Next of any source. A part
    // rendered at 1/2^d of the rate ramps over 2^(5 - d) samples.
    // The spectrum oscillator: pitch, detune, "Spectrum", "Morph", "Mode".
    void ControlSpectrum(const VoiceControl& voice, const Part& part);
    // Oscillators 1..3 (pitch, wave, WM, FM depth, sync and FM routing) and
    // the sub-oscillator from oscillator 1's new increment.
    void ControlOscillators(const VoiceControl& voice, const Part& part);
    // Both controls above with the inputs of the previous sub-block, on
    // sources whose control state they left as it was (but for the spectrum
    // oscillator's alternating look at its levels, which this takes on).
    // Twice in a row it changes nothing.
    void RepeatControl(const Part& part) {
        if (!ready(part)) return;
        if (spectrumControlled_ && (part.mask() & VoiceModule::SpectrumOscillator)) return;
        spectrum_.RepeatControl();
    }

    // ---- Per-sample steps [audio thread], each writing its bus cell ----
    // Oscillator 1; on its phase wrap it restarts the oscillators whose
    // "Sync" is on from the wrap phase.
    void RenderOsc1(VoiceBus& bus) {
        bus[SourceSlot::Osc1] = osc_[0].NextSyncSource(sync2_ ? osc_[1].sync_cell() : nullptr,
                                                       sync3_ ? osc_[2].sync_cell() : nullptr);
    }
    // Oscillators 2 and 3, frequency-modulated by their "FM in" cell.
    void RenderOsc2(VoiceBus& bus) { bus[SourceSlot::Osc2] = osc_[1].NextFm(bus[fm2_]); }
    void RenderOsc3(VoiceBus& bus) { bus[SourceSlot::Osc3] = osc_[2].NextFm(bus[fm3_]); }
    void RenderSubOscillator(VoiceBus& bus) { bus[SourceSlot::SubOscillator] = sub_.Next(); }
    void RenderSpectrumOscillator(VoiceBus& bus) {
        bus[SourceSlot::SpectrumOscillator] = spectrum_.Next();
    }
    // White noise and the "(open)" cell that unconnected inputs read.
    void RenderWhiteNoise(VoiceBus& bus) {
        noise_.Next();
        bus[SourceSlot::WhiteNoise] = noise_.white();
        bus[SourceSlot::Open] = noise_.open();
    }
    void RenderPinkNoise(VoiceBus& bus) { bus[SourceSlot::PinkNoise] = noise_.NextPink(); }

    // [audio thread] n samples of a voice that does not sound: the sources
    // that mask leaves on end in the state the render steps above would leave
    // them in (phases, syncs, counters, noise), without computing their
    // outputs. The pink noise cell is still written: "Random" LFOs read it.
    void Skip(VoiceBus& bus, ModuleMask mask, int n);

    // Whether Skip under mask only advances phases and the noise in a way
    // that adds up, so that Skip(n) and then Skip(m) leave the sources as
    // Skip(n + m) does: no sync from oscillator 1, the sub-oscillator,
    // spectrum oscillator and pink noise off, and every oscillator's ramps
    // standing still. A parked voice may then gather its sub-blocks' skips.
    bool skipsAdd(ModuleMask mask) const {
        using M = VoiceModule;
        constexpr ModuleMask kOff = M::SubOscillator | M::SpectrumOscillator | M::PinkNoise;
        if ((mask & kOff) != kOff || (!(mask & M::Osc1) && (sync2_ || sync3_))) return false;
        return osc_[0].rampsFlat() && osc_[1].rampsFlat() && osc_[2].rampsFlat();
    }

    // Routing of the current sub-block: whether oscillator 1 restarts
    // oscillator 2 or 3 at its wraps, and the cell each of them reads as "FM in".
    bool syncsOthers() const { return sync2_ || sync3_; }
    SourceSlot fmInput2() const { return fm2_; }
    SourceSlot fmInput3() const { return fm3_; }

    const WavetableOscillator& oscillator(int k) const { return osc_[k]; }
    const SubOscillator& sub() const { return sub_; }
    const SpectrumOscillator& spectrum() const { return spectrum_; }
    const NoiseSource& noise() const { return noise_; }

    // The lane kernels load this state for several voices and store it back.
    friend class VoiceLanes;

  private:
    // The control steps leave alone a voice the engine has not set up and a
    // part without its spectrum sets (both only outside an engine).
    bool ready(const Part& part) const {
        return tables_ != nullptr && part.spectrumSets[0] != nullptr &&
               part.spectrumSets[1] != nullptr;
    }

    const Wavetables* tables_ = nullptr;
    std::array<WavetableOscillator, kOscillators> osc_;
    SubOscillator sub_;
    SpectrumOscillator spectrum_;
    NoiseSource noise_;
    // Routing of the current sub-block.
    bool sync2_ = false;
    bool sync3_ = false;
    SourceSlot fm2_ = SourceSlot::Open;
    SourceSlot fm3_ = SourceSlot::Open;
    bool spectrumControlled_ = false;  // the spectrum oscillator holds its part's tables
};

}  // namespace orlo
