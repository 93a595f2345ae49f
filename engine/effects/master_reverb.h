// MasterReverb: the reverb on the parts' reverb sends, returned into the
// master pair. A pre-delay line feeds six damped feedback lines coupled by a
// fixed orthogonal matrix (line lengths are primes from "Size" and
// "Structure", gains from "Time"); the lines' sum passes two chains of six
// all-pass diffusers (lengths from "Fusion"), one per output side.
#pragma once

#include <array>
#include <cstdint>

#include "engine/dsp/effect_block.h"
#include "engine/values/master_params.h"
#include "engine/voice/part.h"

namespace orlo {

class MasterReverb {
  public:
    static constexpr int kLines = 6;
    static constexpr int kLineLength = 16384;
    static constexpr std::uint32_t kLineMask = kLineLength - 1;
    static constexpr int kDampingStages = 4;
    static constexpr int kChains = 2;
    static constexpr int kDiffusers = 6;  // all-pass stages per chain
    static constexpr int kDiffuserLength = 4096;
    static constexpr std::uint32_t kDiffuserMask = kDiffuserLength - 1;
    static constexpr double kSpeedOfSound = 340.0;  // metres per second
    // Feedback matrix: row = line written, column = tap read.
    // clang-format off
    static constexpr float kMatrix[kLines][kLines] = {
        {   0.0f,  0.666f,    0.0f, -0.333f,    0.0f,  0.666f},
        { 0.666f,    0.0f, -0.333f,    0.0f,  0.666f,    0.0f},
        {   0.0f,  0.666f,    0.0f,  0.666f,    0.0f, -0.333f},
        {   0.0f, -0.333f,    0.0f,  0.666f,    0.0f,  0.666f},
        { 0.666f,    0.0f,  0.666f,    0.0f, -0.333f,    0.0f},
        {-0.333f,    0.0f,  0.666f,    0.0f,  0.666f,    0.0f},
    };
    // clang-format on

    // The reverb's settings in engine units (master cells 11..16).
    struct Settings {
        int predelay = 1;        // samples, 1..4411
        float time = 0.0f;       // seconds to fall by 60 dB; not above 0: gains unchanged
        float size = 1.0f;       // metres, 1..100
        float structure = 0.0f;  // 0..1: each further line pair is this much shorter
        float fusion = 0.0f;     // 0..1: diffuser lengths
        float damping = 0.0f;    // 0..1: high-frequency loss per pass
    };
    static Settings settingsOf(const MasterParams& master);

    MasterReverb();

    // Clears every line and memory.
    void Clear();
    // Recomputes lengths, gains and coefficients for the sample rate (Hz).
    // Cheap and allocation-free: runs at control rate when a setting or the
    // rate changed.
    void Configure(const Settings& s, unsigned sampleRate);
    // [audio thread] One sample: the left and right chain outputs for the sends.
    StereoFrame Process(float sendLeft, float sendRight);

    int lineLength(int line) const { return length_[line]; }
    float lineGain(int line) const { return gain_[line]; }
    int diffuserLength(int chain, int stage) const { return chains_[chain].length[stage]; }
    float diffuserCoefficient(int stage) const { return diffuserCoefficient_[stage]; }
    int predelay() const { return predelay_; }

  private:
    using Line = std::array<float, kLineLength>;
    using DiffuserLine = std::array<float, kDiffuserLength>;
    struct Chain {
        std::array<DiffuserLine, kDiffusers> lines{};
        std::array<int, kDiffusers> length{};
    };

    void configureLines(double base, float structure);
    void configureDiffusers(float fusion);
    float diffuse(Chain& chain, float x);

    alignas(16) Line predelayLine_{};
    alignas(16) std::array<Line, kLines> lines_{};
    alignas(16) std::array<Chain, kChains> chains_{};
    std::array<int, kLines> length_{};
    std::array<float, kLines> gain_{};
    std::array<std::array<float, kDampingStages>, kLines> damping_{};  // previous stage inputs
    std::array<float, kDiffusers> diffuserCoefficient_{};
    float dampA_ = 1.0f;
    float dampB_ = 0.0f;
    int predelay_ = 1;
    std::uint32_t position_ = 0;
    std::uint32_t diffuserPosition_ = 0;
};

inline float MasterReverb::diffuse(Chain& chain, float x) {
    for (int i = 0; i < kDiffusers; ++i) {
        DiffuserLine& line = chain.lines[i];
        const float c = diffuserCoefficient_[i];
        const float d = line[diffuserPosition_];
        const float w = d * c + x;
        line[(diffuserPosition_ + static_cast<std::uint32_t>(chain.length[i])) & kDiffuserMask] = w;
        x = w * c - d;
    }
    return x;
}

inline StereoFrame MasterReverb::Process(float sendLeft, float sendRight) {
    predelayLine_[(position_ + static_cast<std::uint32_t>(predelay_)) & kLineMask] =
        sendLeft + sendRight + kEffectBias;
    const float v = predelayLine_[position_];
    float t[kLines];
    float sum = 0.0f;
    for (int k = 0; k < kLines; ++k) {
        float x = lines_[k][position_];
        for (float& previous : damping_[k]) {
            const float y = x * dampA_ + previous * dampB_;
            previous = x;
            x = y;
        }
        t[k] = x * gain_[k];
        sum += t[k];
    }
    for (int k = 0; k < kLines; ++k) {
        float in = v * gain_[k];
        for (int j = 0; j < kLines; ++j) in += kMatrix[k][j] * t[j];
        lines_[k][(position_ + static_cast<std::uint32_t>(length_[k])) & kLineMask] = in;
    }
    const float u = sum + v;
    const StereoFrame out{diffuse(chains_[0], u), diffuse(chains_[1], u)};
    position_ = (position_ + 1) & kLineMask;
    diffuserPosition_ = (diffuserPosition_ + 1) & kDiffuserMask;
    return out;
}

}  // namespace orlo
