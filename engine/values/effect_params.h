// EffectParams: the stored values (bytes 0..127, possibly with a fraction
// from 8D offsets) of the part effects' program parameters and of the master
// effect settings, converted into the units the effects work in.
#pragma once

#include "params/param_id.h"

namespace orlo {

enum class DistortionType : int { Distortion = 0, Soft = 1, Tape = 2, Tube = 3 };
enum class DelayType : int { Stereo = 0, Mono = 1, Cross = 2 };
enum class ChorusType : int { Phaser = 0, Flanger = 1, Chorus = 2 };

class EffectParams {
  public:
    // "Time" value of the master reverb that never decays (byte 127).
    static constexpr float kEndlessSeconds = 999999.0f;
    static constexpr int kEndlessTimeByte = 127;
    // The part chorus's spread cell is held at this while the effect is on.
    static constexpr float kPartChorusSpread = 0.01f;

    // ---- Program parameters of the part effects ----
    // Whether convert() handles id ("Delay 1" and "Delay 2" depend on the
    // "MIDI" switch as well: see delayTime).
    static bool converts(ParamId id);
    static float convert(ParamId id, float stored);

    // "Cutoff" of the distortion's tone stage: 40 * 2^(8b/127) Hz.
    static double distortionCutoffHz(float b);
    // "Level": -20..0 dB as a gain.
    static float distortionLevel(float b);
    // "Drive": -12..+60 dB, times 1/32.
    static float distortionDrive(float b);
    // "Delay 1"/"Delay 2": free, the share of the line (0.99 b/127)^2; synced,
    // the clock-tick length (96 per quarter note) of note value round(10 b/127).
    static float delayTime(float b, bool synced);
    // Delay "Cutoff": 345 * 2^(6b/128) Hz.
    static double delayCutoffHz(float b);
    // The feedback coefficient of the one-pole low-pass at hz (see OnePole).
    static float onePoleFeedback(double hz);

    // ---- Master settings (setting numbers as MasterSetting) ----
    // The engine value of a master effect setting from its byte: reverb
    // pre-delay in samples, time in seconds, size in metres, structure,
    // fusion and damping 0..1; chorus rate, spread, delay, depth, feedback;
    // presets and switches as numbers.
    static float masterSetting(MasterSetting setting, float b);
    static float reverbTime(float b);
};

}  // namespace orlo
