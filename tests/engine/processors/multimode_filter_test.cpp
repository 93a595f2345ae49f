// Filters 1 and 2: responses of all eight types against their closed-form
// section gains, resonance feedback, type changes, ramps, drive and the
// cutoff limit.
#include "engine/processors/multimode_filter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/frequency_response.h"
#include "engine/tables/filter_tables.h"
#include "engine/tables/soft_clip_tables.h"

namespace orlo {
namespace {

using test::Complex;
using test::decibels;
using test::radians;

// Sample rate at which cutoffs from FilterTables::cutoffHz are turned into radians per sample for
// the gain measurements.
constexpr double kRate = 44100.0;
constexpr int kFullRate = 5;  // ramp shift for 32 samples
// Impulse response length; gainOf measures the response from these samples.
constexpr int kResponseLength = 16384;

class MultimodeFilterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Both table sets are initialised before Init and before any Control or Process call reads
        // them.
        SoftClipTables::init();
        FilterTables::init();
        filter_.Init();
    }

    // Drive 1 leaves the input level unscaled; shift is the distance of the second cutoff above
    // the first, so the second cutoff is cutoff + shift.
    static FilterControl control(FilterType type, float cutoff, float shift = 0.0f,
                                 float resonance = 0.0f) {
        FilterControl c;
        c.type = type;
        c.cutoff = cutoff;
        c.shift = shift;
        c.resonance = resonance;
        c.drive = 1.0f;
        return c;
    }

    // Impulse response with the coefficients loaded at once.
    std::vector<float> impulseResponse(const FilterControl& c) {
        // Loads the control at once, then repeats the same control every 32 samples while a unit
        // impulse at sample 0 is fed through the curve-A soft clip.
        filter_.Control(c, kFullRate, true);
        std::vector<float> h;
        for (int n = 0; n < kResponseLength; ++n) {
            if (n > 0 && n % 32 == 0) filter_.Control(c, kFullRate, false);
            h.push_back(filter_.Process(n == 0 ? 1.0f : 0.0f, clip_));
        }
        return h;
    }

    MultimodeFilter filter_;
    const SoftClipTables::Table& clip_ = SoftClipTables::instance()[SoftClip::A];
};

// ---- Closed-form responses --------------------------------------------------------

using Section = FilterTables::SectionCoefficients;

// g (1 + k z^-1 + z^-2) / (1 - a z^-1 - b z^-2), with the gain taken from one
// set of coefficients and the feedbacks from another.
Complex sectionResponse(const Section& gainFrom, const Section& poles, double k, double w) {
    // In the LowPass24 and HighPass24 cases the gains are crossed between the two sections; at
    // equal cutoffs the product is unchanged, and with a shift each gain meets the other cutoff's
    // poles.
    return gainFrom.gain * test::polynomial({1.0, k, 1.0}, w) /
           test::polynomial({1.0, -poles.feedback1, -poles.feedback2}, w);
}

// One real pole 1 / (1 - p z^-1); callers multiply by (1 - p) so each pole has gain 1 at DC.
Complex poleResponse(double p, double w) {
    return 1.0 / test::polynomial({1.0, -p}, w);
}

// The exact response of a type at cutoffs c1, c2 with "Reso" 0.
Complex closedForm(FilterType type, double c1, double c2, double w) {
    using FT = FilterTables;
    // The three dampings: the four-pole types pair a wide and a narrow section, and the two-pole,
    // band and notch types use the flat one.
    const double wide = FT::damping(SectionDamping::Wide);
    const double narrow = FT::damping(SectionDamping::Narrow);
    const double flat = FT::damping(SectionDamping::Flat);
    switch (type) {
        case FilterType::LowPass24:
            return sectionResponse(FT::lowPassSection(c1, wide), FT::lowPassSection(c1, narrow), 2,
                                   w) *
                   sectionResponse(FT::lowPassSection(c2, narrow), FT::lowPassSection(c2, wide), 2,
                                   w);
        case FilterType::HighPass24:
            return sectionResponse(FT::highPassSection(c1, wide), FT::highPassSection(c1, narrow),
                                   -2, w) *
                   sectionResponse(FT::highPassSection(c2, narrow), FT::highPassSection(c2, wide),
                                   -2, w);
        // Band12 cascades a low-pass at c1 with a high-pass at c2; Notch12 adds the same two in
        // parallel, so with no shift their sum dips where the phases cancel.
        case FilterType::Band12:
        case FilterType::Notch12: {
            const Complex lp =
                sectionResponse(FT::lowPassSection(c1, flat), FT::lowPassSection(c1, flat), 2, w);
            const Complex hp = sectionResponse(FT::highPassSection(c2, flat),
                                               FT::highPassSection(c2, flat), -2, w);
            return type == FilterType::Band12 ? lp * hp : lp + hp;
        }
        case FilterType::LowPass12:
            return sectionResponse(FT::lowPassSection(c1, flat), FT::lowPassSection(c1, flat), 2,
                                   w);
        case FilterType::HighPass12:
            return sectionResponse(FT::highPassSection(c1, flat), FT::highPassSection(c1, flat), -2,
                                   w);
        // Two poles at c1 and one at c2 for LowPass18, plus a second pole at c2 for
        // LowPass24Poles; each is normalised by its (1 - p) factor.
        case FilterType::LowPass24Poles:
        case FilterType::LowPass18: {
            const double p1 = FT::onePole(c1);
            const double p2 = FT::onePole(c2);
            Complex h = (1 - p1) * (1 - p1) * (1 - p2) * poleResponse(p1, w) * poleResponse(p1, w) *
                        poleResponse(p2, w);
            if (type == FilterType::LowPass24Poles) return h * (1 - p2) * poleResponse(p2, w);
            return 0.5 * h;  // output gain 0.5 at "Reso" 0
        }
    }
    return 0.0;
}

// One response case: a type, a cutoff node, and a shift in nodes, both on the 1/4096 grid.
struct ResponseCase {
    FilterType type;
    int cutoffNode;  // cutoff = node / 4096, on a table node
    int shiftNodes;
};

TEST_F(MultimodeFilterTest, EveryTypeMatchesItsClosedFormResponse) {
    const ResponseCase cases[] = {
        {FilterType::LowPass24, 1536, 0},        {FilterType::LowPass24, 2560, 200},
        {FilterType::HighPass24, 2048, 0},       {FilterType::HighPass24, 3072, 0},
        {FilterType::Band12, 2048, 0},           {FilterType::Band12, 2048, 400},
        {FilterType::Notch12, 2560, 0},          {FilterType::LowPass12, 2048, 0},
        {FilterType::HighPass12, 2560, 0},       {FilterType::LowPass24Poles, 2048, 0},
        {FilterType::LowPass24Poles, 2560, 300}, {FilterType::LowPass18, 2048, 0},
        {FilterType::LowPass18, 3072, 100},
    };
    for (const ResponseCase& rc : cases) {
        // Node 2560 with shift 200 gives c1 = 0.625 and c2 = 2760/4096, about 0.674.
        const double c1 = rc.cutoffNode / 4096.0;
        const double c2 = (rc.cutoffNode + rc.shiftNodes) / 4096.0;
        const auto h =
            impulseResponse(control(rc.type, static_cast<float>(c1), static_cast<float>(c2 - c1)));
        // Sweeps 25 Hz to 20 kHz in 8% steps; the tolerance widens from 0.05 dB to 0.5 dB below
        // -30 dB.
        for (double hz = 25.0; hz < 20000.0; hz *= 1.08) {
            const double w = radians(hz, kRate);
            const double expected = decibels(std::abs(closedForm(rc.type, c1, c2, w)));
            if (expected < -70.0) continue;  // below the float noise of the response
            const double tolerance = expected > -30.0 ? 0.05 : 0.5;
            EXPECT_NEAR(decibels(test::gainOf(h, w)), expected, tolerance)
                << "type " << static_cast<int>(rc.type) << " cutoff " << c1 << " at " << hz
                << " Hz";
        }
    }
}

// "24dB LP I": 3 dB down at the cutoff, then 24 dB per octave (steeper near
// the top of the range, where the bilinear mapping compresses frequencies;
// there the measured slope still matches the closed form).
TEST_F(MultimodeFilterTest, FourPoleLowPassIsThreeDecibelsDownAtTheCutoffAndFalls24PerOctave) {
    // Cutoffs at nodes 1536, 2048, 2560 and 2867, from the middle of the range up to its top.
    for (int node : {1536, 2048, 2560, 2867}) {
        const double c = node / 4096.0;
        const double hz = FilterTables::cutoffHz(c);
        const auto h = impulseResponse(control(FilterType::LowPass24, static_cast<float>(c)));
        const auto gain = [&h](double w) { return test::gainOf(h, w); };
        // Finds where the measured gain crosses sqrt(0.5), about -3.01 dB, between half and twice
        // the cutoff; it must lie within 0.3% of the cutoff.
        const double w3 =
            test::crossing(gain, radians(hz / 2, kRate), radians(hz * 2, kRate), std::sqrt(0.5));
        EXPECT_NEAR(w3 / radians(hz, kRate), 1.0, 0.003) << "cutoff " << hz << " Hz";

        const double w2 = radians(hz * 2, kRate);
        const double w4 = radians(hz * 4, kRate);
        // The drop over the octave from twice to four times the cutoff must match the closed form
        // to 0.05 dB at every cutoff; the nominal 24 dB is checked only up to 3 kHz.
        const double octave = decibels(gain(w2) / gain(w4));
        const auto exact = [c](double w) {
            return std::abs(closedForm(FilterType::LowPass24, c, c, w));
        };
        EXPECT_NEAR(octave, decibels(exact(w2) / exact(w4)), 0.05) << "cutoff " << hz << " Hz";
        if (hz * 4 <= 3000.0) {
            EXPECT_NEAR(octave, 24.0, 0.6) << "cutoff " << hz << " Hz";
        }
    }
}

TEST_F(MultimodeFilterTest, TwoPoleHighPassIsThreeDecibelsDownAtTheCutoffAndFalls12PerOctave) {
    const double c = 2560 / 4096.0;
    const double hz = FilterTables::cutoffHz(c);
    const auto h = impulseResponse(control(FilterType::HighPass12, static_cast<float>(c)));
    const auto gain = [&h](double w) { return test::gainOf(h, w); };
    const double w3 =
        test::crossing(gain, radians(hz / 2, kRate), radians(hz * 2, kRate), std::sqrt(0.5));
    EXPECT_NEAR(w3 / radians(hz, kRate), 1.0, 0.003);
    // The rise from an eighth to a quarter of the cutoff is one octave on the stopband side, about
    // 12 dB; near 15 kHz the passband must sit at 0 dB within 0.1 dB.
    const double octave = decibels(gain(radians(hz / 4, kRate)) / gain(radians(hz / 8, kRate)));
    EXPECT_NEAR(octave, 12.0, 0.5);
    EXPECT_NEAR(decibels(gain(radians(15000, kRate))), 0.0, 0.1);
}

// With no shift the band peaks at the cutoff (-6 dB: two Butterworth halves)
// and the notch has its minimum there.
TEST_F(MultimodeFilterTest, BandPeaksAndNotchDipsAtTheCutoff) {
    const double c = 2048 / 4096.0;
    const double hz = FilterTables::cutoffHz(c);
    for (FilterType type : {FilterType::Band12, FilterType::Notch12}) {
        const auto h = impulseResponse(control(type, static_cast<float>(c)));
        double best = 0.0;
        // The band search keeps the largest gain from 0; the notch search keeps the smallest,
        // starting above any real gain.
        double bestGain = type == FilterType::Band12 ? 0.0 : 1e9;
        // Searches from a third of the cutoff to three times it in 0.1% steps; the extreme must
        // lie within 1% of the cutoff.
        for (double f = hz / 3; f < hz * 3; f *= 1.001) {
            const double g = test::gainOf(h, radians(f, kRate));
            const bool better = type == FilterType::Band12 ? g > bestGain : g < bestGain;
            if (better) {
                bestGain = g;
                best = f;
            }
        }
        EXPECT_NEAR(best / hz, 1.0, 0.01) << static_cast<int>(type);
        if (type == FilterType::Band12) {
            // -6.02 dB is a gain of one half.
            EXPECT_NEAR(decibels(bestGain), -6.02, 0.05);
        } else {
            EXPECT_LT(decibels(bestGain), -40.0);
        }
    }
}

TEST_F(MultimodeFilterTest, ResonanceZeroGivesNoFeedbackForEveryType) {
    for (int t = 0; t < kFilterTypes; ++t) {
        for (float cutoff : {0.1f, 0.5f, 0.95f}) {
            filter_.Init();
            filter_.Control(control(static_cast<FilterType>(t), cutoff, 0.1f, 0.0f), kFullRate,
                            true);
            // At resonance 0, and at the 1e-7 bias, the feedback target must be exactly zero for
            // every type and cutoff.
            EXPECT_EQ(filter_.feedback().target(), 0.0f) << t;
            // A stored "Reso" 0 carries the engine's 1e-7 bias: still none.
            filter_.Control(control(static_cast<FilterType>(t), cutoff, 0.1f, 1e-7f), kFullRate,
                            true);
            EXPECT_EQ(filter_.feedback().target(), 0.0f) << t;
            // The type with index 7 expects an output gain of 0.5 at this resonance; every other
            // type expects 1.
            EXPECT_EQ(filter_.outputGain().target(), t == 7 ? 0.5f : 1.0f) << t;
        }
    }
}

TEST_F(MultimodeFilterTest, FullResonanceAtALowCutoffFeedsBackTwiceTheOutput) {
    filter_.Control(control(FilterType::LowPass24, 0.1f, 0.0f, 1.0f), kFullRate, true);
    // Feedback targets are negative and scaled by 1024; with full resonance at this cutoff the
    // factor is 2.
    EXPECT_FLOAT_EQ(filter_.feedback().target(), -2.0f * 1024.0f);
    // Resonance beyond 1 is limited to it.
    filter_.Control(control(FilterType::LowPass24, 0.1f, 0.0f, 3.0f), kFullRate, true);
    // A resonance of 3 gives the same target as 1.
    EXPECT_FLOAT_EQ(filter_.feedback().target(), -2.0f * 1024.0f);
}

// Output gains and resonance curves of the types that compensate their level.
TEST_F(MultimodeFilterTest, TwoPoleAndThreePoleTypesScaleTheirOutputWithResonance) {
    const float c = 0.5f;
    // The three resonance curves are read at the cutoff; each expected feedback below is the curve
    // value times the resonance 0.5.
    const float r1 = FilterTables::instance().resonance(ResonanceCurve::R1)(c);
    const float r2 = FilterTables::instance().resonance(ResonanceCurve::R2)(c);
    const float r3 = FilterTables::instance().resonance(ResonanceCurve::R3)(c);
    struct Case {
        FilterType type;
        float feedback;
        float outputGain;
    };
    // LowPass12 and HighPass12 scale their output by 1 - fb, LowPass18 by 0.5 (1 - fb), so
    // resonance 0 gives 0.5; LowPass24Poles keeps 1, and Notch12 uses a fixed 1.8 instead of a
    // curve.
    const Case cases[] = {
        {FilterType::LowPass12, r1 * 0.5f, 1.0f - r1 * 0.5f},
        {FilterType::HighPass12, r1 * 0.5f, 1.0f - r1 * 0.5f},
        {FilterType::LowPass18, r2 * 0.5f, -0.5f * (r2 * 0.5f - 1.0f)},
        {FilterType::LowPass24Poles, r3 * 0.5f, 1.0f},
        {FilterType::Notch12, 1.8f * 0.5f, 1.0f},
    };
    for (const Case& k : cases) {
        filter_.Control(control(k.type, c, 0.0f, 0.5f), kFullRate, true);
        EXPECT_NEAR(filter_.feedback().target(), -1024.0f * k.feedback, 1e-2)
            << static_cast<int>(k.type);
        EXPECT_NEAR(filter_.outputGain().target(), k.outputGain, 1e-5) << static_cast<int>(k.type);
    }
}

// Resonance peaks near the cutoff and the soft clip keeps a self-oscillating
// filter bounded.
TEST_F(MultimodeFilterTest, FullResonanceRingsAtTheCutoffAndStaysBounded) {
    const float c = 0.6f;
    // Full resonance with a 0.5 impulse, run for one second and refreshed every 32 samples.
    filter_.Control(control(FilterType::LowPass24, c, 0.0f, 1.0f), kFullRate, true);
    std::vector<float> out;
    float peak = 0.0f;
    for (int n = 0; n < 44100; ++n) {
        if (n % 32 == 0) {
            filter_.Control(control(FilterType::LowPass24, c, 0.0f, 1.0f), kFullRate, false);
        }
        const float y = filter_.Process(n == 0 ? 0.5f : 0.0f, clip_);
        peak = std::max(peak, std::abs(y));
        if (n >= 22050) out.push_back(y);
    }
    // Peak above 0.1 shows the filter still rings; peak below 4 shows the soft clip bounds it.
    EXPECT_LT(peak, 4.0f);
    EXPECT_GT(peak, 0.1f);
    // The ring's frequency: zero crossings of the tail.
    int crossings = 0;
    for (std::size_t i = 1; i < out.size(); ++i) crossings += (out[i - 1] < 0) != (out[i] < 0);
    // Two zero crossings per cycle over 22050 samples (0.5 s): for example, 1000 crossings give
    // 1000 Hz. The result must lie within 10% of the cutoff.
    const double hz = crossings / 2.0 / (out.size() / kRate);
    EXPECT_NEAR(hz / FilterTables::cutoffHz(c), 1.0, 0.1);
}

TEST_F(MultimodeFilterTest, ATypeChangeLoadsAtOnceFromClearedMemories) {
    const FilterControl before = control(FilterType::LowPass24, 0.4f, 0.0f, 0.5f);
    filter_.Control(before, kFullRate, true);
    for (int n = 0; n < 200; ++n) {
        if (n % 32 == 0) filter_.Control(before, kFullRate, false);
        filter_.Process(std::sin(n * 0.3f), clip_);
    }
    // Two hundred samples of sine leave the first memory non-zero, so the cleared memories below
    // show the type change itself cleared them.
    ASSERT_NE(filter_.memories()[0], 0.0f);

    const FilterControl after = control(FilterType::HighPass12, 0.7f, 0.0f, 0.2f);
    // With load false, a change of type still returns true, clears the memories and the carried
    // feedback, and sets every value to its target.
    EXPECT_TRUE(filter_.Control(after, kFullRate, false));
    for (float m : filter_.memories()) EXPECT_EQ(m, 0.0f);
    EXPECT_EQ(filter_.carriedFeedback(), 0.0f);
    for (int i = 0; i < MultimodeFilter::kCoefficients; ++i) {
        EXPECT_EQ(filter_.coefficient(i).value(), filter_.coefficient(i).target()) << i;
    }
    EXPECT_EQ(filter_.feedback().value(), filter_.feedback().target());
    EXPECT_EQ(filter_.outputGain().value(), filter_.outputGain().target());

    // From here it sounds exactly like a filter that never had another type.
    MultimodeFilter fresh;
    fresh.Init();
    fresh.Control(after, kFullRate, true);
    for (int n = 0; n < 64; ++n) {
        const float x = std::sin(n * 0.3f);
        ASSERT_EQ(filter_.Process(x, clip_), fresh.Process(x, clip_)) << n;
    }
}

TEST_F(MultimodeFilterTest, CoefficientsRampAcrossTheSubBlockWithoutATypeChange) {
    filter_.Control(control(FilterType::LowPass12, 0.3f), kFullRate, true);
    const float from = filter_.coefficient(0).target();
    // Same type, so Control returns false; the first coefficient ramps from its 0.3 target to its
    // 0.6 target.
    EXPECT_FALSE(filter_.Control(control(FilterType::LowPass12, 0.6f), kFullRate, false));
    const float to = filter_.coefficient(0).target();
    ASSERT_NE(from, to);
    // Half of the 32-sample ramp gives the midpoint, and the full 32 samples reach the target;
    // both checks use a tolerance relative to |to|.
    for (int n = 0; n < 16; ++n) filter_.Process(0.0f, clip_);
    EXPECT_NEAR(filter_.coefficient(0).value(), 0.5f * (from + to), 1e-6f * std::abs(to));
    for (int n = 0; n < 16; ++n) filter_.Process(0.0f, clip_);
    EXPECT_NEAR(filter_.coefficient(0).value(), to, 1e-6f * std::abs(to));
}

// Small signals pass at the drive gain; large ones are limited by the soft
// clip to 1.8 before the sections.
// The control step keeps the targets of its last inputs. Along a run with
// repeats, returns to earlier inputs, changes of one input at a time (the
// type back and forth too) and a new Init, every step must aim at the targets
// a fresh filter computes for the same control.
TEST_F(MultimodeFilterTest, EveryControlAimsAtTheTargetsOfItsOwnInputs) {
    struct Step {
        FilterType type;
        float cutoff, shift, resonance;
        bool init = false;  // Init before this step
    };
    // The sequence covers repeats, a return to an earlier cutoff, one input changed at a time, a
    // type switched and switched back, a resonance one ulp above 0.7, cutoffs 2.0 and 3.0 that
    // limit to the same value, Init in the middle, and -0.0 followed by 0.0.
    const std::vector<Step> steps = {
        {FilterType::LowPass24, 0.5f, 0.0f, 0.0f},
        {FilterType::LowPass24, 0.5f, 0.0f, 0.0f},
        {FilterType::LowPass24, 0.6f, 0.0f, 0.0f},
        {FilterType::LowPass24, 0.5f, 0.0f, 0.0f},
        {FilterType::LowPass24, 0.5f, 0.1f, 0.0f},
        {FilterType::LowPass24, 0.5f, 0.1f, 0.7f},
        {FilterType::LowPass24, 0.5f, 0.1f, 0.7f},
        {FilterType::HighPass24, 0.5f, 0.1f, 0.7f},
        {FilterType::LowPass24, 0.5f, 0.1f, 0.7f},
        {FilterType::LowPass18, 0.5f, 0.1f, 0.7f},
        {FilterType::LowPass24Poles, 0.5f, 0.1f, 0.7f},
        {FilterType::LowPass24Poles, 0.5f, 0.1f, 0.7f, true},
        {FilterType::LowPass24Poles, 0.5f, 0.1f, 0.7f},
        {FilterType::Notch12, 0.5f, 0.1f, std::nextafter(0.7f, 1.0f)},
        {FilterType::Notch12, 0.5f, 0.1f, 0.7f},
        {FilterType::Notch12, 2.0f, 0.1f, 0.7f},  // held at the limit
        {FilterType::Notch12, 3.0f, 0.1f, 0.7f},  // the same limited cutoff
        {FilterType::LowPass24, 0.5f, 0.0f, 0.0f, true},
        {FilterType::LowPass24, -0.0f, 0.0f, 0.0f},
        {FilterType::LowPass24, 0.0f, 0.0f, 0.0f},
    };
    // Targets are compared by their bits, so -0.0 and 0.0, or values one ulp apart, count as
    // different.
    auto bits = [](float x) { return std::bit_cast<std::uint32_t>(x); };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        if (s.init) filter_.Init();
        const FilterControl c = control(s.type, s.cutoff, s.shift, s.resonance);
        // Load false, so values may still be ramping; only the targets are compared with those of
        // a fresh filter loaded with the same control.
        filter_.Control(c, kFullRate, false);
        MultimodeFilter fresh;
        fresh.Init();
        fresh.Control(c, kFullRate, true);
        for (int k = 0; k < MultimodeFilter::kCoefficients; ++k) {
            EXPECT_EQ(bits(filter_.coefficient(k).target()), bits(fresh.coefficient(k).target()))
                << "step " << i << " coefficient " << k;
        }
        EXPECT_EQ(bits(filter_.feedback().target()), bits(fresh.feedback().target())) << i;
        EXPECT_EQ(bits(filter_.outputGain().target()), bits(fresh.outputGain().target())) << i;
    }
}

TEST_F(MultimodeFilterTest, DriveScalesSmallSignalsAndTheSoftClipLimitsLargeOnes) {
    FilterControl c = control(FilterType::LowPass12, 0.9f);
    c.drive = 0.5f;
    filter_.Control(c, kFullRate, true);
    float y = 0.0f;
    // At drive 0.5, a DC input of 0.2 settles after 4000 samples to 0.1, because the low-pass
    // passes DC at gain 1.
    for (int n = 0; n < 4000; ++n) y = filter_.Process(0.2f, clip_);
    EXPECT_NEAR(y, 0.1f, 1e-4f);  // DC gain 1

    c.drive = 31.6f;  // +30 dB
    filter_.Control(c, kFullRate, true);
    // Drive 31.6 takes the input of 1 to 31.6; the soft clip limits it to 1.8, and the DC gain of
    // 1 keeps it at that level.
    for (int n = 0; n < 4000; ++n) y = filter_.Process(1.0f, clip_);
    EXPECT_NEAR(y, 1.8f, 1e-3f);
}

TEST_F(MultimodeFilterTest, TheStageMeterSeesTheSquaredScaledInput) {
    FilterControl c = control(FilterType::LowPass24, 0.5f);
    c.drive = 2.0f;
    filter_.Control(c, kFullRate, true);
    filter_.Process(0.25f, clip_);
    filter_.Process(-0.5f, clip_);
    // The meter keeps the largest square: 0.25 scales to 512 and -0.5 to 1024, so the peak is 1024
    // squared; reading it resets it to 0.
    const float x = 0.5f * 2.0f * 1024.0f;
    EXPECT_FLOAT_EQ(filter_.TakeMeterPeak(), x * x);
    EXPECT_EQ(filter_.TakeMeterPeak(), 0.0f);
}

// ---- Cutoff limit and rate offset ----------------------------------------------------

TEST_F(MultimodeFilterTest, CutoffsAreLimitedTo099) {
    struct Case {
        float cutoff, shift, offset;
        float first, second;
    };
    // The first cutoff is cutoff plus offset and the second adds the shift, each capped at 0.99:
    // 0.9 + 0.5 gives 0.99, a positive offset still stops at 0.99, and -0.3 is not raised.
    const Case cases[] = {
        {0.5f, 0.2f, 0.0f, 0.5f, 0.7f},    {1.5f, 0.0f, 0.0f, 0.99f, 0.99f},
        {0.9f, 0.5f, 0.0f, 0.9f, 0.99f},   {0.5f, 0.0f, 0.1f, 0.6f, 0.6f},  // 22050 Hz
        {1.5f, 0.3f, 0.1f, 0.99f, 0.99f},   // never past the limit at a low rate
        {-0.3f, 0.0f, 0.0f, -0.3f, -0.3f},  // below 20 Hz reads the 20 Hz entry
    };
    for (const Case& k : cases) {
        const FilterCutoffs c = MultimodeFilter::cutoffs(k.cutoff, k.shift, k.offset);
        EXPECT_FLOAT_EQ(c.first, k.first) << k.cutoff;
        EXPECT_FLOAT_EQ(c.second, k.second) << k.cutoff;
    }
}

// The part's cutoff offset at 48000 Hz (log2(44100 / 48000) / 10) makes the
// same control the same frequency in Hz, at the limit too (19.1 kHz).
TEST_F(MultimodeFilterTest, TheRateOffsetKeepsCutoffsAndTheLimitInHertzAt48000) {
    // About -0.0122, so at 48000 Hz the cutoffs are read slightly lower in the table.
    const float offset48 = static_cast<float>(std::log2(44100.0 / 48000.0) / 10.0);
    // A table cutoff gives Hz at 44100 Hz; multiplying by rate / 44100 gives the frequency the
    // same coefficients produce at another rate.
    const auto hzAt = [](float tableCutoff, double rate) {
        return FilterTables::cutoffHz(tableCutoff) * rate / 44100.0;
    };
    for (float cutoff : {0.3f, 0.7f, 0.98f, 1.0f, 1.4f}) {
        const FilterCutoffs at44 = MultimodeFilter::cutoffs(cutoff, 0.0f, 0.0f);
        const FilterCutoffs at48 = MultimodeFilter::cutoffs(cutoff, 0.0f, offset48);
        // With the offset, the 48000 Hz cutoff must land within 0.5 Hz of the 44100 Hz one,
        // including at control values at or past the limit.
        EXPECT_NEAR(hzAt(at48.first, 48000.0), hzAt(at44.first, 44100.0), 0.5) << cutoff;
    }
    // Cutoff 2.0 at 48000 Hz is limited to about 19.1 kHz.
    EXPECT_NEAR(hzAt(MultimodeFilter::cutoffs(2.0f, 0.0f, offset48).first, 48000.0), 19109.0, 5.0);

    // Measured: the -3 dB point of a two-pole low-pass at 48000 Hz.
    FilterControl c = control(FilterType::LowPass12, 0.6f);
    // Measured at 48000 Hz, the -3 dB point must sit within 0.3% of cutoffHz(0.6), taken as Hz at
    // that rate.
    c.rateOffset = offset48;
    const auto h = impulseResponse(c);
    const auto gain = [&h](double w) { return test::gainOf(h, w); };
    const double hz = FilterTables::cutoffHz(0.6);
    const double w3 =
        test::crossing(gain, radians(hz / 2, 48000.0), radians(hz * 2, 48000.0), std::sqrt(0.5));
    EXPECT_NEAR(w3 / radians(hz, 48000.0), 1.0, 0.003);
}

}  // namespace
}  // namespace orlo
