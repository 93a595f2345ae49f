// The envelope stage machine: delay, attack, punch hold, decay and sustain,
// release, off, and the LFO toggle.
#include "engine/modulation/envelope.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orlo {
namespace {

const EnvelopeTables& tables() {
    return EnvelopeTables::instance();
}

EnvelopeSettings settings(float attack, float decay, float sustain, float release,
                          bool punch = false) {
    EnvelopeSettings s;
    s.attack = attack;
    s.decay = decay;
    s.sustain = sustain;
    s.release = release;
    s.afterAttack = punch ? EnvelopeStage::PunchHold : EnvelopeStage::Decay;
    return s;
}

// Sub-blocks until the level first satisfies done.
template <class Done>
int blocksUntil(EnvelopeState& env, const EnvelopeSettings& s, Done done, int limit = 2000000) {
    for (int n = 1; n <= limit; ++n) {
        env.run(s, tables());
        if (done(env.level)) return n;
    }
    return -1;
}

double blocksOf(double u) {
    return 1000.0 * EnvelopeTables::seconds(u) / tables().blockMs();
}

TEST(EnvelopeTest, AttackZeroReachesFullLevelInOneSubBlock) {
    EnvelopeState env;
    env.start(0);
    env.run(settings(0.0f, 0.5f, 0.3f, 0.5f), tables());
    EXPECT_EQ(env.level, 1.0f);
    EXPECT_EQ(env.stage, EnvelopeStage::Decay);
    EXPECT_FLOAT_EQ(env.target, 0.3f);
}

TEST(EnvelopeTest, DelayHoldsItsSubBlocksBeforeTheAttack) {
    EnvelopeState env;
    env.start(7);
    const EnvelopeSettings s = settings(0.0f, 0.5f, 0.3f, 0.5f);
    for (int n = 0; n < 7; ++n) {
        env.run(s, tables());
        ASSERT_EQ(env.stage, EnvelopeStage::Delay) << n;
        ASSERT_EQ(env.level, 0.0f);
    }
    env.run(s, tables());
    EXPECT_EQ(env.level, 1.0f);
}

// Sub-blocks that stay at full level after the one in which the attack ends.
int blocksHeldAtFullLevel(bool punch) {
    const EnvelopeSettings s = settings(0.0f, 0.0f, 0.0f, 0.5f, punch);
    EnvelopeState env;
    env.start(0);
    env.run(s, tables());
    int held = 0;
    for (env.run(s, tables()); env.level == 1.0f && held < 100; env.run(s, tables())) ++held;
    return held;
}

TEST(EnvelopeTest, PunchHoldsFullLevelForThirtySubBlocks) {
    EXPECT_EQ(blocksHeldAtFullLevel(true), EnvelopeState::kPunchHoldBlocks);  // 960 samples
    EXPECT_EQ(blocksHeldAtFullLevel(false), 0);  // without punch the decay starts at once
}

// 80 % of each step takes the table's time: attack from 0 to 1 aims at 1.2, so
// it covers 5/6 of its step (ln 6 / ln 5 of the time); decay and release
// cover 80 % of theirs in the time itself. The settings lie on the table's
// steps, where it holds the exact coefficient.
TEST(EnvelopeTest, StageTimesMatchTheTableWithinOneSubBlock) {
    for (int step : {13, 38, 58, 77}) {
        const float u = static_cast<float>(step) / 128.0f;
        const double t = blocksOf(u);
        EnvelopeState env;
        env.start(0);
        const EnvelopeSettings s = settings(u, u, 0.0f, u);
        const int attack = blocksUntil(env, s, [](float l) { return l >= 1.0f; });
        EXPECT_NEAR(attack, t * std::log(6.0) / std::log(5.0), 1.0) << "attack " << step;

        const int decay = blocksUntil(env, s, [](float l) { return l <= 0.2f; });
        EXPECT_NEAR(decay, t, 1.0) << "decay " << step;

        EnvelopeState rel;
        rel.start(0);
        const EnvelopeSettings held = settings(0.0f, u, 1.0f, u);
        rel.run(held, tables());
        rel.release();
        const int release = blocksUntil(rel, held, [](float l) { return l <= 0.2f; });
        EXPECT_NEAR(release, t, 1.0) << "release " << step;
    }
}

TEST(EnvelopeTest, SustainFollowsItsSettingAndFeedsTheRelativeLevel) {
    EnvelopeState env;
    env.start(0);
    EnvelopeSettings s = settings(0.0f, 0.0f, 0.5f, 0.5f);
    for (int n = 0; n < 10; ++n) env.run(s, tables());
    EXPECT_NEAR(env.level, 0.5f, 1e-4f);
    EXPECT_NEAR(env.relativeLevel(), 0.0f, 1e-4f);
    s.sustain = 0.25f;
    for (int n = 0; n < 10; ++n) env.run(s, tables());
    EXPECT_NEAR(env.level, 0.25f, 1e-4f);
}

TEST(EnvelopeTest, TimesAreTakenWhenTheDelayEnds) {
    EnvelopeState env;
    env.start(2);
    env.run(settings(0.9f, 0.9f, 0.0f, 0.9f), tables());  // still in the delay
    env.run(settings(0.9f, 0.9f, 0.0f, 0.9f), tables());
    env.run(settings(0.0f, 0.2f, 0.0f, 0.3f), tables());  // the delay ends here
    EXPECT_EQ(env.level, 1.0f);
    EXPECT_FLOAT_EQ(env.decayCoefficient, tables().timeCoefficient(0.2f));
    EXPECT_FLOAT_EQ(env.releaseCoefficient, tables().timeCoefficient(0.3f));
    env.run(settings(0.0f, 0.9f, 0.0f, 0.9f), tables());  // later settings change nothing
    EXPECT_FLOAT_EQ(env.decayCoefficient, tables().timeCoefficient(0.2f));
}

TEST(EnvelopeTest, OffStageFallsToRestWithItsFixedCoefficient) {
    EnvelopeState env;
    env.level = 0.8f;
    env.run(settings(0.5f, 0.5f, 0.5f, 0.5f), tables());
    EXPECT_NEAR(env.level, 0.8f - (0.8f - 1e-9f) * EnvelopeState::kOffCoefficient, 1e-7f);
    env.stop();
    EXPECT_EQ(env.stage, EnvelopeStage::Off);
    EXPECT_FLOAT_EQ(env.level, 1e-9f);
}

TEST(EnvelopeTest, LfoToggleAlternatesReleaseAndAFasterRestart) {
    EnvelopeState env;  // off
    env.toggle(3);
    EXPECT_EQ(env.stage, EnvelopeStage::Release);
    env.toggle(3);
    EXPECT_EQ(env.stage, EnvelopeStage::Delay);
    EXPECT_EQ(env.delayCount, 3);
    EXPECT_FLOAT_EQ(env.target, EnvelopeState::kLfoStartTarget);
    EXPECT_EQ(env.punchCount, EnvelopeState::kPunchHoldBlocks);
    env.toggle(3);
    EXPECT_EQ(env.stage, EnvelopeStage::Release);

    // Aiming at 1.6 the attack reaches 1 sooner than a key start does.
    const EnvelopeSettings s = settings(0.4f, 0.5f, 0.5f, 0.5f);
    EnvelopeState key, lfo;
    key.start(0);
    lfo.restartFromLfo(0);
    const auto full = [](float l) { return l >= 1.0f; };
    EXPECT_LT(blocksUntil(lfo, s, full), blocksUntil(key, s, full));
}

TEST(EnvelopeTest, TriggerValuesNameKeysOrAnLfo) {
    EXPECT_TRUE(followsKeys(EnvelopeTrigger::KeySingle));
    EXPECT_FALSE(followsKeys(EnvelopeTrigger::Lfo1));
    EXPECT_EQ(triggerLfo(EnvelopeTrigger::KeyReset), -1);
    EXPECT_EQ(triggerLfo(EnvelopeTrigger::Lfo1), 0);
    EXPECT_EQ(triggerLfo(static_cast<EnvelopeTrigger>(5)), 2);
    EXPECT_EQ(triggerLfo(EnvelopeTrigger::Lfo4), 3);
    EXPECT_EQ(triggerLfo(static_cast<EnvelopeTrigger>(7)), -1);
}

}  // namespace
}  // namespace orlo
