// The CPU-load meter: averaged load and the overload hold that silences
// output when rendering falls behind real time.
#include "shell/cpu_load_meter.h"

#include <gtest/gtest.h>

#include <string>

#include "host/settings_store.h"

namespace orlo {
namespace {

double fakeNow = 0.0;
double fakeClock() {
    return fakeNow;
}

// One check at `secondsSinceCall` into a call of 32 frames (budget 32/44100 s).
bool checkAfter(CpuLoadMeter& meter, double secondsSinceCall) {
    fakeNow = 100.0;
    meter.beginCall();
    fakeNow += secondsSinceCall;
    const bool overloaded = meter.overrunCheck(32);
    meter.endCall(32);
    return overloaded;
}

constexpr double kOverBudget = 0.01;
constexpr double kWithinBudget = 0.0001;

TEST(CpuLoadMeter, TenOverBudgetChecksHoldSilenceForNineMore) {
    settingsStore().setSampleRate(44100);
    CpuLoadMeter meter(fakeClock);
    for (int i = 0; i < 9; ++i) EXPECT_FALSE(checkAfter(meter, kOverBudget)) << i;
    EXPECT_TRUE(checkAfter(meter, kOverBudget));
    EXPECT_TRUE(meter.holding());
    // The held checks silence whatever the timing.
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(checkAfter(meter, kWithinBudget)) << i;
    EXPECT_FALSE(meter.holding());
    EXPECT_FALSE(checkAfter(meter, kWithinBudget));
}

TEST(CpuLoadMeter, OneCheckWithinBudgetResetsTheCount) {
    settingsStore().setSampleRate(44100);
    CpuLoadMeter meter(fakeClock);
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 9; ++i) EXPECT_FALSE(checkAfter(meter, kOverBudget));
        EXPECT_FALSE(checkAfter(meter, kWithinBudget));
        EXPECT_EQ(meter.overruns(), 0);
    }
}

TEST(CpuLoadMeter, AveragesLoadOverAHundredCalls) {
    CpuLoadMeter meter(fakeClock);
    EXPECT_EQ(std::string(meter.loadText()), "?? %");
    fakeNow = 0.0;
    // 101 calls of 1 ms busy every 4 ms: a quarter of real time.
    for (int call = 0; call < 102; ++call) {
        fakeNow = call * 0.004;
        meter.beginCall();
        fakeNow += 0.001;
        meter.endCall(32);
    }
    EXPECT_NEAR(meter.load(), 101.0 * 0.001 / (101 * 0.004), 1e-4);
    EXPECT_EQ(std::string(meter.loadText()), "25.0 %");
}

}  // namespace
}  // namespace orlo
