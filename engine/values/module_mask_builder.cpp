/*
 * Computes a part's ModuleMask by starting with every bit set (every module skipped) and clearing
 * the bits of each module the program uses. Each source selection clears the bits modulesOf gives
 * for its slot. An LFO set to kRandomWave clears pink noise, an overdrive target above the
 * threshold clears the overdrive, and each set effect switch clears its effect. affects lists
 * exactly the ids build reads, so a change of any other id leaves the result of build unchanged.
 */
#include "engine/values/module_mask_builder.h"

#include <algorithm>
#include <array>

#include "engine/dsp/voice_bus.h"
#include "engine/values/voice_module.h"

namespace orlo {
namespace {

// Every audio source selection of a program. 249 is a selection cell with no
// control of its own; a program may still name a source in it.
constexpr std::array<ParamId, 19> kSourceSelections = {
    ParamId::Osc2FmSource,    ParamId::Osc3FmSource, ParamId::RingInputA,
    ParamId::RingInputB,      ParamId::Filter1Input, ParamId::AmpInputA,
    ParamId::ShaperInput,     paramIdFromIndex(249), ParamId::WaveDelayInput1,
    ParamId::WaveDelayInput2, ParamId::MixerSource1, ParamId::MixerSource2,
    ParamId::MixerSource3,    ParamId::MixerSource4, ParamId::MixerSource5,
    ParamId::MixerSource6,    ParamId::Filter2Input, ParamId::FormantInput,
    ParamId::AmpInputB,
};

// Any of these LFO wave choices equal to kRandomWave keeps the pink-noise bit cleared in build.
constexpr std::array<ParamId, 4> kLfoWaves = {ParamId::Lfo1Wave, ParamId::Lfo2Wave,
                                              ParamId::Lfo3Wave, ParamId::Lfo4Wave};
constexpr int kRandomWave = 6;

// Reads a selection cell back as its slot, which build compares with SourceSlot::Open.
SourceSlot source(const PartParams& p, ParamId id) {
    return sourceSlotFromValue(p.value(id));
}

// The modules a source selection switches on.
ModuleMask modulesOf(SourceSlot slot, bool mixerInputs45Used) {
    using S = SourceSlot;
    using M = VoiceModule;
    // White and pink noise share the PinkNoise bit. The Submix45 output always needs Mixer and
    // Submix45, while the full Mixer output needs Submix45 only when mixer source 4 or 5 is in
    // use. Open gives 0, so it clears nothing.
    switch (slot) {
        case S::Osc1:
            return M::Osc1;
        case S::Osc2:
            return M::Osc2;
        case S::Osc3:
            return M::Osc3;
        case S::WhiteNoise:
        case S::PinkNoise:
            return M::PinkNoise;
        case S::RingModulator:
            return M::RingModulator;
        case S::Mixer:
            return mixerInputs45Used ? M::Mixer | M::Submix45 : M::Mixer;
        case S::Submix13:
            return M::Mixer;
        case S::Submix45:
            return M::Mixer | M::Submix45;
        case S::Shaper:
            return M::Shaper;
        case S::Filter1:
            return M::Filter1;
        case S::Filter2:
            return M::Filter2;
        case S::FormantFilter:
            return M::FormantFilter;
        case S::WaveDelay:
            return M::WaveDelay;
        case S::SubOscillator:
            return M::SubOscillator;
        case S::SpectrumOscillator:
            return M::SpectrumOscillator;
        case S::Open:
            return 0;
    }
    // Reached only for a slot value outside the listed cases, which clears nothing.
    return 0;
}

}  // namespace

ModuleMask ModuleMaskBuilder::build(const PartParams& p) {
    // Computed once before the loop, because it decides whether a selection of the Mixer output
    // also clears Submix45.
    const bool inputs45 = source(p, ParamId::MixerSource4) != SourceSlot::Open ||
                          source(p, ParamId::MixerSource5) != SourceSlot::Open;
    ModuleMask mask = VoiceModule::AllOff;
    // Clearing a bit twice is the same as once, so a module named by several selections ends up on
    // just as if named once; e.g. Filter1Input = Osc1 and MixerSource1 = Osc1 both clear 0x1.
    for (ParamId id : kSourceSelections) mask &= ~modulesOf(source(p, id), inputs45);
    for (ParamId id : kLfoWaves) {
        if (p.choice(id) == kRandomWave) mask &= ~VoiceModule::PinkNoise;
    }
    // Compares the target cell, not the current one; a target exactly equal to kOverdriveThreshold
    // leaves the overdrive bit set.
    if (p.target[toIndex(ParamId::Overdrive)] > kOverdriveThreshold)
        mask &= ~VoiceModule::Overdrive;
    if (p.on(ParamId::DistortionOn)) mask &= ~VoiceModule::Distortion;
    if (p.on(ParamId::ChorusOn)) mask &= ~VoiceModule::ChorusEffect;
    if (p.on(ParamId::DelayOn)) mask &= ~VoiceModule::DelayEffect;
    return mask;
}

// A linear search of both tables plus the four single ids; it must list every id build reads, or a
// change of an omitted id would leave the mask stale.
bool ModuleMaskBuilder::affects(ParamId id) {
    return std::find(kSourceSelections.begin(), kSourceSelections.end(), id) !=
               kSourceSelections.end() ||
           std::find(kLfoWaves.begin(), kLfoWaves.end(), id) != kLfoWaves.end() ||
           id == ParamId::Overdrive || id == ParamId::DistortionOn || id == ParamId::ChorusOn ||
           id == ParamId::DelayOn;
}

}  // namespace orlo
