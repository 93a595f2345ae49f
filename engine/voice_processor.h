// VoiceProcessor: runs one voice for one sub-block: the control step (working
// copy of the part's values, modulation, envelopes and LFOs, coefficients,
// increments, amplifier ramps and pre-fade) and then, sample by sample, the
// modules in their fixed order, each writing its cell of the voice bus, ending
// with the amplifier, which adds the voice into its part's mix buffer.
#pragma once

#include "engine/part.h"
#include "engine/soft_clip_tables.h"
#include "engine/voice.h"

namespace orlo {

class VoiceProcessor {
  public:
    // Volume a pre-faded voice aims at (-100 dB).
    static constexpr float kPrefadeLevel = 1e-5f;
    // The engine's DC-blocker pair (a, b): memory m = a * m + b * x, output
    // x - m. The first pair holds after construction, the second after any
    // release of all voices' audio state.
    struct DcBlocker {
        float a;
        float b;
    };
    static constexpr DcBlocker kConstructionDcBlocker = {0.9995f, 0.0005f};
    static constexpr DcBlocker kVoicesOffDcBlocker = {0.995f, 0.005f};

    VoiceProcessor();

    void setDcBlocker(DcBlocker pair) { dc_ = pair; }
    DcBlocker dcBlocker() const { return dc_; }

    // [audio thread] Control step of one voice of part, after the part's
    // values were smoothed.
    void controlBlock(Voice& voice, const Part& part);
    // [audio thread] Renders one sub-block of the voice into part's buffer
    // (only the frames of its rate when the part divides the sample rate).
    void render(Voice& voice, Part& part);

  private:
    // What the amplifier reads per sample, fixed for one sub-block.
    struct AmplifierSetup {
        SourceSlot inputA;
        SourceSlot inputB;
        int reduceBits;  // 0 = no bit reduction
        bool overdrive;
    };

    // ---- Control steps, in their order ----
    // Copies the part's modulatable cells into the voice's working copy.
    void copyPartValues(Voice& voice, const Part& part);
    // Modulation matrix, played pitch and glide.
    void modulate(Voice& voice, const Part& part);
    // The four LFOs, the four envelopes and the product sources.
    void runLfosAndEnvelopes(Voice& voice, const Part& part);
    // Filter 1, filter 2 and formant filter coefficient ramps.
    void updateFilterCoefficients(Voice& voice, const Part& part);
    // Spectrum oscillator levels and wave-delay length, damping and levels.
    void updateSpectrumAndWaveDelay(Voice& voice, const Part& part);
    // Oscillator increments, table levels and level ramps.
    void updateOscillators(Voice& voice, const Part& part);
    // Pre-fade marks and the amplifier's ramps.
    void updateAmplifier(Voice& voice, const Part& part);

    // ---- Per-sample steps, in their order ----
    void renderSample(Voice& voice, ModuleMask mask, const AmplifierSetup& amp, StereoFrame& frame,
                      float& meterPeak);
    // Oscillator 1 (and the sync of oscillators 2 and 3).
    void renderOsc1(Voice&) {}
    // Oscillator 2.
    void renderOsc2(Voice&) {}
    // Oscillator 3.
    void renderOsc3(Voice&) {}
    // Sub-oscillator below oscillator 1.
    void renderSubOscillator(Voice&) {}
    // Spectrum oscillator.
    void renderSpectrumOscillator(Voice&) {}
    // White noise and the "(open)" cell; always runs.
    void renderWhiteNoise(Voice&) {}
    // Pink noise from the white noise.
    void renderPinkNoise(Voice&) {}
    // Ring modulator.
    void renderRingModulator(Voice&) {}
    // Mixer: submix 1-3, then submix 4-5 unless switched off.
    void renderMixer(Voice&, bool /*submix45*/) {}
    // Wave delay.
    void renderWaveDelay(Voice&) {}
    // Shaper.
    void renderShaper(Voice&) {}
    // Filter 1.
    void renderFilter1(Voice&) {}
    // Filter 2.
    void renderFilter2(Voice&) {}
    // Formant filter.
    void renderFormantFilter(Voice&) {}
    // Amplifier: DC blocker, crossfade, overdrive, bit reduction, volume and pan.
    void renderAmplifier(Voice& voice, const AmplifierSetup& amp, StereoFrame& frame,
                         float& meterPeak);

    static float reduceBits(float y, int bits);

    const SoftClipTables::Table& overdriveClip_;
    DcBlocker dc_ = kConstructionDcBlocker;
};

}  // namespace orlo
