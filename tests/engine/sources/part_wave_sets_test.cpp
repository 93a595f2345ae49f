// The parts' spectrum wave sets: a build request that repeats the set's last
// build leaves the published levels in place; any other change builds again.
#include "engine/sources/part_wave_sets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace orlo {
namespace {

using Bands = PartWaveSets::Bands;

struct BuildRequest {
    Bands bands;
    SpectrumBuildSettings settings;
    double rate = 44100.0;
};

BuildRequest baseRequest() {
    BuildRequest r;
    for (int b = 0; b < SpectrumTable::kBands; ++b) r.bands[b] = static_cast<std::uint8_t>(b);
    r.settings.partials = 12;  // a few partials keep each build short
    return r;
}

struct RepeatCase {
    const char* name;
    void (*change)(BuildRequest&);  // applied to the second request
    bool builds;                    // whether the second request builds
};

bool sameLevels(const SpectrumTable& a, const SpectrumTable& b) {
    for (int level = 0; level < SpectrumTable::kLevels; ++level) {
        const auto& x = a.level(level);
        const auto& y = b.level(level);
        if (!std::equal(x.begin(), x.end(), y.begin(), [](WaveSegment p, WaveSegment q) {
                return p.slope == q.slope && p.offset == q.offset;
            })) {
            return false;
        }
    }
    return true;
}

class PartWaveSetsRepeatTest : public ::testing::TestWithParam<RepeatCase> {
  protected:
    bool rebuild(const BuildRequest& r) {
        return sets_->rebuild(kPart, kSet, r.bands, r.settings, r.rate);
    }
    // A table built directly from a request, as the set must hold after it.
    static std::unique_ptr<SpectrumTable> builtFrom(const BuildRequest& r) {
        auto table = std::make_unique<SpectrumTable>();
        table->Init();
        EXPECT_TRUE(table->Build(r.bands, r.settings, r.rate));
        return table;
    }

    static constexpr int kPart = 5;
    static constexpr int kSet = 1;
    std::unique_ptr<PartWaveSets> sets_ = std::make_unique<PartWaveSets>();
};

TEST_P(PartWaveSetsRepeatTest, RebuildsOnlyWhenAnInputDiffersFromTheLastBuild) {
    const RepeatCase& c = GetParam();
    const BuildRequest first = baseRequest();
    const SpectrumTable& table = sets_->table(kPart, kSet);
    const auto* initial = &table.level(0);
    ASSERT_TRUE(rebuild(first));
    // The first build after construction always publishes new levels.
    const auto* afterFirst = &table.level(0);
    EXPECT_NE(afterFirst, initial);

    BuildRequest second = first;
    c.change(second);
    ASSERT_TRUE(rebuild(second));
    // A build publishes the other buffer; a skipped one keeps the levels in place.
    EXPECT_EQ(&table.level(0) != afterFirst, c.builds);
    EXPECT_EQ(sets_->builds(), c.builds ? 2 : 1);
    EXPECT_TRUE(sameLevels(table, *builtFrom(second)));

    // Back to the first request: after a real build this builds again.
    const auto* afterSecond = &table.level(0);
    ASSERT_TRUE(rebuild(first));
    EXPECT_EQ(&table.level(0) != afterSecond, c.builds);
    EXPECT_EQ(sets_->builds(), c.builds ? 3 : 1);
    EXPECT_TRUE(sameLevels(table, *builtFrom(first)));
}

// The second request goes to another part: the same request copies that
// part's levels (no build), any other one builds.
TEST_P(PartWaveSetsRepeatTest, AnotherPartsSetWithTheSameRequestIsCopied) {
    const RepeatCase& c = GetParam();
    const BuildRequest first = baseRequest();
    ASSERT_TRUE(rebuild(first));
    BuildRequest second = first;
    c.change(second);
    constexpr int kOther = 11;
    ASSERT_TRUE(sets_->rebuild(kOther, 0, second.bands, second.settings, second.rate));
    EXPECT_EQ(sets_->builds(), c.builds ? 2 : 1);
    EXPECT_TRUE(sameLevels(sets_->table(kOther, 0), *builtFrom(second)));
    // The copy is the other part's own: a new build of the first part leaves it.
    BuildRequest third = first;
    third.bands[60] = 0;
    ASSERT_TRUE(rebuild(third));
    EXPECT_TRUE(sameLevels(sets_->table(kOther, 0), *builtFrom(second)));
    EXPECT_TRUE(sameLevels(sets_->table(kPart, kSet), *builtFrom(third)));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PartWaveSetsRepeatTest,
    ::testing::Values(
        RepeatCase{"Nothing", [](BuildRequest&) {}, false},
        RepeatCase{"OneBand", [](BuildRequest& r) { r.bands[100] = 3; }, true},
        RepeatCase{"LastBand", [](BuildRequest& r) { r.bands[127] = 0; }, true},
        RepeatCase{"Fix", [](BuildRequest& r) { r.settings.fixedBands = true; }, true},
        RepeatCase{"Partial", [](BuildRequest& r) { r.settings.partials = 7; }, true},
        RepeatCase{"Raster", [](BuildRequest& r) { r.settings.raster = 2; }, true},
        RepeatCase{"Decay", [](BuildRequest& r) { r.settings.decay = 30; }, true},
        RepeatCase{"Phase", [](BuildRequest& r) { r.settings.randomPhases = true; }, true},
        RepeatCase{"Rate", [](BuildRequest& r) { r.rate = 48000.0; }, true}),
    [](const ::testing::TestParamInfo<RepeatCase>& info) { return info.param.name; });

// A new rate builds the set again with the settings it is given; a request
// with those settings at that rate then repeats the last build.
TEST(PartWaveSetsTest, ARebuildForANewRateCountsAsTheLastBuild) {
    auto sets = std::make_unique<PartWaveSets>();
    BuildRequest r = baseRequest();
    ASSERT_TRUE(sets->rebuild(2, 0, r.bands, r.settings, r.rate));
    r.settings.decay = 50;
    r.rate = 96000.0;
    sets->rebuildForRate(2, r.settings, r.rate);
    const auto* level = &sets->table(2, 0).level(0);
    ASSERT_TRUE(sets->rebuild(2, 0, r.bands, r.settings, r.rate));
    EXPECT_EQ(&sets->table(2, 0).level(0), level);
    r.settings.decay = 0;
    ASSERT_TRUE(sets->rebuild(2, 0, r.bands, r.settings, r.rate));
    EXPECT_NE(&sets->table(2, 0).level(0), level);
}

// Every part starts with the same spectrum: at a new rate the first set
// builds and the others copy it.
TEST(PartWaveSetsTest, ANewRateBuildsEachDistinctSpectrumOnce) {
    auto sets = std::make_unique<PartWaveSets>();
    BuildRequest r = baseRequest();
    for (int part = 0; part < PartWaveSets::kParts; ++part) {
        for (int set = 0; set < PartWaveSets::kSets; ++set) {
            ASSERT_TRUE(sets->rebuild(part, set, r.bands, r.settings, r.rate));
        }
    }
    EXPECT_EQ(sets->builds(), 1);
    for (int part = 0; part < PartWaveSets::kParts; ++part) {
        sets->rebuildForRate(part, r.settings, 32000.0);
    }
    EXPECT_EQ(sets->builds(), 2);
    r.rate = 32000.0;
    auto fresh = std::make_unique<SpectrumTable>();
    fresh->Init();
    ASSERT_TRUE(fresh->Build(r.bands, r.settings, r.rate));
    EXPECT_TRUE(sameLevels(sets->table(15, 1), *fresh));
}

}  // namespace
}  // namespace orlo
