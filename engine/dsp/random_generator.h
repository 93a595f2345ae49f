// RandomGenerator: the engine's own uniform pseudo-random integers 0..32767
// (unison detune, random LFO phases). One per engine instance and seedable, so
// renders are reproducible and instances share no hidden state.
#pragma once

#include <cstdint>

namespace orlo {

class RandomGenerator {
  public:
    static constexpr int kMax = 32767;
    static constexpr std::uint32_t kDefaultSeed = 1;

    explicit RandomGenerator(std::uint32_t seed = kDefaultSeed) : state_(seed) {}

    void seed(std::uint32_t seed) { state_ = seed; }

    // Next value, 0..kMax: a 32-bit linear congruential step whose bits 16..30
    // are the answer (the low bits of such a generator repeat too quickly).
    int next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFFu);
    }

  private:
    std::uint32_t state_;
};

}  // namespace orlo
