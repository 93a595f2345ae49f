#include "engine/tables/soft_clip_tables.h"

#include <algorithm>
#include <cmath>

namespace orlo {
namespace {

// Slope at 0 of the unscaled knee curve of one side.
double kneeSlope(double knee) {
    return 2.0 * (1.0 - knee) / (1.0 - knee * knee);
}

// The unscaled curve of one side for |x| = u: linear up to the knee, then a
// parabola that meets 1 with slope 0 at u = 1, and 1 beyond.
double kneeCurve(double knee, double u) {
    if (u >= 1.0) return 1.0;
    if (u < knee) return kneeSlope(knee) * u;
    return 1.0 - (1.0 - u) * (1.0 - u) / (1.0 - knee * knee);
}

}  // namespace

SoftClipShape SoftClipTables::shape(SoftClip which) {
    switch (which) {
        case SoftClip::A:
            return {2.0, 0.8, 0.8, false};
        case SoftClip::B:
            return {1.0, 0.5, 0.5, true};
        case SoftClip::C:
            return {1.0, 0.9, 0.9, false};
        case SoftClip::D:
            return {1.0, 0.99, 0.99, true};
    }
    return {1.0, 0.5, 0.5, true};
}

double SoftClipTables::curve(const SoftClipShape& s, double x) {
    const double knee = x >= 0.0 ? s.positiveKnee : s.negativeKnee;
    const double slope = kneeSlope(knee);
    double scale = 1.0 / slope;  // unity slope at 0 on this side
    if (s.normalise) {
        // The steeper side is brought down to the other side's slope.
        const double other = kneeSlope(x >= 0.0 ? s.negativeKnee : s.positiveKnee);
        scale = slope > other ? other / slope : 1.0;
    }
    const double y = s.gain * scale * kneeCurve(knee, std::fabs(x));
    return x >= 0.0 ? y : -y;
}

SoftClipTables::SoftClipTables() {
    for (int i = 0; i < 4; ++i) {
        const SoftClipShape s = shape(static_cast<SoftClip>(i));
        tables_[i].build(-kInputScale, kInputScale,
                         [&s](double X) { return curve(s, X / kInputScale); });
    }
}

const SoftClipTables& SoftClipTables::instance() {
    static const SoftClipTables tables;
    return tables;
}

void SoftClipTables::init() {
    (void)instance();
}

}  // namespace orlo
