// ParamDefinitions: the definitions of every value of the four definition
// spaces (program parameters, part, master and global settings), built once
// from the definition rows and shared by every ParameterTable.
#pragma once

#include <array>
#include <cstdint>

#include "params/param_def.h"
#include "params/param_id.h"
#include "params/program_record.h"

namespace orlo {

class ParamDefinitions {
  public:
    // [any thread] The process-wide definitions, built on first use (this also
    // builds the MenuTable, whose menus give the clamps).
    static const ParamDefinitions& instance();

    const ParamDef& program(ParamId id) const { return program_[toIndex(id)]; }
    const ParamDef& partSetting(int setting) const { return part_[setting & 31]; }
    const ParamDef& masterSetting(int setting) const { return master_[setting & 127]; }

    // Definition of (space, index): space 0 keeps the index's low ten bits,
    // space 1 reduces it to the setting (index AND 1023, which must be below
    // 32); spaces 2 and 9 take 0..127. nullptr for any other address.
    const ParamDef* find(ValueSpace space, int index) const;

    // Value of a parameter in a new program (0 where none is given).
    std::uint8_t newProgramValue(ParamId id) const { return newProgram_[toIndex(id)]; }
    // Writes the new-program values of every defined parameter (bytes 0..341).
    void fillNewProgramValues(ProgramRecord& record) const;

  private:
    ParamDefinitions();

    std::array<ParamDef, kParamCount> program_{};
    std::array<ParamDef, kPartSettingCount> part_{};
    std::array<ParamDef, kMasterSettingCount> master_{};
    std::array<ParamDef, kGlobalSettingCount> global_{};
    std::array<std::uint8_t, kParamCount> newProgram_{};
};

}  // namespace orlo
