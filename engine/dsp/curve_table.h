// CurveTable: a function tabulated once as (slope, offset) per unit-wide segment
// and read with one multiply-add. Every transcendental mapping of the engine
// (increments, cutoffs, soft clip, envelope times, level curve) uses one.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>

#include "engine/dsp/lane_vector.h"

namespace orlo {

// N segments over the index domain X = x0 + i (i = 0..N-1). Segment i holds the
// straight line through f(X_i) and f(X_i + 1); the first and the last segment
// are constant (f at the table's start and at its end), so lookups outside the
// domain hold the end values. Lookup of u: X = u * scale, i = round(X - x0)
// limited to 0..N-1, result = X * slope[i] + offset[i].
template <std::size_t N>
class CurveTable {
  public:
    struct Segment {
        float slope;
        float offset;
    };

    // Tabulates f (a callable double -> double over X). Runs at start-up only.
    template <class F>
    void build(double x0, float scale, F&& f) {
        x0_ = static_cast<float>(x0);
        scale_ = scale;
        for (std::size_t i = 0; i < N; ++i) {
            const double xa = x0 + static_cast<double>(i);
            const double ya = f(xa);
            const double yb = f(xa + 1.0);
            const double slope = yb - ya;
            segments_[i] = {static_cast<float>(slope), static_cast<float>(ya - slope * xa)};
        }
        segments_[0] = {0.0f, static_cast<float>(f(x0))};
        segments_[N - 1] = {0.0f, static_cast<float>(f(x0 + static_cast<double>(N)))};
    }

    float operator()(float u) const {
        const float x = u * scale_;
        const Segment& s = segments_[index(x)];
        return x * s.slope + s.offset;
    }

    // The eight-wide form runs only inlined into functions compiled for AVX2
    // (see lane_vector.h).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
    // Lookups side by side (four or eight lanes), each lane exactly as
    // operator() reads it.
    template <class F>
    F operator()(F u) const {
        const F x = u * scale_;
        return at(x, x);
    }
    // The lookup of x = u * scale where indexX lies in the segment that x
    // lies in (a caller may have it earlier than x).
    template <class F>
    F at(F x, F indexX) const {
        using I = typename LaneTypes<F>::Int;
        F r = indexX - x0_ + 0.5f;
        r = r >= 1.0f ? r : splat<F>(0.0f);  // also catches NaN
        r = r >= static_cast<float>(N - 1) ? splat<F>(static_cast<float>(N - 1)) : r;
        const I i = truncate(r);
        F slope;
        F offset;
        for (int k = 0; k < kWidthOf<F>; ++k) {
            const Segment& s = segments_[static_cast<std::size_t>(i[k])];
            slope[k] = s.slope;
            offset[k] = s.offset;
        }
        return x * slope + offset;
    }

#pragma GCC diagnostic pop

    // Index of the segment that a value u reads (for callers that need it).
    std::size_t indexOf(float u) const {
        return index(u * scale_);
    }
    const Segment& segment(std::size_t i) const {
        return segments_[i];
    }
    static constexpr std::size_t size() {
        return N;
    }
    float scale() const {
        return scale_;
    }

  private:
    // Nearest segment (halves round up); a plain conversion instead of a
    // library rounding call keeps the lookup inline.
    std::size_t index(float x) const {
        const float r = x - x0_ + 0.5f;
        if (!(r >= 1.0f)) return 0;  // also catches NaN
        if (r >= static_cast<float>(N - 1)) return N - 1;
        return static_cast<std::size_t>(r);
    }

    alignas(16) std::array<Segment, N> segments_{};
    float x0_ = 0.0f;
    float scale_ = 1.0f;
};

// The variant for LFO waves: a 24-bit phase split into 256 segments of 65536
// steps; every segment keeps its slope (the wave is periodic, no held ends).
class PhaseCurveTable {
  public:
    static constexpr int kSegments = 256;
    static constexpr int kSegmentShift = 16;  // 2^24 / 256 = 65536 phase steps per segment

    // f maps a phase in cycles [0, 1) to the wave value.
    template <class F>
    void build(F&& f) {
        for (int i = 0; i < kSegments; ++i) {
            const double ya = f(static_cast<double>(i) / kSegments);
            const double yb = f(static_cast<double>(i + 1) / kSegments);
            slope_[i] = static_cast<float>((yb - ya) / 65536.0);
            start_[i] = static_cast<float>(ya);
        }
    }

    // phase: 24-bit phase (higher bits ignored).
    float operator()(unsigned phase) const {
        const unsigned p = phase & 0xFFFFFFu;
        const unsigned i = p >> kSegmentShift;
        return start_[i] + slope_[i] * static_cast<float>(p & 0xFFFFu);
    }

  private:
    alignas(16) std::array<float, kSegments> slope_{};
    alignas(16) std::array<float, kSegments> start_{};
};

}  // namespace orlo
