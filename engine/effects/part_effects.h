// PartEffects: one part's insert chain, distortion -> delay ->
// chorus/flanger/phaser, with the control step that reads the part's
// parameter cells (engine units, see EffectParams) once per sub-block.
#pragma once

#include "engine/effects/part_chorus.h"
#include "engine/effects/part_delay.h"
#include "engine/effects/part_distortion.h"
#include "engine/values/part_params.h"
#include "engine/values/voice_module.h"

namespace orlo {

struct PartEffects {
    PartDistortion distortion;
    PartDelay delay;
    PartChorus chorus;

    static PartDistortion::Settings distortionSettings(const PartParams& params);
    // Synced lengths take samplesPerTick (sequencer ticks, 96 per quarter note).
    static PartDelay::Settings delaySettings(const PartParams& params, double samplesPerTick);
    static PartChorus::Settings chorusSettings(const PartParams& params);

    // [audio thread] Once per sub-block, for the effects mask leaves on. While
    // the chorus is on, its "Spread" cell is held at the part chorus spread.
    void Control(PartParams& params, ModuleMask mask, double samplesPerTick);
    // [audio thread] One sample in place through the effects mask leaves on.
    void Process(ModuleMask mask, float& left, float& right) {
        if (!(mask & VoiceModule::Distortion)) distortion.Process(left, right);
        if (!(mask & VoiceModule::DelayEffect)) delay.Process(left, right);
        if (!(mask & VoiceModule::ChorusEffect)) chorus.Process(left, right);
    }
    // Empties the delay lines and filter memories.
    void Clear();
};

}  // namespace orlo
