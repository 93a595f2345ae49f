/*
 * Tests the EightD assignment table kept in a program record, where each four-byte entry holds a
 * dimension, a target parameter index and a signed amount. read, write and clear work on single
 * entries. flags marks the targeted parameters. offsetValue adds each assignment's share to a
 * parameter value from the dimension positions. editAmount and amountOf find an entry by its
 * dimension and target, and centred builds positions at 0.5, where no assignment moves a value.
 */
#include "params/eight_d_assignment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orlo {
namespace {

EightDPositions centred() {
    EightDPositions p;
    p.fill(0.5f);
    return p;
}

TEST(EightDAssignment, EntriesAreFourBytesWithATwosComplementAmount) {
    ProgramRecord r;
    // Entry 2 starts at byte 424, so entry e starts at 416 + 4e; the dimension is one byte, the
    // target two bytes with the high byte first, and the amount one byte.
    EightDAssignment::write(r, 2, {5, 338, -47});
    EXPECT_EQ(r.bytes[424], 5);
    EXPECT_EQ(r.bytes[425], 1);     // 338 >> 8
    EXPECT_EQ(r.bytes[426], 82);    // 338 & 255
    // -47 is stored as 256 - 47 = 209.
    EXPECT_EQ(r.bytes[427], 0xD1);  // -47
    const EightDAssignment a = EightDAssignment::read(r, 2);
    EXPECT_EQ(a.dimension, 5);
    EXPECT_EQ(a.target, 338);
    EXPECT_EQ(a.amount, -47);
    // An entry that was never written reads as free.
    EXPECT_TRUE(EightDAssignment::read(r, 0).isFree());
    EightDAssignment::clear(r, 2);
    EXPECT_TRUE(EightDAssignment::read(r, 2).isFree());
    EXPECT_EQ(r.bytes[427], 0);
}

TEST(EightDAssignment, FlagsMarkTargetsBetweenOneAndFiveHundredEleven) {
    ProgramRecord r;
    EightDAssignment::write(r, 0, {0, 16, 44});
    EightDAssignment::write(r, 5, {1, 511, 10});
    EightDAssignment::write(r, 6, {1, 512, 10});
    EightDAssignment::write(r, 7, {1, 900, 10});
    const EightDFlags flags = EightDAssignment::flags(r);
    // Only 16 and 511 fall in 1 to 511; 512 and 900 are outside, so two flags are set.
    EXPECT_EQ(flags.count(), 2u);
    EXPECT_TRUE(flags.test(16));
    EXPECT_TRUE(flags.test(511));
}

TEST(EightDAssignment, OffsetAddsEachDimensionsDistanceFromCentreTimesItsAmount) {
    ProgramRecord r;
    EightDAssignment::write(r, 0, {0, 16, 44});
    EightDAssignment::write(r, 1, {3, 16, -32});
    EightDAssignment::write(r, 2, {1, 17, 63});  // another target
    EightDPositions p = centred();
    EXPECT_FLOAT_EQ(EightDAssignment::offsetValue(r, ParamId::Filter1Cutoff, 0.4f, p), 0.4f);
    p[0] = 0.75f;
    p[3] = 0.0f;
    // Each entry adds (position - 0.5) × amount / 64: 0.25 × 44 / 64 = 0.171875 and -0.5 × -32 /
    // 64 = 0.25, giving 0.821875; the entry for target 17 leaves this parameter alone.
    const double expected = 0.4 + 0.25 * 44 / 64 + (-0.5) * (-32) / 64;
    EXPECT_NEAR(EightDAssignment::offsetValue(r, ParamId::Filter1Cutoff, 0.4f, p), expected, 1e-6);
}

TEST(EightDAssignment, OffsetValueStaysWithinZeroToOne) {
    ProgramRecord r;
    EightDAssignment::write(r, 0, {0, 20, 63});
    EightDPositions p = centred();
    p[0] = 1.0f;
    // 0.9 + 0.5 × 63 / 64 exceeds 1 and is limited to 1; likewise 0.1 - 0.5 × 63 / 64 is limited
    // to 0, and a NaN position gives 0.
    EXPECT_EQ(EightDAssignment::offsetValue(r, ParamId::Volume, 0.9f, p), 1.0f);
    p[0] = 0.0f;
    EXPECT_EQ(EightDAssignment::offsetValue(r, ParamId::Volume, 0.1f, p), 0.0f);
    p[0] = NAN;
    EXPECT_EQ(EightDAssignment::offsetValue(r, ParamId::Volume, 0.5f, p), 0.0f);
}

TEST(EightDAssignment, ADimensionByteAboveSevenCountsAsTheCentre) {
    ProgramRecord r;
    EightDAssignment::write(r, 0, {9, 20, 63});
    EightDPositions p;
    p.fill(1.0f);
    // Dimension byte 9 is out of range, so the entry adds nothing even with every position at 1.
    EXPECT_FLOAT_EQ(EightDAssignment::offsetValue(r, ParamId::Volume, 0.3f, p), 0.3f);
}

TEST(EightDAssignment, EditingCreatesUpdatesDeletesAndLimitsAmounts) {
    ProgramRecord r;
    EightDAssignment::write(r, 0, {0, 16, 44});
    EXPECT_TRUE(EightDAssignment::editAmount(r, 2, ParamId::Filter1Reso, 30));
    // Entry 0 holds target 16, so the new Filter1Reso assignment for target 17 takes entry 1.
    EXPECT_EQ(EightDAssignment::read(r, 1).target, 17) << "first free entry";
    EXPECT_EQ(EightDAssignment::amountOf(r, 2, ParamId::Filter1Reso), 30);
    EXPECT_EQ(EightDAssignment::amountOf(r, 3, ParamId::Filter1Reso), 0) << "other dimension";

    EXPECT_TRUE(EightDAssignment::editAmount(r, 2, ParamId::Filter1Reso, 100));
    // Amounts beyond 63 in either direction are limited to ±63.
    EXPECT_EQ(EightDAssignment::amountOf(r, 2, ParamId::Filter1Reso), 63);
    EXPECT_TRUE(EightDAssignment::editAmount(r, 2, ParamId::Filter1Reso, -500));
    EXPECT_EQ(EightDAssignment::amountOf(r, 2, ParamId::Filter1Reso), -63);

    for (int small : {-1, 0, 1}) {
        EightDAssignment::editAmount(r, 2, ParamId::Filter1Reso, 20);
        EXPECT_TRUE(EightDAssignment::editAmount(r, 2, ParamId::Filter1Reso, small)) << small;
        EXPECT_TRUE(EightDAssignment::read(r, 1).isFree());
        // An amount of -1, 0 or 1 deletes the entry and zeroes its bytes; byte 420 is entry 1's
        // dimension byte.
        EXPECT_EQ(r.bytes[420], 0);
    }
    EXPECT_FALSE(EightDAssignment::editAmount(r, 2, ParamId::Filter1Reso, 0))
        << "nothing to delete";
    EXPECT_FALSE(EightDAssignment::editAmount(r, 8, ParamId::Filter1Reso, 20))
        << "no such dimension";
}

TEST(EightDAssignment, AFullTableDropsNewAssignmentsButStillEditsExistingOnes) {
    ProgramRecord r;
    for (int e = 0; e < kEightDEntryCount; ++e) EightDAssignment::write(r, e, {e % 8, 100 + e, 10});
    const ProgramRecord before = r;
    EXPECT_FALSE(EightDAssignment::editAmount(r, 0, ParamId::Volume, 30));
    // Every entry is taken, so a new assignment is refused and the record stays byte for byte as
    // it was; entry 0 already holds dimension 0 and target 100, so editing it still works.
    EXPECT_EQ(r, before);
    EXPECT_TRUE(EightDAssignment::editAmount(r, 0, paramIdFromIndex(100), 30));
    EXPECT_EQ(EightDAssignment::read(r, 0).amount, 30);
}

}  // namespace
}  // namespace orlo
