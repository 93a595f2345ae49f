/*
 * Converts the stored bytes of the envelope, glide, bend range, time scale, punch, LFO wave and 8D
 * parameters into engine values. Ids are sorted by their offset from the first envelope or LFO id,
 * using the strides in ModulationParams. convert() tests the ids in a fixed order, and time values
 * become per-block coefficients or block counts for the block length it is given.
 */
#include "engine/values/modulation_params.h"

#include <algorithm>
#include <cmath>

#include "engine/tables/envelope_tables.h"
#include "params/value_format.h"

namespace orlo {
namespace {

// The positions match an id's offset inside one envelope's stride. Unused is also what
// envelopeField() returns for ids outside the four envelopes, and converts() rejects Unused and
// Trigger.
enum class EnvelopeField : int { Delay = 0, Attack, Decay, Sustain, Release, Unused, Trigger };

// The field of an envelope id 185..212, or Unused.
EnvelopeField envelopeField(ParamId id) {
    const int i = toIndex(id) - toIndex(ParamId::Eg1Delay);
    if (i < 0 || i >= 4 * ModulationParams::kEnvelopeStride) return EnvelopeField::Unused;
    return static_cast<EnvelopeField>(i % ModulationParams::kEnvelopeStride);
}

bool isLfoWave(ParamId id) {
    const int i = toIndex(id) - toIndex(ParamId::Lfo1Wave);
    // Only the first id of each of the four LFO strides counts as a wave.
    return i >= 0 && i < 4 * ModulationParams::kLfoStride && i % ModulationParams::kLfoStride == 0;
}

bool isPunch(ParamId id) {
    return id >= ParamId::Eg1Punch && id <= ParamId::Eg4Punch;
}

bool isEightDPosition(ParamId id) {
    return id >= ParamId::EightDPosition1 && id <= ParamId::EightDPosition8;
}

}  // namespace

bool ModulationParams::converts(ParamId id) {
    switch (envelopeField(id)) {
        case EnvelopeField::Delay:
        case EnvelopeField::Attack:
        case EnvelopeField::Decay:
        case EnvelopeField::Sustain:
        case EnvelopeField::Release:
            return true;
        default:
            break;
    }
    return id == ParamId::Glide || id == ParamId::BendRange || id == ParamId::EgTimeScale ||
           id == ParamId::EightDSpeed || isPunch(id) || isLfoWave(id) || isEightDPosition(id);
}

float ModulationParams::convert(ParamId id, float b, double blockMs) {
    // Single ids and id ranges are tested before the envelope field. Any id left over falls
    // through to unit().
    if (id == ParamId::Glide) return glideCoefficient(b, blockMs);
    if (id == ParamId::BendRange) return bendRange(b);
    if (id == ParamId::EgTimeScale) return timeScale(b);
    if (id == ParamId::EightDSpeed) return eightDSpeed(b);
    if (isPunch(id)) return punchStage(b);
    if (isLfoWave(id)) return lfoWave(b);
    if (isEightDPosition(id)) return eightDPosition(b);
    if (envelopeField(id) == EnvelopeField::Delay) return envelopeDelay(b, blockMs);
    return unit(b);  // attack, decay, sustain, release
}

float ModulationParams::glideCoefficient(float b, double ms) {
    // Below 0.5 the result is 1 and no time is computed. Otherwise the time is 10^(b/25) ms: b =
    // 25 gives 10 ms, b = 50 gives 100 ms and b = 127 gives about 120 s.
    if (b < 0.5f) return 1.0f;
    const double seconds = std::pow(10.0, b / 25.0) / 1000.0;
    return static_cast<float>(EnvelopeTables::coefficient(seconds, ms));
}

float ModulationParams::envelopeDelay(float b, double ms) {
    if (b < 0.5f) return 0.0f;
    const double seconds = std::pow(10.0, b / 25.0) / 1000.0;
    // The delay is counted in whole blocks. For example, b = 50 is 100 ms, which with 2 ms blocks
    // gives 50 blocks.
    return std::floor(static_cast<float>(seconds * 1000.0 / ms));
}

float ModulationParams::punchStage(float b) {
    return b < 0.5f ? 1.0f : 5.0f;
}

float ModulationParams::lfoWave(float b) {
    // Rounds and clamps to the LFO wave menu 0..6.
    return std::clamp(std::round(b), 0.0f, 6.0f);
}

float ModulationParams::lfoRate(float b, bool tempoSynced) {
    if (!tempoSynced) return unit(b);
    // The rate is the reciprocal of the chosen tempo length in ticks, with the index taken from
    // round(kTempoLengths * b / 127).
    const int index = static_cast<int>(std::lround(kTempoLengths * b / 127.0f));
    return 1.0f / static_cast<float>(ValueFormat::tempoLength(index).ticks);
}

float ModulationParams::eightDSpeed(float b) {
    // The time is 10^((b - 64) / 32) s: b = 32 gives 0.1 s, b = 64 gives 1 s and b = 96 gives 10
    // s.
    const double seconds = std::pow(10.0, (b - 64.0) / 32.0);
    return static_cast<float>(EnvelopeTables::coefficient(seconds, kEightDSpeedStepMs));
}

}  // namespace orlo
