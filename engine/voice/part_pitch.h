// PartPitch: a part's pitch sums, worked out every sub-block from its current
// tuning cells and kept in the part's derived pitch cells, which the voices
// read when they take their new increments.
#pragma once

#include "engine/dsp/pitch_sums.h"
#include "engine/values/part_params.h"

namespace orlo {

struct PartPitch {
    static PitchSums::Inputs inputs(const PartParams& p) {
        PitchSums::Inputs in;
        in.baseSemitone = p.value(ParamId::BaseSemitone);
        in.baseFine = p.value(ParamId::BaseFine);
        in.rateOffset = p.value(PartCell::RatePitchOffset);
        in.oscillatorSemitone = {p.value(ParamId::Osc1Semitone), p.value(ParamId::Osc2Semitone),
                                 p.value(ParamId::Osc3Semitone)};
        in.oscillatorTune = {p.value(ParamId::Osc1Tune), p.value(ParamId::Osc2Tune),
                             p.value(ParamId::Osc3Tune)};
        in.waveDelaySemitone = p.value(ParamId::WaveDelaySemitone);
        in.waveDelayTune = p.value(ParamId::WaveDelayTune);
        in.spectrumSemitone = p.value(ParamId::SpectrumSemitone);
        return in;
    }

    // [audio thread] Common, oscillator 1..3, wave-delay and spectrum pitch sums.
    static void update(PartParams& p) {
        const PitchSums sums = PitchSums::From(inputs(p));
        p.set(PartCell::CommonPitch, sums.common);
        p.set(PartCell::Osc1Pitch, sums.oscillator[0]);
        p.set(PartCell::Osc2Pitch, sums.oscillator[1]);
        p.set(PartCell::Osc3Pitch, sums.oscillator[2]);
        p.set(PartCell::WaveDelayPitch, sums.waveDelay);
        p.set(PartCell::SpectrumPitch, sums.spectrum);
    }
};

}  // namespace orlo
