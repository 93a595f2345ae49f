/*
 * Turns a program's stored byte values (0..127) into engine values. Source selections become slot
 * numbers and volume and overdrive become linear gains through decibel curves. Pan becomes a left
 * weight, and wheels and controllers become fractions plus kBias. "Sample" and bit reduction are
 * rounded and clamped; any other parameter passes through unchanged.
 */
#include "engine/program_value_conversion.h"

#include <algorithm>
#include <cmath>

#include "engine/voice_bus.h"

namespace orlo {
namespace {

float decibels(float db) {
    return std::pow(10.0f, db / 20.0f);
}

bool isSourceSelection(ParamId id) {
    const int i = toIndex(id);
    return (i >= toIndex(ParamId::Osc1FmSource) && i <= toIndex(ParamId::Filter2Input)) ||
           id == ParamId::AmpInputB;
}

}  // namespace

float ProgramValueConversion::volume(float b) {
    // Maps 0..127 onto -40..+40 dB: 127 gives 100, 63.5 gives 1, and anything below 0.5 is off.
    return b < 0.5f ? kOffGain : decibels(-40.0f + 80.0f * b / 127.0f);
}

float ProgramValueConversion::overdrive(float b) {
    return b < 0.5f ? kOffGain : decibels(64.0f * b / 127.0f);
}

float ProgramValueConversion::leftWeight(float b) {
    return 1.0f - b / 127.0f + kBias;
}

float ProgramValueConversion::pitchWheel(float b) {
    // Centred on 64: 64 gives kBias, 0 gives -1 + kBias, 127 gives about 0.984 + kBias.
    return (b - 64.0f) / 128.0f * 2.0f + kBias;
}

float ProgramValueConversion::convert(ParamId id, float b) {
    // Checked before the switch; the range test relies on the ids from Osc1FmSource to
    // Filter2Input being declared together.
    if (isSourceSelection(id)) return static_cast<float>(sourceSlotFromValue(b));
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
            return b / 127.0f + kBias;
        case ParamId::PitchWheel:
            return pitchWheel(b);
        case ParamId::SampleDivide:
            // For example, 1.6 rounds to 2 and 2.6 rounds to 3, which is clamped to 2.
            return std::clamp(std::round(b), 0.0f, 2.0f);
        case ParamId::BitReduce:
            return std::clamp(std::round(b), 0.0f, 15.0f);
        default:
            return b;
    }
}

}  // namespace orlo
