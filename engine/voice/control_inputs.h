// ControlInputs: a copy of everything the control step of a part's voices
// reads from the part: its current cells, voice count, modulation slots,
// sequencer control, rate division, module mask and spectrum sets. Compared
// once per sub-block, it moves the part's control generation whenever any of
// it changed, which unparks the part's parked voices.
#pragma once

#include <array>

#include "engine/modulation/mod_matrix.h"
#include "engine/voice/part.h"

namespace orlo {

class ControlInputs {
  public:
    // [audio thread] After the part's smoothing: compares, and on a change
    // takes the new inputs, moves part.controlGeneration and sets
    // part.voicesMayPark.
    void update(Part& part);
    // The next update counts as a change.
    void forget() { known_ = false; }

  private:
    bool same(const Part& part) const;
    void take(const Part& part);

    std::array<float, PartParams::kCells> current_{};
    std::array<ModSlot, ModMatrix::kSlots> slots_{};
    std::array<const SpectrumTable*, 2> spectrumSets_{};
    float voices_ = 0.0f;
    float sequencerControl_ = 0.0f;
    int divisionShift_ = 0;
    ModuleMask mask_ = 0;
    bool known_ = false;
};

}  // namespace orlo
