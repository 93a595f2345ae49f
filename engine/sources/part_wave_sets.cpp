// Ownership and rebuilds of the parts' spectrum wave sets.
#include "engine/sources/part_wave_sets.h"

#include <algorithm>
#include <cmath>

namespace orlo {

PartWaveSets::PartWaveSets() : tables_(std::make_unique_for_overwrite<Tables>()) {
    for (auto& sets : tables_->sets) {
        // Init publishes the shared plain sines; a set's own buffers are first
        // written by its first build or copy.
        for (SpectrumTable& table : sets) table.Init();
    }
}

bool PartWaveSets::sameSettings(const SpectrumBuildSettings& a, const SpectrumBuildSettings& b) {
    return a.fixedBands == b.fixedBands && a.partials == b.partials && a.raster == b.raster &&
           a.decay == b.decay && a.randomPhases == b.randomPhases;
}

bool PartWaveSets::rebuild(int part, int set,
                           std::span<const std::uint8_t, SpectrumTable::kBands> bands,
                           const SpectrumBuildSettings& settings, double rate) {
    if (!valid(part, set) || !(rate > 0.0) || !std::isfinite(rate)) return false;
    std::lock_guard<std::mutex> lock(buildMutex_);
    Bands& kept = bands_[part][set];
    SpectrumBuildSettings& keptSettings = settings_[part][set];
    // The set already holds this very build (a program applied again, or the
    // same spectrum in the next program): building it again changes nothing.
    if (builtRate_[part][set] == rate && sameSettings(keptSettings, settings) &&
        std::equal(bands.begin(), bands.end(), kept.begin())) {
        return true;
    }
    std::copy(bands.begin(), bands.end(), kept.begin());
    keptSettings = settings;
    builtRate_[part][set] = rate;
    return buildSet(part, set);
}

// Parts often play the same spectrum (all of them do after start-up): a set
// that another was built from with the same request is copied from it.
bool PartWaveSets::buildSet(int part, int set) {
    const Bands& bands = bands_[part][set];
    const SpectrumBuildSettings& settings = settings_[part][set];
    const double rate = builtRate_[part][set];
    if (const SpectrumTable* same = builtFrom(bands, settings, rate, part, set)) {
        tables_->sets[part][set].CopyFrom(*same);
        return true;
    }
    ++builds_;
    return tables_->sets[part][set].Build(bands, settings, rate);
}

const SpectrumTable* PartWaveSets::builtFrom(const Bands& bands,
                                             const SpectrumBuildSettings& settings, double rate,
                                             int exceptPart, int exceptSet) const {
    for (int p = 0; p < kParts; ++p) {
        for (int s = 0; s < kSets; ++s) {
            if ((p == exceptPart && s == exceptSet) || builtRate_[p][s] != rate ||
                !sameSettings(settings_[p][s], settings) || bands_[p][s] != bands) {
                continue;
            }
            return &tables_->sets[p][s];
        }
    }
    return nullptr;
}

void PartWaveSets::rebuildForRate(int part, const SpectrumBuildSettings& settings, double rate) {
    if (!valid(part, 0) || !(rate > 0.0) || !std::isfinite(rate)) return;
    std::lock_guard<std::mutex> lock(buildMutex_);
    for (int set = 0; set < kSets; ++set) {
        double& built = builtRate_[part][set];
        if (built == 0.0 || built == rate) continue;
        built = rate;
        settings_[part][set] = settings;
        buildSet(part, set);
    }
}

}  // namespace orlo
