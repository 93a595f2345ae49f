// ProgramRecord: the 1024-byte value record of one program (byte n is the
// stored value of ParamId n), and the byte blocks of the part and master
// settings. Plain data shared by the program store, the engine and the
// parameter table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "params/param_id.h"

namespace orlo {

struct ProgramRecord {
    std::array<std::uint8_t, kParamCount> bytes{};

    std::uint8_t& operator[](ParamId id) { return bytes[toIndex(id)]; }
    std::uint8_t operator[](ParamId id) const { return bytes[toIndex(id)]; }
    std::uint8_t* data() { return bytes.data(); }
    const std::uint8_t* data() const { return bytes.data(); }
    static constexpr std::size_t size() { return kParamCount; }

    friend bool operator==(const ProgramRecord&, const ProgramRecord&) = default;
};
static_assert(sizeof(ProgramRecord) == kParamCount);

// Part settings of one part (ValueSpace 1) and the master settings (space 2).
using PartSettings = std::array<std::uint8_t, kPartSettingCount>;
using MasterSettings = std::array<std::uint8_t, kMasterSettingCount>;

}  // namespace orlo
