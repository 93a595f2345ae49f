// ParamDef: the immutable definition of one value: range, clamp, default,
// coarse step, value menu, context menu, module bits and name.
#pragma once

#include "params/module_bits.h"

namespace orlo {

struct ParamDef {
    int id = 0;             // index within its space
    float reserved = 0.0f;  // always 0
    float range = 127.0f;   // value runs over 0..range; divisor of the normalised value
    float clamp =
        127.0f;  // highest value a write may store (largest menu value for menu parameters)
    float defaultValue = 0.0f;  // fraction of range; reset-to-default sets default * range
    float coarseStep = 0.1f;    // fraction of range one page key moves
    int valueMenu = 0;          // MenuTable id naming the values; 0 = plain number
    int contextMenu = 0;        // right-click menu: 2, 4 or 0 for none
    ModuleMask moduleBits = 0;
    const char* name = "n/a";
};

}  // namespace orlo
