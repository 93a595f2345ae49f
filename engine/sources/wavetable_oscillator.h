// WavetableOscillator: one of a voice's three wavetable oscillators. It runs a
// 25-bit phase over a band-limited level of the selected wave, with the
// increment, the wave-modulation offset and the FM depth ramped across each
// sub-block. Oscillator 1 is the hard-sync source (NextSyncSource);
// oscillators 2 and 3 take a frequency-modulation input (NextFm).
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/dsp/phase_ramp.h"
#include "engine/dsp/value_ramp.h"
#include "engine/tables/wavetables.h"

namespace orlo {

// Per-sub-block inputs, in engine units.
struct OscillatorControl {
    // Wave to play; nullptr keeps the previous one.
    const Wavetables::Wave* wave = nullptr;
    // Full oscillator pitch: pitch sum + Track x played pitch + modulation
    // (1.0 = 16 octaves).
    float pitch = 0.0f;
    // "WM" switch and amount (-1..1; 0 reads the second copy half a cycle away).
    bool wmOn = false;
    float wmAmount = 0.0f;
    // "FM Index" 0..1 (oscillators 2 and 3; negative values act as 0).
    float fmIndex = 0.0f;
};

class WavetableOscillator {
  public:
    static constexpr std::uint32_t kPhaseMask = Wavetables::kPhaseMask;
    // Wave-modulation offset limits: 1 % and 99 % of a cycle.
    static constexpr std::uint32_t kWmMin = 335544;
    static constexpr std::uint32_t kWmMax = 33218886;
    // FM depth in phase steps per unit of source signal at "FM Index" 1.
    static constexpr float kFmDepthPerIndex = 16777216.0f * 5.09306622f;

    // Sets every member: wave 0, phase and ramps at 0.
    void Init(const Wavetables& tables);
    // Zeroes the phase and every ramp (voice reset, or a voice start with
    // "Phase" on); keeps the wave.
    void Reset();

    // [audio thread] Once per sub-block: new increment, level, WM offset and FM
    // depth targets, reached linearly over 2^rampShift samples.
    void Control(const OscillatorControl& control, int rampShift);

    // [audio thread] Oscillator 1, one sample. On a phase wrap the new phase is
    // written into each given sync cell (an oscillator's sync_cell(); nullptr
    // when that oscillator's "Sync" is off).
    float NextSyncSource(std::uint32_t* syncCellA, std::uint32_t* syncCellB) {
        StepSyncSource(syncCellA, syncCellB);
        const float out = Wavetables::read(*level_, phase_);
        return wmOn_ ? ModulatedRead(phase_) - out : out;
    }

    // [audio thread] Oscillators 2 and 3, one sample. `fmSample` is the current
    // value of the "FM in" source cell; the wave-modulation read ignores FM.
    float NextFm(float fmSample) {
        phase_ = (phase_ + increment_.Next()) & kPhaseMask;
        const std::uint32_t fm = roundPhaseOffset(fmSample * depth_.Next());
        const float out = Wavetables::read(*level_, (phase_ + fm) & kPhaseMask);
        return wmOn_ ? ModulatedRead(phase_) - out : out;
    }

    // [audio thread] The state steps of NextSyncSource without the wave
    // reads, for a voice that does not sound.
    void AdvanceSyncSource(std::uint32_t* syncCellA, std::uint32_t* syncCellB) {
        StepSyncSource(syncCellA, syncCellB);
        if (wmOn_) wm_.Next();
    }
    // [audio thread] n samples of a voice that does not sound, at once: the
    // phase ends where n calls of NextFm (or of NextSyncSource without sync
    // cells) leave it.
    void Skip(int n) {
        phase_ = (phase_ + increment_.Skip(static_cast<std::uint32_t>(n))) & kPhaseMask;
        wm_.Skip(static_cast<std::uint32_t>(n));
        depth_.Skip(n);
    }

    // Whether the increment, WM and FM-depth ramps stand still (their steps
    // are 0): then Skip(a) and Skip(b) leave the oscillator as Skip(a + b).
    bool rampsFlat() const {
        return increment_.step() == 0 && wm_.step() == 0 && depth_.step() == 0.0f;
    }

    // The phase cell that oscillator 1 overwrites when this oscillator's
    // "Sync" is on.
    std::uint32_t* sync_cell() { return &phase_; }

    std::uint32_t phase() const { return phase_; }
    std::uint32_t increment() const { return increment_.value(); }
    std::uint32_t target_increment() const { return increment_.target(); }
    std::uint32_t wm_offset() const { return wm_.value(); }
    float fm_depth() const { return depth_.value(); }
    // The largest FM depth this sub-block can reach (its ramp runs from the
    // value to the target).
    float fmDepthLimit() const {
        return std::max(std::fabs(depth_.value()), std::fabs(depth_.target()));
    }
    int level() const { return levelIndex_; }

    // WM offset for an amount: 2^24 x (amount + 1) phase steps, limited to 1 % .. 99 %.
    static std::uint32_t wmOffsetFor(float wmAmount);
    // FM depth target for an index, never below 0.
    static float fmDepthFor(float fmIndex);

    // Nearest integer phase offset; values beyond +-2^30 steps (and NaN) are
    // limited so the conversion stays defined (only the low 25 bits matter).
    static std::uint32_t roundPhaseOffset(float steps) {
        constexpr float kLimit = 1073741824.0f;
        steps = steps > -kLimit ? steps : -kLimit;
        steps = steps < kLimit ? steps : kLimit;
        return static_cast<std::uint32_t>(
            static_cast<std::int32_t>(steps + std::copysign(0.5f, steps)));
    }
    // The eight-wide form runs only inlined into functions compiled for AVX2
    // (see lane_vector.h).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
    // The same for offsets side by side (four or eight lanes).
    template <class F>
    static typename LaneTypes<F>::Uint roundPhaseOffset(F steps) {
        using U = typename LaneTypes<F>::Uint;
        const F limit = splat<F>(1073741824.0f);
        steps = steps > -limit ? steps : -limit;
        steps = steps < limit ? steps : limit;
        const U sign = std::bit_cast<U>(steps) & splat<U>(0x80000000u);
        const F half = std::bit_cast<F>(sign | std::bit_cast<U>(splat<F>(0.5f)));
        return std::bit_cast<U>(truncate(steps + half));
    }

#pragma GCC diagnostic pop

    // The lane kernels load this state for several voices and store it back.
    friend class VoiceLanes;

  private:
    void rememberPitch(float pitch);
    void StepSyncSource(std::uint32_t* syncCellA, std::uint32_t* syncCellB) {
        const std::uint32_t previous = phase_;
        phase_ = (phase_ + increment_.Next()) & kPhaseMask;
        if (phase_ < previous) {
            if (syncCellA != nullptr) *syncCellA = phase_;
            if (syncCellB != nullptr) *syncCellB = phase_;
        }
    }
    float ModulatedRead(std::uint32_t phase) {
        return Wavetables::read(*level_, (phase + wm_.Next()) & kPhaseMask);
    }

    const Wavetables* tables_ = nullptr;
    const Wavetables::Wave* wave_ = nullptr;
    const Wavetables::Level* level_ = nullptr;
    std::uint32_t phase_ = 0;
    PhaseRamp increment_;
    PhaseRamp wm_;
    ValueRamp depth_;
    bool wmOn_ = false;
    int levelIndex_ = 0;
    // The pitch of the last control (its bits) and the increment and level it
    // gave: a held note asks for the same pitch sub-block after sub-block.
    std::uint32_t lastPitchBits_ = 0;
    std::uint32_t lastIncrement_ = 0;
    int lastLevelIndex_ = 0;
};

}  // namespace orlo
