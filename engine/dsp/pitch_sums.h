// PitchSums: a part's pitch sums, recomputed every sub-block from its smoothed
// values, and the per-voice oscillator pitch built on them. All values in the
// engine's pitch unit (1.0 = 16 octaves).
#pragma once

#include <array>

namespace orlo {

struct PitchSums {
    // Smoothed values of the part, as converted from the program.
    struct Inputs {
        float baseSemitone = 0.0f;  // base "Semitone" (includes the 440 Hz pitch)
        float baseFine = 0.0f;      // base "Fine"
        float rateOffset = 0.0f;    // sample-rate pitch offset of the part
        std::array<float, 3> oscillatorSemitone{};
        std::array<float, 3> oscillatorTune{};
        float waveDelaySemitone = 0.0f;
        float waveDelayTune = 0.0f;
        float spectrumSemitone = 0.0f;
    };

    float common = 0.0f;
    std::array<float, 3> oscillator{};
    float waveDelay = 0.0f;
    float spectrum = 0.0f;

    static PitchSums From(const Inputs& in) {
        PitchSums sums;
        sums.common = in.baseSemitone + in.baseFine + in.rateOffset;
        for (int k = 0; k < 3; ++k) {
            sums.oscillator[k] = in.oscillatorSemitone[k] + in.oscillatorTune[k] + sums.common;
        }
        sums.waveDelay = in.waveDelaySemitone + in.waveDelayTune + sums.common;
        sums.spectrum = in.spectrumSemitone + sums.common;
        return sums;
    }

    // Pitch of one of a voice's oscillators: its part sum, the played
    // (bent, glided) pitch times "Track", and the voice's pitch modulation.
    static float VoicePitch(float sum, float track, float played, float modulation) {
        return sum + track * played + modulation;
    }
};

}  // namespace orlo
