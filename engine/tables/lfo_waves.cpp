#include "engine/tables/lfo_waves.h"

#include <cmath>
#include <numbers>

namespace orlo {

// The square's edges each take one segment (1/256 of a cycle), since every
// segment is a straight line: the wave is read periodically, so the value at
// x = 1 is the value at 0.
double LfoWaves::shape(LfoWave wave, double x) {
    switch (wave) {
        case LfoWave::Sine:
            return std::sin(2.0 * std::numbers::pi * x);
        case LfoWave::Triangle:
            if (x < 0.25) return 4.0 * x;
            if (x < 0.75) return 2.0 - 4.0 * x;
            return 4.0 * x - 4.0;
        case LfoWave::Square:
            return x >= 0.5 && x < 1.0 ? 1.0 : -1.0;
        case LfoWave::RampUp:
            return 2.0 * x - 1.0;
        case LfoWave::RampDown:
            return 1.0 - 2.0 * x;
        default:
            return 0.0;
    }
}

LfoWaves::LfoWaves() {
    for (int w = 0; w < kLfoTableWaves; ++w) {
        tables_[w].build([w](double x) { return shape(static_cast<LfoWave>(w), x); });
    }
}

void LfoWaves::init() {
    (void)instance();
}

const LfoWaves& LfoWaves::instance() {
    static const LfoWaves waves;
    return waves;
}

}  // namespace orlo
