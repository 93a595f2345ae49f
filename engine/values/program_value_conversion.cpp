/*
 * Converts one stored program value into its engine value by trying the handlers in a fixed order.
 * Source selections become slot numbers first, then voiceProcessorParamValue may supply a value,
 * then the oscillator and spectrum values are converted, then EffectParams. The amplifier levels
 * and performance controllers come last. The first handler that claims an id wins, and an id none
 * claims keeps its stored value. Every function is static and keeps no state.
 */
#include "engine/values/program_value_conversion.h"

#include <algorithm>
#include <cmath>

#include "engine/dsp/voice_bus.h"
#include "engine/values/effect_params.h"
#include "engine/values/filter_params.h"
#include "engine/values/oscillator_params.h"

namespace orlo {
namespace {

// Decibels to linear amplitude: 0 dB gives 1, -40 gives 0.01 and +40 gives 100.
float decibels(float db) {
    return std::pow(10.0f, db / 20.0f);
}

// Depends on the selections from Osc1FmSource to Filter2Input having adjacent ids; AmpInputB lies
// outside that run.
bool isSourceSelection(ParamId id) {
    const int i = toIndex(id);
    return (i >= toIndex(ParamId::Osc1FmSource) && i <= toIndex(ParamId::Filter2Input)) ||
           id == ParamId::AmpInputB;
}

}  // namespace

float ProgramValueConversion::volume(float b) {
    // Below 0.5 counts as byte 0, since an offset fraction may land there. Byte 64 gives about
    // +0.3 dB and byte 127 gives +40 dB. No kBias is added.
    return b < 0.5f ? kOffGain : decibels(-40.0f + 80.0f * b / 127.0f);
}

float ProgramValueConversion::overdrive(float b) {
    // Byte 1 gives about +0.5 dB, byte 127 gives +64 dB, a gain of about 1585.
    return b < 0.5f ? kOffGain : decibels(64.0f * b / 127.0f);
}

float ProgramValueConversion::leftWeight(float b) {
    // Byte 0 gives 1 (all left), 64 about 0.496, 127 gives 0.
    return 1.0f - b / 127.0f + kBias;
}

float ProgramValueConversion::pitchWheel(float b) {
    // Byte 64 gives 0, byte 0 gives -1 and byte 128 gives +1.
    return (b - 64.0f) / 128.0f * 2.0f + kBias;
}

bool ProgramValueConversion::isSoundSource(ParamId id) {
    switch (id) {
        case ParamId::BaseSemitone:
        case ParamId::BaseFine:
        case ParamId::Osc1Track:
        case ParamId::Osc2Track:
        case ParamId::Osc3Track:
        case ParamId::SpectrumTrack:
        case ParamId::Osc1WaveMod:
        case ParamId::Osc2WaveMod:
        case ParamId::Osc2FmIndex:
        case ParamId::Osc3FmIndex:
        case ParamId::Osc1Wave:
        case ParamId::Osc2Wave:
        case ParamId::Osc3Wave:
        case ParamId::Osc1WaveModOn:
        case ParamId::Osc2WaveModOn:
        case ParamId::Osc2Sync:
        case ParamId::Osc3Sync:
        case ParamId::Osc1PhaseReset:
        case ParamId::SpectrumSemitone:
        case ParamId::SpectrumMorph:
        case ParamId::SpectrumAmount:
        case ParamId::SpectrumDetune:
        case ParamId::SpectrumMode:
        case ParamId::SpectrumFix:
        case ParamId::SpectrumPhase:
            return true;
        default:
            return false;
    }
}

// Waves stay numbers: each voice's oscillator takes the wave of the number
// at its next sub-block and keeps its wave for a number with no wave.
// "Partial", "Raster" and "Decay" stay numbers for the spectrum build.
float ProgramValueConversion::soundSource(ParamId id, float b) {
    // Reached only through isSoundSource, so the default branch sees just the four "Track" ids
    // left in that list.
    switch (id) {
        case ParamId::BaseSemitone:
            return basePitch(b);
        case ParamId::BaseFine:
            return fineTunePitch(b);
        case ParamId::Osc1WaveMod:
        case ParamId::Osc2WaveMod:
            return wmAmount(b);
        case ParamId::Osc2FmIndex:
        case ParamId::Osc3FmIndex:
            return fmIndex(b);
        case ParamId::Osc1Wave:
        case ParamId::Osc2Wave:
        case ParamId::Osc3Wave:
            return b;
        case ParamId::SpectrumSemitone:
            return spectrumSemitonePitch(b);
        case ParamId::SpectrumMorph:
        case ParamId::SpectrumAmount:
            return unitAmount(b);
        case ParamId::SpectrumDetune:
            return spectrumDetune(b);
        case ParamId::SpectrumMode:
            return static_cast<float>(spectrumMode(b));
        case ParamId::Osc1WaveModOn:
        case ParamId::Osc2WaveModOn:
        case ParamId::Osc2Sync:
        case ParamId::Osc3Sync:
        case ParamId::Osc1PhaseReset:
        case ParamId::SpectrumFix:
        case ParamId::SpectrumPhase:
            return switchOn(b) ? 1.0f : 0.0f;
        default:  // the four "Track" switches
            return trackAmount(b);
    }
}

float ProgramValueConversion::convert(ParamId id, float b) {
    // Tested first, so no later handler can claim a source selection id.
    if (isSourceSelection(id)) return static_cast<float>(sourceSlotFromValue(b));
    if (const auto v = voiceProcessorParamValue(id, b)) return *v;
    if (isSoundSource(id)) return soundSource(id, b);
    if (EffectParams::converts(id)) return EffectParams::convert(id, b);
    switch (id) {
        case ParamId::Volume:
            return volume(b);
        case ParamId::Pan:
            return leftWeight(b);
        case ParamId::Overdrive:
            return overdrive(b);
        case ParamId::Crossfade:
        case ParamId::ModWheel:
        case ParamId::AssignableController1:
        case ParamId::AssignableController2:
            // Scales bytes 0..127 to 0..1.
            return b / 127.0f + kBias;
        case ParamId::PitchWheel:
            return pitchWheel(b);
        case ParamId::SampleDivide:
            // Rounded, then limited: 2.6 becomes 3, then 2. These whole numbers carry no kBias.
            return std::clamp(std::round(b), 0.0f, 2.0f);
        case ParamId::BitReduce:
            return std::clamp(std::round(b), 0.0f, 15.0f);
        default:
            return b;
    }
}

}  // namespace orlo
