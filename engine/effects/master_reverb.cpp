#include "engine/effects/master_reverb.h"

#include <algorithm>
#include <cmath>

#include "engine/tables/prime_table.h"
#include "engine/values/part_params.h"

namespace orlo {
namespace {

constexpr double kSecondLineRatio = 0.894;
constexpr double kLeftDiffuserBase = 2048.0;
constexpr double kRightDiffuserBase = 1911.0;
constexpr double kLeftDiffuserRatio = 0.79;
constexpr double kRightDiffuserRatio = 0.8;
constexpr float kFirstDiffuserCoefficient = 0.7f;
constexpr float kDiffuserCoefficientRatio = 0.96f;
constexpr double kSixtyDecibels = 0.001;
constexpr int kLongestPredelay = 4411;

// The smallest prime at or above n (n truncated first); see PrimeTable for
// lengths beyond the lines.
int prime(double n) {
    if (!(n < 1e9)) n = 1e9;  // also NaN
    return PrimeTable::instance().atLeast(static_cast<int>(std::trunc(std::max(n, 0.0))));
}

}  // namespace

MasterReverb::MasterReverb() {
    PrimeTable::init();
    Configure(Settings{}, 44100);
}

MasterReverb::Settings MasterReverb::settingsOf(const MasterParams& m) {
    Settings s;
    s.predelay = cellNumber(m.value(MasterSetting::ReverbPredelay));
    s.time = m.value(MasterSetting::ReverbTime);
    s.size = m.value(MasterSetting::ReverbSize);
    s.structure = m.value(MasterSetting::ReverbStructure);
    s.fusion = m.value(MasterSetting::ReverbFusion);
    s.damping = m.value(MasterSetting::ReverbDamping);
    return s;
}

void MasterReverb::Clear() {
    predelayLine_.fill(0.0f);
    for (Line& line : lines_) line.fill(0.0f);
    for (Chain& chain : chains_) {
        for (DiffuserLine& line : chain.lines) line.fill(0.0f);
    }
    for (auto& stages : damping_) stages.fill(0.0f);
}

// Lines 1 and 2 span the room (sample rate x size / speed of sound, and 0.894
// of it); lines 3..6 each take "Structure" times the length two lines before.
void MasterReverb::configureLines(double base, float structure) {
    length_[0] = prime(base);
    length_[1] = prime(base * kSecondLineRatio);
    for (int k = 2; k < kLines; ++k) {
        length_[k] = prime(static_cast<double>(length_[k - 2]) * structure);
    }
}

void MasterReverb::configureDiffusers(float fusion) {
    const double bases[kChains] = {kLeftDiffuserBase, kRightDiffuserBase};
    const double ratios[kChains] = {kLeftDiffuserRatio, kRightDiffuserRatio};
    for (int c = 0; c < kChains; ++c) {
        int length = prime(static_cast<double>(fusion) * bases[c]);
        for (int i = 0; i < kDiffusers; ++i) {
            chains_[c].length[i] = length;
            length = prime(static_cast<double>(length) * ratios[c]);
        }
    }
    float coefficient = kFirstDiffuserCoefficient;
    for (float& c : diffuserCoefficient_) {
        c = coefficient;
        coefficient *= kDiffuserCoefficientRatio;
    }
}

// Every line gets the gain that takes 60 dB off over "Time" at line 1's
// length, with alternating signs; the same gain scales the pre-delayed input
// entering that line.
void MasterReverb::Configure(const Settings& s, unsigned sampleRate) {
    const double rate = sampleRate > 0 ? static_cast<double>(sampleRate) : 44100.0;
    predelay_ = std::clamp(s.predelay, 1, kLongestPredelay);
    configureLines(rate * static_cast<double>(s.size) / kSpeedOfSound, s.structure);
    configureDiffusers(s.fusion);
    if (s.time > 0.0f) {
        const double g =
            std::pow(kSixtyDecibels, length_[0] / (static_cast<double>(s.time) * rate));
        for (int k = 0; k < kLines; ++k) gain_[k] = static_cast<float>(k % 2 == 0 ? -g : g);
    }
    dampA_ = 1.0f - std::clamp(s.damping, 0.0f, 1.0f) * 0.5f;
    dampB_ = 1.0f - dampA_;
}

}  // namespace orlo
