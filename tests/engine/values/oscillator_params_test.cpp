// Program byte to engine value conversions of the oscillators.
#include "engine/values/oscillator_params.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/dsp/pitch.h"

namespace orlo {
namespace {

// Each conversion is held in a lambda so that it runs inside the loop, where a failure reports the
// case's name.
struct ConversionCase {
    const char* name;
    std::function<float()> convert;
    double expected;
};

TEST(OscillatorParamsTest, ConvertsStoredBytesToEngineUnits) {
    // One semitone is 1/192 of pitch, so an octave is 12/192 = 1/16. The ratio cases use the same
    // scale: harmonic h expects log2(h) / 16, and ratio 1:2 gives 1/16.
    const double semitone = 1.0 / 192.0;
    // Every expectation is shifted up by 1e-7. With the 2e-7 tolerance, a result passes from 1e-7
    // below to 3e-7 above the exact value.
    const double bias = 1e-7;
    // Fine tune is centred on byte 50 and is quadratic, d^2 / 50 / 9600 with d = byte - 50. Byte
    // 100 gives 2500 / 50 / 9600 = 1/192, one semitone. Byte 60 gives only 2/9600. The fractional
    // byte 60.5 gives 10.5^2 / 50 / 9600. Wave modulation expects (byte - 64) * 1.98 / 127.
    // Spectrum detune expects (byte / 127)^2 / 16.
    const ConversionCase cases[] = {
        {"base 48", [] { return basePitch(48); }, 0.6470571 + bias},
        {"base 60", [] { return basePitch(60); }, 0.6470571 + 12 * semitone + bias},
        {"base 0", [] { return basePitch(0); }, 0.6470571 - 48 * semitone + bias},
        {"fine 50", [] { return fineTunePitch(50); }, bias},
        {"fine 100", [] { return fineTunePitch(100); }, semitone + bias},
        {"fine 0", [] { return fineTunePitch(0); }, -semitone + bias},
        {"fine 60", [] { return fineTunePitch(60); }, 2.0 / 9600 + bias},
        {"fine 40", [] { return fineTunePitch(40); }, -2.0 / 9600 + bias},
        {"fine 8D fraction", [] { return fineTunePitch(60.5f); }, 10.5 * 10.5 / 50 / 9600 + bias},
        {"semitone 48", [] { return oscillatorSemitonePitch(48, false); }, bias},
        {"semitone 96", [] { return oscillatorSemitonePitch(96, false); }, 0.25 + bias},
        {"ratio 1:1", [] { return oscillatorSemitonePitch(5, true); }, bias},
        {"ratio 1:2", [] { return oscillatorSemitonePitch(6, true); }, 1.0 / 16 + bias},
        {"ratio 1:3", [] { return oscillatorSemitonePitch(12, true); }, std::log2(3.0) / 16 + bias},
        {"ratio 1:17", [] { return oscillatorSemitonePitch(96, true); },
         std::log2(17.0) / 16 + bias},
        {"tune normal", [] { return oscillatorTunePitch(100, 6, false); }, semitone + bias},
        {"tune ratio 1 to 2", [] { return oscillatorTunePitch(100, 0, true); }, 1.0 / 16 + bias},
        {"tune ratio 3 half", [] { return oscillatorTunePitch(50, 12, true); },
         std::log2(4.0 / 3.0) * 0.5 / 16 + bias},
        {"tune ratio 0", [] { return oscillatorTunePitch(0, 30, true); }, bias},
        {"track on", [] { return trackAmount(1); }, 1.0 + bias},
        {"track off", [] { return trackAmount(0); }, bias},
        {"wm 64", [] { return wmAmount(64); }, bias},
        {"wm 0", [] { return wmAmount(0); }, -64 * 1.98 / 127 + bias},
        {"wm 127", [] { return wmAmount(127); }, 63 * 1.98 / 127 + bias},
        {"fm 127", [] { return fmIndex(127); }, 1.0 + bias},
        {"fm 0", [] { return fmIndex(0); }, bias},
        {"spectrum semitone", [] { return spectrumSemitonePitch(36); }, -12 * semitone + bias},
        {"morph", [] { return unitAmount(127); }, 1.0 + bias},
        {"detune 127", [] { return spectrumDetune(127); }, 1.0 / 16 + bias},
        {"detune 13", [] { return spectrumDetune(13); }, (13.0 / 127) * (13.0 / 127) / 16 + bias},
        {"detune 0", [] { return spectrumDetune(0); }, bias},
    };
    // The shared tolerance of 2e-7 is absolute, so large pitches such as base byte 60 are held to
    // the same margin as values near zero.
    for (const ConversionCase& c : cases) EXPECT_NEAR(c.convert(), c.expected, 2e-7) << c.name;
}

// Pitch 1/192 per semitone: each semitone step of the base pitch multiplies
// the frequency by 2^(1/12), and 12 steps by 2.
TEST(OscillatorParamsTest, SemitoneStepsAreEqualTempered) {
    // The wavetables are read through one shared instance. Comparing ratios of phase increments
    // cancels the absolute scale, so only the steps between pitches are tested.
    const Wavetables& tables = Wavetables::instance();
    const double a440 = tables.oscillatorIncrement(basePitch(48));
    EXPECT_NEAR(tables.oscillatorIncrement(basePitch(60)) / a440, 2.0, 1e-4);
    EXPECT_NEAR(tables.oscillatorIncrement(basePitch(49)) / a440, std::exp2(1.0 / 12), 1e-4);
    // The byte-48 increment, scaled by 44100 / 33554432, must lie within 0.05 of 440. This ties
    // base byte 48 to 440 in these units.
    EXPECT_NEAR(a440 * 44100.0 / 33554432.0, 440.0, 0.05);
}

TEST(OscillatorParamsTest, WaveformBytesWithoutAWaveGiveNoWave) {
    const Wavetables& tables = Wavetables::instance();
    EXPECT_EQ(waveformFor(0, tables), &tables.wave(0));
    EXPECT_EQ(waveformFor(63, tables), &tables.wave(63));
    EXPECT_EQ(waveformFor(64, tables), nullptr);
    EXPECT_EQ(waveformFor(127, tables), nullptr);
    EXPECT_EQ(waveformFor(-1, tables), nullptr);
    EXPECT_EQ(waveformFor(std::nanf(""), tables), nullptr);
    EXPECT_EQ(waveformFor(5.7f, tables), &tables.wave(5));
}

// Every six bytes add one harmonic, starting from 1. Bytes 0 to 5 give 1, 6 gives 2 and 96 gives
// 17. The fraction 11.9 still gives 2, and -3 gives 1.
TEST(OscillatorParamsTest, RatioHarmonicCountsSixBytesPerHarmonic) {
    EXPECT_EQ(ratioHarmonic(0), 1);
    EXPECT_EQ(ratioHarmonic(5), 1);
    EXPECT_EQ(ratioHarmonic(6), 2);
    EXPECT_EQ(ratioHarmonic(96), 17);
    EXPECT_EQ(ratioHarmonic(11.9f), 2);
    EXPECT_EQ(ratioHarmonic(-3.0f), 1);
}

// spectrumMode stays within 0 to 8, and NaN gives 0. The arguments (1, 200, 99, 255, 1) come out
// as fixed bands, 127 partials, raster 32, decay 127 and random phases. All zeros give no fixed
// bands, no partials and no random phases.
TEST(OscillatorParamsTest, SpectrumModeAndBuildSettingsStayInRange) {
    EXPECT_EQ(spectrumMode(0), 0);
    EXPECT_EQ(spectrumMode(8), 8);
    EXPECT_EQ(spectrumMode(127), 8);
    EXPECT_EQ(spectrumMode(std::nanf("")), 0);
    const SpectrumBuildSettings s = spectrumBuildSettings(1, 200, 99, 255, 1);
    EXPECT_TRUE(s.fixedBands);
    EXPECT_EQ(s.partials, 127);
    EXPECT_EQ(s.raster, 32);
    EXPECT_EQ(s.decay, 127);
    EXPECT_TRUE(s.randomPhases);
    const SpectrumBuildSettings off = spectrumBuildSettings(0, 0, 0, 0, 0);
    EXPECT_FALSE(off.fixedBands);
    EXPECT_EQ(off.partials, 0);
    EXPECT_FALSE(off.randomPhases);
}

}  // namespace
}  // namespace orlo
