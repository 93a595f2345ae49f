/*
 * Holds the chorus LFO tables in one function-local static, built on first use and returned by
 * instance(); increment() rounds the tabulated rate curve to whole phase steps.
 */
#include "engine/chorus_lfo_tables.h"

#include <cmath>
#include <numbers>

namespace orlo {

ChorusLfoTables::ChorusLfoTables() {
    // Scale 4096 maps rate x to X = 4096 x, so x = 0.5 reads 128 * 2^(16 * 2048 / 4096) = 32768
    // steps.
    increments_.build(0.0, static_cast<float>(kIncrementSegments),
                      [](double X) { return 128.0 * std::exp2(16.0 * X / kIncrementSegments); });
    sine_.build([](double cycles) { return std::sin(2.0 * std::numbers::pi * cycles); });
}

std::uint32_t ChorusLfoTables::increment(float x) const {
    const float steps = increments_(x);
    // Adding 0.5 before truncation rounds to nearest; a non-positive or NaN lookup gives 0.
    return steps > 0.0f ? static_cast<std::uint32_t>(steps + 0.5f) : 0u;
}

const ChorusLfoTables& ChorusLfoTables::instance() {
    static const ChorusLfoTables tables;
    return tables;
}

void ChorusLfoTables::init() {
    (void)instance();
}

}  // namespace orlo
