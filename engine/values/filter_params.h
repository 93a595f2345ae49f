// Conversions of the program bytes of the ring modulator, mixer, wave delay,
// shaper, filters 1 and 2 and formant filter into engine values. The
// parameter dispatcher calls them with the stored value b (0..range; it may
// carry a fraction from 8D offsets). Float results carry the engine's +1e-7
// bias; choices (types, curves) are whole numbers limited to their menus.
// Source selections are converted with every other source selection.
#pragma once

#include <optional>

#include "params/param_id.h"

namespace orlo {

// Levels, cutoffs, resonances, shifts, key tracking, formant values: b / 127.
float unitValue(float b);

// Filter "Drive" (18, 34): -10..+30 dB as a gain, 10^((-10 + 40 b / 127) / 20).
float filterDrive(float b);

// Filter type (229, 233): 0..7 of the filter type menu.
float filterTypeValue(float b);

// Shaper "Shape" (182): curve 0..15 of the shaper curve menu.
float shaperCurveValue(float b);

// Wave delay "Track" (177) and "Limit" (179): 1.0 on, 0.0 off.
float switchValue(float b);

// Wave delay "Semitone" (180): (b - 48) / 192 in pitch units.
float waveDelaySemitonePitch(float b);

// Formant "Typ" (327): 0 peak, 1 notch.
float formantTypeValue(float b);

// The engine value of any of these modules' parameters, or nothing for an id
// that is not theirs. The wave delay's "Tune" (181) uses the fine curve of
// the oscillators.
std::optional<float> voiceProcessorParamValue(ParamId id, float b);

}  // namespace orlo
