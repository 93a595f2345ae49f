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

    // [audio thread] The same for a parked voice (VoiceControl::Parking):
    // every input but the pink noise and the tempo holds still, so its first
    // parked step takes them into the parking plan and the later ones read
    // them from there; an envelope whose step changed nothing is left alone.
    static void runParked(VoiceControl& voice, const Part& part, float pink, double tickIncrement);

    // The modulation cells the LFOs write: their outputs and the products of them.
    static constexpr std::array<int, 7> kLfoCells = {
        ModCell::kLfoOutput,     ModCell::kLfoOutput + 1, ModCell::kLfoOutput + 2,
        ModCell::kLfoOutput + 3, ModCell::kLfo1Eg2,       ModCell::kLfo2Wheel,
        ModCell::kLfo3Pressure};
    // The modulation cells the envelopes write (without the LFO product).
    static constexpr std::array<int, VoiceControl::Parking::kEnvelopeCells> kEnvelopeCells = {
        ModCell::kEgLevel,        ModCell::kEgLevel + 1,    ModCell::kEgLevel + 2,
        ModCell::kEgLevel + 3,    ModCell::kEgRelative,     ModCell::kEgRelative + 1,
        ModCell::kEgRelative + 2, ModCell::kEgRelative + 3, ModCell::kEg2Velocity};
    // Whether only the processors read the cell (after the level step): the
    // mixer, wave-delay, shaper, filter, formant and amplifier values, their
    // level accumulators, the wave delay's pitch modulation, the dummy.
    static constexpr bool processorCell(int cell) {
        if (cell >= toIndex(ParamId::MixerLevel1) && cell <= toIndex(ParamId::Filter2Shift)) {
            return true;
        }
        if (cell == toIndex(ParamId::Crossfade) || cell == toIndex(ParamId::Overdrive)) return true;
        if (cell == ModCell::kDummy || cell == ModCell::kWaveDelayPitch) return true;
        // The level accumulators of every level target before the LFO levels.
        constexpr int kProcessorLevels = ModCell::kLevelTargets - VoiceControl::kLfos;
        return cell >= ModCell::kLevelAccumulator &&
               cell < ModCell::kLevelAccumulator + kProcessorLevels;
    }
    // Whether a sleeping voice of the part may leave out all of its control
    // step but its LFOs and envelopes: no active slot reads or writes an LFO
    // cell, no envelope follows an LFO's wraps, and the envelope cells reach
    // processor cells alone. Then the LFOs reach nothing but themselves, and
    // the envelopes nothing but themselves and what a sleeping voice leaves out.
    static bool parkable(const Part& part);

  private:
    static void playPitch(VoiceControl& voice, const PartParams& params);
    static void trackKeys(VoiceControl& voice, const Part& part);
    static void copySources(VoiceControl& voice, const Part& part);
    static void publishPitchModulation(VoiceControl& voice);
    static void runLfos(VoiceControl& voice, const PartParams& params, float pink,
                        double tickIncrement, bool (&wrapped)[VoiceControl::kLfos]);
    static void runEnvelopes(VoiceControl& voice, const PartParams& params,
                             const bool (&wrapped)[VoiceControl::kLfos]);
    static void planParked(VoiceControl& voice, const PartParams& params);
    static void publishSources(VoiceControl& voice);
    static void publishLfoSources(VoiceControl& voice);
};

}  // namespace orlo
