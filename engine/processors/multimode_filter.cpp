#include "engine/processors/multimode_filter.h"

#include "engine/tables/filter_tables.h"

namespace orlo {
namespace {

// Scales the filter's input (1024 x drive) into the soft clip's argument, in
// which 2048 is the table's end.
constexpr float kClipArgument = 1.0f / 2048.0f;

// Numerators of the two sections: 1 + k z^-1 + z^-2, k = 2 low-pass, -2 high-pass.
constexpr float kLowPassNumerator = 2.0f;
constexpr float kHighPassNumerator = -2.0f;

struct Numerators {
    float first;
    float second;
};

constexpr Numerators numerators(FilterType type) {
    switch (type) {
        case FilterType::HighPass24:
        case FilterType::HighPass12:
            return {kHighPassNumerator, kHighPassNumerator};
        case FilterType::Band12:
        case FilterType::Notch12:
            return {kLowPassNumerator, kHighPassNumerator};
        default:
            return {kLowPassNumerator, kLowPassNumerator};
    }
}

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
    const float second = std::min(base + shift, kCutoffLimit);
    return {std::min(base + rateOffset, kCutoffLimit), std::min(second + rateOffset, kCutoffLimit)};
}

MultimodeFilter::Targets MultimodeFilter::targetsFor(FilterType type, FilterCutoffs c, float r) {
    const FilterTables& t = FilterTables::instance();
    using D = SectionDamping;
    Targets out{};
    float* k = out.coefficients.data();
    switch (type) {
        case FilterType::LowPass24:
            readSection(t.lowPass(D::Wide), t.lowPass(D::Narrow), c.first, k);
            readSection(t.lowPass(D::Narrow), t.lowPass(D::Wide), c.second, k + 3);
            break;
        case FilterType::HighPass24:
            readSection(t.highPass(D::Wide), t.highPass(D::Narrow), c.first, k);
            readSection(t.highPass(D::Narrow), t.highPass(D::Wide), c.second, k + 3);
            break;
        case FilterType::Band12:
        case FilterType::Notch12:
            readSection(t.lowPass(D::Flat), t.lowPass(D::Flat), c.first, k);
            readSection(t.highPass(D::Flat), t.highPass(D::Flat), c.second, k + 3);
            break;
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
            k[0] = g1 * g1 * g2 * (four ? g2 : 1.0f);
            k[1] = t.pole()(c.first);
            k[2] = t.pole()(c.second);
            k[3] = four ? k[2] : 0.0f;
            break;
        }
    }
    const float resonance = t.resonance(resonanceCurveOf(type))(c.first) * r;
    out.feedback = -kInputScale * resonance;
    switch (type) {
        case FilterType::LowPass12:
        case FilterType::HighPass12:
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

bool MultimodeFilter::Control(const FilterControl& control, int rampShift, bool immediate) {
    const bool changed = control.type != type_;
    if (changed) {
        type_ = control.type;
        ClearMemories();
    }
    cutoffs_ = cutoffs(control.cutoff, control.shift, control.rateOffset);
    const float r = control.resonance > kResonanceFloor ? std::min(control.resonance, 1.0f) : 0.0f;
    const Targets t = targetsFor(type_, cutoffs_, r);
    const float drive = control.drive * kInputScale;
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

float MultimodeFilter::Process(float in, const SoftClipTables::Table& clip) {
    const float driven = in * drive_.Next() + carried_;
    meterPeak_ = std::max(meterPeak_, driven * driven);
    const float x = clip(driven * kClipArgument);
    const bool poles = type_ == FilterType::LowPass24Poles || type_ == FilterType::LowPass18;
    const float out = poles ? RunPoles(x) : RunSections(x);
    carried_ = out * feedback_.Next();
    return out * outputGain_.Next();
}

// Two sections, each y = a y1 + b y2 + g x and o = y + k y1 + y2. The second
// runs on the first's output, or (notch) on the same input with the first's
// output added; the two-pole types have no second section.
float MultimodeFilter::RunSections(float x) {
    const float g1 = coefficients_[0].Next();
    const float a1 = coefficients_[1].Next();
    const float b1 = coefficients_[2].Next();
    const float g2 = coefficients_[3].Next();
    const float a2 = coefficients_[4].Next();
    const float b2 = coefficients_[5].Next();
    const Numerators k = numerators(type_);
    std::array<float, kMemories>& m = memory_;

    const float y = a1 * m[0] + b1 * m[1] + g1 * x;
    const float o1 = y + k.first * m[0] + m[1];
    m[1] = m[0];
    m[0] = y;
    if (type_ == FilterType::LowPass12 || type_ == FilterType::HighPass12) return o1;

    const bool notch = type_ == FilterType::Notch12;
    const float in2 = notch ? x : o1;
    const float y2 = a2 * m[2] + b2 * m[3] + g2 * in2;
    const float o2 = y2 + k.second * m[2] + m[3] + (notch ? o1 : 0.0f);
    m[3] = m[2];
    m[2] = y2;
    return o2;
}

// One-pole chain: y1 = p1 y1 + g x, y2 = p1 y2 + y1, y3 = p2 y3 + y2,
// y4 = p2' y4 + y3 (p2' = 0 leaves three poles).
float MultimodeFilter::RunPoles(float x) {
    const float g = coefficients_[0].Next();
    const float p1 = coefficients_[1].Next();
    const float p2 = coefficients_[2].Next();
    const float p3 = coefficients_[3].Next();
    coefficients_[4].Next();
    coefficients_[5].Next();
    std::array<float, kMemories>& m = memory_;
    m[0] = p1 * m[0] + g * x;
    m[1] = p1 * m[1] + m[0];
    m[2] = p2 * m[2] + m[1];
    m[3] = p3 * m[3] + m[2];
    return m[3];
}

}  // namespace orlo
