// PhaseRamp: a per-sample integer ramp in wrap-around 32-bit arithmetic, for
// oscillator increments and phase offsets. Each sub-block starts from the
// previous sub-block's target, so a ramp always ends where it was aimed even
// when the shifted step leaves a remainder.
#pragma once

#include <cstdint>

namespace orlo {

class PhaseRamp {
  public:
    void Reset(std::uint32_t value = 0) {
        value_ = value;
        target_ = value;
        delta_ = 0;
    }

    // Aims at `target` over 2^shift samples (shift 5 for a 32-sample sub-block,
    // 4 and 3 when a part renders at 1/2 or 1/4 rate). The step is the
    // difference shifted right, computed with wrap-around so a phase offset
    // may cross 2^32 harmlessly.
    void Start(std::uint32_t target, int shift) {
        value_ = target_;
        target_ = target;
        delta_ = static_cast<std::uint32_t>(static_cast<std::int32_t>(target - value_) >> shift);
    }

    std::uint32_t Next() {
        value_ += delta_;
        return value_;
    }

    // Takes n steps at once and answers the sum of the n values that n calls
    // of Next would answer (wrap-around, so exactly what adding them gives).
    std::uint32_t Skip(std::uint32_t n) {
        const std::uint32_t sum = n * value_ + delta_ * (n * (n + 1) / 2);
        value_ += n * delta_;
        return sum;
    }

    std::uint32_t value() const { return value_; }
    std::uint32_t target() const { return target_; }
    // The step per sample; with setValue, for code that runs several ramps
    // side by side and hands back the value each reached.
    std::uint32_t step() const { return delta_; }
    void setValue(std::uint32_t value) { value_ = value; }

  private:
    std::uint32_t value_ = 0;
    std::uint32_t target_ = 0;
    std::uint32_t delta_ = 0;
};

}  // namespace orlo
