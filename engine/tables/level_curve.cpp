/*
 * Tabulates the level gain 10^(3 (u - 1)) once, at 512 segments per unit, which gives 0.001 at u =
 * 0 and 1000 at u = 2.
 */
#include "engine/tables/level_curve.h"

#include <cmath>

namespace orlo {

double LevelCurve::gain(double u) {
    return std::pow(10.0, 3.0 * (u - 1.0));
}

LevelCurve::LevelCurve() {
    table_.build(0.0, kSegmentsPerUnit, [](double x) { return gain(x / kSegmentsPerUnit); });
    // The value is read back through the table, so unityGain() matches what operator() returns at
    // u = 1.
    unityGain_ = table_(1.0f);
}

void LevelCurve::init() {
    (void)instance();
}

const LevelCurve& LevelCurve::instance() {
    static const LevelCurve curve;
    return curve;
}

}  // namespace orlo
