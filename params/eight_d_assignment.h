// EightDAssignment: one of the 64 entries (bytes 416..671 of a ProgramRecord)
// that let an 8D dimension offset a program parameter, and the rules that
// read, edit and apply them. The 8D positions are inputs here; the engine
// owns and moves them.
#pragma once

#include <array>
#include <bitset>

#include "params/param_id.h"
#include "params/program_record.h"

namespace orlo {

inline constexpr int kEightDEntryCount = 64;

// Positions of the eight dimensions, 0..1, centre 0.5.
using EightDPositions = std::array<float, kEightDDimensionCount>;
// One flag per ParamId below 512: the parameter has at least one assignment.
using EightDFlags = std::bitset<kDefinedParamLimit>;

struct EightDAssignment {
    int dimension = 0;  // 0..7; a stored byte above 7 counts as the centre position
    int target = 0;     // ParamId; 0 marks a free entry
    int amount = 0;     // -63..63 (two's complement byte)

    bool isFree() const { return target == 0; }

    static EightDAssignment read(const ProgramRecord& record, int entry);
    static void write(ProgramRecord& record, int entry, const EightDAssignment& assignment);
    static void clear(ProgramRecord& record, int entry);

    // Flags every target between 1 and 511.
    static EightDFlags flags(const ProgramRecord& record);

    // The value a parameter hands to the engine: normalised + the sum over its
    // assignments of (position of the dimension - 0.5) * amount / 64, limited to 0..1.
    static float offsetValue(const ProgramRecord& record, ParamId target, float normalised,
                             const EightDPositions& positions);

    // Amount of the assignment (dimension, target), 0 when there is none.
    static int amountOf(const ProgramRecord& record, int dimension, ParamId target);

    // Edits the amount of (dimension, target): limited to -63..63; -1..1
    // deletes the entry; a new assignment takes the first free entry; when
    // none is free the edit is dropped. Answers whether the record changed.
    static bool editAmount(ProgramRecord& record, int dimension, ParamId target, int amount);
};

}  // namespace orlo
