/*
 * Maps a program parameter id to its modulation destination through a table of id ranges. It then
 * scans the program record's matrix slots, 1..kModSlotCount, reading each slot's source and
 * destination fields through modSourceId and modDestId. A source of 0 marks a slot as free. find
 * uses these reads to choose the popup's two slots, and modulated uses them to answer whether any
 * slot with a source aims at the destination.
 */
#include "performance/modulation_slots.h"

#include <algorithm>

namespace orlo {
namespace {

struct DestinationRow {
    int firstId;
    int lastId;
    // Example: the row {7, 11, 8} maps id 9 to 8 + (9 - 7) = 10.
    int firstDestination;  // ids firstId..lastId map to consecutive destinations
};

// Program parameter -> modulation destination; ranges of ids whose
// destinations run on one by one. Identical destinations for several ids
// are rows of their own.
constexpr DestinationRow kDestinations[] = {
    {1, 1, 2},      {3, 3, 4},      {4, 4, 5},      {6, 6, 7},      {7, 11, 8},     {12, 12, 18},
    {13, 13, 20},   {14, 14, 21},   {15, 15, 17},   {16, 16, 13},   {17, 17, 14},   {18, 18, 16},
    {19, 19, 15},   {20, 20, 22},   {21, 21, 23},   {22, 22, 31},   {23, 23, 34},   {24, 24, 37},
    {25, 25, 32},   {26, 26, 35},   {27, 27, 38},   {28, 28, 33},   {29, 29, 36},   {30, 30, 39},
    {31, 31, 40},   {32, 33, 41},   {34, 34, 44},   {35, 35, 43},   {60, 60, 83},   {61, 61, 82},
    {62, 62, 77},   {63, 63, 57},   {64, 64, 56},   {148, 148, 0},  {149, 149, 0},  {153, 153, 0},
    {154, 154, 0},  {161, 161, 3},  {162, 162, 3},  {170, 170, 6},  {171, 171, 6},  {181, 181, 19},
    {186, 186, 58}, {187, 187, 59}, {188, 188, 26}, {189, 189, 60}, {193, 193, 61}, {194, 194, 62},
    {195, 195, 28}, {196, 196, 63}, {200, 203, 65}, {207, 210, 70}, {215, 215, 29}, {219, 219, 30},
    {223, 223, 74}, {227, 227, 75}, {324, 324, 55}, {338, 338, 24},
};

int sourceOf(const ProgramRecord& record, int slot) {
    return record[modSourceId(slot)];
}
int destinationOfSlot(const ProgramRecord& record, int slot) {
    return record[modDestId(slot)];
}

// The lowest slot after `after` aimed at destination with a source, else the
// lowest one after it without a source.
ModulationSlot search(const ProgramRecord& record, int destination, int after) {
    // The first pass looks only at slots already aimed at the destination with a source. A free
    // slot is taken only when no such slot lies after `after`, so with after = 0 every slot from 1
    // is considered.
    for (int slot = after + 1; slot <= kModSlotCount; ++slot) {
        if (sourceOf(record, slot) != 0 && destinationOfSlot(record, slot) == destination)
            return {slot, false};
    }
    for (int slot = after + 1; slot <= kModSlotCount; ++slot) {
        if (sourceOf(record, slot) == 0) return {slot, true};
    }
    // Slot 0 in the default ModulationSlot means neither an aimed slot nor a free one lies after
    // `after`.
    return {};
}

}  // namespace

int ModulationSlots::destinationOf(ParamId id) {
    const int value = toIndex(id);
    for (const DestinationRow& row : kDestinations) {
        // Rows are scanned in order and the first range containing the id wins. An id in no row
        // gets no destination.
        if (value >= row.firstId && value <= row.lastId)
            return row.firstDestination + (value - row.firstId);
    }
    return kNoDestination;
}

std::array<ModulationSlot, 2> ModulationSlots::find(const ProgramRecord& record, ParamId id) {
    const int destination = destinationOf(id);
    if (destination == kNoDestination) return {};
    const ModulationSlot first = search(record, destination, 0);
    // When the first search finds nothing, the second cannot either, so both entries stay none.
    if (first.slot == 0) return {};
    // The second search starts past the first slot, so the two never name the same slot. Example:
    // if the first is free slot 3, the first pass already found no aimed slot anywhere, so the
    // second is the next free slot after 3.
    return {first, search(record, destination, first.slot)};
}

bool ModulationSlots::modulated(const ProgramRecord& record, ParamId id) {
    const int destination = destinationOf(id);
    if (destination == kNoDestination) return false;
    // Unlike find, free slots do not count here. Only a slot with a source aimed at the
    // destination makes the control show as modulated.
    for (int slot = 1; slot <= kModSlotCount; ++slot) {
        if (sourceOf(record, slot) != 0 && destinationOfSlot(record, slot) == destination)
            return true;
    }
    return false;
}

}  // namespace orlo
