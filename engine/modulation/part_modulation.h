// PartModulation: a part's share of the modulation: its 20 modulation slots,
// its 8D controller, the stored LFO "Rate" bytes (a rate is converted again
// when its "Sync" changes) and the "Sequ.Control" value the sequencers write.
// It applies the part's modulation parameters; what a change means for the
// part's voices it hands back to the engine.
#pragma once

#include <array>

#include "engine/modulation/eight_d_controller.h"
#include "engine/modulation/mod_matrix.h"
#include "engine/values/part_params.h"

namespace orlo {

// What a parameter change asks of the part's voices.
struct ModulationChange {
    int envelopeReset = -1;  // envelope 0..3 whose "Trigger" changed
    int lfoPhaseReset = -1;  // LFO 0..3 whose "Sync" left a key mode
};

struct PartModulation {
    static constexpr int kLfos = 4;

    ModMatrix matrix;
    EightDController eightD;
    std::array<float, kLfos> lfoRateStored{};
    // [audio thread] Written by the part's sequencer, read as source 20.
    float sequencerControl = 0.0f;

    void reset();

    // Whether apply handles id.
    static bool handles(ParamId id);
    // [any thread] Converts and stores stored value b of id into params (and
    // the slots, the 8D controller, the stored rates); glide and envelope
    // delays count sub-blocks of blockMs milliseconds.
    ModulationChange apply(ParamId id, float b, bool immediate, PartParams& params, double blockMs);

  private:
    void applySlot(ParamId id, float b, bool immediate, PartParams& params);
    void applyLfoRate(int lfo, PartParams& params);
    ModulationChange applyLfoSync(int lfo, float b, PartParams& params);
    ModulationChange applyTrigger(int envelope, float b, PartParams& params);
};

}  // namespace orlo
