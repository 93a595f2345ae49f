// The modulation dialog's slot request through the plug-in: slots already aimed
// at a parameter's destination come first, a free slot is claimed by getting
// the destination, and a parameter without one has no slots.
#include <gtest/gtest.h>

#include "performance/modulation_slots.h"
#include "shell/synth_plugin.h"
#include "test_host.h"

namespace orlo::test {
namespace {

TEST(ModulationSlotsRequest, FreeSlotsAreClaimedForTheDestination) {
    TestHost host;
    SynthPlugin& plugin = *static_cast<SynthPlugin*>(vst2::EffectBase::fromEffect(host.effect()));
    ProgramRecord& record = plugin.programStore().programRecord(0);
    for (int slot = 1; slot <= kModSlotCount; ++slot) record[modSourceId(slot)] = 0;
    // Slot 5 already modulates filter 1's cutoff (destination 13) from LFO 1.
    record[modSourceId(5)] = 9;
    record[modDestId(5)] = 13;

    const std::array<int, 2> slots = plugin.modulationSlots(0, toIndex(ParamId::Filter1Cutoff));
    EXPECT_EQ(slots[0], 5);
    EXPECT_EQ(slots[1], 6);  // the first free slot after it
    EXPECT_EQ(record[modDestId(slots[1])], 13);

    EXPECT_EQ(plugin.modulationSlots(0, 299), (std::array<int, 2>{-1, -1}));
    EXPECT_EQ(plugin.modulationSlots(16, 16), (std::array<int, 2>{-1, -1}));
}

}  // namespace
}  // namespace orlo::test
