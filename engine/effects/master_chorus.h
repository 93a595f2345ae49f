// MasterChorus: the chorus on the parts' chorus sends, returned into the
// master pair: the "Chorus" form of PartChorus with its LFOs, delays and
// feedback from the master settings and the chorus return as its level.
#pragma once

#include "engine/effects/part_chorus.h"
#include "engine/values/master_params.h"

namespace orlo {

class MasterChorus {
  public:
    // The chorus settings held in master's current cells (engine units).
    static PartChorus::Settings settingsOf(const MasterParams& master);

    void Clear() { chorus_.Clear(); }
    // [audio thread] Once per sub-block.
    void Control(const MasterParams& master) { chorus_.Control(settingsOf(master)); }
    // [audio thread] One sample: the return for the two sends.
    StereoFrame Process(float sendLeft, float sendRight) {
        return chorus_.Wet(sendLeft, sendRight);
    }

    const PartChorus& chorus() const { return chorus_; }

  private:
    PartChorus chorus_;
};

}  // namespace orlo
