// EngineListener: what the engine reports outward. The plug-in implements it:
// a moved performance controller is stored in the part's program and shown by
// the editor; a changed ModuleMask makes the editor redraw the controls of the
// modules that were switched on or off.
#pragma once

#include "params/module_bits.h"
#include "params/param_id.h"

namespace orlo {

class EngineListener {
  public:
    virtual ~EngineListener() = default;

    // [audio thread] A MIDI controller (wheel, the two assignable controllers,
    // pitch bend) moved program parameter id of part to normalised (0..1). The
    // engine has already applied it at full resolution; the listener stores
    // the byte in the part's program and tells the editor. (Applying the byte
    // to the engine again would only cut the pitch wheel to 7 bits.)
    virtual void controllerMoved(int part, ParamId id, float normalised) = 0;

    // [any thread: the one that applied the parameter] The ModuleMask of part
    // changed in bits that have controls; changedBits = old mask XOR new mask.
    virtual void moduleMaskChanged(int part, ModuleMask changedBits) = 0;
};

}  // namespace orlo
