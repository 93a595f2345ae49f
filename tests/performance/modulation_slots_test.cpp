// The "Modulation" popup's slots: destinations of controls and the search
// for slots already aimed at them or free.
#include "performance/modulation_slots.h"

#include <gtest/gtest.h>

namespace orlo {
namespace {

// Writes the source and destination byte of each slot given as a {slot, source, destination}
// triple, and leaves the rest of the record default.
ProgramRecord withSlots(std::initializer_list<std::array<int, 3>> slots) {
    ProgramRecord record;
    for (const auto& [slot, source, destination] : slots) {
        record[modSourceId(slot)] = static_cast<std::uint8_t>(source);
        record[modDestId(slot)] = static_cast<std::uint8_t>(destination);
    }
    return record;
}

TEST(ModulationSlots, ControlsMapToTheirDestinations) {
    const struct {
        ParamId id;
        int destination;
    } rows[] = {
        {ParamId::Osc1WaveMod, 2},
        {ParamId::MixerLevel1, 8},
        {ParamId::MixerLevel5, 12},
        {ParamId::Filter1Cutoff, 13},
        {ParamId::Filter2Reso, 42},
        {ParamId::BaseSemitone, 0},
        {ParamId::Osc2Tune, 3},
        {ParamId::Eg3Release, 68},
        {ParamId::Eg4Delay, ModulationSlots::kNoDestination},
        {ParamId::Eg4Attack, 70},
        {ParamId::EgTimeScale, 24},
        {ParamId::Osc1Wave, ModulationSlots::kNoDestination},
    };
    for (const auto& row : rows) {
        // Controls without a destination, such as Osc1Wave and Eg4Delay, answer kNoDestination.
        EXPECT_EQ(ModulationSlots::destinationOf(row.id), row.destination) << toIndex(row.id);
    }
}

TEST(ModulationSlots, PrefersSlotsAimedAtTheControlThenFreeOnes) {
    constexpr ParamId kCutoff = ParamId::Filter1Cutoff;  // destination 13
    const struct {
        const char* what;
        ProgramRecord record;
        ModulationSlot first, second;
    } cases[] = {
        {"two slots aimed at it", withSlots({{3, 5, 13}, {7, 2, 13}}), {3, false}, {7, false}},
        {"one aimed, then the first free after it",
         withSlots({{1, 4, 20}, {2, 4, 21}, {3, 5, 13}}),
         {3, false},
         {4, true}},
        {"a slot without a source does not count as aimed",
         withSlots({{1, 0, 13}, {2, 6, 13}}),
         {2, false},
         {3, true}},
        {"nothing aimed: the two lowest free slots", ProgramRecord{}, {1, true}, {2, true}},
    };
    for (const auto& c : cases) {
        // find returns two candidates. setsDestination false marks a slot already aimed at the
        // control with a nonzero source, and true marks a free slot. In the rows, the free one is
        // sought after the last aimed slot, so with slot 3 aimed it is 4, and with slot 2 aimed it
        // is 3.
        const auto slots = ModulationSlots::find(c.record, kCutoff);
        EXPECT_EQ(slots[0].slot, c.first.slot) << c.what;
        EXPECT_EQ(slots[0].setsDestination, c.first.setsDestination) << c.what;
        EXPECT_EQ(slots[1].slot, c.second.slot) << c.what;
        EXPECT_EQ(slots[1].setsDestination, c.second.setsDestination) << c.what;
    }
}

TEST(ModulationSlots, AFullMatrixOrAControlWithoutDestinationOffersNone) {
    ProgramRecord full;
    for (int slot = 1; slot <= kModSlotCount; ++slot) {
        full[modSourceId(slot)] = 1;
        full[modDestId(slot)] = 50;
    }
    // Slot 0 in the first result means no slot is offered, both for a matrix with every slot taken
    // and for a control with no destination.
    EXPECT_EQ(ModulationSlots::find(full, ParamId::Filter1Cutoff)[0].slot, 0);
    EXPECT_EQ(ModulationSlots::find(ProgramRecord{}, ParamId::Osc1Wave)[0].slot, 0);

    // Aiming the last slot at the cutoff gives one aimed result, and no free slot remains after
    // it.
    full[modDestId(20)] = 13;
    const auto last = ModulationSlots::find(full, ParamId::Filter1Cutoff);
    EXPECT_EQ(last[0].slot, 20);
    EXPECT_EQ(last[1].slot, 0);  // no slot after the last
}

TEST(ModulationSlots, AControlIsModulatedWhileASlotWithASourceAimsAtIt) {
    // A destination match counts only with a nonzero source. Osc1Wave has no destination, so a
    // slot aimed at destination 0 does not modulate it.
    EXPECT_FALSE(ModulationSlots::modulated(withSlots({{4, 0, 13}}), ParamId::Filter1Cutoff));
    EXPECT_TRUE(ModulationSlots::modulated(withSlots({{4, 9, 13}}), ParamId::Filter1Cutoff));
    EXPECT_FALSE(ModulationSlots::modulated(withSlots({{4, 9, 13}}), ParamId::Filter2Cutoff));
    EXPECT_FALSE(ModulationSlots::modulated(withSlots({{4, 9, 0}}), ParamId::Osc1Wave));
}

}  // namespace
}  // namespace orlo
