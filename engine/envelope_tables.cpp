#include "engine/envelope_tables.h"

#include <cmath>

#include "host/settings_store.h"

namespace orlo {

double EnvelopeTables::seconds(double u) {
    const double step = u * kStepsPerUnit;
    if (step <= 0.0) return kShortestSeconds;
    return 0.001 * std::exp2(step / kStepsPerOctave);
}

// The remaining distance shrinks by (1 - c) per sub-block; after n = 1000 t /
// blockMs sub-blocks it is (1 - c)^n = 0.2.
double EnvelopeTables::coefficient(double seconds, double blockMs) {
    const double blocks = 1000.0 * seconds / blockMs;
    return 1.0 - std::exp(std::log(1.0 - kCoveredShare) / blocks);
}

EnvelopeTables::EnvelopeTables() : blockMs_(settingsStore().blockDurationMs()) {
    time_.build(0.0, kStepsPerUnit, [this](double step) {
        return coefficient(seconds(step / kStepsPerUnit), blockMs_);
    });
}

void EnvelopeTables::init() {
    (void)instance();
}

const EnvelopeTables& EnvelopeTables::instance() {
    static const EnvelopeTables tables;
    return tables;
}

}  // namespace orlo
