// Formant filter: the peak and notch forms against their closed-form
// responses, the crossfade, and type changes.
#include "engine/processors/formant_filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/frequency_response.h"
#include "engine/tables/formant_tables.h"

namespace orlo {
namespace {

using test::Complex;
using test::decibels;
using test::radians;

// Sample rate at which test frequencies in Hz are turned into radians per sample for the gain
// measurements.
constexpr double kRate = 44100.0;
// Ramp shift passed to every Control call; the ramp test below finds a coefficient halfway after
// 16 samples, so one ramp spans a 32-sample sub-block.
constexpr int kFullRate = 5;

// Reads a formant table through the static double-precision function, which the closed-form
// responses are built from.
double table(FormantTable t, double x) {
    return FormantTables::function(t, x);
}

double hzOf(double x) {
    return 20.0 * std::exp2(10.0 * x);
}

// Gives all three bands the same resonance and a fixed level of 0.5, so only the frequencies, type
// and depth vary between cases.
FormantControl bands(FormantType type, std::array<double, 3> freq, double reso, double depth) {
    FormantControl c;
    c.type = type;
    for (int k = 0; k < 3; ++k) {
        c.bands[k].frequency = static_cast<float>(freq[k]);
        c.bands[k].resonance = static_cast<float>(reso);
        c.bands[k].level = 0.5f;
    }
    c.depth = static_cast<float>(depth);
    return c;
}

// The closed-form response of one band.
Complex bandResponse(FormantType type, const FormantControl::Band& b, double w) {
    using T = FormantTable;
    // The resonance lowers the position at which the radius and input tables are read: a band at
    // 0.5 with resonance 0.1 reads them at 0.4.
    const double narrowed = b.frequency - b.resonance;
    if (type == FormantType::Peak) {
        // Peak: a two-pole resonator of radius r with zeros at DC and Nyquist (1 - z^-2); the gain
        // divides out the denominator's value at z = 1, 1 - b1 + b2, and scales by the band level
        // and the Gain table.
        const double r = table(T::Radius, narrowed);
        const double b1 = 2.0 * table(T::Centre, b.frequency) * r;
        const double b2 = r * r;
        const double a = (1.0 - b1 + b2) * b.level * table(T::Gain, b.frequency);
        return a * test::polynomial({1.0, 0.0, -1.0}, w) / test::polynomial({1.0, -b1, b2}, w);
    }
    // Notch: a zero pair on the unit circle from 1 - z z^-1 + z^-2, poles whose first coefficient
    // is that same z scaled by a, and a as the overall gain.
    const double a = table(T::NotchInput, narrowed);
    const double b2 = table(T::NotchRadius, narrowed);
    const double z = table(T::ZeroPair, b.frequency);
    return a * test::polynomial({1.0, -z, 1.0}, w) / test::polynomial({1.0, -a * z, b2}, w);
}

// Peak bands add in parallel starting from 0, notch bands multiply in series starting from 1; the
// wet sum is then crossfaded with 1, so depth 0 gives exactly 1.
Complex closedForm(const FormantControl& c, double w) {
    Complex wet = c.type == FormantType::Peak ? 0.0 : 1.0;
    for (const auto& b : c.bands) {
        const Complex h = bandResponse(c.type, b, w);
        wet = c.type == FormantType::Peak ? wet + h : wet * h;
    }
    return (1.0 - c.depth) + static_cast<double>(c.depth) * wet;
}

class FormantFilterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FormantTables::init();
        filter_.Init();
    }

    // Loads the control at once, then repeats the unchanged control every 32 samples, as
    // per-sub-block calls would, while a unit impulse at sample 0 passes through.
    std::vector<float> impulseResponse(const FormantControl& c, int length = 16384) {
        filter_.Control(c, kFullRate, true);
        std::vector<float> h;
        for (int n = 0; n < length; ++n) {
            if (n > 0 && n % 32 == 0) filter_.Control(c, kFullRate, false);
            h.push_back(filter_.Process(n == 0 ? 1.0f : 0.0f));
        }
        return h;
    }

    FormantFilter filter_;
};

// Table nodes (x = node / 4096) so that the tables hold the exact values.
TEST_F(FormantFilterTest, PeakAndNotchFormsMatchTheirClosedFormResponses) {
    const FormantControl cases[] = {
        bands(FormantType::Peak, {1600 / 4096.0, 2400 / 4096.0, 2900 / 4096.0}, 0.3, 1.0),
        bands(FormantType::Peak, {2048 / 4096.0, 2600 / 4096.0, 3100 / 4096.0}, 0.1, 0.6),
        bands(FormantType::Notch, {2048 / 4096.0, 2600 / 4096.0, 3100 / 4096.0}, 0.1, 1.0),
        bands(FormantType::Notch, {1700 / 4096.0, 2300 / 4096.0, 2800 / 4096.0}, 0.3, 0.5),
    };
    for (const FormantControl& c : cases) {
        const auto h = impulseResponse(c);
        // Sweeps 30 Hz to 20 kHz in 7% steps; points below -60 dB are skipped, and the tolerance
        // widens from 0.05 dB to 0.5 dB below -30 dB.
        for (double hz = 30.0; hz < 20000.0; hz *= 1.07) {
            const double w = radians(hz, kRate);
            const double expected = decibels(std::abs(closedForm(c, w)));
            if (expected < -60.0) continue;
            EXPECT_NEAR(decibels(test::gainOf(h, w)), expected, expected > -30.0 ? 0.05 : 0.5)
                << static_cast<int>(c.type) << " at " << hz << " Hz";
        }
    }
}

// Each notch removes its own frequency; each peak band is loudest at its own.
TEST_F(FormantFilterTest, BandsSitAtTheirFrequencies) {
    const std::array<double, 3> freq = {0.45, 0.6, 0.75};
    // Notch frequencies 0.45, 0.6 and 0.75 map to about 452, 1280 and 3620 Hz; each must be at
    // least 40 dB down.
    const auto notch = impulseResponse(bands(FormantType::Notch, freq, 0.2, 1.0));
    for (double x : freq) EXPECT_LT(decibels(test::gainOf(notch, radians(hzOf(x), kRate))), -40.0);

    for (double x : freq) {
        // All three peak bands on one frequency; the loudest point, searched from half to twice
        // that frequency in 0.2% steps, must lie within 3% of it.
        FormantControl one = bands(FormantType::Peak, {x, x, x}, 0.3, 1.0);
        const auto h = impulseResponse(one);
        double best = 0.0;
        double bestGain = 0.0;
        for (double f = hzOf(x) / 2; f < hzOf(x) * 2; f *= 1.002) {
            const double g = test::gainOf(h, radians(f, kRate));
            if (g > bestGain) {
                bestGain = g;
                best = f;
            }
        }
        EXPECT_NEAR(best / hzOf(x), 1.0, 0.03) << x;
    }
}

TEST_F(FormantFilterTest, DepthZeroPassesTheInputUnchanged) {
    for (FormantType type : {FormantType::Peak, FormantType::Notch}) {
        // Init between the two types so the notch pass starts fresh; ASSERT_EQ on floats requires
        // depth 0 to return the input bit for bit.
        filter_.Init();
        const FormantControl c = bands(type, {0.4, 0.5, 0.6}, 0.1, 0.0);
        filter_.Control(c, kFullRate, true);
        for (int n = 0; n < 100; ++n) {
            const float x = std::sin(0.1f * n);
            ASSERT_EQ(filter_.Process(x), x);
        }
    }
}

TEST_F(FormantFilterTest, ATypeChangeLoadsAtOnceFromClearedMemories) {
    const FormantControl peak = bands(FormantType::Peak, {0.4, 0.5, 0.6}, 0.1, 1.0);
    filter_.Control(peak, kFullRate, true);
    // A sine through the peak filter leaves non-zero memories, so the later silent() check shows
    // the type change cleared them.
    for (int n = 0; n < 100; ++n) filter_.Process(std::sin(0.2f * n));
    ASSERT_FALSE(filter_.silent());

    const FormantControl notch = bands(FormantType::Notch, {0.5, 0.6, 0.7}, 0.2, 0.8);
    // Control returns true on a type change even with the load flag false, and then loads
    // coefficients and depth at once instead of ramping.
    EXPECT_TRUE(filter_.Control(notch, kFullRate, false));
    EXPECT_TRUE(filter_.silent());
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(filter_.coefficient(k, i).value(), filter_.coefficient(k, i).target());
        }
    }
    EXPECT_EQ(filter_.depth().value(), 0.8f);
}

// Without a type change the coefficients and the depth ramp over the sub-block;
// the filters' immediate-load mark loads them at once.
TEST_F(FormantFilterTest, CoefficientsRampUnlessLoadedAtOnce) {
    filter_.Control(bands(FormantType::Peak, {0.4, 0.5, 0.6}, 0.1, 0.2), kFullRate, true);
    const FormantControl next = bands(FormantType::Peak, {0.5, 0.6, 0.7}, 0.1, 1.0);
    // Same type, so Control returns false and the values ramp towards the new targets.
    EXPECT_FALSE(filter_.Control(next, kFullRate, false));
    const float from = filter_.coefficient(0, 1).value();
    const float to = filter_.coefficient(0, 1).target();
    ASSERT_NE(from, to);
    // Sixteen samples is half the 32-sample ramp, so values sit midway: the depth, going from 0.2
    // to 1.0, reads 0.6.
    for (int n = 0; n < 16; ++n) filter_.Process(0.0f);
    EXPECT_NEAR(filter_.coefficient(0, 1).value(), 0.5f * (from + to), 1e-6f);
    EXPECT_NEAR(filter_.depth().value(), 0.6f, 1e-6f);

    // The load flag true makes value equal target at once, even without a type change.
    filter_.Control(bands(FormantType::Peak, {0.2, 0.3, 0.4}, 0.1, 0.5), kFullRate, true);
    EXPECT_EQ(filter_.coefficient(0, 1).value(), filter_.coefficient(0, 1).target());
    EXPECT_EQ(filter_.depth().value(), 0.5f);
}

// F below R reads the 20 Hz entry of the radius tables.
TEST_F(FormantFilterTest, AFrequencyBelowItsResonanceReadsTheLowestEntry) {
    // Frequency 0.1 with resonance 0.5 gives the position -0.4; the float tables read there must
    // equal the double function at 0, which is the 20 Hz entry.
    const FormantTables& t = FormantTables::instance();
    EXPECT_FLOAT_EQ(t[FormantTable::Radius](-0.4f),
                    static_cast<float>(table(FormantTable::Radius, 0.0)));
    EXPECT_FLOAT_EQ(t[FormantTable::NotchInput](-0.1f),
                    static_cast<float>(table(FormantTable::NotchInput, 0.0)));
}

}  // namespace
}  // namespace orlo
