// HeldKeys: what the engine asks the MIDI layer about the keys a part holds
// down, for the mono and unison fallback when the sounding key is released.
// The MIDI layer's keyboard state implements it.
#pragma once

namespace orlo {

class HeldKeys {
  public:
    virtual ~HeldKeys() = default;

    // [audio thread] Lowest (highest) key 0..127 of part that is still held
    // down (a released key no longer counts), or -1 when none is.
    virtual int lowestHeldKey(int part) const = 0;
    virtual int highestHeldKey(int part) const = 0;
};

}  // namespace orlo
