/*
 * Converts the program bytes of the mixer, wave delay, shaper, filters and formant filter into
 * engine values. voiceProcessorParamValue() first sends every id that isUnitValue() accepts to b /
 * 127, then handles the remaining ids one by one. It returns nullopt for ids that belong to other
 * modules, so the caller can try another converter.
 */
#include "engine/values/filter_params.h"

#include <algorithm>
#include <cmath>

#include "engine/dsp/pitch.h"
#include "engine/processors/multimode_filter.h"
#include "engine/tables/shaper_tables.h"
#include "engine/values/oscillator_params.h"

namespace orlo {
namespace {

bool isUnitValue(ParamId id) {
    switch (id) {
        case ParamId::MixerLevel1:
        case ParamId::MixerLevel2:
        case ParamId::MixerLevel3:
        case ParamId::MixerLevel4:
        case ParamId::MixerLevel5:
        case ParamId::WaveDelayLevel:
        case ParamId::WaveDelayCutoff:
        case ParamId::WaveDelayFeedback:
        case ParamId::ShaperLevel:
        case ParamId::Filter1Cutoff:
        case ParamId::Filter1Reso:
        case ParamId::Filter1Shift:
        case ParamId::Filter1Track:
        case ParamId::Filter2Cutoff:
        case ParamId::Filter2Reso:
        case ParamId::Filter2Shift:
        case ParamId::Filter2Track:
            return true;
        default:
            // Formant "Frq", "Reso", "Level" 1..3 and "Depth".
            return id >= ParamId::Formant1Freq && id <= ParamId::FormantDepth;
    }
}

// Whole menu value of b, limited to 0..last (NaN reads as 0).
float menuValue(float b, int last) {
    // A NaN or negative b gives 0. Otherwise b is rounded and then capped, so b = 7.6 with last =
    // 7 rounds to 8 and is held at 7.
    if (!(b >= 0.0f)) return 0.0f;
    return std::min(std::round(b), static_cast<float>(last));
}

}  // namespace

float unitValue(float b) {
    return b / 127.0f + kEngineValueBias;
}

float filterDrive(float b) {
    // b = 0 gives about 0.316 and b = 127 gives about 31.6, each plus the bias.
    return std::pow(10.0f, (-10.0f + 40.0f * b / 127.0f) / 20.0f) + kEngineValueBias;
}

float filterTypeValue(float b) {
    return menuValue(b, kFilterTypes - 1);
}

float shaperCurveValue(float b) {
    return menuValue(b, ShaperTables::kCurves - 1);
}

float switchValue(float b) {
    // Any nonzero b is on, even a fraction from an offset.
    return (b != 0.0f ? 1.0f : 0.0f) + kEngineValueBias;
}

float waveDelaySemitonePitch(float b) {
    // b = 48 gives 0, b = 0 gives -0.25 and b = 60 gives 0.0625.
    return (b - 48.0f) / 192.0f + kEngineValueBias;
}

float formantTypeValue(float b) {
    return menuValue(b, 1);
}

std::optional<float> voiceProcessorParamValue(ParamId id, float b) {
    if (isUnitValue(id)) return unitValue(b);
    switch (id) {
        case ParamId::Filter1Drive:
        case ParamId::Filter2Drive:
            return filterDrive(b);
        case ParamId::Filter1Type:
        case ParamId::Filter2Type:
            return filterTypeValue(b);
        case ParamId::ShaperShape:
            return shaperCurveValue(b);
        case ParamId::WaveDelayTrack:
        case ParamId::VoiceLimit:
            return switchValue(b);
        case ParamId::WaveDelaySemitone:
            return waveDelaySemitonePitch(b);
        case ParamId::WaveDelayTune:
            return fineTunePitch(b);
        case ParamId::FormantType:
            return formantTypeValue(b);
        default:
            return std::nullopt;
    }
}

}  // namespace orlo
