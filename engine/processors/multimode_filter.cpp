/*
 * Turns a voice filter's per-sub-block control into ramped coefficients for the per-sample code in
 * the header. Control limits the cutoffs and resonance, then asks rememberedTargets for the
 * targets. rememberedTargets reruns targetsFor only when the type, cutoffs or resonance bits
 * differ from the last call. targetsFor reads FilterTables for the type and derives the resonance
 * feedback and output gain. Control then either loads drive, feedback, output gain and the six
 * coefficients at once or starts ramps toward them.
 */
#include "engine/processors/multimode_filter.h"

#include <bit>

#include "engine/tables/filter_tables.h"

namespace orlo {
namespace {

// Picks the resonance table curve for each type; the 24-dB section types, band and notch share R0.
ResonanceCurve resonanceCurveOf(FilterType type) {
    switch (type) {
        case FilterType::LowPass12:
        case FilterType::HighPass12:
            return ResonanceCurve::R1;
        case FilterType::LowPass24Poles:
            return ResonanceCurve::R3;
        case FilterType::LowPass18:
            return ResonanceCurve::R2;
        default:
            return ResonanceCurve::R0;
    }
}

// Section coefficients g, a, b at cutoff c, with the gain of one damping and
// the feedbacks of another (the four-pole types swap the gains of their two
// sections; the product of the gains is unchanged).
void readSection(const FilterTables::Section& gainFrom, const FilterTables::Section& feedbackFrom,
                 float c, float* out) {
    // Slot order g, a, b matches what RunSections reads as g, a, b for each section.
    out[0] = gainFrom.gain(c);
    out[1] = feedbackFrom.feedback1(c);
    out[2] = feedbackFrom.feedback2(c);
}

}  // namespace

void MultimodeFilter::Init() {
    *this = MultimodeFilter{};
}

void MultimodeFilter::ClearMemories() {
    memory_.fill(0.0f);
    carried_ = 0.0f;
}

FilterCutoffs MultimodeFilter::cutoffs(float cutoff, float shift, float rateOffset) {
    const float base = std::min(cutoff, kCutoffLimit);
    // Example: cutoff 0.95, shift 0.1 and rate offset 0.02 give base 0.95 and second 0.99, then
    // returned cutoffs 0.97 and 0.99.
    const float second = std::min(base + shift, kCutoffLimit);
    return {std::min(base + rateOffset, kCutoffLimit), std::min(second + rateOffset, kCutoffLimit)};
}

MultimodeFilter::Targets MultimodeFilter::targetsFor(FilterType type, FilterCutoffs c, float r) {
    const FilterTables& t = FilterTables::instance();
    using D = SectionDamping;
    Targets out{};
    float* k = out.coefficients.data();
    switch (type) {
        // The two sections take gains and feedbacks from opposite dampings.
        case FilterType::LowPass24:
            readSection(t.lowPass(D::Wide), t.lowPass(D::Narrow), c.first, k);
            readSection(t.lowPass(D::Narrow), t.lowPass(D::Wide), c.second, k + 3);
            break;
        case FilterType::HighPass24:
            readSection(t.highPass(D::Wide), t.highPass(D::Narrow), c.first, k);
            readSection(t.highPass(D::Narrow), t.highPass(D::Wide), c.second, k + 3);
            break;
        // The low-pass section sits at the first cutoff and the high-pass section at the second.
        case FilterType::Band12:
        case FilterType::Notch12:
            readSection(t.lowPass(D::Flat), t.lowPass(D::Flat), c.first, k);
            readSection(t.highPass(D::Flat), t.highPass(D::Flat), c.second, k + 3);
            break;
        // The two-pole types leave slots 3..5 at zero; RunSections returns before reading the
        // second section.
        case FilterType::LowPass12:
            readSection(t.lowPass(D::Flat), t.lowPass(D::Flat), c.first, k);
            break;
        case FilterType::HighPass12:
            readSection(t.highPass(D::Flat), t.highPass(D::Flat), c.first, k);
            break;
        case FilterType::LowPass24Poles:
        case FilterType::LowPass18: {
            const float g1 = t.poleGain()(c.first);
            const float g2 = t.poleGain()(c.second);
            const bool four = type == FilterType::LowPass24Poles;
            // The single input gain covers every pole: g1 twice for the two p1 stages, and g2 once
            // or twice. A zero k[3] turns the fourth stage into a pass-through, giving three
            // poles.
            k[0] = g1 * g1 * g2 * (four ? g2 : 1.0f);
            k[1] = t.pole()(c.first);
            k[2] = t.pole()(c.second);
            k[3] = four ? k[2] : 0.0f;
            break;
        }
    }
    // Resonance is read at the first cutoff only and scaled by the limited Reso.
    const float resonance = t.resonance(resonanceCurveOf(type))(c.first) * r;
    // Negative and at the 1024 input scale, because Process adds output x feedback to the next
    // driven input.
    out.feedback = -kInputScale * resonance;
    switch (type) {
        case FilterType::LowPass12:
        case FilterType::HighPass12:
            // Example: resonance 0.4 gives an output gain of 0.6 for the 12-dB types and 0.3 for
            // the 18-dB type.
            out.outputGain = 1.0f - resonance;
            break;
        case FilterType::LowPass18:
            out.outputGain = -0.5f * (resonance - 1.0f);
            break;
        default:
            out.outputGain = 1.0f;
            break;
    }
    return out;
}

const MultimodeFilter::Targets& MultimodeFilter::rememberedTargets(FilterType type, FilterCutoffs c,
                                                                   float r) {
    // Inputs are compared as exact float bits, so only bit-identical values reuse the stored
    // targets.
    const std::uint32_t first = std::bit_cast<std::uint32_t>(c.first);
    const std::uint32_t second = std::bit_cast<std::uint32_t>(c.second);
    const std::uint32_t resonance = std::bit_cast<std::uint32_t>(r);
    if (!last_.valid || last_.type != type || last_.first != first || last_.second != second ||
        last_.resonance != resonance) {
        last_.targets = targetsFor(type, c, r);
        last_.valid = true;
        last_.type = type;
        last_.first = first;
        last_.second = second;
        last_.resonance = resonance;
    }
    return last_.targets;
}

bool MultimodeFilter::Control(const FilterControl& control, int rampShift, bool immediate) {
    const bool changed = control.type != type_;
    if (changed) {
        type_ = control.type;
        // A new type starts from cleared memories, so no state from the old structure feeds the
        // new one.
        ClearMemories();
    }
    cutoffs_ = cutoffs(control.cutoff, control.shift, control.rateOffset);
    // Values at or below the floor count as zero, and larger ones are capped at 1; for example,
    // 1e-7 gives 0.
    const float r = control.resonance > kResonanceFloor ? std::min(control.resonance, 1.0f) : 0.0f;
    const Targets& t = rememberedTargets(type_, cutoffs_, r);
    const float drive = control.drive * kInputScale;
    // A type change or immediate load jumps straight to the targets, so no ramp mixes the
    // coefficients of two structures.
    if (changed || immediate) {
        drive_.Reset(drive);
        feedback_.Reset(t.feedback);
        outputGain_.Reset(t.outputGain);
        for (int i = 0; i < kCoefficients; ++i) coefficients_[i].Reset(t.coefficients[i]);
    } else {
        drive_.Start(drive, rampShift);
        feedback_.Start(t.feedback, rampShift);
        outputGain_.Start(t.outputGain, rampShift);
        for (int i = 0; i < kCoefficients; ++i)
            coefficients_[i].Start(t.coefficients[i], rampShift);
    }
    return changed;
}

}  // namespace orlo
