// SubOscillator: the "Oscillator 1 subharmonic" source. Six sample counters
// divide oscillator 1's half period by 1..6; each adds a pulse of 0.333 while
// its counter is past its width threshold. Oscillator 1's "WM" amount sets the
// pulse width and shifts the output by WM1 - 1.
#pragma once

#include <array>
#include <cstdint>

namespace orlo {

class SubOscillator {
  public:
    static constexpr int kDividers = 6;
    static constexpr float kPulseLevel = 0.333f;

    // Sets every member; silent until the first Control with an increment.
    void Init();
    // Zeroes the counters (voice start with "Phase" on); keeps the thresholds.
    void Reset();

    // [audio thread] Once per sub-block, from oscillator 1's new increment
    // (25-bit phase steps per sample) and its "WM" amount WM1. While the
    // increment is 0 no counter reaches a threshold and the output stays at WM1 - 1.
    void Control(std::uint32_t osc1Increment, float wm1);

    // [audio thread] One sample.
    float Next() {
        float sum = 0.0f;
        for (int k = 0; k < kDividers; ++k) {
            const std::uint32_t count = ++count_[k];
            if (count > width_[k]) {
                sum += kPulseLevel;
                if (count > period_[k]) count_[k] = 0;
            }
        }
        return sum + offset_;
    }

    std::uint32_t period(int k) const { return period_[k]; }
    std::uint32_t width(int k) const { return width_[k]; }

    // The lane kernels load this state for several voices and store it back.
    friend class VoiceLanes;

  private:
    void Silence();

    std::array<std::uint32_t, kDividers> count_{};
    std::array<std::uint32_t, kDividers> period_{};
    std::array<std::uint32_t, kDividers> width_{};
    float offset_ = -1.0f;
};

}  // namespace orlo
