// The engine's pitch unit, shared by every pitched module: a float in which
// 1.0 spans 16 octaves and 1/192 is one semitone. An oscillator increment is
// 256 * 2^(16 x) per sample on a 25-bit phase, so x = 0 is 0.33646 Hz, x = 1 is
// 22050 Hz and x = kPitchA440 is 440 Hz at 44100 Hz.
#pragma once

namespace orlo {

inline constexpr float kPitchPerSemitone = 1.0f / 192.0f;
inline constexpr float kPitchPerOctave = 1.0f / 16.0f;
// Pitch of 440 Hz (key 69 with every tuning control centred).
inline constexpr float kPitchA440 = 0.6470571f;
// Frequency of pitch 0 at 44100 Hz: 256 * 44100 / 2^25.
inline constexpr double kPitchZeroHz = 0.336456298828125;
// Added to every converted float parameter so that no engine value is an exact
// zero (keeps denormal-prone products away from 0).
inline constexpr float kEngineValueBias = 1e-7f;

}  // namespace orlo
