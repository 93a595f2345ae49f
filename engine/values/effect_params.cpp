/*
 * Converts the stored bytes of the part distortion, delay and chorus parameters, and of the master
 * effect settings, into the units the effects work in: gains from dB, one-pole feedback
 * coefficients from cutoffs in Hz, squared or cubed curves for times and depths, and whole-number
 * menu choices. convert() is used only for the ids that converts() accepts. masterSetting() does
 * the same job for settings numbered by MasterSetting.
 */
#include "engine/values/effect_params.h"

#include <algorithm>
#include <cmath>

#include "engine/dsp/one_pole.h"
#include "engine/values/part_params.h"
#include "params/value_format.h"

namespace orlo {
namespace {

constexpr float kByteRange = 127.0f;
constexpr float kSettingBias = 1e-7f;  // keeps the reverb's shape settings off exact 0
constexpr int kDelayNoteValues = 10;   // synced delays: "1/32t" .. "1/4"

float unit(float b) {
    // No clamping: 127 gives 1, and a fraction from 8D offsets passes through.
    return b / kByteRange;
}

float decibels(float db) {
    return std::pow(10.0f, db / 20.0f);
}

float choice(float b, int last) {
    return static_cast<float>(std::clamp(cellNumber(b), 0, last));
}

}  // namespace

// ---- Program parameters ---------------------------------------------------------------

double EffectParams::distortionCutoffHz(float b) {
    // b = 0 gives 40 Hz, b = 63.5 gives 640 Hz and b = 127 gives 10240 Hz.
    return 40.0 * std::exp2(8.0 * b / 127.0);
}

float EffectParams::distortionLevel(float b) {
    return decibels(-20.0f + 20.0f * unit(b));
}

float EffectParams::distortionDrive(float b) {
    // b = 127 gives 60 dB, that is 1000 / 32 = 31.25. b = 0 gives about 0.251 / 32 ≈ 0.0079.
    return decibels(-12.0f + 72.0f * unit(b)) * 0.03125f;
}

float EffectParams::delayTime(float b, bool synced) {
    if (synced) {
        // round(10 * b / 127) gives note index 0..10. For example b = 64 gives round(5.04) = 5.
        const int index = static_cast<int>(std::lround(kDelayNoteValues * unit(b)));
        return static_cast<float>(ValueFormat::tempoLength(index).ticks);
    }
    // Squaring gives finer steps at short times. b = 127 gives 0.99² = 0.9801.
    const float share = 0.99f * unit(b);
    return share * share;
}

double EffectParams::delayCutoffHz(float b) {
    // b = 0 gives 345 Hz and b = 127 gives about 21.4 kHz.
    return 345.0 * std::exp2(6.0 * b / 128.0);
}

float EffectParams::onePoleFeedback(double hz) {
    return OnePole::fromFrequency(hz).feedback;
}

bool EffectParams::converts(ParamId id) {
    const int i = toIndex(id);
    // Both tests are inclusive ranges, so they depend on the order of ParamId.
    return (i >= toIndex(ParamId::ChorusType) && i <= toIndex(ParamId::DistortionDrive)) ||
           (i >= toIndex(ParamId::DistortionOn) && i <= toIndex(ParamId::ChorusOn));
}

float EffectParams::convert(ParamId id, float b) {
    switch (id) {
        case ParamId::DistortionOn:
        case ParamId::DelayOn:
        case ParamId::ChorusOn:
        case ParamId::DelayTempoSync:
            // Any nonzero cell number counts as on.
            return cellNumber(b) != 0 ? 1.0f : 0.0f;
        case ParamId::DistortionType:
            return choice(b, 3);
        case ParamId::DistortionCutoff:
            return onePoleFeedback(distortionCutoffHz(b));
        case ParamId::DistortionTone:
            return unit(b);
        case ParamId::DistortionLevel:
            return distortionLevel(b);
        case ParamId::DistortionDrive:
            return distortionDrive(b);
        case ParamId::DelayType:
            return choice(b, 2);
        case ParamId::DelayTime1:
        case ParamId::DelayTime2:
            // The two times are always converted here as free (unsynced) times.
            return delayTime(b, false);
        case ParamId::DelayFeedback:
            return 0.99f * unit(b);
        case ParamId::DelayLevel:
        case ParamId::ChorusLevel:
            return unit(b);
        case ParamId::DelayCutoff:
            return onePoleFeedback(delayCutoffHz(b));
        case ParamId::ChorusType:
            return choice(b, 2);
        case ParamId::ChorusRate:
            return 0.8f * unit(b);
        case ParamId::ChorusDelay:
            // The offset keeps the result at 2e-05 or more when b = 0.
            return unit(b) * unit(b) + 2e-05f;
        case ParamId::ChorusDepth:
            return unit(b) * unit(b) * unit(b);
        case ParamId::ChorusFeedback:
            // Bipolar around 64: b = 64 gives 0, b = 0 gives -0.99 and b = 127 gives about 0.975.
            return (b - 64.0f) * 0.99f / 64.0f;
        default:
            return b;  // "Spread": held by the engine while the chorus is on
    }
}

// ---- Master settings ----------------------------------------------------------------------

float EffectParams::reverbTime(float b) {
    if (cellNumber(b) >= kEndlessTimeByte) return kEndlessSeconds;
    // b = 0 gives 0.05 s, b = 100 gives 51.2 s and b = 126 gives about 310 s.
    return 0.05f * std::exp2(b / 10.0f);
}

float EffectParams::masterSetting(MasterSetting setting, float b) {
    const float v = unit(b);
    switch (setting) {
        case MasterSetting::ReverbPredelay:
            // Ranges from 1 sample at b = 0 to 4411 samples at b = 127.
            return std::trunc(v * 4410.0f + 1.0f);
        case MasterSetting::ReverbTime:
            return reverbTime(b);
        case MasterSetting::ReverbSize:
            return v * 99.0f + 1.0f;
        case MasterSetting::ReverbStructure:
        case MasterSetting::ReverbFusion:
        case MasterSetting::ReverbDamping:
            return v + kSettingBias;
        case MasterSetting::ChorusRate:
            return 0.8f * v;
        case MasterSetting::ChorusSpread:
            return 0.1f * v;
        case MasterSetting::ChorusDelay:
            return v * v;
        case MasterSetting::ChorusDepth:
            return v * v * v;
        case MasterSetting::ChorusFeedback:
            return 0.99f * v + kSettingBias;
        default:
            return std::round(b);  // presets and the two "On" switches
    }
}

}  // namespace orlo
