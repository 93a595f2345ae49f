// ModulationSlots: what a control's "Modulation" popup edits. A program
// parameter with a modulation destination (list 120) is modulated through
// the matrix slots aimed at that destination; the popup offers two of them,
// found here, and a control shows itself as modulated while a slot with a
// source aims at its destination.
#pragma once

#include <array>

#include "params/param_id.h"
#include "params/program_record.h"

namespace orlo {

struct ModulationSlot {
    int slot = 0;                  // 1..20; 0: none found, the popup hides this pair
    bool setsDestination = false;  // a free slot: its destination must be set first
};

class ModulationSlots {
  public:
    static constexpr int kNoDestination = -1;

    // The destination (list 120 value) that modulates id, or kNoDestination.
    static int destinationOf(ParamId id);

    // The popup's two slots for id. The first is the lowest slot aimed at the
    // destination with a source; failing that, the lowest slot without a
    // source. The second is searched the same way among the slots after the
    // first. Both are none for a parameter without a destination.
    static std::array<ModulationSlot, 2> find(const ProgramRecord& record, ParamId id);

    // Whether a slot with a source aims at id's destination.
    static bool modulated(const ProgramRecord& record, ParamId id);
};

}  // namespace orlo
