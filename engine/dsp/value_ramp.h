// ValueRamp: a per-sample linear float ramp across one sub-block. Each
// sub-block starts from the previous target, so the ramp lands exactly.
#pragma once

#include <bit>
#include <cstdint>

namespace orlo {

class ValueRamp {
  public:
    void Reset(float value = 0.0f) {
        value_ = value;
        target_ = value;
        delta_ = 0.0f;
    }

    // Aims at `target` over 2^shift samples (shift 0..30). The step is the
    // distance times 2^-shift, which rounds to the same bits as dividing by
    // 2^shift (a power of two scales exactly, or both round the one exact
    // quotient alike), without waiting on a division.
    void Start(float target, int shift) {
        value_ = target_;
        target_ = target;
        delta_ = (target - value_) * inverseSteps(shift);
    }
    // 2^-shift.
    static float inverseSteps(int shift) {
        return std::bit_cast<float>(static_cast<std::uint32_t>(127 - shift) << 23);
    }

    float Next() {
        value_ += delta_;
        return value_;
    }

    // Takes n steps at once (rounded once rather than n times; the next
    // Start starts from the target anyway).
    void Skip(int n) { value_ += delta_ * static_cast<float>(n); }

    float value() const { return value_; }
    float target() const { return target_; }
    // The step per sample; with setValue, for code that runs several ramps
    // side by side and hands back the value each reached.
    float step() const { return delta_; }
    void setValue(float value) { value_ = value; }

  private:
    float value_ = 0.0f;
    float target_ = 0.0f;
    float delta_ = 0.0f;
};

}  // namespace orlo
