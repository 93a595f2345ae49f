/*
 * Runs a voice's control-rate modulation in two passes per sub-block. modulate clears the
 * accumulators, moves the played pitch towards its target, adds key tracking to the filter cutoffs
 * and copies the sources into the modulation cells. It then runs the part's matrix and level step
 * and publishes the pitch sums. runLfosAndEnvelopes steps the LFOs, lets their wraps toggle
 * LFO-triggered envelopes, steps the envelopes and writes the levels and product sources back into
 * the cells for the next matrix run. runParked repeats that LFO and envelope step from a plan
 * filled on a parked voice's first step, and parkable decides when a part may use it.
 */
#include "engine/voice/voice_modulation.h"

#include <algorithm>
#include <cmath>

#include "engine/tables/envelope_tables.h"
#include "engine/tables/level_curve.h"
#include "engine/tables/lfo_waves.h"
#include "engine/values/modulation_params.h"

namespace orlo {
namespace {

using M = ModCell;
using MP = ModulationParams;

// playPitch compares the raw choice numbers of the GlideType and Fingered parameters with these
// values.
enum class GlideType : int { Glide = 0, Glissando = 1 };
enum class Fingering : int { Normal = 0, Fingered = 1 };

// Gives the matrix and the level step both the voice's parameter values and its modulation cells.
ModCellSpace cellSpace(VoiceControl& voice) {
    return {voice.params.data(), &voice.modulation};
}

// MP::envelopeParam moves the EG1 parameter id to envelope e's copy of it.
float envelopeValue(const PartParams& params, ParamId eg1Id, int e) {
    return params.value(MP::envelopeParam(eg1Id, e));
}

// A negative delay choice counts as no delay.
int envelopeDelay(const PartParams& params, int e) {
    return std::max(0, params.choice(MP::envelopeParam(ParamId::Eg1Delay, e)));
}

// The sustain level plus its modulation.
float envelopeSustain(const VoiceControl& voice, const PartParams& params, int e) {
    return voice.modulation[M::kEgSustain + e] + envelopeValue(params, ParamId::Eg1Sustain, e);
}

// The envelope's times, each its parameter plus "Time", the all-times and
// this envelope's time modulation, plus the stage's own modulation.
EnvelopeSettings envelopeSettings(const VoiceControl& voice, const PartParams& params, int e) {
    const ModulationCells& m = voice.modulation;
    // The same offset goes into all three times: a scale of 0.1, all-times 0.05 and envelope-time
    // 0 add 0.15 to each before its own parameter and stage modulation.
    const float offset = params.value(ParamId::EgTimeScale) + m[M::kAllTimes] + m[M::kEgTime + e];
    EnvelopeSettings s;
    s.attack = offset + m[M::kEgAttack + e] + envelopeValue(params, ParamId::Eg1Attack, e);
    s.decay = offset + m[M::kEgDecay + e] + envelopeValue(params, ParamId::Eg1Decay, e);
    s.release = offset + m[M::kEgRelease + e] + envelopeValue(params, ParamId::Eg1Release, e);
    s.sustain = envelopeSustain(voice, params, e);
    // The punch choice is compared with EnvelopeStage::PunchHold's number, so only that choice
    // sends the attack into a hold stage before the decay.
    const bool punch =
        params.choice(MP::punchParam(e)) == static_cast<int>(EnvelopeStage::PunchHold);
    s.afterAttack = punch ? EnvelopeStage::PunchHold : EnvelopeStage::Decay;
    return s;
}

}  // namespace

// ---- Pitch, tracking, matrix, levels ---------------------------------------------

void VoiceModulation::modulate(VoiceControl& voice, const Part& part) {
    // Cleared first so the sums of this sub-block do not build on those of the last.
    voice.modulation.clearAccumulators();
    // playPitch must come before trackKeys and copySources, which both read the new played pitch.
    playPitch(voice, part.params);
    trackKeys(voice, part);
    copySources(voice, part);
    const ModCellSpace cells = cellSpace(voice);
    const std::uint32_t reached = part.modulation.matrix.run(cells);
    ModMatrix::applyLevels(cells, LevelCurve::instance(), reached);
    // Published after the level step, so the pitch sums include what the matrix added this
    // sub-block.
    publishPitchModulation(voice);
}

// The played pitch glides towards key pitch + wheel x bend range; a
// "fingered" part glides only into legato notes. With "Glissando" the
// oscillators get the glide rounded to semitones. A glide coefficient outside
// (0, 1) (no glide, or a part that never received its value) jumps.
void VoiceModulation::playPitch(VoiceControl& voice, const PartParams& params) {
    // Example: wheel 0.5, bend range 0.125 and key pitch 0.1 give a target of 0.1625.
    const float target =
        voice.params[toIndex(ParamId::PitchWheel)] * params.value(ParamId::BendRange) +
        voice.keyPitch;
    const float glide = params.value(ParamId::Glide);
    const bool fingered = params.choice(ParamId::Fingered) == static_cast<int>(Fingering::Fingered);
    // The negated range test also sends a NaN coefficient to the jump. Otherwise glide 0.2 from 0
    // towards 1 gives 0.2, then 0.36.
    if ((fingered && !voice.legato) || !(glide > 0.0f && glide < 1.0f)) {
        voice.glidePitch = target;
    } else {
        voice.glidePitch += (target - voice.glidePitch) * glide;
    }
    const bool glissando =
        params.choice(ParamId::GlideType) == static_cast<int>(GlideType::Glissando);
    // Only the played pitch is rounded; glidePitch keeps gliding smoothly underneath. Example: 0.1
    // becomes 19.2 semitones, rounded to 19, giving 19/192.
    voice.playedPitch = glissando
                            ? std::round(voice.glidePitch * kSemitonesPerPitch) / kSemitonesPerPitch
                            : voice.glidePitch;
}

// In a one-voice part the tracking pitch and the smoothed key values follow
// smoothly, so that legato notes do not step the cutoffs.
void VoiceModulation::trackKeys(VoiceControl& voice, const Part& part) {
    // A follow of 1 makes every smoothed value jump to its target at once.
    const float follow = part.mixer.number(PartSetting::Voices) == 1 ? kOneVoiceFollow : 1.0f;
    ModulationCells& m = voice.modulation;
    // With 0.15, a step of the played pitch from 0 to 1 gives 0.15, then 0.2775.
    voice.trackingPitch += (voice.playedPitch - voice.trackingPitch) * follow;
    m[M::kSmoothKeyPitch] += (voice.keyPitch - m[M::kSmoothKeyPitch]) * follow;
    m[M::kSmoothPlayedPitch] += (voice.playedPitch - m[M::kSmoothPlayedPitch]) * follow;
    m[M::kSmoothVelocity] += (voice.velocity - m[M::kSmoothVelocity]) * follow;

    const PartParams& p = part.params;
    // Example: a tracking pitch of 0.5 gives 0.8 cutoff units, added in full with a track of 1.
    // The cutoffs are added to, so they rely on the voice's parameters being recopied before each
    // call.
    const float tracked = voice.trackingPitch * kCutoffPerPitch;
    voice.params[toIndex(ParamId::Filter1Cutoff)] += p.value(ParamId::Filter1Track) * tracked;
    voice.params[toIndex(ParamId::Filter2Cutoff)] += p.value(ParamId::Filter2Track) * tracked;
}

void VoiceModulation::copySources(VoiceControl& voice, const Part& part) {
    ModulationCells& m = voice.modulation;
    // Written every sub-block so the matrix reads the current key, pitch, velocity, pressure and
    // sequencer values.
    m[M::kKeyPitch] = voice.keyPitch;
    m[M::kPlayedPitch] = voice.playedPitch;
    m[M::kVelocity] = voice.velocity;
    m[M::kPressure] = voice.pressure;
    m[M::kSequencerControl] = part.modulation.sequencerControl;
    for (int l = 0; l < VoiceControl::kLfos; ++l) {
        // The rates go into cells so the matrix can modulate them; runLfos then reads the cells,
        // not the parameters.
        m[M::kLfoRate + l] = part.params.value(MP::lfoParam(ParamId::Lfo1Rate, l));
    }
}

void VoiceModulation::publishPitchModulation(VoiceControl& voice) {
    const ModulationCells& m = voice.modulation;
    PitchModulation& p = voice.pitchModulation;
    p.global = m[M::kGlobalPitch];
    // One pitch sum for each of the three oscillators.
    for (int k = 0; k < 3; ++k) p.oscillator[k] = m[M::kOscPitch + k];
    p.spectrum = m[M::kSpectrumPitch];
    p.waveDelay = m[M::kWaveDelayPitch];
}

// ---- LFOs, envelopes, products -------------------------------------------------------

void VoiceModulation::runLfosAndEnvelopes(VoiceControl& voice, const Part& part, float pink,
                                          double tickIncrement) {
    // runLfos sets every entry, telling whether that LFO's phase wrapped this step.
    bool wrapped[VoiceControl::kLfos] = {};
    runLfos(voice, part.params, pink, tickIncrement, wrapped);
    // Envelopes run after the LFOs because they read this step's wraps; publishSources runs last
    // so the cells hold the new levels.
    runEnvelopes(voice, part.params, wrapped);
    publishSources(voice);
}

namespace {

LfoWave lfoWave(const PartParams& params, int lfo) {
    // Out-of-range wave choices are clamped to the first or last of the seven waves.
    return static_cast<LfoWave>(
        std::clamp(params.choice(MP::lfoParam(ParamId::Lfo1Wave, lfo)), 0, 6));
}

// Whether the LFO runs at the tempo-synced rate.
bool lfoSynced(const PartParams& params, int lfo) {
    return params.choice(MP::lfoParam(ParamId::Lfo1Sync, lfo)) == static_cast<int>(LfoSync::Midi);
}

}  // namespace

// "S&H" reads the previous LFO's current value: LFO 1 reads LFO 4's of the
// last sub-block, the others the value their predecessor just took.
void VoiceModulation::runLfos(VoiceControl& voice, const PartParams& params, float pink,
                              double tickIncrement, bool (&wrapped)[VoiceControl::kLfos]) {
    const LfoWaves& waves = LfoWaves::instance();
    const ModulationCells& m = voice.modulation;
    for (int l = 0; l < VoiceControl::kLfos; ++l) {
        // The rate after the matrix and level step, not the raw parameter.
        const float rate = m[M::kLfoRate + l];
        LfoInputs in;
        in.wave = lfoWave(params, l);
        if (lfoSynced(params, l)) {
            in.increment = LfoState::syncedIncrement(rate, tickIncrement);
        } else {
            in.increment = voice.lfos[l].freeIncrementOf(rate);
        }
        // Example with four LFOs: l = 0 gives (0 + 3) % 4 = 3.
        in.previousValue = voice.lfos[(l + VoiceControl::kLfos - 1) % VoiceControl::kLfos].value;
        in.pink = pink;
        in.level = m[M::kLfoLevel + l];
        // run returns whether the phase wrapped, which may toggle an envelope.
        wrapped[l] = voice.lfos[l].run(in, waves);
    }
}

void VoiceModulation::runEnvelopes(VoiceControl& voice, const PartParams& params,
                                   const bool (&wrapped)[VoiceControl::kLfos]) {
    const EnvelopeTables& tables = EnvelopeTables::instance();
    for (int e = 0; e < VoiceControl::kEnvelopes; ++e) {
        EnvelopeState& env = voice.envelopes[e];
        const int lfo = triggerLfo(
            static_cast<EnvelopeTrigger>(params.choice(MP::envelopeParam(ParamId::Eg1Trigger, e))));
        // A negative triggerLfo result means the envelope follows no LFO.
        if (lfo >= 0 && wrapped[lfo]) env.toggle(envelopeDelay(params, e));
        // Only the delay's end and the attack read more than the sustain level.
        if (env.stage == EnvelopeStage::Delay || env.stage == EnvelopeStage::Attack) {
            // Only these stages get the full settings, so building them is skipped for every later
            // stage.
            env.run(envelopeSettings(voice, params, e), tables);
        } else {
            env.runAfterAttack(envelopeSustain(voice, params, e));
        }
    }
}

void VoiceModulation::runParked(VoiceControl& voice, const Part& part, float pink,
                                double tickIncrement) {
    VoiceControl::Parking& parking = voice.parking;
    // Rates, waves, levels and envelope settings are taken once and reused by every later parked
    // step.
    if (!parking.planned) planParked(voice, part.params);
    VoiceControl::Parking::Plan& plan = parking.plan;
    const LfoWaves& waves = LfoWaves::instance();
    if (plan.lfoTables) {
        // Table waves only: each LFO reads its own phase alone, so no LFO
        // waits for the value of the one before it.
        for (int l = 0; l < VoiceControl::kLfos; ++l) {
            LfoState& lfo = voice.lfos[l];
            // A free-running LFO keeps the increment it last had; only a synced one follows tempo
            // changes.
            if (plan.lfoSynced[l]) {
                lfo.increment = LfoState::syncedIncrement(plan.lfoRates[l], tickIncrement);
            }
            // runTable takes neither the pink noise nor the previous LFO's value.
            lfo.runTable(plan.lfoWaves[l], plan.lfoLevels[l], waves);
        }
    } else {
        for (int l = 0; l < VoiceControl::kLfos; ++l) {
            LfoState& lfo = voice.lfos[l];
            LfoInputs in;
            in.wave = plan.lfoWaves[l];
            in.increment = plan.lfoSynced[l]
                               ? LfoState::syncedIncrement(plan.lfoRates[l], tickIncrement)
                               : lfo.increment;
            in.previousValue =
                voice.lfos[(l + VoiceControl::kLfos - 1) % VoiceControl::kLfos].value;
            in.pink = pink;
            in.level = plan.lfoLevels[l];
            lfo.run(in, waves);
        }
    }
    // No envelope follows an LFO's wraps in a part whose voices park.
    const EnvelopeTables& tables = EnvelopeTables::instance();
    for (int e = 0; e < VoiceControl::kEnvelopes; ++e) {
        if (plan.envelopeAtRest[e]) continue;
        // Once a step changes nothing the envelope is marked at rest and skipped until a new plan.
        plan.envelopeAtRest[e] = !voice.envelopes[e].runChanged(plan.envelopes[e], tables);
    }
    // The cells are still written, so the processors read current envelope and LFO values.
    publishSources(voice);
}

// The step of a parked voice reads the same part values and cells as
// runLfos and runEnvelopes. An envelope in its delay or attack reads all its
// settings, any other only its sustain level: handing it all of them changes
// nothing.
void VoiceModulation::planParked(VoiceControl& voice, const PartParams& params) {
    VoiceControl::Parking::Plan& plan = voice.parking.plan;
    const ModulationCells& m = voice.modulation;
    for (int l = 0; l < VoiceControl::kLfos; ++l) {
        plan.lfoWaves[l] = lfoWave(params, l);
        plan.lfoSynced[l] = lfoSynced(params, l);
        plan.lfoRates[l] = m[M::kLfoRate + l];
        plan.lfoLevels[l] = m[M::kLfoLevel + l];
    }
    plan.lfoTables = std::all_of(plan.lfoWaves.begin(), plan.lfoWaves.end(),
                                 [](LfoWave w) { return static_cast<int>(w) < kLfoTableWaves; });
    for (int e = 0; e < VoiceControl::kEnvelopes; ++e) {
        plan.envelopes[e] = envelopeSettings(voice, params, e);
        plan.envelopeAtRest[e] = false;
    }
    voice.parking.planned = true;
}

bool VoiceModulation::parkable(const Part& part) {
    // Linear search of a small constant cell list.
    const auto in = [](const auto& cells, int cell) {
        return std::find(cells.begin(), cells.end(), cell) != cells.end();
    };
    const ModMatrix& matrix = part.modulation.matrix;
    for (int k = 0; k < ModMatrix::kSlots; ++k) {
        const ModSlot& slot = matrix.slot(k);
        const ModRoute& r = slot.route;
        if (!r.active) continue;
        // Any active slot that touches an LFO cell, or takes a processor cell as source or amount,
        // keeps the part's voices awake.
        if (in(kLfoCells, r.source) || in(kLfoCells, r.add) || in(kLfoCells, r.multiply) ||
            in(kLfoCells, slot.amount) || processorCell(r.source) || processorCell(slot.amount)) {
            return false;
        }
        const bool fromEnvelope = in(kEnvelopeCells, r.source) || in(kEnvelopeCells, slot.amount);
        // An envelope may drive a slot only when both its add and multiply targets are processor
        // cells.
        if (fromEnvelope && !(processorCell(r.add) && processorCell(r.multiply))) return false;
    }
    for (int e = 0; e < VoiceControl::kEnvelopes; ++e) {
        const auto trigger = static_cast<EnvelopeTrigger>(
            part.params.choice(MP::envelopeParam(ParamId::Eg1Trigger, e)));
        // runParked ignores LFO wraps, so an LFO-triggered envelope forbids parking.
        if (triggerLfo(trigger) >= 0) return false;
    }
    return true;
}

void VoiceModulation::publishSources(VoiceControl& voice) {
    ModulationCells& m = voice.modulation;
    for (int e = 0; e < VoiceControl::kEnvelopes; ++e) {
        m[M::kEgLevel + e] = voice.envelopes[e].level;
        m[M::kEgRelative + e] = voice.envelopes[e].relativeLevel();
    }
    // envelopes[1] is EG2; its level times the velocity becomes a source of its own.
    m[M::kEg2Velocity] = voice.envelopes[1].level * voice.velocity;
    publishLfoSources(voice);
}

void VoiceModulation::publishLfoSources(VoiceControl& voice) {
    ModulationCells& m = voice.modulation;
    for (int l = 0; l < VoiceControl::kLfos; ++l) m[M::kLfoOutput + l] = voice.lfos[l].output;
    const float eg2 = voice.envelopes[1].level;
    // The products use the new LFO outputs with EG2's new level, the mod wheel and the pressure.
    m[M::kLfo1Eg2] = voice.lfos[0].output * eg2;
    m[M::kLfo2Wheel] = voice.lfos[1].output * voice.params[toIndex(ParamId::ModWheel)];
    m[M::kLfo3Pressure] = voice.lfos[2].output * voice.pressure;
}

}  // namespace orlo
