// Ownership and rebuilds of the parts' spectrum wave sets.
#include "engine/sources/part_wave_sets.h"

#include <algorithm>
#include <cmath>

namespace orlo {

PartWaveSets::PartWaveSets() {
    for (auto& sets : tables_) {
        for (auto& table : sets) {
            table = std::make_unique_for_overwrite<SpectrumTable>();  // Init writes every level
            table->Init();
        }
    }
}

bool PartWaveSets::rebuild(int part, int set,
                           std::span<const std::uint8_t, SpectrumTable::kBands> bands,
                           const SpectrumBuildSettings& settings, double rate) {
    if (!valid(part, set) || !(rate > 0.0) || !std::isfinite(rate)) return false;
    std::lock_guard<std::mutex> lock(buildMutex_);
    Bands& kept = bands_[part][set];
    std::copy(bands.begin(), bands.end(), kept.begin());
    builtRate_[part][set] = rate;
    return tables_[part][set]->Build(kept, settings, rate);
}

void PartWaveSets::rebuildForRate(int part, const SpectrumBuildSettings& settings, double rate) {
    if (!valid(part, 0) || !(rate > 0.0) || !std::isfinite(rate)) return;
    std::lock_guard<std::mutex> lock(buildMutex_);
    for (int set = 0; set < kSets; ++set) {
        double& built = builtRate_[part][set];
        if (built == 0.0 || built == rate) continue;
        built = rate;
        tables_[part][set]->Build(bands_[part][set], settings, rate);
    }
}

}  // namespace orlo
