// ValueStore: where the parameter table finds the values it reads and writes
// in place. The program store implements it: each part's current program
// record, the part settings and the master settings.
#pragma once

#include "params/program_record.h"

namespace orlo {

class ValueStore {
  public:
    virtual ~ValueStore() = default;

    // [any thread] The part (0..15) that host requests address.
    virtual int currentPart() const = 0;
    // [any thread] Part p's current program (the working copy the engine plays).
    virtual ProgramRecord& programRecord(int part) = 0;
    // [any thread] Settings of part p (ValueSpace 1).
    virtual PartSettings& partSettings(int part) = 0;
    // [any thread] Master settings (ValueSpace 2).
    virtual MasterSettings& masterSettings() = 0;
    // [ui thread] Run-time value list of a global control (space 9), or 0 when
    // the control uses its static list.
    virtual int runtimeValueMenu(int globalSetting) const = 0;
};

}  // namespace orlo
