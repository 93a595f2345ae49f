// Control-rate side of a voice's sound sources.
#include "engine/voice/voice_sources.h"

#include "engine/dsp/pitch_sums.h"
#include "engine/values/oscillator_params.h"

namespace orlo {
namespace {

// The cells an oscillator reads. ParamId::Unused0 stands for a control the
// oscillator does not have: no program writes cell 0, so it reads 0 (off).
struct OscillatorCells {
    PartCell pitchSum;
    ParamId track;
    ParamId wave;
    ParamId wmOn;
    ParamId wmAmount;  // modulatable: read from the voice's working copy
    ParamId fmIndex;   // modulatable: read from the voice's working copy
};

constexpr std::array<OscillatorCells, VoiceSources::kOscillators> kCells = {{
    {PartCell::Osc1Pitch, ParamId::Osc1Track, ParamId::Osc1Wave, ParamId::Osc1WaveModOn,
     ParamId::Osc1WaveMod, ParamId::Unused0},
    {PartCell::Osc2Pitch, ParamId::Osc2Track, ParamId::Osc2Wave, ParamId::Osc2WaveModOn,
     ParamId::Osc2WaveMod, ParamId::Osc2FmIndex},
    {PartCell::Osc3Pitch, ParamId::Osc3Track, ParamId::Osc3Wave, ParamId::Unused0, ParamId::Unused0,
     ParamId::Osc3FmIndex},
}};

// Samples per sub-block as a shift: 32 at the full rate, 16 or 8 when the part
// renders at 1/2 or 1/4 of it.
int rampShift(const Part& part) {
    return 5 - part.divisionShift;
}

float cell(const VoiceControl& voice, ParamId id) {
    return voice.params[toIndex(id)];
}

}  // namespace

void VoiceSources::Init(const Wavetables& tables, int voiceIndex) {
    tables_ = &tables;
    for (WavetableOscillator& osc : osc_) osc.Init(tables);
    sub_.Init();
    spectrum_.Init(tables);
    noise_.Init(voiceIndex);
    spectrumControlled_ = false;
    sync2_ = false;
    sync3_ = false;
    fm2_ = SourceSlot::Open;
    fm3_ = SourceSlot::Open;
}

void VoiceSources::Reset() {
    for (WavetableOscillator& osc : osc_) osc.Reset();
    sub_.Reset();
    spectrum_.Reset();
}

void VoiceSources::Restart() {
    Reset();
    noise_.Restart();
}

// A switched-off spectrum oscillator keeps its last control (its first one
// is always made, so that it holds valid tables should it be switched on).
void VoiceSources::ControlSpectrum(const VoiceControl& voice, const Part& part) {
    if (!ready(part)) return;
    if (spectrumControlled_ && (part.mask() & VoiceModule::SpectrumOscillator)) return;
    const PartParams& p = part.params;
    const PitchModulation& mod = voice.pitchModulation;
    SpectrumControl c;
    c.pitch =
        PitchSums::VoicePitch(p.value(PartCell::SpectrumPitch), p.value(ParamId::SpectrumTrack),
                              voice.playedPitch, mod.global + mod.spectrum);
    c.detune = cell(voice, ParamId::SpectrumDetune);
    c.spectrum = cell(voice, ParamId::SpectrumAmount);
    c.morph = cell(voice, ParamId::SpectrumMorph);
    c.mode = p.choice(ParamId::SpectrumMode);
    spectrum_.Control(c, *part.spectrumSets[0], *part.spectrumSets[1], rampShift(part));
    spectrumControlled_ = true;
}

void VoiceSources::ControlOscillators(const VoiceControl& voice, const Part& part) {
    if (!ready(part)) return;
    const PartParams& p = part.params;
    const PitchModulation& mod = voice.pitchModulation;
    const int shift = rampShift(part);
    for (int k = 0; k < kOscillators; ++k) {
        const OscillatorCells& cells = kCells[k];
        OscillatorControl c;
        c.wave = waveformFor(p.value(cells.wave), *tables_);
        c.pitch = PitchSums::VoicePitch(p.value(cells.pitchSum), p.value(cells.track),
                                        voice.playedPitch, mod.global + mod.oscillator[k]);
        c.wmOn = p.on(cells.wmOn);
        c.wmAmount = cell(voice, cells.wmAmount);
        c.fmIndex = cell(voice, cells.fmIndex);
        osc_[k].Control(c, shift);
    }
    sub_.Control(osc_[0].target_increment(), cell(voice, ParamId::Osc1WaveMod));
    sync2_ = p.on(ParamId::Osc2Sync);
    sync3_ = p.on(ParamId::Osc3Sync);
    fm2_ = sourceSlotFromValue(p.value(ParamId::Osc2FmSource));
    fm3_ = sourceSlotFromValue(p.value(ParamId::Osc3FmSource));
}

// With "Sync" on, oscillator 1 steps sample by sample and restarts the
// synced oscillators at its wraps: those then step on only from the last
// wrap (a per-sample loop keeps the order of the render steps).
void VoiceSources::Skip(VoiceBus& bus, ModuleMask mask, int n) {
    using M = VoiceModule;
    const bool osc1 = !(mask & M::Osc1);
    const bool osc2 = !(mask & M::Osc2);
    const bool osc3 = !(mask & M::Osc3);
    if (osc1 && (sync2_ || sync3_)) {
        std::uint32_t* cell2 = sync2_ ? osc_[1].sync_cell() : nullptr;
        std::uint32_t* cell3 = sync3_ ? osc_[2].sync_cell() : nullptr;
        for (int i = 0; i < n; ++i) {
            osc_[0].AdvanceSyncSource(cell2, cell3);
            if (osc2) osc_[1].Skip(1);
            if (osc3) osc_[2].Skip(1);
        }
    } else {
        if (osc1) osc_[0].Skip(n);
        if (osc2) osc_[1].Skip(n);
        if (osc3) osc_[2].Skip(n);
    }
    if (!(mask & M::SubOscillator)) {
        for (int i = 0; i < n; ++i) sub_.Next();
    }
    if (!(mask & M::SpectrumOscillator)) spectrum_.Skip(n);
    if (mask & M::PinkNoise) {
        noise_.Skip(n);
        return;
    }
    for (int i = 0; i < n; ++i) {
        noise_.Next();
        bus[SourceSlot::PinkNoise] = noise_.NextPink();
    }
}

}  // namespace orlo
