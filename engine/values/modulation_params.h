// ModulationParams: how the stored bytes of the modulation parameters become
// the engine values their cells hold: glide and bend, envelope delays, times,
// sustain, "Punch" and "Time", LFO waves and rates, the 8D speed and
// positions. Also names the per-envelope and per-LFO parameter ids.
#pragma once

#include "params/param_id.h"

namespace orlo {

struct ModulationParams {
    static constexpr int kEnvelopeStride = 7;           // ids between EG n and EG n + 1
    static constexpr int kLfoStride = 4;                // ids between LFO n and LFO n + 1
    static constexpr float kBendPerStep = 0.00528333f;  // pitch units per "Bend" step
    static constexpr float kTimeScaleRange = 0.25f;     // "Time" reaches +-0.25 of the time table
    static constexpr float kEightDSpeedStepMs = 50.0f;  // the 8D speed's time base
    static constexpr int kTempoLengths = 23;            // "Rate" picks length round(23 b / 127)

    static constexpr ParamId envelopeParam(ParamId eg1Id, int envelope) {
        return eg1Id + kEnvelopeStride * envelope;
    }
    static constexpr ParamId lfoParam(ParamId lfo1Id, int lfo) { return lfo1Id + kLfoStride * lfo; }
    static constexpr ParamId punchParam(int envelope) { return ParamId::Eg1Punch + envelope; }

    // Whether convert handles id: the modulation parameters whose value does
    // not depend on another one ("Rate" depends on "Sync": see lfoRate).
    static bool converts(ParamId id);
    // The engine value of such an id for stored value b; glide and delays
    // count sub-blocks of blockMs milliseconds.
    static float convert(ParamId id, float b, double blockMs);

    // "Glide": 1 (no glide) for 0, else the per-sub-block coefficient that
    // covers 80 % of a pitch step in 10^(b / 25) ms.
    static float glideCoefficient(float b, double blockMs);
    // "Bend": the pitch wheel's full throw in pitch units.
    static float bendRange(float b) { return b * kBendPerStep; }
    // Envelope "Delay": 0 for 0, else 10^(b / 25) ms as whole sub-blocks.
    static float envelopeDelay(float b, double blockMs);
    // Attack, decay, sustain, release and a free LFO rate: b / 127.
    static float unit(float b) { return b / 127.0f; }
    // "Punch": the stage after the attack, decay (1) or punch hold (5).
    static float punchStage(float b);
    // "Time": added to every envelope time setting, -0.25..+0.25.
    static float timeScale(float b) { return (b - 64.0f) / 64.0f * kTimeScaleRange; }
    // LFO "Wave": 0..6.
    static float lfoWave(float b);
    // LFO "Rate": free, b / 127; tempo-synced, 1 / N for the length of N
    // clock ticks (96 per quarter note) of note value round(23 b / 127).
    static float lfoRate(float b, bool tempoSynced);
    // "8D-Speed": the coefficient that covers 80 % of a move in
    // 10^((b - 64) / 32) s at one step per 50 ms.
    static float eightDSpeed(float b);
    // An 8D position byte as the position 0..1.
    static float eightDPosition(float b) { return b / 127.0f; }
};

}  // namespace orlo
