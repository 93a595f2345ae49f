// LaneVector: four floats or four 32-bit integers side by side, one per voice
// of a group that runs its modules together (GCC vector extensions). Every
// operation acts on each lane as the same scalar operation would, so a lane
// gives bit for bit what scalar code gives (SSE2 arithmetic, no fused
// multiply-add), provided the kernel keeps the scalar code's order.
#pragma once

#include <bit>
#include <cstdint>

namespace orlo {

inline constexpr int kLaneCount = 4;

using LaneFloat = float __attribute__((vector_size(16)));
using LaneInt = std::int32_t __attribute__((vector_size(16)));
using LaneUint = std::uint32_t __attribute__((vector_size(16)));

// Every lane the same value.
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
// static_cast<std::int32_t>(float) per lane (truncation; the caller keeps the
// values in range).
inline LaneInt truncate(LaneFloat v) {
    return __builtin_convertvector(v, LaneInt);
}

// std::max(a, b) per lane: b where a < b, otherwise a (also when b is NaN).
inline LaneFloat laneMax(LaneFloat a, LaneFloat b) {
    return a < b ? b : a;
}

// A ValueRamp per lane: the value and the step of each.
struct RampLanes {
    LaneFloat value;
    LaneFloat step;

    LaneFloat Next() {
        value += step;
        return value;
    }
};

// A PhaseRamp per lane (wrap-around 32-bit arithmetic).
struct PhaseRampLanes {
    LaneUint value;
    LaneUint step;

    LaneUint Next() {
        value += step;
        return value;
    }
};

}  // namespace orlo
