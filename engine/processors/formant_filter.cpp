#include "engine/processors/formant_filter.h"

#include "engine/tables/formant_tables.h"

namespace orlo {

void FormantFilter::Init() {
    *this = FormantFilter{};
}

void FormantFilter::ClearMemories() {
    for (Band& b : bands_) b.y1 = b.y2 = b.u1 = b.u2 = 0.0f;
}

bool FormantFilter::silent() const {
    for (const Band& b : bands_) {
        if (b.y1 != 0.0f || b.y2 != 0.0f || b.u1 != 0.0f || b.u2 != 0.0f) return false;
    }
    return true;
}

// Peak: b1 = 2 centre(F) radius(F - R), b2 = radius(F - R)^2,
// a = (1 - b1 + b2) L gain(F). Notch: a = notch input(F - R),
// b2 = notch radius(F - R), z = zero pair(F).
FormantFilter::Coefficients FormantFilter::targetsFor(const FormantControl& c) {
    const FormantTables& t = FormantTables::instance();
    using T = FormantTable;
    Coefficients out{};
    for (int k = 0; k < kBands; ++k) {
        const FormantControl::Band& band = c.bands[k];
        const float f = band.frequency;
        const float narrowed = band.frequency - band.resonance;
        if (c.type == FormantType::Peak) {
            const float radius = t[T::Radius](narrowed);
            const float b1 = 2.0f * t[T::Centre](f) * radius;
            const float b2 = radius * radius;
            out[k] = {(1.0f - b1 + b2) * band.level * t[T::Gain](f), b1, b2};
        } else {
            out[k] = {t[T::NotchInput](narrowed), t[T::NotchRadius](narrowed), t[T::ZeroPair](f)};
        }
    }
    return out;
}

bool FormantFilter::Control(const FormantControl& control, int rampShift, bool immediate) {
    const bool changed = control.type != type_;
    if (changed) {
        type_ = control.type;
        ClearMemories();
    }
    const Coefficients targets = targetsFor(control);
    const bool load = changed || immediate;
    for (int k = 0; k < kBands; ++k) {
        for (int i = 0; i < 3; ++i) {
            ValueRamp& r = bands_[k].coefficients[i];
            if (load) {
                r.Reset(targets[k][i]);
            } else {
                r.Start(targets[k][i], rampShift);
            }
        }
    }
    if (load) {
        depth_.Reset(control.depth);
    } else {
        depth_.Start(control.depth, rampShift);
    }
    return changed;
}

// Bands in parallel on x: y = u - u2 + b1 y1 - b2 y2 with u = a x.
float FormantFilter::ProcessPeaks(float x) {
    float sum = 0.0f;
    for (Band& b : bands_) {
        const float a = b.coefficients[0].Next();
        const float b1 = b.coefficients[1].Next();
        const float b2 = b.coefficients[2].Next();
        const float u = a * x;
        const float y = u - b.u2 + b1 * b.y1 - b2 * b.y2;
        b.y2 = b.y1;
        b.y1 = y;
        b.u2 = b.u1;
        b.u1 = u;
        sum += y;
    }
    const float d = depth_.Next();
    return (1.0f - d) * x + d * sum;
}

// Bands in series: y = u - z u1 + u2 + a z y1 - b2 y2 with u = a x, each band
// on the previous band's output.
float FormantFilter::ProcessNotches(float x) {
    float in = x;
    for (Band& b : bands_) {
        const float a = b.coefficients[0].Next();
        const float b2 = b.coefficients[1].Next();
        const float z = b.coefficients[2].Next();
        const float u = a * in;
        const float y = u - z * b.u1 + b.u2 + a * z * b.y1 - b2 * b.y2;
        b.y2 = b.y1;
        b.y1 = y;
        b.u2 = b.u1;
        b.u1 = u;
        in = y;
    }
    const float d = depth_.Next();
    return (1.0f - d) * x + d * in;
}

}  // namespace orlo
