// ControlInputs: a copy of everything the control step of a part's voices
// reads from the part: its current cells, voice count, modulation slots,
// sequencer control, rate division, module mask and spectrum sets. Compared
// once per sub-block, it moves the part's control generation whenever any of
// it changed, which unparks the part's parked voices; until then it is the
// part as their latest control step saw it, from which a parked voice brings
// its processors' cells up to date (VoiceProcessor::unpark).
#pragma once

#include "engine/voice/part.h"

namespace orlo {

class ControlInputs {
  public:
    // [audio thread] After the part's smoothing: whether the inputs differ
    // from the copy (always before the first take).
    bool changed(const Part& part) const;
    // [audio thread] Takes the part's inputs, moves part.controlGeneration,
    // sets part.voicesMayPark and points part.controlInputs at the copy.
    void take(Part& part);

  private:
    Part copy_;
    bool known_ = false;
};

}  // namespace orlo
