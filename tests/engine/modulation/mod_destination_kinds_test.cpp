// The amount converters and the engine's routing treat every modulation
// destination as the same kind of value: each destination, listed here by
// kind, must get its kind's converter and its kind's routing.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "engine/modulation/mod_routing.h"
#include "params/mod_amount.h"

namespace orlo {
namespace {

using C = ModConverter;

constexpr int kVelocity = 3;  // a performance source: the plain converter column
constexpr int kKeytrack = 1;  // the per-octave column

// One row per kind: the destinations that belong to it, the routing kind and read flags each of
// them must report, and the converters each must get from the velocity and key-tracking source
// columns.
struct KindCase {
    std::string name;
    std::vector<int> destinations;
    ModTargetKind routing;
    bool readsSmoothed;
    bool readsRelative;
    ModConverter plain;      // converter for velocity
    ModConverter perOctave;  // converter for key tracking
};

// Both ends are included, so span(8, 12) gives 8, 9, 10, 11, 12; a first number above the last
// gives an empty list.
std::vector<int> span(int first, int last) {
    std::vector<int> v;
    for (int d = first; d <= last; ++d) v.push_back(d);
    return v;
}

// Concatenates in order and keeps duplicates, so a number listed twice stays visible to the
// uniqueness test.
std::vector<int> join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> v;
    for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
    return v;
}

// Built once on first call; the same list feeds both the coverage test and the parameterized
// suite.
const std::vector<KindCase>& kindCases() {
    static const std::vector<KindCase> cases = {
        {"pitches and rates",
         {0, 1, 3, 6, 19, 29, 30, 55, 74, 75},
         ModTargetKind::Additive,
         false,
         true,
         C::PitchSteps,
         C::PitchStepsPerOctave},
        {"FM indexes", {5, 7}, ModTargetKind::Additive, false, false, C::Linear16, C::PerOctave16},
        {"levels", join({span(8, 12), {16, 17, 18, 22, 37, 38, 39, 44}, span(77, 81)}),
         ModTargetKind::Level, false, false, C::LevelDb, C::LevelDbPerOctave},
        {"cutoffs and formant frequencies",
         {13, 31, 32, 33, 41},
         ModTargetKind::Additive,
         true,
         false,
         C::PitchSquare,
         C::PitchSquarePerOctave},
        {"filter shifts",
         {15, 43},
         ModTargetKind::Additive,
         false,
         false,
         C::PitchSquare,
         C::PitchSquarePerOctave},
        {"envelope times", join({{24, 25, 27}, span(58, 66), span(68, 71), {73}}),
         ModTargetKind::Additive, false, false, C::TimeFactor, C::TimeFactorPerOctave},
        {"spectrum amount", {57}, ModTargetKind::Additive, false, false, C::Square, C::Square},
        {"slot amounts", span(45, 54), ModTargetKind::Amount, false, false, C::Linear,
         C::PerOctave},
        {"no destination", {76}, ModTargetKind::None, false, false, C::Linear, C::PerOctave},
        {"plain values",
         join({{2, 4, 14, 20, 21, 23, 26, 28}, span(34, 36), {40, 42, 56, 67, 72, 82, 83}}),
         ModTargetKind::Additive, false, false, C::Linear, C::PerOctave},
    };
    return cases;
}

TEST(ModDestinationKindsTest, EveryDestinationIsListedUnderExactlyOneKind) {
    std::map<int, std::string> kindOf;
    for (const KindCase& k : kindCases()) {
        for (int d : k.destinations) {
            // emplace fails when the number is already present, so the message's kindOf[d] names
            // the kind that listed it first.
            EXPECT_TRUE(kindOf.emplace(d, k.name).second)
                << d << " listed as " << k.name << " and " << kindOf[d];
        }
    }
    // Distinct keys, a count of kDestinations, a smallest key of 0 and a largest of kDestinations
    // - 1 together mean that every number from 0 through kDestinations - 1 is listed.
    EXPECT_EQ(kindOf.size(), static_cast<std::size_t>(ModRouting::kDestinations));
    EXPECT_EQ(kindOf.begin()->first, 0);
    EXPECT_EQ(kindOf.rbegin()->first, ModRouting::kDestinations - 1);
}

class ModDestinationAgreementTest : public testing::TestWithParam<KindCase> {};

TEST_P(ModDestinationAgreementTest, ConverterAndRoutingFollowTheKind) {
    const KindCase& k = GetParam();
    for (int d : k.destinations) {
        const ModDestinationRow& row = ModRouting::destination(d);
        EXPECT_EQ(row.kind, k.routing) << "destination " << d;
        EXPECT_EQ(row.readsSmoothed, k.readsSmoothed) << "destination " << d;
        EXPECT_EQ(row.readsRelative, k.readsRelative) << "destination " << d;
        // The source number picks the column: velocity (3) must give the plain converter, key
        // tracking (1) the per-octave one.
        EXPECT_EQ(ModAmount::converterFor(d, kVelocity), k.plain) << "destination " << d;
        EXPECT_EQ(ModAmount::converterFor(d, kKeytrack), k.perOctave) << "destination " << d;
        // A route is active exactly when the kind is not None, so destination 76 must give an
        // inactive route even from velocity.
        EXPECT_EQ(ModRouting::route(kVelocity, d).active, k.routing != ModTargetKind::None)
            << "destination " << d;
    }
}

// Test names may only hold letters, digits and underscores, so every other character is dropped:
// "pitches and rates" becomes "pitchesandrates"; the kind names here stay distinct after this.
INSTANTIATE_TEST_SUITE_P(Kinds, ModDestinationAgreementTest, testing::ValuesIn(kindCases()),
                         [](const testing::TestParamInfo<KindCase>& info) {
                             std::string name;
                             for (char c : info.param.name) {
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             }
                             return name;
                         });

}  // namespace
}  // namespace orlo
