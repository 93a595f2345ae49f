// ValueListener: told when a stored value changed so that the widgets bound
// to it redraw. The editor implements it.
#pragma once

#include "params/param_id.h"

namespace orlo {

class ValueListener {
  public:
    virtual ~ValueListener() = default;

    // [any thread, including the audio thread for MIDI controllers] Value
    // (space, index) of part changed; part is -1 for master settings. Must only
    // mark widgets dirty: no drawing, blocking or allocation.
    virtual void valueChanged(int part, ValueSpace space, int index) = 0;
};

}  // namespace orlo
