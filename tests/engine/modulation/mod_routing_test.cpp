// The routing table of the modulation matrix: every destination of the
// destination list is reachable, and each rule reads and writes its cells.
#include "engine/modulation/mod_routing.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "params/menu_table.h"

namespace orlo {
namespace {

using M = ModCell;

constexpr int kSourceList = 110;
constexpr int kDestinationList = 120;

std::vector<int> listValues(int menu) {
    std::vector<int> values;
    for (int v = 0; v < 128; ++v) {
        if (menuTable().containsValue(menu, v)) values.push_back(v);
    }
    return values;
}

int writtenCell(const ModRoute& r) {
    return r.add != M::kDummy ? r.add : r.multiply;
}

TEST(ModRoutingTest, EveryListedDestinationIsReachableFromEveryListedSource) {
    const std::vector<int> destinations = listValues(kDestinationList);
    const std::vector<int> sources = listValues(kSourceList);
    ASSERT_EQ(destinations.size(), 83u);  // 0..83 without 76
    ASSERT_EQ(sources.size(), 20u);       // 0..20 without 19
    for (int s : sources) {
        if (s == 0) continue;  // "OFF"
        std::set<int> cells;
        for (int d : destinations) {
            const ModRoute r = ModRouting::route(s, d);
            ASSERT_TRUE(r.active) << "source " << s << " destination " << d;
            // Exactly one half of the slot writes a real cell; the other the dummy.
            ASSERT_NE(r.add == M::kDummy, r.multiply == M::kDummy) << s << " " << d;
            ASSERT_NE(r.source, M::kDummy);
            cells.insert(writtenCell(r));
        }
        // No two destinations share a cell.
        EXPECT_EQ(cells.size(), destinations.size()) << "source " << s;
    }
}

TEST(ModRoutingTest, PairsOutsideTheListsDoNothing) {
    for (auto [s, d] :
         {std::pair{0, 22}, {19, 22}, {5, 76}, {21, 22}, {-1, 0}, {5, 84}, {5, 127}}) {
        EXPECT_FALSE(ModRouting::route(s, d).active) << s << " " << d;
    }
}

TEST(ModRoutingTest, EachRuleReadsAndWritesItsCells) {
    struct Case {
        int source;
        int destination;
        int reads;
        int adds;
        int multiplies;
        float bias;
    };
    const int volume = M::param(ParamId::Volume);
    const int volumeAccumulator = M::kLevelAccumulator + 7;
    const int cutoff1 = M::param(ParamId::Filter1Cutoff);
    const Case cases[] = {
        // Levels: envelopes scale the level cell, LFOs and products around 1.
        {5, 22, M::kEgLevel + 0, M::kDummy, volume, 0.0f},
        {9, 22, M::kLfoOutput + 0, M::kDummy, volume, 1.0f},
        {16, 22, M::kLfo1Eg2, M::kDummy, volume, 1.0f},
        // ...and the other sources add to the level's accumulator.
        {3, 22, M::kVelocity, volumeAccumulator, M::kDummy, 0.0f},
        {13, 78, M::param(ParamId::ModWheel), M::kLevelAccumulator + 14, M::kDummy, 0.0f},
        {6, 78, M::kEgLevel + 1, M::kDummy, M::kLfoLevel + 0, 0.0f},
        // Pitch and rate destinations read envelopes relative to sustain.
        {5, 0, M::kEgRelative + 0, M::kGlobalPitch, M::kDummy, 0.0f},
        {8, 30, M::kEgRelative + 3, M::kLfoRate + 1, M::kDummy, 0.0f},
        {5, 13, M::kEgLevel + 0, cutoff1, M::kDummy, 0.0f},
        // Cutoffs and formant frequencies read the smoothed key, pitch, velocity.
        {1, 13, M::kSmoothKeyPitch, cutoff1, M::kDummy, 0.0f},
        {2, 33, M::kSmoothPlayedPitch, M::param(ParamId::Formant3Freq), M::kDummy, 0.0f},
        {3, 41, M::kSmoothVelocity, M::param(ParamId::Filter2Cutoff), M::kDummy, 0.0f},
        {1, 1, M::kKeyPitch, M::kOscPitch + 0, M::kDummy, 0.0f},
        // Amounts of slots 11..20 are scaled.
        {13, 45, M::param(ParamId::ModWheel), M::kDummy, M::param(modAmountId(11)), 0.0f},
        {10, 54, M::kLfoOutput + 1, M::kDummy, M::param(modAmountId(20)), 1.0f},
        {14, 50, M::param(ParamId::PitchWheel), M::kDummy, M::param(modAmountId(16)), 1.0f},
        {7, 50, M::kEgLevel + 2, M::kDummy, M::param(modAmountId(16)), 0.0f},
        // Envelope times, sustain, the sequencer's control value.
        {20, 24, M::kSequencerControl, M::kAllTimes, M::kDummy, 0.0f},
        {3, 59, M::kVelocity, M::kEgDecay + 0, M::kDummy, 0.0f},
        {1, 72, M::kKeyPitch, M::kEgSustain + 3, M::kDummy, 0.0f},
        {4, 83, M::kPressure, M::param(ParamId::Crossfade), M::kDummy, 0.0f},
    };
    for (const Case& c : cases) {
        const ModRoute r = ModRouting::route(c.source, c.destination);
        EXPECT_EQ(r.source, c.reads) << c.source << " -> " << c.destination;
        EXPECT_EQ(r.add, c.adds) << c.source << " -> " << c.destination;
        EXPECT_EQ(r.multiply, c.multiplies) << c.source << " -> " << c.destination;
        EXPECT_EQ(r.bias, c.bias) << c.source << " -> " << c.destination;
    }
}

// The level destinations are the ones the amount converters treat as levels.
TEST(ModRoutingTest, LevelDestinationsAreTheLevelList) {
    const std::set<int> levels = {8,  9,  10, 11, 12, 16, 17, 18, 22,
                                  37, 38, 39, 44, 77, 78, 79, 80, 81};
    for (int d = 0; d < ModRouting::kDestinations; ++d) {
        EXPECT_EQ(ModRouting::destination(d).kind == ModTargetKind::Level, levels.count(d) == 1)
            << d;
    }
}

}  // namespace
}  // namespace orlo
