/*
 * Turns a part's parameter cells into the settings of its three insert effects and runs their
 * control and clearing. choiceOf and delayLength are the shared readers: one clamps a choice cell
 * before casting it, the other picks a free or a tempo-synced delay length. Control builds
 * settings only for the effects whose mask bit is clear and hands each its own settings struct.
 */
#include "engine/effects/part_effects.h"

#include <algorithm>

namespace orlo {
namespace {

// Clamping first keeps the cast within 0..last; a stored choice of 5 with last 3 becomes 3, and -1
// becomes 0.
template <class E>
E choiceOf(const PartParams& params, ParamId id, int last) {
    return static_cast<E>(std::clamp(params.choice(id), 0, last));
}

int delayLength(const PartParams& params, ParamId id, bool synced, double samplesPerTick) {
    const float value = params.value(id);
    // With tempo sync on, the cell value is converted using samplesPerTick; otherwise it is a free
    // length that ignores tempo.
    return synced ? PartDelay::syncedLength(value, samplesPerTick) : PartDelay::freeLength(value);
}

}  // namespace

PartDistortion::Settings PartEffects::distortionSettings(const PartParams& p) {
    PartDistortion::Settings s;
    // Last index 3 matches the four curves that PartDistortion::shape switches on.
    s.type = choiceOf<DistortionType>(p, ParamId::DistortionType, 3);
    s.drive = p.value(ParamId::DistortionDrive);
    // The "Cutoff" cell is passed through unchanged; PartDistortion::Control later clamps it to
    // -0.9999..0.
    s.cutoffFeedback = p.value(ParamId::DistortionCutoff);
    s.tone = p.value(ParamId::DistortionTone);
    s.level = p.value(ParamId::DistortionLevel);
    return s;
}

PartDelay::Settings PartEffects::delaySettings(const PartParams& p, double samplesPerTick) {
    PartDelay::Settings s;
    const bool synced = p.on(ParamId::DelayTempoSync);
    s.type = choiceOf<DelayType>(p, ParamId::DelayType, 2);
    s.lengthLeft = delayLength(p, ParamId::DelayTime1, synced, samplesPerTick);
    s.lengthRight = delayLength(p, ParamId::DelayTime2, synced, samplesPerTick);
    s.feedback = p.value(ParamId::DelayFeedback);
    s.level = p.value(ParamId::DelayLevel);
    s.tapFeedback = p.value(ParamId::DelayCutoff);
    return s;
}

PartChorus::Settings PartEffects::chorusSettings(const PartParams& p) {
    PartChorus::Settings s;
    s.type = choiceOf<ChorusType>(p, ParamId::ChorusType, 2);
    s.rate = p.value(ParamId::ChorusRate);
    s.spread = p.value(ParamId::ChorusSpread);
    s.delay = p.value(ParamId::ChorusDelay);
    s.depth = p.value(ParamId::ChorusDepth);
    s.feedback = p.value(ParamId::ChorusFeedback);
    s.level = p.value(ParamId::ChorusLevel);
    return s;
}

void PartEffects::Control(PartParams& params, ModuleMask mask, double samplesPerTick) {
    // A set mask bit switches its effect off, so its ramps keep their last targets.
    if (!(mask & VoiceModule::Distortion)) distortion.Control(distortionSettings(params));
    if (!(mask & VoiceModule::DelayEffect)) delay.Control(delaySettings(params, samplesPerTick));
    if (!(mask & VoiceModule::ChorusEffect)) {
        // The cell is overwritten in the part's own parameters before chorusSettings reads it, so
        // any stored spread is replaced on every sub-block.
        params.current[toIndex(ParamId::ChorusSpread)] = EffectParams::kPartChorusSpread;
        chorus.Control(chorusSettings(params));
    }
}

void PartEffects::Clear() {
    distortion.Clear();
    delay.Clear();
    chorus.Clear();
}

}  // namespace orlo
