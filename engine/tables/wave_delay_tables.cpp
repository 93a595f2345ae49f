#include "engine/tables/wave_delay_tables.h"

#include <algorithm>
#include <cmath>

namespace orlo {

double WaveDelayTables::decayFunction(double u) {
    const double seconds = 0.005 * std::exp2(128.0 * u / 10.6666667);
    return std::exp(std::log(0.2) / (441.0 * seconds));
}

// One period of the pitch in samples: the oscillators' 25-bit phase advances
// 256 x 2^(16 x) per sample, so a cycle takes 2^25 / (256 x 2^(16 x)).
double WaveDelayTables::lengthFunction(double pitch) {
    return std::min(131072.0 / std::exp2(16.0 * pitch), kLongestLength);
}

WaveDelayTables::WaveDelayTables() {
    constexpr double d = kDecaySegments;
    decay_.build(0.0, kDecaySegments, [](double x) { return decayFunction(x / d); });
    constexpr double n = kLengthSegments;
    length_.build(0.0, kLengthSegments, [](double x) { return lengthFunction(x / n); });
}

const WaveDelayTables& WaveDelayTables::instance() {
    static const WaveDelayTables tables;
    return tables;
}

void WaveDelayTables::init() {
    (void)instance();
}

}  // namespace orlo
