// Envelope: one of a voice's four envelope generators, a stage machine run
// once per sub-block. Each stage moves the level L a fixed share of the way
// to its target per sub-block: delay, attack towards 1.2 (reaching 1 ends it),
// an optional punch hold of 30 sub-blocks at full level, decay towards the
// sustain level (then sustain), release towards 1e-9, and off. Key-triggered
// envelopes are started and released by the note operations; an envelope
// triggered by an LFO is toggled by that LFO's wraps.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "engine/tables/envelope_tables.h"

namespace orlo {

// Envelope stages, numbered as the engine counts them.
enum class EnvelopeStage : int {
    Delay = -1,
    Attack = 0,
    Decay = 1,  // decay towards sustain, then sustain
    Release = 3,
    Off = 4,
    PunchHold = 5,
};

// Envelope "Trigger" values (list 150): the first three follow keys, the
// others the wraps of LFO 1..4.
enum class EnvelopeTrigger : int {
    KeyTrigger = 0,
    KeyReset = 1,
    KeySingle = 2,
    Lfo1 = 3,
    Lfo4 = 6,
};

constexpr bool followsKeys(EnvelopeTrigger t) {
    return t <= EnvelopeTrigger::KeySingle;
}

// The LFO (0..3) whose wraps toggle the envelope, or -1 when keys trigger it.
constexpr int triggerLfo(EnvelopeTrigger t) {
    return t >= EnvelopeTrigger::Lfo1 && t <= EnvelopeTrigger::Lfo4
               ? static_cast<int>(t) - static_cast<int>(EnvelopeTrigger::Lfo1)
               : -1;
}

// What one sub-block of an envelope reads from its part and the modulation.
struct EnvelopeSettings {
    // Time settings (u of the time table: byte / 127 plus "Time" and time
    // modulation); taken when the delay ends.
    float attack = 0.0f;
    float decay = 0.0f;
    float release = 0.0f;
    float sustain = 0.0f;                              // 0..1 plus modulation
    EnvelopeStage afterAttack = EnvelopeStage::Decay;  // PunchHold with "Punch" on
};

struct EnvelopeState {
    static constexpr float kStartTarget = 1.2f;     // attack aims past 1 to reach it in finite time
    static constexpr float kLfoStartTarget = 1.6f;  // the faster aim of an LFO restart
    static constexpr float kRestTarget = 1e-9f;     // release and off aim here, never exactly 0
    static constexpr int kPunchHoldBlocks = 30;
    static constexpr float kOffCoefficient = 0.222353f;

    EnvelopeStage stage = EnvelopeStage::Off;
    float target = kRestTarget;
    int delayCount = 0;  // sub-blocks left in the delay stage
    float level = 0.0f;
    int punchCount = 0;    // sub-blocks left in the punch hold
    float sustain = 0.0f;  // the sustain level of the last sub-block
    // Per-sub-block coefficients, taken from the time table when the delay ends.
    float attackCoefficient = 0.0f;
    float decayCoefficient = 0.0f;
    float releaseCoefficient = 0.0f;

    // Enters the delay stage, after which the attack runs towards 1.2.
    void start(int delayBlocks) { begin(delayBlocks, kStartTarget); }
    // The restart of an LFO-triggered envelope: the attack aims at 1.6.
    void restartFromLfo(int delayBlocks) { begin(delayBlocks, kLfoStartTarget); }
    void release() {
        stage = EnvelopeStage::Release;
        target = kRestTarget;
    }
    void stop() {
        stage = EnvelopeStage::Off;
        target = kRestTarget;
        level = kRestTarget;
    }
    // A wrap of the triggering LFO: a releasing envelope restarts, any other
    // enters its release.
    void toggle(int delayBlocks) {
        if (stage == EnvelopeStage::Release) {
            restartFromLfo(delayBlocks);
        } else {
            release();
        }
    }

    // [audio thread] One sub-block.
    void run(const EnvelopeSettings& settings, const EnvelopeTables& tables) {
        sustain = settings.sustain;
        if (stage == EnvelopeStage::Delay || stage == EnvelopeStage::Attack) {
            runStart(settings, tables);
        } else {
            stepAfterAttack();
        }
    }
    // [audio thread] One sub-block of a stage after the attack (punch hold,
    // decay, release, off), which reads only the sustain level: what run
    // does with these settings.
    void runAfterAttack(float sustainLevel) {
        sustain = sustainLevel;
        stepAfterAttack();
    }

    // [audio thread] One sub-block (run); answers whether it changed any bit
    // of the state. A releasing or stopped envelope moves only its level and
    // takes the sustain level.
    bool runChanged(const EnvelopeSettings& settings, const EnvelopeTables& tables) {
        if (stage == EnvelopeStage::Release || stage == EnvelopeStage::Off) {
            const auto bits = [](float x) { return std::bit_cast<std::uint32_t>(x); };
            const std::uint32_t levelBefore = bits(level);
            const std::uint32_t sustainBefore = bits(sustain);
            runAfterAttack(settings.sustain);
            return bits(level) != levelBefore || bits(sustain) != sustainBefore;
        }
        const EnvelopeState before = *this;
        run(settings, tables);
        return !sameAs(before);
    }

    // Whether the two states hold the same bits (a step that changed nothing).
    bool sameAs(const EnvelopeState& other) const {
        return std::memcmp(this, &other, sizeof(EnvelopeState)) == 0;
    }

    // The level relative to sustain, the output pitch and rate destinations read.
    float relativeLevel() const { return level - sustain; }

  private:
    // The delay and the attack.
    void runStart(const EnvelopeSettings& settings, const EnvelopeTables& tables);
    void stepAfterAttack() {
        switch (stage) {
            case EnvelopeStage::PunchHold:
                if (--punchCount <= 0) stage = EnvelopeStage::Decay;
                return;
            case EnvelopeStage::Decay:
                target = sustain;
                level += (target - level) * decayCoefficient;
                return;
            case EnvelopeStage::Release:
                level += (target - level) * releaseCoefficient;
                return;
            case EnvelopeStage::Off:
                level += (target - level) * kOffCoefficient;
                return;
            default:
                return;
        }
    }
    void begin(int delayBlocks, float attackTarget) {
        stage = EnvelopeStage::Delay;
        target = attackTarget;
        delayCount = delayBlocks;
        punchCount = kPunchHoldBlocks;
    }
    void beginAttack(const EnvelopeSettings& settings, const EnvelopeTables& tables);
    void runAttack(const EnvelopeSettings& settings);
};

}  // namespace orlo
