// Ratio-mode aware conversion of the oscillators' pitch offsets.
#include "engine/values/oscillator_tuning.h"

#include "engine/values/oscillator_params.h"

namespace orlo {
namespace {

struct TuningIds {
    ParamId ratioMode;
    ParamId semitone;
    ParamId tune;
};

// One row per oscillator, indexed like stored_; oscillatorOf returns the row whose ids include the
// given id.
constexpr std::array<TuningIds, OscillatorTuning::kOscillators> kIds = {{
    {ParamId::Osc1RatioMode, ParamId::Osc1Semitone, ParamId::Osc1Tune},
    {ParamId::Osc2RatioMode, ParamId::Osc2Semitone, ParamId::Osc2Tune},
    {ParamId::Osc3RatioMode, ParamId::Osc3Semitone, ParamId::Osc3Tune},
}};

// The oscillator 0..2 whose tuning id is, or -1.
int oscillatorOf(ParamId id) {
    for (int k = 0; k < OscillatorTuning::kOscillators; ++k) {
        if (id == kIds[k].ratioMode || id == kIds[k].semitone || id == kIds[k].tune) return k;
    }
    return -1;
}

}  // namespace

bool OscillatorTuning::handles(ParamId id) {
    return oscillatorOf(id) >= 0;
}

void OscillatorTuning::apply(ParamId id, float stored, PartParams& params) {
    const int k = oscillatorOf(id);
    if (k < 0) return;
    const TuningIds& ids = kIds[k];
    Stored& s = stored_[k];
    // The mode cell is written before it is read below, so a change of "FM" converts with the new
    // mode.
    if (id == ids.ratioMode) params.write(id, switchOn(stored) ? 1.0f : 0.0f, false);
    // The raw bytes are kept here because the cells hold converted pitches, not the bytes a later
    // conversion needs.
    if (id == ids.semitone) s.semitone = stored;
    if (id == ids.tune) s.tune = stored;
    const bool ratio = params.on(ids.ratioMode);
    // Both cells are rewritten on every call: with "FM" on, semitone 12 gives log2(3) / 16 and
    // tune 50 gives log2(4/3) / 2 / 16.
    params.write(ids.semitone, oscillatorSemitonePitch(s.semitone, ratio), false);
    params.write(ids.tune, oscillatorTunePitch(s.tune, s.semitone, ratio), false);
}

void OscillatorTuning::reset() {
    // Only the kept bytes return to 48 and 50; the params cells keep their pitches until the next
    // apply.
    stored_.fill(Stored{});
}

}  // namespace orlo
