// SpectrumTable: one of a part's two spectrum wave sets for the spectrum
// oscillator: 64 levels, each one cycle of 256 (slope, offset) segments on a
// 24-bit phase, built additively from the program's 128 spectrum bands. Level
// L serves fundamentals from 2^(7 + L/8) x rate / 2^17 Hz (1/8 octave per
// level) and keeps only the partials that stay below half the sample rate.
//
// The table is double-buffered: Build() fills the buffer the audio thread is
// not reading and then publishes it, so an edit while notes play never shows
// a half-built table.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <span>

#include "engine/tables/wavetables.h"

namespace orlo {

// The spectrum oscillator's build settings, as stored in the program.
struct SpectrumBuildSettings {
    bool fixedBands = false;  // "Fix": partial k reads band k instead of the band at its frequency
    int partials = 0;         // "Partial": highest partial 1..127; 0 means 127
    int raster = 0;           // "Raster": partials 1, 2 + R, 3 + 2R, ... (0..32)
    int decay = 0;            // "Decay": each partial e^(-decay / 127) below the previous (0..127)
    bool randomPhases = false;  // "Phase": each partial starts at its fixed phase instead of 0
};

class SpectrumTable {
  public:
    static constexpr int kBands = 128;
    static constexpr int kLevels = 64;
    static constexpr int kSegments = 256;
    static constexpr std::uint32_t kPhaseMask = Wavetables::kSpectrumPhaseMask;
    using Level = std::array<WaveSegment, kSegments>;
    using Samples = std::array<double, kSegments>;

    // Every level a plain sine: the table publishes a set of plain sines that
    // every table shares (made once, 128 kB), so its own two buffers (about
    // 256 kB: allocate with the engine) stay untouched until its first build.
    void Init();

    // [any thread but the audio thread; one builder at a time] Rebuilds every
    // level from the 128 band bytes (0..127) for the given sample rate in Hz,
    // then makes the new levels the ones the oscillator reads. A rate that is
    // not a positive number is refused (answer false) and the table stays as it was.
    bool Build(std::span<const std::uint8_t, kBands> bands, const SpectrumBuildSettings& settings,
               double sampleRate);

    // [any thread but the audio thread; one builder at a time] Takes the
    // published levels of another table (one built from the same bands,
    // settings and rate holds exactly what a Build would make) and publishes them.
    void CopyFrom(const SpectrumTable& other);

    // [audio thread] The published level 0..63.
    const Level& level(int index) const {
        return (*published_.load(std::memory_order_acquire))[index];
    }

    // Value of a level at a 24-bit phase.
    static float read(const Level& level, std::uint32_t phase) {
        const WaveSegment& s = level[phase >> 16];
        return static_cast<float>(static_cast<std::int32_t>(phase)) * s.slope + s.offset;
    }

    // Amplitude of a band byte: 0 below 3, else e^(b / 18.385133067) / 1000
    // (127 gives 1.0; a 60 dB range).
    static double bandAmplitude(int byte);
    // Lowest fundamental of level L in Hz: 2^(7 + L/8) x rate / 131072.
    static double levelFrequency(int level, double sampleRate);
    // The 256 points of one level's cycle. Answers false when no partial was
    // kept (the caller then stores a plain sine).
    static bool sumPartials(std::span<const std::uint8_t, kBands> bands,
                            const SpectrumBuildSettings& settings, double sampleRate, int level,
                            Samples& samples);

  private:
    using LevelSet = std::array<Level, kLevels>;

    static void store(Level& level, const Samples& samples);
    static void plainSine(Samples& samples);
    // The shared levels of a table that was never built.
    static const LevelSet& plainSines();
    // The buffer a build or copy fills: the one the audio thread is not reading.
    LevelSet& back();

    std::array<LevelSet, 2> buffers_;
    std::atomic<const LevelSet*> published_{nullptr};
};

}  // namespace orlo
