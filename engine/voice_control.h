// VoiceControl: the control-rate record of one voice: its key, gate and
// performance values, its working copy of the part's modulatable parameters,
// and the state of its four envelopes and four LFOs. Written by the note
// operations and once per sub-block by the control step.
#pragma once

#include <array>
#include <cstdint>

namespace orlo {

// Envelope stages. The stage machine itself runs in the modulation step; the
// note operations start, release and stop envelopes.
enum class EnvelopeStage : int {
    Delay = -1,
    Attack = 0,
    Decay = 1,  // decay towards sustain, then sustain
    Release = 3,
    Off = 4,
    PunchHold = 5,
};

// Envelope "Trigger" values: the first three follow keys, the others LFO wraps.
enum class EnvelopeTrigger : int {
    KeyTrigger = 0,
    KeyReset = 1,
    KeySingle = 2,
    Lfo1 = 3,
};

constexpr bool followsKeys(EnvelopeTrigger t) {
    return t <= EnvelopeTrigger::KeySingle;
}

// LFO "Sync" values.
enum class LfoSync : int { Part = 0, Midi = 1, Voice = 2, Key = 3 };

struct EnvelopeState {
    static constexpr float kStartTarget =
        1.2f;  // attack aims past 1 so it reaches 1 in finite time
    static constexpr float kRestTarget = 1e-9f;  // release and off aim here, never exactly 0
    static constexpr int kPunchHoldBlocks = 30;

    EnvelopeStage stage = EnvelopeStage::Off;
    float target = kRestTarget;
    int delayCount = 0;  // sub-blocks left in the delay stage
    float level = 0.0f;
    int punchCount = 0;  // sub-blocks left in the punch hold

    // Enters the delay stage, after which the attack runs towards 1.2.
    void start(int delayBlocks) {
        stage = EnvelopeStage::Delay;
        target = kStartTarget;
        delayCount = delayBlocks;
        punchCount = kPunchHoldBlocks;
    }
    void release() {
        stage = EnvelopeStage::Release;
        target = kRestTarget;
    }
    void stop() {
        stage = EnvelopeStage::Off;
        target = kRestTarget;
        level = kRestTarget;
    }
};

struct LfoState {
    static constexpr std::uint32_t kPhaseMask = (1u << 24) - 1;  // 24-bit phase

    std::uint32_t phase = 0;
    std::uint32_t increment = 0;  // phase steps per sub-block
    float value = 0.0f;
    float output = 0.0f;
};

struct VoiceControl {
    static constexpr int kEnvelopes = 4;
    static constexpr int kLfos = 4;
    static constexpr int kModulatedCells = 65;  // copies of part cells 0..64

    // Working copy of the part's current cells 0..64, modulated per sub-block.
    std::array<float, kModulatedCells> params{};

    int key = 0;
    float keyPitch = 0.0f;  // (key - 69) / 192 plus unison detune
    float playedPitch = 0.0f;
    float velocity = 0.0f;  // v / 127
    float velocityCurveA = 0.0f;
    float velocityCurveB = 0.0f;
    float pressure = 0.0f;  // value / 127
    float pressureCurveA = 0.0f;
    float pressureCurveB = 0.0f;
    bool gate = false;    // the key that started the voice is down
    bool legato = false;  // the voice was restarted without a new attack
    int prefadeMark = 0;  // 0 none, 1 fading out for a coming note, 2 started after a fade

    std::array<EnvelopeState, kEnvelopes> envelopes{};
    std::array<LfoState, kLfos> lfos{};

    // Back to a silent voice with nothing held.
    void clear() { *this = VoiceControl{}; }
};

}  // namespace orlo
