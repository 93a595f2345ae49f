// EngineSink: how the parameter table hands values to the engine. The engine
// implements it; every call is a plain store that takes effect at the next
// sub-block, so it may come from any thread (host threads, the editor's
// thread, and the audio thread for MIDI controllers). None may block or
// allocate.
#pragma once

#include <cstdint>
#include <span>

#include "params/param_id.h"

namespace orlo {

class EngineSink {
  public:
    virtual ~EngineSink() = default;

    // [any thread] Program parameter id (below 512) of part p. value is in the
    // stored unit (0..range); it has a fractional part when 8D assignments
    // offset it. immediate: program load, set target and current alike.
    virtual void applyProgramParam(int part, ParamId id, float value, bool immediate) = 0;
    // [any thread] Rebuild spectrum set (0 or 1) of part p from its 128 band bytes.
    virtual void applySpectrum(int part, int set, std::span<const std::uint8_t, 128> bands) = 0;
    // [any thread] Part setting s (0..31) of part p, stored value 0..range.
    virtual void applyPartSetting(int part, int setting, float value) = 0;
    // [any thread] Master setting s (0..127), stored value 0..range.
    virtual void applyMasterSetting(int setting, float value) = 0;
    // [any thread] The working sample rate changed (already in the SettingsStore):
    // re-apply sample-rate compensation and reverb delay lengths.
    virtual void sampleRateChanged(unsigned rate) = 0;
    // [any thread] Current position (0..1, centre 0.5) of 8D dimension d (0..7) of part p.
    virtual float eightDPosition(int part, int dimension) const = 0;
};

}  // namespace orlo
