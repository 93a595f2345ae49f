// EightDController: a part's eight 8D dimensions, each with a target position
// (written by the 8D parameters and the editor's pads) and a current position
// (0..1, centre 0.5) that moves towards it by the "8D-Speed" coefficient once
// every 100 sub-blocks. The parameter table reads the current positions to
// offset the parameters assigned to a dimension.
#pragma once

#include <array>
#include <atomic>

#include "params/param_id.h"

namespace orlo {

class EightDController {
  public:
    static constexpr int kDimensions = kEightDDimensionCount;
    static constexpr float kCentre = 0.5f;

    EightDController() { reset(); }
    EightDController(const EightDController&) = delete;
    EightDController& operator=(const EightDController&) = delete;

    // Targets and positions at the centre; the speed of "8D-Speed" 0.
    void reset();

    // [any thread] Target of dimension d (0..7); immediate also moves the
    // current position there.
    void setTarget(int d, float position, bool immediate);
    // [any thread] Share of the remaining distance covered per step.
    void setSpeed(float coefficient) { speed_.store(coefficient, std::memory_order_relaxed); }

    // [audio thread] One step (every 100 sub-blocks): each position moves
    // towards its target.
    void step();

    // [any thread]
    float position(int d) const { return positions_[d].load(std::memory_order_relaxed); }
    float target(int d) const { return targets_[d].load(std::memory_order_relaxed); }
    float speed() const { return speed_.load(std::memory_order_relaxed); }

  private:
    std::array<std::atomic<float>, kDimensions> targets_{};
    std::array<std::atomic<float>, kDimensions> positions_{};
    std::atomic<float> speed_{0.0f};
};

}  // namespace orlo
