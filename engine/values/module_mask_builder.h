// ModuleMaskBuilder: which modules of a part can be skipped because nothing
// uses them. A module is switched on when some source selection names it; pink
// noise also when an LFO runs "Random"; the overdrive when its level is
// audible; the part effects when their "On" switch is set.
#pragma once

#include "engine/values/part_params.h"
#include "params/module_bits.h"

namespace orlo {

class ModuleMaskBuilder {
  public:
    // Overdrive targets at or below this leave the overdrive stage off.
    static constexpr float kOverdriveThreshold = 0.7f;

    static ModuleMask build(const PartParams& params);
    // Whether a change of id can change the mask.
    static bool affects(ParamId id);
};

}  // namespace orlo
