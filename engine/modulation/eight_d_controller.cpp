/*
 * Stores each 8D dimension's target and position in relaxed atomics, so other threads can set
 * targets while the audio thread steps positions.
 */
#include "engine/modulation/eight_d_controller.h"

#include "engine/values/modulation_params.h"

namespace orlo {

void EightDController::reset() {
    for (int d = 0; d < kDimensions; ++d) setTarget(d, kCentre, true);
    setSpeed(ModulationParams::eightDSpeed(0.0f));
}

void EightDController::setTarget(int d, float position, bool immediate) {
    // An out-of-range dimension is ignored.
    if (d < 0 || d >= kDimensions) return;
    targets_[d].store(position, std::memory_order_relaxed);
    if (immediate) positions_[d].store(position, std::memory_order_relaxed);
}

void EightDController::step() {
    const float c = speed();
    for (int d = 0; d < kDimensions; ++d) {
        const float p = position(d);
        // For example, position 0.5, target 1 and speed 0.1 give 0.55.
        positions_[d].store(p + (target(d) - p) * c, std::memory_order_relaxed);
    }
}

}  // namespace orlo
