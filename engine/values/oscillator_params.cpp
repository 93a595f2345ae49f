// Program byte to engine value conversions of the oscillators.
#include "engine/values/oscillator_params.h"

#include <algorithm>
#include <cmath>

#include "engine/dsp/pitch.h"

namespace orlo {

namespace {

// Whole part of a stored value, limited to lo..hi (NaN reads as lo).
int wholeValue(float b, int lo, int hi) {
    // Written as a negated comparison so NaN, which fails every comparison, returns lo; above lo
    // the cast truncates, e.g. 5.9 in 0..8 gives 5.
    if (!(b >= static_cast<float>(lo))) return lo;
    if (b >= static_cast<float>(hi)) return hi;
    return static_cast<int>(b);
}

}  // namespace

// Byte 48 gives kPitchA440 exactly; each step adds 1/192, so byte 60 lies 12/192 higher.
float basePitch(float b) {
    return (b - 48.0f) / 192.0f + kPitchA440 + kEngineValueBias;
}

float fineTunePitch(float b) {
    const float d = b - 50.0f;
    // d * |d| keeps the sign of d: byte 100 gives 50, byte 60 gives 2, byte 0 gives -50; so byte
    // 100 ends at 50 / 9600 = 1/192.
    const float cents = d * std::abs(d) / 50.0f;  // -50 .. +50 cents
    return cents / 9600.0f + kEngineValueBias;
}

int ratioHarmonic(float semitoneByte) {
    // Limited to 0..96 first, so the division gives 0..16: byte 48 gives harmonic 9, and byte 120
    // reads as 96 and gives 17.
    return wholeValue(semitoneByte, 0, 96) / 6 + 1;
}

float oscillatorSemitonePitch(float semitoneByte, bool ratioMode) {
    if (!ratioMode) return (semitoneByte - 48.0f) / 192.0f + kEngineValueBias;
    // log2 of the harmonic over 16 turns the ratio into pitch units; e.g. byte 12 gives n = 3 and
    // log2(3) / 16 ≈ 0.099.
    return static_cast<float>(std::log2(ratioHarmonic(semitoneByte)) / 16.0) + kEngineValueBias;
}

float oscillatorTunePitch(float tuneByte, float semitoneByte, bool ratioMode) {
    if (!ratioMode) return fineTunePitch(tuneByte);
    const double n = ratioHarmonic(semitoneByte);
    // tuneByte is not limited here; with n = 2 and tune 50 the result is log2(1.5) / 2 / 16.
    return static_cast<float>(std::log2((n + 1.0) / n) * tuneByte / 100.0 / 16.0) +
           kEngineValueBias;
}

float trackAmount(float b) {
    // Any nonzero byte, even a fraction, gives full tracking.
    return (b != 0.0f ? 1.0f : 0.0f) + kEngineValueBias;
}

float wmAmount(float b) {
    // Byte 64 gives 0 plus bias, byte 0 about -0.998, byte 127 about +0.982.
    return (b - 64.0f) * 1.98f / 127.0f + kEngineValueBias;
}

float fmIndex(float b) {
    return b / 127.0f + kEngineValueBias;
}

const Wavetables::Wave* waveformFor(float b, const Wavetables& tables) {
    // NaN, negative and too large bytes all return nullptr; a fractional byte picks the wave of
    // its whole part.
    if (!(b >= 0.0f) || b >= static_cast<float>(Wavetables::kWaves)) return nullptr;
    return &tables.wave(static_cast<int>(b));
}

float spectrumSemitonePitch(float b) {
    return (b - 48.0f) / 192.0f + kEngineValueBias;
}

float unitAmount(float b) {
    return b / 127.0f + kEngineValueBias;
}

float spectrumDetune(float b) {
    const float v = b / 127.0f;
    // Squaring gives finer steps near 0: byte 64 gives about 0.254 / 16 ≈ 0.016, byte 127 gives
    // 1/16.
    return v * v / 16.0f + kEngineValueBias;
}

int spectrumMode(float b) {
    return wholeValue(b, 0, 8);
}

SpectrumBuildSettings spectrumBuildSettings(float fix, float partial, float raster, float decay,
                                            float phase) {
    SpectrumBuildSettings settings;
    // Switches treat any nonzero byte as on; counts are truncated and limited, so a raster of 40
    // becomes 32.
    settings.fixedBands = fix != 0.0f;
    settings.partials = wholeValue(partial, 0, 127);
    settings.raster = wholeValue(raster, 0, 32);
    settings.decay = wholeValue(decay, 0, 127);
    settings.randomPhases = phase != 0.0f;
    return settings;
}

}  // namespace orlo
