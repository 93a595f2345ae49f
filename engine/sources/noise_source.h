// NoiseSource: a voice's white noise (a 32-bit multiplicative congruential
// generator), the "(open)" cell fed from it at a level below 1e-9, and pink
// noise from six one-pole filters of the white noise.
#pragma once

#include <array>
#include <cstdint>

namespace orlo {

class NoiseSource {
  public:
    // Seed of a voice started with "Phase" on.
    static constexpr std::uint32_t kRestartSeed = 486723;
    // Seed of voice v after reset: kRestartSeed + v x kVoiceSeedStep (32-bit).
    static constexpr std::uint32_t kVoiceSeedStep = 1793354217u;
    static constexpr std::uint32_t kMultiplier = 69069;

    // Sets every member: the voice's own seed, pink filters at rest.
    void Init(int voiceIndex);
    // [audio thread] Back to the fixed seed (a voice start with "Phase" on).
    void Restart() { seed_ = kRestartSeed; }

    // [audio thread] Advances the white noise by one sample.
    void Next() {
        seed_ *= kMultiplier;
        white_ = static_cast<float>(static_cast<std::int32_t>(seed_)) * kScale;
        open_ = white_ * kScale;
    }
    // [audio thread] n white-noise steps at once (the generator jumps ahead).
    void Skip(int n) {
        std::uint32_t factor = 1;
        std::uint32_t power = kMultiplier;
        for (unsigned e = static_cast<unsigned>(n); e != 0; e >>= 1) {
            if (e & 1u) factor *= power;
            power *= power;
        }
        seed_ *= factor;
        white_ = static_cast<float>(static_cast<std::int32_t>(seed_)) * kScale;
        open_ = white_ * kScale;
    }

    // White noise sample, -1..1.
    float white() const { return white_; }
    // The "(open)" cell: white noise x 2^-31.
    float open() const { return open_; }

    // [audio thread] Pink noise from the current white sample.
    float NextPink() {
        float sum = 0.0f;
        for (int i = 0; i < kPinkStages; ++i) {
            pink_[i] = kPinkPole[i] * pink_[i] + kPinkGain[i] * white_;
            sum += pink_[i];
        }
        return sum;
    }

    std::uint32_t seed() const { return seed_; }

    // The lane kernels load this state for several voices and store it back.
    friend class VoiceLanes;

  private:
    static constexpr int kPinkStages = 6;
    static constexpr float kScale = 1.0f / 2147483648.0f;  // 2^-31
    static constexpr float kPinkPole[kPinkStages] = {0.997f, 0.985f, 0.95f, 0.85f, 0.62f, 0.25f};
    static constexpr float kPinkGain[kPinkStages] = {0.029591f, 0.032534f, 0.048056f,
                                                     0.090579f, 0.10899f,  0.255784f};

    std::uint32_t seed_ = kRestartSeed;
    float white_ = 0.0f;
    float open_ = 0.0f;
    std::array<float, kPinkStages> pink_{};
};

inline void NoiseSource::Init(int voiceIndex) {
    seed_ = kRestartSeed + static_cast<std::uint32_t>(voiceIndex) * kVoiceSeedStep;
    white_ = 0.0f;
    open_ = 0.0f;
    pink_.fill(0.0f);
}

}  // namespace orlo
