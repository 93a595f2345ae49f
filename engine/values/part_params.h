// PartParams: one part's program parameters in engine units, indexed by
// ParamId (0..511). Smoothed parameters are written as targets that the
// current values follow once per sub-block; all others are written straight
// into the current values, which is what every module reads. Choices,
// switches, counts and source selections are whole numbers in the same cells.
#pragma once

#include <array>

#include "params/param_id.h"

namespace orlo {

// A whole-number cell (choice, switch, count) as an integer, rounded half away
// from zero; values beyond +-2^30 are limited first.
constexpr int cellNumber(float v) {
    constexpr float kLimit = 1073741824.0f;
    const float x = v < -kLimit ? -kLimit : (v > kLimit ? kLimit : v);
    return static_cast<int>(x >= 0.0f ? x + 0.5f : x - 0.5f);
}

// Current cells that no parameter writes: the engine derives them.
enum class PartCell : int {
    CommonPitch = 147,  // base pitch sum of the oscillators
    Osc1Pitch = 150,
    Osc2Pitch = 158,
    Osc3Pitch = 167,
    WaveDelayPitch = 176,
    ModuleMaskCell = 270,    // reserved: the mask itself is kept in Part::moduleMask
    RatePitchOffset = 273,   // pitch units added to every oscillator pitch
    RateCutoffOffset = 274,  // cutoff units added to every filter cutoff
    RampStep = 277,          // division factor / 32: the per-sample share of a sub-block
    SpectrumPitch = 322,
};

struct PartParams {
    static constexpr int kCells = kDefinedParamLimit;
    // Fraction of the remaining distance a smoothed value covers per sub-block.
    static constexpr float kSmoothing = 0.02f;

    std::array<float, kCells> target{};
    std::array<float, kCells> current{};

    float value(ParamId id) const { return current[toIndex(id)]; }
    float value(PartCell cell) const { return current[static_cast<int>(cell)]; }
    void set(PartCell cell, float v) { current[static_cast<int>(cell)] = v; }
    // A whole-number cell (choice, switch, count, source) read as an integer.
    int choice(ParamId id) const { return cellNumber(current[toIndex(id)]); }
    bool on(ParamId id) const { return current[toIndex(id)] > 0.5f; }

    // The smoothed ids, first..last: the modulatable parameters and the effect
    // levels that must not click. The one list both writing and smoothing read.
    struct IdRange {
        ParamId first;
        ParamId last;
    };
    static constexpr std::array<IdRange, 4> kSmoothedRanges = {{
        {ParamId::Osc1WaveMod, ParamId::SpectrumDetune},
        {ParamId::ChorusDelay, ParamId::ChorusLevel},
        {ParamId::DelayFeedback, ParamId::DelayLevel},
        {ParamId::DistortionTone, ParamId::DistortionDrive},
    }};

    static constexpr bool smoothed(ParamId id) {
        const int i = toIndex(id);
        for (const IdRange& r : kSmoothedRanges) {
            if (i >= toIndex(r.first) && i <= toIndex(r.last)) return true;
        }
        return false;
    }

    // Whether a program write may land in this cell: ids 1..341 carry
    // parameters; id 0, the unused ids above and the derived cells do not.
    static constexpr bool writable(ParamId id) {
        const int i = toIndex(id);
        if (i < 1 || i > 341) return false;
        switch (static_cast<PartCell>(i)) {
            case PartCell::CommonPitch:
            case PartCell::Osc1Pitch:
            case PartCell::Osc2Pitch:
            case PartCell::Osc3Pitch:
            case PartCell::WaveDelayPitch:
            case PartCell::ModuleMaskCell:
            case PartCell::RatePitchOffset:
            case PartCell::RateCutoffOffset:
            case PartCell::RampStep:
            case PartCell::SpectrumPitch:
                return false;
        }
        return true;
    }

    // Stores an engine value: smoothed ids set the target (and the current
    // value too when immediate), all others the current value.
    void write(ParamId id, float v, bool immediate) {
        const int i = toIndex(id);
        if (smoothed(id)) {
            target[i] = v;
            if (immediate) current[i] = v;
        } else {
            current[i] = v;
        }
    }

    // [audio thread] One sub-block of smoothing with coefficient c.
    void smooth(float c) {
        for (const IdRange& r : kSmoothedRanges) {
            for (int i = toIndex(r.first); i <= toIndex(r.last); ++i) {
                current[i] += (target[i] - current[i]) * c;
            }
        }
    }

    void clear() {
        target.fill(0.0f);
        current.fill(0.0f);
    }
};

}  // namespace orlo
