// RateCompensation: what a part adds so that tables computed for 44100 Hz play
// the same pitches and cutoffs at the working sample rate r and with the part
// rendered at 1/f of it (f = 1, 2, 4 from "Sample"): pitch offset
// log2(44100 f / r) / 16 (pitch units: 1.0 = 16 octaves), cutoff offset
// log2(44100 f / r) / 10 (cutoff units: 1.0 = 10 octaves), and the ramp step
// f / 32, the share of a sub-block that one rendered sample covers.
#pragma once

#include <cmath>

#include "engine/dsp/engine_config.h"

namespace orlo {

struct RateCompensation {
    static constexpr double kTableRate = 44100.0;

    float pitchOffset = 0.0f;
    float cutoffOffset = 0.0f;
    float rampStep = 1.0f / kBlockSize;

    // divisionShift 0, 1 or 2 (f = 1, 2, 4); rate in Hz, above 0.
    static RateCompensation compute(unsigned rate, int divisionShift) {
        const double octaves = std::log2(kTableRate / rate) + divisionShift;
        return {static_cast<float>(octaves / 16.0), static_cast<float>(octaves / 10.0),
                static_cast<float>(1 << divisionShift) / kBlockSize};
    }
};

}  // namespace orlo
