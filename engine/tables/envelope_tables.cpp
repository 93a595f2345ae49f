/*
 * Turns a time setting into seconds and then into a per-sub-block coefficient. It tabulates that
 * coefficient once, for the sub-block length given to the first init() or instance() call.
 */
#include "engine/tables/envelope_tables.h"

#include <cmath>

namespace orlo {

double EnvelopeTables::seconds(double u) {
    const double step = u * kStepsPerUnit;
    // Any setting at or below zero maps to the 10 us floor instead of 1 ms.
    if (step <= 0.0) return kShortestSeconds;
    return 0.001 * std::exp2(step / kStepsPerOctave);
}

// The remaining distance shrinks by (1 - c) per sub-block; after n = 1000 t /
// blockMs sub-blocks it is (1 - c)^n = 0.2.
double EnvelopeTables::coefficient(double seconds, double blockMs) {
    const double blocks = 1000.0 * seconds / blockMs;
    // For t = 1 ms and blockMs 0.7256, blocks is 1.378 and ln(0.2) / 1.378 is -1.168, so c is 1 -
    // 0.311 = 0.689.
    return 1.0 - std::exp(std::log(1.0 - kCoveredShare) / blocks);
}

EnvelopeTables::EnvelopeTables(double blockMs) : blockMs_(blockMs) {
    // The table runs over steps 0..128. The lambda turns each step back into u, and blockMs_ is
    // already set because members initialise before the body.
    time_.build(0.0, kStepsPerUnit, [this](double step) {
        return coefficient(seconds(step / kStepsPerUnit), blockMs_);
    });
}

const EnvelopeTables& EnvelopeTables::build(double blockMs) {
    // Only the first call's blockMs counts; later calls return this table whatever they pass.
    static const EnvelopeTables tables(blockMs);
    return tables;
}

void EnvelopeTables::init(double blockMs) {
    (void)build(blockMs);
}

const EnvelopeTables& EnvelopeTables::instance() {
    // If init() did not run first, this builds the table for a default EngineConfig.
    return build(EngineConfig{}.blockDurationMs());
}

}  // namespace orlo
