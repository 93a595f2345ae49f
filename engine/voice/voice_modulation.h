// VoiceModulation: the control-rate modulation of one voice, once per
// sub-block after the voice has copied its part's cells: played pitch (pitch
// wheel, glide, glissando, "finger"), filter key tracking and the smoothed
// key values, the modulation matrix and the level step; then the four LFOs,
// the four envelopes (LFO-triggered ones toggled by their LFO's wraps) and
// the product sources, whose values the next sub-block's matrix reads.
#pragma once

#include <array>

#include "engine/voice/part.h"
#include "engine/voice/voice_control.h"

namespace orlo {

class VoiceModulation {
  public:
    // Share of the remaining distance the smoothed key values and the filter
    // tracking pitch cover per sub-block in a one-voice part.
    static constexpr float kOneVoiceFollow = 0.15f;
    // Cutoff units per pitch unit: 10 octaves against 16.
    static constexpr float kCutoffPerPitch = 1.6f;
    static constexpr float kSemitonesPerPitch = 192.0f;

    // [audio thread] Pitch, tracking, matrix and levels.
    static void modulate(VoiceControl& voice, const Part& part);
    // [audio thread] LFOs, envelopes and products. pink: the voice's latest
    // pink-noise sample; tickIncrement: the phase increment per sub-block of
    // one cycle per clock tick.
    static void runLfosAndEnvelopes(VoiceControl& voice, const Part& part, float pink,
                                    double tickIncrement);
    // [audio thread] The LFOs alone and the cells they write, as
    // runLfosAndEnvelopes leaves them, for a parked voice: every other cell
    // holds what the previous step left.
    static void runLfosAlone(VoiceControl& voice, const Part& part, float pink,
                             double tickIncrement);

    // The modulation cells the LFOs write: their outputs and the products of them.
    static constexpr std::array<int, 7> kLfoCells = {
        ModCell::kLfoOutput,     ModCell::kLfoOutput + 1, ModCell::kLfoOutput + 2,
        ModCell::kLfoOutput + 3, ModCell::kLfo1Eg2,       ModCell::kLfo2Wheel,
        ModCell::kLfo3Pressure};
    // Whether the part's LFOs reach nothing but themselves: no active slot
    // reads or writes a cell of kLfoCells, and no envelope follows an LFO's
    // wraps. Then the rest of a voice's control step does not depend on them.
    static bool lfosSelfContained(const Part& part);

  private:
    static void playPitch(VoiceControl& voice, const PartParams& params);
    static void trackKeys(VoiceControl& voice, const Part& part);
    static void copySources(VoiceControl& voice, const Part& part);
    static void publishPitchModulation(VoiceControl& voice);
    static void runLfos(VoiceControl& voice, const PartParams& params, float pink,
                        double tickIncrement, bool (&wrapped)[VoiceControl::kLfos]);
    static void runEnvelopes(VoiceControl& voice, const PartParams& params,
                             const bool (&wrapped)[VoiceControl::kLfos]);
    static void publishSources(VoiceControl& voice);
    static void publishLfoSources(VoiceControl& voice);
};

}  // namespace orlo
