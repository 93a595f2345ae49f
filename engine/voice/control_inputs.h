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
    // from the copy (always before the first take). While the mod wheel
    // reaches nothing but cells only the processors read (see
    // wheelReachesProcessorsOnly), a move of the wheel alone is no change:
    // parked voices keep parking, follow the wheel in their working copy and
    // bring their processors' cells up to date from this copy when they
    // unpark, so it must follow the wheel too (followWheel).
    bool changed(const Part& part) const;
    // [audio thread] When changed() said no: the copy takes the part's wheel.
    void followWheel(const Part& part);
    // [audio thread] Takes the part's inputs, moves part.controlGeneration,
    // sets part.voicesMayPark and part.restSlots and points
    // part.controlInputs at the copy.
    void take(Part& part);

    // Whether no active slot writes the mod wheel's cell and every active
    // slot that reads it adds to and multiplies cells only the processors
    // read (VoiceModulation::processorCell).
    static bool wheelReachesProcessorsOnly(const ModMatrix& matrix);

  private:
    Part copy_;
    bool known_ = false;
    bool wheelFree_ = false;  // wheelReachesProcessorsOnly of the copy's slots
};

}  // namespace orlo
