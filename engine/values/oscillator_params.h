// Conversions of the oscillator, sub-oscillator and spectrum-oscillator
// program bytes into engine values, one function per kind of value. The
// parameter dispatcher calls them with the stored value b (0..range; it may
// carry a fraction from 8D offsets) and stores the result at the parameter's
// index. Values that choose something (harmonic, wave, mode, counts) use the
// whole part of b, limited to their range. Every float result carries the engine's
// +1e-7 bias (kEngineValueBias). Pitches are in the engine's pitch unit
// (1.0 = 16 octaves, 1/192 = one semitone).
#pragma once

#include "engine/tables/spectrum_table.h"
#include "engine/tables/wavetables.h"

namespace orlo {

// Base "Semitone" (148): (b - 48) / 192 + the pitch of 440 Hz, so 48 with every
// other control centred plays key 69 at 440 Hz.
float basePitch(float b);

// Fine tune in pitch units, -1/192 .. +1/192 with finer steps near the centre:
// sign(b - 50) x ((b - 50)^2 / 50) / 9600. Base "Fine" (149), the normal-mode
// oscillator "Tune" (154, 162, 171) and the wave-delay "Tune".
float fineTunePitch(float b);

// Harmonic number of an oscillator "Semitone" byte in ratio mode ("FM" on):
// b div 6 + 1 (1..17).
int ratioHarmonic(float semitoneByte);

// Oscillator "Semitone" (153, 161, 170): normal mode (b - 48) / 192; ratio
// mode log2(n) / 16 for the harmonic n of the byte, so the oscillator plays n
// times the base frequency.
float oscillatorSemitonePitch(float semitoneByte, bool ratioMode);

// Oscillator "Tune" (154, 162, 171): normal mode as fineTunePitch; ratio mode
// log2((n + 1) / n) x b / 100 / 16, which reaches harmonic n + 1 at b = 100.
// A change of "FM" (152, 160, 169) or "Semitone" re-applies this too.
float oscillatorTunePitch(float tuneByte, float semitoneByte, bool ratioMode);

// On/off bytes ("FM", "WM", "Sync", "Phase", "Fix"): nonzero is on.
inline bool switchOn(float b) {
    return b != 0;
}

// "Track" (151, 159, 168, 323): 1.0 or 0.0, the share of the played pitch.
float trackAmount(float b);

// Oscillator "WM" amount (1, 3): (b - 64) x 1.98 / 127, about -1 .. +1.
float wmAmount(float b);

// "FM Index" (4, 6): b / 127.
float fmIndex(float b);

// "Waveform" (155, 163, 172): the wave of the byte, or nullptr for a byte with
// no wave (the oscillator then keeps its wave).
const Wavetables::Wave* waveformFor(float b, const Wavetables& tables);

// Spectrum oscillator "Semitone" (324): (b - 48) / 192.
float spectrumSemitonePitch(float b);

// "Morph" (61) and "Spectrum" (63): b / 127.
float unitAmount(float b);

// Spectrum oscillator "Detune" (64): (b / 127)^2 / 16, the pitch spread that
// the value display shows; the sub-oscillators move by it times their factors.
float spectrumDetune(float b);

// Spectrum oscillator "Mode" (331): 0..8; larger bytes read as 8.
int spectrumMode(float b);

// Build settings from the bytes of "Fix" (326), "Partial" (328), "Raster"
// (329), "Decay" (330) and "Phase" (332), limited to their ranges.
SpectrumBuildSettings spectrumBuildSettings(float fix, float partial, float raster, float decay,
                                            float phase);

}  // namespace orlo
