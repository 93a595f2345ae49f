// SpectrumOscillator: up to six additive sub-oscillators reading the part's
// two spectrum wave sets, morphed from set 1 to set 2. "Mode" chooses how many
// run and their pitch ratios, "Detune" spreads them, "Spectrum" moves every
// note towards levels with fewer partials. Each sub-oscillator crossfades to a
// new band-limit level instead of switching, so a glide does not click.
#pragma once

#include <array>
#include <cstdint>

#include "engine/dsp/phase_ramp.h"
#include "engine/dsp/value_ramp.h"
#include "engine/tables/spectrum_table.h"
#include "engine/tables/wavetables.h"

namespace orlo {

// Per-sub-block inputs, in engine units.
struct SpectrumControl {
    // Spectrum pitch: its pitch sum + Track x played pitch + modulation.
    float pitch = 0.0f;
    // "Detune" engine value: sub-oscillator k moves by detune x its spread factor.
    float detune = 0.0f;
    // "Spectrum" 0..1: 1 gives each level 1/8 octave of fundamental pitch; smaller
    // values choose higher levels (fewer partials).
    float spectrum = 1.0f;
    // "Morph" 0..1 from spectrum set 1 to set 2.
    float morph = 0.0f;
    // "Mode" 0..8.
    int mode = 0;
};

class SpectrumOscillator {
  public:
    static constexpr int kSubOscillators = 6;
    static constexpr int kModes = 9;
    static constexpr std::uint32_t kPhaseMask = SpectrumTable::kPhaseMask;
    static constexpr float kOutputGain = 0.333f;

    // Sets every member; the first Control picks levels without a crossfade.
    // Control must run once before the first Next (it hands over the tables).
    void Init(const Wavetables& tables);
    // Zeroes phases and ramps (voice start with "Phase" on); the next Control
    // picks levels without a crossfade.
    void Reset();

    // [audio thread] Once per sub-block: increments ramped over 2^rampShift
    // samples, morph ramp, and on every other sub-block the band-limit levels.
    // set1 / set2 are the part's two spectrum wave sets.
    void Control(const SpectrumControl& control, const SpectrumTable& set1,
                 const SpectrumTable& set2, int rampShift);
    // [audio thread] Control with the inputs of the previous sub-block, on an
    // oscillator that call left unchanged but for the alternating look at the
    // levels (the caller has seen it happen): only the look alternates.
    void RepeatControl() { evaluateLevels_ = !evaluateLevels_; }

    // [audio thread] One sample: the running sub-oscillators summed with their
    // fixed weights, times 0.333.
    float Next() {
        const float morph = morph_.Next();
        float sum = 0.0f;
        for (int k = 0; k < running_; ++k) {
            const float value = subs_[k].Next(morph);
            sum = k == 0 ? value : (sum + value) * kSumGain[k];
        }
        return sum * kOutputGain;
    }

    // [audio thread] n samples of a voice that does not sound, at once: the
    // phases and crossfades end where n calls of Next leave them.
    void Skip(int n) {
        morph_.Skip(n);
        for (int k = 0; k < running_; ++k) subs_[k].Skip(n);
    }

    // Band-limit level 0..63 for a sub-oscillator pitch:
    // floor(128 x ((pitch - 1) x spectrum + 1 - 0.4375)).
    static int levelFor(float pitch, float spectrum);
    static int runningCount(int mode) { return kRunning[clampMode(mode)]; }
    // Pitch offset of sub-oscillator k (0..5) in a mode, in pitch units.
    static float pitchOffset(int mode, int k) { return kOffsets[clampMode(mode)][k]; }
    static float detuneFactor(int k) { return kDetune[k]; }

    std::uint32_t phase(int k) const { return subs_[k].phase; }
    std::uint32_t increment(int k) const { return subs_[k].increment.value(); }
    int level(int k) const { return subs_[k].current; }
    int next_level(int k) const { return subs_[k].next; }
    float crossfade(int k) const { return subs_[k].weight; }

    // The lane kernels load this state for several voices and store it back.
    friend class VoiceLanes;

  private:
    struct Sub {
        float Next(float morph) {
            phase = (phase + increment.Next()) & kPhaseMask;
            const float a = SpectrumTable::read(*setA, phase);
            float value = a + morph * (SpectrumTable::read(*setB, phase) - a);
            if (fading) {
                weight = weight + weightStep < 1.0f ? weight + weightStep : 1.0f;
                const float an = SpectrumTable::read(*nextA, phase);
                const float faded = an + morph * (SpectrumTable::read(*nextB, phase) - an);
                value += (faded - value) * weight;
            }
            return value;
        }
        void Skip(int n) {
            phase = (phase + increment.Skip(static_cast<std::uint32_t>(n))) & kPhaseMask;
            for (int i = 0; fading && i < n; ++i) {
                weight = weight + weightStep < 1.0f ? weight + weightStep : 1.0f;
            }
        }

        std::uint32_t phase = 0;
        PhaseRamp increment;
        int current = 0;
        int next = 0;
        bool fading = false;
        float weight = 0.0f;
        float weightStep = 0.0f;
        const SpectrumTable::Level* setA = nullptr;
        const SpectrumTable::Level* setB = nullptr;
        const SpectrumTable::Level* nextA = nullptr;
        const SpectrumTable::Level* nextB = nullptr;
    };

    static int clampMode(int mode) { return mode < 0 ? 0 : (mode >= kModes ? kModes - 1 : mode); }
    void ChooseLevel(Sub& sub, int level, int rampShift);

    // clang-format off
    static constexpr std::array<int, kModes> kRunning = {6, 6, 6, 6, 4, 3, 2, 2, 1};
    static constexpr std::array<std::array<float, kSubOscillators>, kModes> kOffsets = {{
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {0.0f, -0.0625f, 0.0f, -0.0625f, 0.0f, -0.0625f},
        {0.0f, -0.0625f, -0.125f, 0.0f, -0.0625f, -0.125f},
        {0.0f, -0.0625f, -0.125f, -0.0990601555f, -0.25f, -0.145120502f},
        {0.0f, -0.0625f, 0.0f, -0.0625f, 0.0f, 0.0f},
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {0.0f, -0.0625f, 0.0f, 0.0f, 0.0f, 0.0f},
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    }};
    static constexpr std::array<float, kSubOscillators> kDetune = {0.51f, -0.51f, 0.0f,
                                                                   -1.01f, 0.71f, 0.3f};
    // Weight applied after adding sub-oscillator k (k >= 1) to the running sum.
    static constexpr std::array<float, kSubOscillators> kSumGain = {1.0f,  0.91f, 0.87f,
                                                                    1.05f, 0.95f, 0.97f};
    // clang-format on

    const Wavetables* tables_ = nullptr;
    std::array<Sub, kSubOscillators> subs_{};
    ValueRamp morph_;
    int running_ = 1;
    bool evaluateLevels_ = true;
    bool fresh_ = true;
};

}  // namespace orlo
