/*
 * Reads, writes and applies the packed 4-byte assignment entries kept inside a ProgramRecord. Each
 * entry sits at a fixed offset after ParamId::EightDFirstEntry and holds a dimension byte, a
 * big-endian two-byte target and a signed amount byte; a zero target marks it free. editAmount
 * finds the entry already holding a (dimension, target) pair or claims the first free one.
 * offsetValue sums every entry aimed at one parameter into the value that parameter hands on.
 */
#include "params/eight_d_assignment.h"

#include <algorithm>
#include <cstdint>

namespace orlo {
namespace {

constexpr int kEntryBytes = 4;

int entryOffset(int entry) {
    // Entry 3, for example, starts 12 bytes after the first entry's byte index.
    return toIndex(ParamId::EightDFirstEntry) + kEntryBytes * entry;
}

// First entry holding (dimension, target), or -1.
int findEntry(const ProgramRecord& record, int dimension, ParamId target) {
    for (int e = 0; e < kEightDEntryCount; ++e) {
        const EightDAssignment a = EightDAssignment::read(record, e);
        if (!a.isFree() && a.dimension == dimension && a.target == toIndex(target)) return e;
    }
    return -1;
}

int firstFreeEntry(const ProgramRecord& record) {
    for (int e = 0; e < kEightDEntryCount; ++e) {
        if (EightDAssignment::read(record, e).isFree()) return e;
    }
    return -1;
}

}  // namespace

EightDAssignment EightDAssignment::read(const ProgramRecord& record, int entry) {
    const std::uint8_t* b = record.data() + entryOffset(entry);
    // Byte 3 is reinterpreted as signed, so 0xC1 reads back as -63.
    return {b[0], (b[1] << 8) | b[2], static_cast<std::int8_t>(b[3])};
}

void EightDAssignment::write(ProgramRecord& record, int entry, const EightDAssignment& a) {
    std::uint8_t* b = record.data() + entryOffset(entry);
    b[0] = static_cast<std::uint8_t>(a.dimension);
    b[1] = static_cast<std::uint8_t>(a.target >> 8);
    b[2] = static_cast<std::uint8_t>(a.target & 0xff);
    b[3] = static_cast<std::uint8_t>(static_cast<std::int8_t>(a.amount));
}

void EightDAssignment::clear(ProgramRecord& record, int entry) {
    std::fill_n(record.data() + entryOffset(entry), kEntryBytes, std::uint8_t{0});
}

EightDFlags EightDAssignment::flags(const ProgramRecord& record) {
    EightDFlags flags;
    for (int e = 0; e < kEightDEntryCount; ++e) {
        const int target = read(record, e).target;
        // Free entries carry target 0 and so set no flag.
        if (target >= 1 && target < kDefinedParamLimit) flags.set(target);
    }
    return flags;
}

float EightDAssignment::offsetValue(const ProgramRecord& record, ParamId target, float normalised,
                                    const EightDPositions& positions) {
    double value = normalised;
    for (int e = 0; e < kEightDEntryCount; ++e) {
        const EightDAssignment a = read(record, e);
        if (a.target != toIndex(target)) continue;
        const double position = a.dimension < kEightDDimensionCount ? positions[a.dimension] : 0.5;
        // Example: position 0.75 with amount 32 adds 0.25 * 32 / 64 = 0.125; at the centre 0.5 an
        // entry adds nothing.
        value += (position - 0.5) * a.amount / 64.0;
    }
    if (!(value >= 0.0)) return 0.0f;  // also catches a non-finite position
    return value > 1.0 ? 1.0f : static_cast<float>(value);
}

int EightDAssignment::amountOf(const ProgramRecord& record, int dimension, ParamId target) {
    const int e = findEntry(record, dimension, target);
    return e < 0 ? 0 : read(record, e).amount;
}

bool EightDAssignment::editAmount(ProgramRecord& record, int dimension, ParamId target,
                                  int amount) {
    if (dimension < 0 || dimension >= kEightDDimensionCount || target == ParamId::Unused0) {
        return false;
    }
    amount = std::clamp(amount, -63, 63);
    int e = findEntry(record, dimension, target);
    // Amounts of -1, 0 or 1 remove the pair instead of storing it, so this path never writes such
    // an amount into an entry.
    if (amount >= -1 && amount <= 1) {
        if (e < 0) return false;
        clear(record, e);
        return true;
    }
    // An existing entry is rewritten in place; only a new pair uses up a free entry.
    if (e < 0) e = firstFreeEntry(record);
    if (e < 0) return false;
    write(record, e, {dimension, toIndex(target), amount});
    return true;
}

}  // namespace orlo
