// The modulation slots: set-up from the stored bytes, one pass over a
// voice's cells, and the level step.
#include "engine/modulation/mod_matrix.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/modulation/mod_routing.h"
#include "params/mod_amount.h"

namespace orlo {
namespace {

using M = ModCell;

// One voice's cells with the slots' depths in their amount cells, as the
// copy step leaves them.
struct VoiceCells {
    std::array<float, M::kParamCells> params{};
    ModulationCells cells;

    explicit VoiceCells(const ModMatrix& m) {
        cells.clearAccumulators();
        for (int k = 0; k < ModMatrix::kSlots; ++k)
            params[toIndex(modAmountId(k + 1))] = m.depth(k);
    }
    ModCellSpace space() { return {params.data(), &cells}; }
    float& operator[](int c) { return space()[c]; }
};

void setSlot(ModMatrix& m, int slot, int source, int destination, int amount) {
    m.setSource(slot - 1, static_cast<float>(source));
    m.setDestination(slot - 1, static_cast<float>(destination));
    m.setAmount(slot - 1, static_cast<float>(amount));
}

TEST(ModMatrixTest, DepthComesFromTheConverterOfThePairWhateverTheWriteOrder) {
    ModMatrix a, b;
    a.setAmount(0, 100);
    a.setSource(0, 9);
    a.setDestination(0, 13);
    b.setDestination(0, 13);
    b.setSource(0, 9);
    b.setAmount(0, 100);
    const float expected = ModAmount::convert(ModAmount::converterFor(13, 9), 100).depth;
    EXPECT_FLOAT_EQ(a.depth(0), expected);
    EXPECT_FLOAT_EQ(b.depth(0), expected);
    EXPECT_FLOAT_EQ(a.setDestination(0, 0),
                    ModAmount::convert(ModConverter::PitchSteps, 100).depth);
}

// A new program's slot 1: EG 1 scales the volume.
TEST(ModMatrixTest, EnvelopeScalesTheVolumeCell) {
    ModMatrix m;
    setSlot(m, 1, 5, 22, 127);
    VoiceCells v(m);
    v[M::param(ParamId::Volume)] = 0.5f;
    v[M::kEgLevel + 0] = 0.6f;
    m.run(v.space());
    EXPECT_NEAR(v[M::param(ParamId::Volume)], 0.5f * 0.6f * 63.0f / 64.0f, 1e-6f);
}

TEST(ModMatrixTest, LfoOnALevelSwingsAroundTheLevel) {
    ModMatrix m;
    setSlot(m, 3, 9, 8, 96);  // LFO 1 -> mixer input 1, depth 0.5
    VoiceCells v(m);
    v[M::param(ParamId::MixerLevel1)] = 0.4f;
    v[M::kLfoOutput + 0] = -1.0f;
    m.run(v.space());
    EXPECT_NEAR(v[M::param(ParamId::MixerLevel1)], 0.4f * (1.0f - 0.5f), 1e-6f);
}

// Velocity on a level: full velocity leaves the level, less takes 60 dB per
// unit of (1 - velocity) x depth off it through the level curve.
TEST(ModMatrixTest, VelocityOnALevelAttenuatesBelowFullVelocity) {
    ModMatrix m;
    setSlot(m, 2, 3, 22, 127);
    const LevelCurve& g = LevelCurve::instance();
    const float r = 63.0f / 64.0f;
    for (float velocity : {1.0f, 0.5f, 0.0f}) {
        VoiceCells v(m);
        v[M::param(ParamId::Volume)] = 1.0f;
        v[M::kVelocity] = velocity;
        m.run(v.space());
        ModMatrix::applyLevels(v.space(), g);
        const double dB = 20.0 * std::log10(v[M::param(ParamId::Volume)]);
        EXPECT_NEAR(dB, -60.0 * r * (1.0 - velocity), 0.05) << velocity;
    }
}

// Slot 1 (mod wheel) scales the amount of slot 11 (LFO 1 -> pitch): the
// vibrato depth follows the wheel.
TEST(ModMatrixTest, ASlotScalesTheAmountOfALaterSlot) {
    ModMatrix m;
    setSlot(m, 1, 13, 45, 127);  // wheel -> "Amnt 11"
    setSlot(m, 11, 9, 0, 80);    // LFO 1 -> pitch
    for (float wheel : {0.0f, 0.5f, 1.0f}) {
        VoiceCells v(m);
        v[M::param(ParamId::ModWheel)] = wheel;
        v[M::kLfoOutput + 0] = 1.0f;
        m.run(v.space());
        const float scaled = m.depth(10) * wheel * m.depth(0);
        EXPECT_FLOAT_EQ(v[M::param(modAmountId(11))], scaled) << wheel;
        EXPECT_FLOAT_EQ(v[M::kGlobalPitch], scaled) << wheel;
    }
}

TEST(ModMatrixTest, SlotsWithoutASourceOrWithAmount64ChangeNothing) {
    ModMatrix m;
    setSlot(m, 4, 0, 22, 127);  // no source
    setSlot(m, 5, 3, 13, 64);   // velocity -> cutoff, no modulation
    VoiceCells v(m);
    v[M::param(ParamId::Volume)] = 0.7f;
    v[M::param(ParamId::Filter1Cutoff)] = 0.3f;
    v[M::kVelocity] = 1.0f;
    m.run(v.space());
    EXPECT_EQ(v[M::param(ParamId::Volume)], 0.7f);
    EXPECT_NEAR(v[M::param(ParamId::Filter1Cutoff)], 0.3f, 1e-9f);
}

TEST(ModMatrixTest, LevelStepScalesEveryLevelCellByItsAccumulator) {
    ModMatrix m;
    VoiceCells v(m);
    for (int i = 0; i < M::kLevelTargets; ++i) {
        v[kLevelTargetCells[i]] = 0.5f;
        v[M::kLevelAccumulator + i] = 1.0f + 0.05f * static_cast<float>(i - 9);
    }
    ModMatrix::applyLevels(v.space(), LevelCurve::instance());
    for (int i = 0; i < M::kLevelTargets; ++i) {
        const double expected = 0.5 * std::pow(10.0, 0.15 * (i - 9));
        EXPECT_NEAR(v[kLevelTargetCells[i]] / expected, 1.0, 1e-4) << i;
    }
}

// Each target is multiplied by exactly the table's gain for its accumulator,
// whether the accumulator is untouched (1), next to 1 or anywhere else; the
// parameter targets and the LFO levels alike.
TEST(ModMatrixTest, TheLevelStepMultipliesEachTargetByTheTablesGain) {
    const LevelCurve& curve = LevelCurve::instance();
    const std::array<float, 10> accumulators = {1.0f,
                                                std::nextafter(1.0f, 2.0f),
                                                std::nextafter(1.0f, 0.0f),
                                                0.0f,
                                                -0.25f,
                                                0.37f,
                                                1.62f,
                                                2.5f,
                                                1e-9f,
                                                std::nanf("")};
    auto bits = [](float x) { return std::bit_cast<std::uint32_t>(x); };
    for (std::size_t shift = 0; shift < accumulators.size(); ++shift) {
        ModMatrix m;
        VoiceCells v(m);
        std::array<float, M::kLevelTargets> before{}, u{};
        for (int i = 0; i < M::kLevelTargets; ++i) {
            before[i] = 0.3f + 0.07f * static_cast<float>(i);
            u[i] = accumulators[(i + shift) % accumulators.size()];
            v[kLevelTargetCells[i]] = before[i];
            v[M::kLevelAccumulator + i] = u[i];
        }
        ModMatrix::applyLevels(v.space(), curve);
        for (int i = 0; i < M::kLevelTargets; ++i) {
            EXPECT_EQ(bits(v[kLevelTargetCells[i]]), bits(before[i] * curve(u[i])))
                << "target " << i << " accumulator " << u[i];
        }
    }
}

// Every destination, from velocity alone, with a slot to the volume before
// it, and after a slot that turns its amount: a run answers every level
// target whose accumulator it moved, and the level step over those alone
// leaves every cell as the step over all targets does.
TEST(ModMatrixTest, TheLevelStepOverTheReachedTargetsMatchesTheStepOverAll) {
    auto bits = [](float x) { return std::bit_cast<std::uint32_t>(x); };
    const LevelCurve& curve = LevelCurve::instance();
    for (int destination = 0; destination < ModRouting::kDestinations; ++destination) {
        for (int layout = 0; layout < 3; ++layout) {
            ModMatrix m;
            setSlot(m, 12, 3, destination, 100);          // velocity -> destination
            if (layout == 1) setSlot(m, 4, 5, 22, 90);    // EG 1 -> volume
            if (layout == 2) setSlot(m, 1, 13, 46, 110);  // wheel -> "Amnt 12"
            VoiceCells reachedOnly(m);
            for (int c = 0; c < M::kParamCells; ++c) {
                if (reachedOnly.params[c] == 0.0f) reachedOnly.params[c] = 0.45f;
            }
            reachedOnly[M::kVelocity] = 0.3f;
            reachedOnly[M::kEgLevel + 0] = 0.6f;
            VoiceCells all = reachedOnly;
            const std::uint32_t reached = m.run(reachedOnly.space());
            m.run(all.space());
            for (int t = 0; t < M::kLevelTargets; ++t) {
                if (all[M::kLevelAccumulator + t] != 1.0f) {
                    EXPECT_TRUE(reached & (1u << t))
                        << "destination " << destination << " target " << t;
                }
            }
            ModMatrix::applyLevels(reachedOnly.space(), curve, reached);
            ModMatrix::applyLevels(all.space(), curve);
            for (int c = 0; c < M::kEnd; ++c) {
                ASSERT_EQ(bits(reachedOnly[c]), bits(all[c]))
                    << "destination " << destination << " layout " << layout << " cell " << c;
            }
        }
    }
}

TEST(ModMatrixTest, ResetClearsEverySlot) {
    ModMatrix m;
    setSlot(m, 7, 9, 22, 0);
    m.reset();
    for (int k = 0; k < ModMatrix::kSlots; ++k) {
        EXPECT_FALSE(m.slot(k).route.active) << k;
        EXPECT_NEAR(m.depth(k), 0.0f, 1e-6f) << k;
    }
}

// Slots are written in any order and switched off and on again; the matrix,
// and copies of it, must give bit for bit what a pass over all twenty slots
// in order gives (each slot's value added to its additive cell and
// multiplied into its multiplicative one).
struct SlotWrite {
    int slot;  // 1..20
    int source;
    int destination;
    int amount;
};

struct ActiveSlotsCase {
    const char* name;
    std::vector<SlotWrite> writes;
    int activeSlots;  // active after the writes
};

std::ostream& operator<<(std::ostream& os, const ActiveSlotsCase& c) {
    return os << c.name;
}

class ModMatrixActiveSlotsTest : public ::testing::TestWithParam<ActiveSlotsCase> {};

// Cells with a distinct value each, the amount cells holding the depths.
VoiceCells filledCells(const ModMatrix& m) {
    VoiceCells v(m);
    for (int c = 0; c < M::kEnd; ++c) {
        if (c == M::kZero || c == M::kDummy) continue;
        if (c >= M::kParamCells || c < toIndex(modAmountId(1)) || c > toIndex(modAmountId(20))) {
            v[c] = 0.25f + 0.01f * static_cast<float>(c);
        }
    }
    return v;
}

TEST_P(ModMatrixActiveSlotsTest, RunGivesWhatAPassOverEverySlotInOrderGives) {
    const ActiveSlotsCase& c = GetParam();
    ModMatrix m;
    for (const SlotWrite& w : c.writes) setSlot(m, w.slot, w.source, w.destination, w.amount);
    int active = 0;
    for (int k = 0; k < ModMatrix::kSlots; ++k) active += m.slot(k).route.active;
    EXPECT_EQ(active, c.activeSlots);

    VoiceCells expected = filledCells(m);
    const ModCellSpace cells = expected.space();
    for (int k = 0; k < ModMatrix::kSlots; ++k) {
        const ModSlot& slot = m.slot(k);
        if (!slot.route.active) continue;
        const float v = cells[slot.route.source] * cells[slot.amount] + slot.route.bias;
        cells[slot.route.add] += v;
        cells[slot.route.multiply] *= v;
    }
    ModMatrix assigned;
    setSlot(assigned, 20, 9, 22, 100);
    assigned = m;
    const ModMatrix copied(m);
    const std::array<const ModMatrix*, 3> matrices = {&m, &copied, &assigned};
    for (const ModMatrix* matrix : matrices) {
        VoiceCells v = filledCells(*matrix);
        matrix->run(v.space());
        for (int cell = 0; cell < M::kEnd; ++cell) {
            if (cell == M::kDummy) continue;
            EXPECT_EQ(std::bit_cast<std::uint32_t>(v[cell]),
                      std::bit_cast<std::uint32_t>(expected[cell]))
                << "cell " << cell;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Writes, ModMatrixActiveSlotsTest,
    ::testing::Values(
        // A new program: EG 1 on the volume, EG 2 on cutoff 1.
        ActiveSlotsCase{"new_program", {{1, 5, 22, 127}, {18, 6, 13, 114}}, 2},
        // Slot 2 scales the amount of slot 11, which must run after it; slot
        // 20 adds velocity to the volume's accumulator.
        ActiveSlotsCase{"amount_of_a_later_slot",
                        {{11, 3, 13, 90}, {2, 9, 45, 100}, {20, 3, 22, 20}, {1, 2, 0, 70}},
                        4},
        // Slot 3 loses its source and gets it back; slot 4 loses its
        // destination for one without a kind; slot 5 loses its source for good.
        ActiveSlotsCase{"switched_off_and_on",
                        {{3, 9, 0, 90},
                         {4, 13, 23, 100},
                         {5, 4, 14, 110},
                         {3, 0, 0, 90},
                         {4, 13, 76, 100},
                         {3, 10, 0, 90},
                         {5, 0, 14, 110}},
                        1},
        // Every slot, each reading what earlier ones wrote.
        ActiveSlotsCase{
            "every_slot",
            [] {
                std::vector<SlotWrite> w;
                for (int k = 1; k <= 20; ++k) {
                    w.push_back({k, 1 + (k * 7) % 18, k <= 10 ? 44 + k : (k * 5) % 76, 40 + 4 * k});
                }
                return w;
            }(),
            20}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orlo
