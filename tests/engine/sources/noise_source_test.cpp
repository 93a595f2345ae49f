// White, "(open)" and pink noise of a voice.
#include "engine/sources/noise_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "engine/signal_analysis.h"

namespace orlo {
namespace {

// For each voice number, Init must give a fixed seed and then a fixed pair of white values; the
// rows pin voices 0, 1 and 63.
TEST(NoiseSourceTest, EachVoiceStartsFromItsOwnSeed) {
    struct Case {
        int voice;
        std::uint32_t seed;
        double first;
        double second;
    };
    const Case cases[] = {
        {0, 486723u, -0.3456452307291329, 0.6295587695203722},
        {1, 1793840940u, 0.8746502678841352, -0.7806475106626749},
        {63, 1312652698u, 0.5329711819067597, -0.2134368820115924},
    };
    for (const Case& c : cases) {
        NoiseSource noise;
        noise.Init(c.voice);
        EXPECT_EQ(noise.seed(), c.seed);
        noise.Next();
        EXPECT_NEAR(noise.white(), c.first, 1e-7);
        // open() is white() divided by 2147483648 (2^31), so it follows the white value exactly at
        // a tiny scale; the 1e-15 tolerance fits that size.
        EXPECT_NEAR(noise.open(), c.first / 2147483648.0, 1e-15);
        noise.Next();
        EXPECT_NEAR(noise.white(), c.second, 1e-7);
    }
}

// After ten draws Restart sets kRestartSeed, and the next white value equals voice 0's first value
// above, so Restart replays voice 0's sequence.
TEST(NoiseSourceTest, RestartReturnsToTheFixedSeed) {
    NoiseSource noise;
    noise.Init(17);
    for (int n = 0; n < 10; ++n) noise.Next();
    noise.Restart();
    EXPECT_EQ(noise.seed(), NoiseSource::kRestartSeed);
    noise.Next();
    EXPECT_NEAR(noise.white(), -0.3456452307291329, 1e-7);
}

// With |white| <= 1 and the 2^31 divisor, |open| is at most about 4.66e-10, under the 1e-9 bound
// checked over 100000 draws.
TEST(NoiseSourceTest, OpenCellStaysBelowOneBillionth) {
    NoiseSource noise;
    noise.Init(5);
    for (int n = 0; n < 100000; ++n) {
        noise.Next();
        ASSERT_LE(std::abs(noise.white()), 1.0f);
        ASSERT_LT(std::abs(noise.open()), 1e-9f);
    }
}

// 0.565534 is the sum of the six gains below (0.029591 through 0.255784), so the first pink sample
// is each filter's gain times w1, summed. On the second sample each filter scales its previous
// output by its own factor (0.997 down to 0.25) and adds its gain times w2, and those w2 terms sum
// to 0.565534 * w2.
TEST(NoiseSourceTest, PinkStartsAsTheSumOfTheFilterGains) {
    NoiseSource noise;
    noise.Init(0);
    noise.Next();
    const float w1 = noise.white();
    EXPECT_NEAR(noise.NextPink(), 0.565534 * w1, 1e-6);
    noise.Next();
    const float w2 = noise.white();
    const double second = 0.997 * 0.029591 * w1 + 0.985 * 0.032534 * w1 + 0.95 * 0.048056 * w1 +
                          0.85 * 0.090579 * w1 + 0.62 * 0.10899 * w1 + 0.25 * 0.255784 * w1 +
                          0.565534 * w2;
    EXPECT_NEAR(noise.NextPink(), second, 1e-6);
}

// Pink noise loses about 3 dB of power density per octave: five octaves
// between 200 Hz and 6400 Hz give roughly 15 dB.
TEST(NoiseSourceTest, PinkFallsAboutThreeDecibelsPerOctave) {
    NoiseSource noise;
    noise.Init(3);
    constexpr int kSize = 1 << 16;
    std::vector<std::complex<double>> x(kSize);
    for (int n = 0; n < kSize; ++n) {
        noise.Next();
        x[n] = noise.NextPink();
    }
    test::fft(x);
    // Averages |X|^2 over FFT bins from hz / 2^(1/3) to hz * 2^(1/3); at 200 Hz with 65536 points
    // that is bins 235 to 374.
    auto bandPower = [&](double hz) {  // mean density over a third of an octave
        const int lo = static_cast<int>(hz / std::cbrt(2.0) / 44100.0 * kSize);
        const int hi = static_cast<int>(hz * std::cbrt(2.0) / 44100.0 * kSize);
        double sum = 0.0;
        for (int k = lo; k < hi; ++k) sum += std::norm(x[k]);
        return sum / (hi - lo);
    };
    // Five octaves at about 3 dB each predicts 15 dB; the bounds 11 to 19 leave 4 dB either way
    // for the scatter of random noise in each band.
    const double tiltDb = 10.0 * std::log10(bandPower(200.0) / bandPower(6400.0));
    EXPECT_GT(tiltDb, 11.0);
    EXPECT_LT(tiltDb, 19.0);
}

// A sleeping voice jumps its generator ahead by a sub-block (32, 16 or 8
// samples) at once; the sequence goes on as if each sample had been drawn.
TEST(NoiseSourceTest, SkippingAheadLandsWhereSteppingDoes) {
    // Skip(n) must leave the seed, white and open values identical to n calls of Next, from a
    // single sample up to 1000.
    for (int n : {1, 8, 16, 32, 1000}) {
        NoiseSource stepped;
        NoiseSource skipped;
        stepped.Init(5);
        skipped.Init(5);
        for (int i = 0; i < n; ++i) stepped.Next();
        skipped.Skip(n);
        EXPECT_EQ(skipped.seed(), stepped.seed()) << n;
        EXPECT_EQ(skipped.white(), stepped.white()) << n;
        EXPECT_EQ(skipped.open(), stepped.open()) << n;
    }
}

}  // namespace
}  // namespace orlo
