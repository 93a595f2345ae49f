// Stored bytes of the modulation parameters as engine values.
#include "engine/values/modulation_params.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/dsp/engine_config.h"
#include "engine/tables/envelope_tables.h"

namespace orlo {
namespace {

using MP = ModulationParams;

// Each case pairs a stored byte of one parameter with the engine value it must convert to at a
// 48000 Hz engine.
TEST(ModulationParamsTest, ConvertsEachParameterToItsUnit) {
    // The block duration in milliseconds from EngineConfig; the delay, glide and time expectations
    // are computed from it, so they follow the engine's block length instead of a fixed number.
    const double ms = EngineConfig{48000}.blockDurationMs();
    struct Case {
        ParamId id;
        float byte;
        double value;
    };
    // Delays expect whole block counts, the floor of milliseconds over ms. Plain envelope levels
    // expect byte / 127. EgTimeScale is centred on byte 64 with 0.25 / 64 per step, so byte 0
    // expects -0.25 and byte 127 expects 0.25 * 63 / 64. Lfo4Wave at byte 90 expects 6.0, while
    // Lfo2Wave at byte 5 expects 5.0.
    const Case cases[] = {
        {ParamId::Glide, 0, 1.0},
        {ParamId::Glide, 50, EnvelopeTables::coefficient(0.1, ms)},
        {ParamId::BendRange, 2, 2 * 0.00528333},
        {ParamId::BendRange, 12, 12 * 0.00528333},
        {ParamId::Eg1Delay, 0, 0.0},
        {ParamId::Eg2Delay, 50, std::floor(100.0 / ms)},  // 100 ms
        {ParamId::Eg4Delay, 25, std::floor(10.0 / ms)},   // 10 ms
        {ParamId::Eg1Attack, 127, 1.0},
        {ParamId::Eg3Decay, 64, 64.0 / 127.0},
        {ParamId::Eg4Sustain, 32, 32.0 / 127.0},
        {ParamId::Eg2Release, 1, 1.0 / 127.0},
        {ParamId::Eg1Punch, 0, 1.0},
        {ParamId::Eg4Punch, 1, 5.0},
        {ParamId::EgTimeScale, 64, 0.0},
        {ParamId::EgTimeScale, 0, -0.25},
        {ParamId::EgTimeScale, 127, 0.25 * 63.0 / 64.0},
        {ParamId::Lfo2Wave, 5, 5.0},
        {ParamId::Lfo4Wave, 90, 6.0},
        {eightDPositionId(2), 127, 1.0},
        {ParamId::EightDSpeed, 64, EnvelopeTables::coefficient(1.0, 50.0)},
    };
    for (const Case& c : cases) {
        // Asserting first means convert is never called for an id that converts does not claim.
        ASSERT_TRUE(MP::converts(c.id)) << toIndex(c.id);
        // The tolerance is relative above 1 and absolute below it: Eg4Punch's 5.0 allows 5e-6, and
        // every value of 1 or less allows 1e-6.
        EXPECT_NEAR(MP::convert(c.id, c.byte, ms), c.value, 1e-6 * std::max(1.0, c.value))
            << "id " << toIndex(c.id) << " byte " << c.byte;
    }
}

// Ids whose engine value depends on other state are left to the engine.
TEST(ModulationParamsTest, LeavesStatefulAndForeignIdsAlone) {
    // These ids cover LFO rate, sync and delay, triggers, modulation matrix slots, filter, volume
    // and tracking; converts must answer false for each one.
    for (ParamId id :
         {ParamId::Lfo1Rate, ParamId::Lfo1Sync, ParamId::Eg1Trigger, ParamId::Lfo1Delay,
          ParamId::ModAmount1, ParamId::ModSource20, ParamId::ModDest1, ParamId::Filter1Cutoff,
          ParamId::Volume, ParamId::Fingered, ParamId::SpectrumTrack}) {
        EXPECT_FALSE(MP::converts(id)) << toIndex(id);
    }
}

TEST(ModulationParamsTest, LfoRateIsFreeOrTheInverseOfATempoLength) {
    // In free mode the rate is byte / 127, so byte 64 gives about 0.504.
    EXPECT_FLOAT_EQ(MP::lfoRate(64, false), 64.0f / 127.0f);
    struct Case {
        float byte;
        int ticks;
    };
    // Note value round(23 b / 127): 0 "1/32t", 55 "1/4", 72 "1/2" (13), 127 "4/1-".
    for (const Case& c : {Case{0, 8}, Case{55, 96}, Case{72, 192}, Case{127, 2304}}) {
        // In synced mode the rate is one over the note length in ticks; byte 55 expects 1 / 96.
        EXPECT_FLOAT_EQ(MP::lfoRate(c.byte, true), 1.0f / static_cast<float>(c.ticks)) << c.byte;
    }
}

// envelopeParam and lfoParam move an id of unit 1 to the same parameter of a zero-based unit
// index: index 2 gives EG3 and index 3 gives EG4 or LFO4.
TEST(ModulationParamsTest, NamesEnvelopeAndLfoIds) {
    EXPECT_EQ(MP::envelopeParam(ParamId::Eg1Attack, 2), ParamId::Eg3Attack);
    EXPECT_EQ(MP::envelopeParam(ParamId::Eg1Trigger, 3), ParamId::Eg4Trigger);
    EXPECT_EQ(MP::lfoParam(ParamId::Lfo1Rate, 3), ParamId::Lfo4Rate);
    EXPECT_EQ(MP::punchParam(1), ParamId::Eg2Punch);
}

}  // namespace
}  // namespace orlo
