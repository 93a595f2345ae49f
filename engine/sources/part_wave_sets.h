// PartWaveSets: the spectrum oscillator's wave sets of every part, two
// per part (spectrum 1 and 2, about 256 KB each, allocated once with the
// engine, all 8 MB in one block on large pages), with the band values each set was last built from,
// so that a new sample rate can build them again. Builds never run on the audio thread; the tables
// publish a finished build atomically, so voices keep playing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>

#include "engine/dsp/large_pages.h"
#include "engine/tables/spectrum_table.h"
#include "params/param_id.h"

namespace orlo {

class PartWaveSets {
  public:
    static constexpr int kParts = kPartCount;
    static constexpr int kSets = 2;
    using Bands = std::array<std::uint8_t, SpectrumTable::kBands>;

    // Allocates every set, each level a plain sine.
    PartWaveSets();
    PartWaveSets(const PartWaveSets&) = delete;
    PartWaveSets& operator=(const PartWaveSets&) = delete;

    const SpectrumTable& table(int part, int set) const { return tables_->sets[part][set]; }

    // [any thread but the audio thread] Builds set 0 or 1 of part from the
    // band bytes with the build settings at rate Hz; a set that was last built
    // from the same bands, settings and rate is left as it is, and one that
    // another set was built from is copied from it. A part or set
    // out of range or a rate that is not positive is refused (false), leaving
    // the set as it was.
    bool rebuild(int part, int set, std::span<const std::uint8_t, SpectrumTable::kBands> bands,
                 const SpectrumBuildSettings& settings, double rate);
    // [any thread but the audio thread] Builds the sets of part that were built
    // from bands for another rate again, for this one.
    void rebuildForRate(int part, const SpectrumBuildSettings& settings, double rate);

    // How many additive builds have run (copies and repeats do not count).
    int builds() const { return builds_; }

  private:
    static bool valid(int part, int set) {
        return part >= 0 && part < kParts && set >= 0 && set < kSets;
    }
    static bool sameSettings(const SpectrumBuildSettings& a, const SpectrumBuildSettings& b);
    // Builds (or copies) a set from its kept bands, settings and rate.
    bool buildSet(int part, int set);
    // Another set that was last built from exactly this request, if any.
    const SpectrumTable* builtFrom(const Bands& bands, const SpectrumBuildSettings& settings,
                                   double rate, int exceptPart, int exceptSet) const;

    struct Tables : platform::OnLargePages {
        std::array<std::array<SpectrumTable, kSets>, kParts> sets;
    };

    std::unique_ptr<Tables> tables_;
    std::array<std::array<Bands, kSets>, kParts> bands_{};
    std::array<std::array<SpectrumBuildSettings, kSets>, kParts> settings_{};  // of the last build
    // Rate each set was built for; 0 while it is the plain sine of Init.
    std::array<std::array<double, kSets>, kParts> builtRate_{};
    int builds_ = 0;
    std::mutex buildMutex_;  // a table takes one builder at a time
};

}  // namespace orlo
