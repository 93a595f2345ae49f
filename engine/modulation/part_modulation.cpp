/*
 * Turns each modulation parameter change of a part into stored values: slot bytes go into the
 * matrix and the slot's amount cell, LFO rates and syncs into a rate converted for the current
 * sync, envelope triggers into the params, and every other converted id into the params, with 8D
 * speed and positions also forwarded to the controller. Ids are told apart by their offset from
 * the first id of each group. apply tries the groups in a fixed order and reports envelope and LFO
 * phase resets back through ModulationChange.
 */
#include "engine/modulation/part_modulation.h"

#include "engine/modulation/lfo.h"
#include "engine/values/modulation_params.h"

namespace orlo {
namespace {

using MP = ModulationParams;

// Index of id within a group of ids first, first + stride, ... (count of
// them), or -1.
int groupIndex(ParamId id, ParamId first, int stride, int count) {
    // Example: with stride kLfoStride, Lfo1Rate + 2 x kLfoStride gives 2; an id between two
    // members fails the modulo test and gives -1.
    const int i = toIndex(id) - toIndex(first);
    if (i < 0 || i >= stride * count || i % stride != 0) return -1;
    return i / stride;
}

int slotOf(ParamId id, ParamId first) {
    return groupIndex(id, first, 1, ModMatrix::kSlots);
}

int lfoRateIndex(ParamId id) {
    return groupIndex(id, ParamId::Lfo1Rate, MP::kLfoStride, PartModulation::kLfos);
}
int lfoSyncIndex(ParamId id) {
    return groupIndex(id, ParamId::Lfo1Sync, MP::kLfoStride, PartModulation::kLfos);
}
int triggerIndex(ParamId id) {
    return groupIndex(id, ParamId::Eg1Trigger, MP::kEnvelopeStride, 4);
}
int eightDIndex(ParamId id) {
    return groupIndex(id, ParamId::EightDPosition1, 1, EightDController::kDimensions);
}

// Amount, source and destination are each a run of kSlots consecutive ids.
bool isSlotParam(ParamId id) {
    return slotOf(id, ParamId::ModAmount1) >= 0 || slotOf(id, ParamId::ModSource1) >= 0 ||
           slotOf(id, ParamId::ModDest1) >= 0;
}

LfoSync syncOf(const PartParams& params, int lfo) {
    // Reads the sync back from params, so it reflects the last sync value written there.
    return static_cast<LfoSync>(params.choice(MP::lfoParam(ParamId::Lfo1Sync, lfo)));
}

}  // namespace

void PartModulation::reset() {
    matrix.reset();
    eightD.reset();
    lfoRateStored.fill(0.0f);
    sequencerControl = 0.0f;
}

bool PartModulation::handles(ParamId id) {
    return MP::converts(id) || isSlotParam(id) || lfoRateIndex(id) >= 0 || lfoSyncIndex(id) >= 0 ||
           triggerIndex(id) >= 0;
}

ModulationChange PartModulation::apply(ParamId id, float b, bool immediate, PartParams& params,
                                       double blockMs) {
    // The first matching group wins, so an id handled by a group above never reaches MP::convert.
    if (isSlotParam(id)) {
        applySlot(id, b, immediate, params);
    } else if (const int l = lfoRateIndex(id); l >= 0) {
        // The raw byte is kept so that applyLfoSync can convert it again under the new sync.
        lfoRateStored[l] = b;
        applyLfoRate(l, params);
    } else if (const int s = lfoSyncIndex(id); s >= 0) {
        return applyLfoSync(s, b, params);
    } else if (const int e = triggerIndex(id); e >= 0) {
        return applyTrigger(e, b, params);
    } else if (MP::converts(id)) {
        const float v = MP::convert(id, b, blockMs);
        params.write(id, v, immediate);
        if (id == ParamId::EightDSpeed) eightD.setSpeed(v);
        if (const int d = eightDIndex(id); d >= 0) eightD.setTarget(d, v, immediate);
    }
    return {};
}

// Amount, source and destination each set the slot up again; the slot's
// amount cell (smoothed) takes the new depth.
void PartModulation::applySlot(ParamId id, float b, bool immediate, PartParams& params) {
    // The amount byte itself is not written to params; only the depth goes into the slot's amount
    // parameter below.
    float depth = 0.0f;
    int k = slotOf(id, ParamId::ModAmount1);
    if (k >= 0) {
        depth = matrix.setAmount(k, b);
    } else if (k = slotOf(id, ParamId::ModSource1); k >= 0) {
        depth = matrix.setSource(k, b);
        params.write(id, b, immediate);
    } else {
        // isSlotParam matched, so this is the destination group and k is a valid slot.
        k = slotOf(id, ParamId::ModDest1);
        depth = matrix.setDestination(k, b);
        params.write(id, b, immediate);
    }
    // Source and destination changes write the depth too, since the converter depends on the
    // (destination, source) pair.
    params.write(modAmountId(k + 1), depth, immediate);
}

void PartModulation::applyLfoRate(int lfo, PartParams& params) {
    const bool synced = syncOf(params, lfo) == LfoSync::Midi;
    params.write(MP::lfoParam(ParamId::Lfo1Rate, lfo), MP::lfoRate(lfoRateStored[lfo], synced),
                 false);
}

// A rate means a tempo length under "MIDI" and a frequency otherwise. Leaving
// "Voice" or "Key" for a shared phase starts every voice's cycle together.
ModulationChange PartModulation::applyLfoSync(int lfo, float b, PartParams& params) {
    const LfoSync before = syncOf(params, lfo);
    // The sync must be written first: applyLfoRate reads it back from params to choose the
    // conversion.
    params.write(MP::lfoParam(ParamId::Lfo1Sync, lfo), b, false);
    applyLfoRate(lfo, params);
    ModulationChange change;
    if (syncsToKeys(before) && !syncsToKeys(syncOf(params, lfo))) change.lfoPhaseReset = lfo;
    return change;
}

ModulationChange PartModulation::applyTrigger(int envelope, float b, PartParams& params) {
    const ParamId id = MP::envelopeParam(ParamId::Eg1Trigger, envelope);
    // Writing the same choice again yields no reset; only an actual change reports the envelope.
    const int before = params.choice(id);
    params.write(id, b, false);
    ModulationChange change;
    if (params.choice(id) != before) change.envelopeReset = envelope;
    return change;
}

}  // namespace orlo
