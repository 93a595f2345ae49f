// LaneVector: four floats or four 32-bit integers side by side, one per voice
// of a group that runs its modules together (GCC vector extensions), and the
// eight-wide form of the same for processors with AVX2. Every operation acts
// on each lane as the same scalar operation would, so a lane gives bit for
// bit what scalar code gives (SSE2 or AVX2 arithmetic, no fused
// multiply-add), provided the kernel keeps the scalar code's order.
//
// Eight-wide values exist only inside functions compiled for AVX2 (the
// kernels' wide entry points, which inline everything they call); the
// generic helpers below serve both widths.
#pragma once

#include <bit>
#include <cstdint>

namespace orlo {

inline constexpr int kLaneCount = 4;
inline constexpr int kWideLaneCount = 8;

using LaneFloat = float __attribute__((vector_size(16)));
using LaneInt = std::int32_t __attribute__((vector_size(16)));
using LaneUint = std::uint32_t __attribute__((vector_size(16)));

// Eight-wide values never cross a call between functions compiled with and
// without AVX: every function that handles them is inlined into one compiled
// for AVX2, so the calling convention they would change does not apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

using WideFloat = float __attribute__((vector_size(32)));
using WideInt = std::int32_t __attribute__((vector_size(32)));
using WideUint = std::uint32_t __attribute__((vector_size(32)));

// The integer vectors and the width that go with a float vector.
template <class F>
struct LaneTypes;
template <>
struct LaneTypes<LaneFloat> {
    using Int = LaneInt;
    using Uint = LaneUint;
    static constexpr int kWidth = kLaneCount;
};
template <>
struct LaneTypes<WideFloat> {
    using Int = WideInt;
    using Uint = WideUint;
    static constexpr int kWidth = kWideLaneCount;
};
template <class F>
inline constexpr int kWidthOf = LaneTypes<F>::kWidth;

// Every lane the same value.
template <class V, class T>
inline V splat(T value) {
    V v{};
    for (int k = 0; k < static_cast<int>(sizeof(V) / sizeof(T)); ++k) v[k] = value;
    return v;
}
inline LaneFloat laneFloat(float value) {
    return LaneFloat{value, value, value, value};
}
inline LaneUint laneUint(std::uint32_t value) {
    return LaneUint{value, value, value, value};
}

// static_cast<float>(std::int32_t) per lane.
inline LaneFloat toFloat(LaneInt v) {
    return __builtin_convertvector(v, LaneFloat);
}
inline WideFloat toFloat(WideInt v) {
    return __builtin_convertvector(v, WideFloat);
}
// static_cast<std::int32_t>(float) per lane (truncation; the caller keeps the
// values in range).
inline LaneInt truncate(LaneFloat v) {
    return __builtin_convertvector(v, LaneInt);
}
inline WideInt truncate(WideFloat v) {
    return __builtin_convertvector(v, WideInt);
}

// std::max(a, b) per lane: b where a < b, otherwise a (also when b is NaN).
template <class F>
inline F laneMax(F a, F b) {
    return a < b ? b : a;
}

// A ValueRamp per lane: the value and the step of each.
template <class F>
struct RampOf {
    F value;
    F step;

    F Next() {
        value += step;
        return value;
    }
};
using RampLanes = RampOf<LaneFloat>;

// A PhaseRamp per lane (wrap-around 32-bit arithmetic).
template <class U>
struct PhaseRampOf {
    U value;
    U step;

    U Next() {
        value += step;
        return value;
    }
};
using PhaseRampLanes = PhaseRampOf<LaneUint>;

// Two groups of four lanes as one of eight, and back.
inline WideFloat joinLanes(LaneFloat low, LaneFloat high) {
    return __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7);
}
inline LaneFloat lowLanes(WideFloat v) {
    return __builtin_shufflevector(v, v, 0, 1, 2, 3);
}
inline LaneFloat highLanes(WideFloat v) {
    return __builtin_shufflevector(v, v, 4, 5, 6, 7);
}

#pragma GCC diagnostic pop

}  // namespace orlo
