// Wavetables: the process-wide, read-only tables of the oscillators: 64 waves
// of 16 band-limited levels as (slope, offset) segments, the level selection
// map, the two pitch-to-increment tables and the two constant sine tables.
// Built once by Wavetables::init() at start-up; never touched on the audio path
// except for reads.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "engine/dsp/curve_table.h"
#include "engine/dsp/large_pages.h"

namespace orlo {

// One straight piece of a tabulated cycle: for a phase p inside the segment
// the value is p * slope + offset (p is the absolute phase, not the offset
// into the segment, so a read is one multiply-add).
struct WaveSegment {
    float slope;
    float offset;
};

class Wavetables : public platform::OnLargePages {  // about 5 MB
  public:
    static constexpr int kWaves = 64;
    static constexpr int kLevels = 16;
    static constexpr int kSegments = 512;
    // Oscillators 1..3 run a 25-bit phase; a segment covers 2^16 phase steps.
    static constexpr int kPhaseBits = 25;
    static constexpr std::uint32_t kPhaseMask = (1u << kPhaseBits) - 1;
    static constexpr int kSegmentShift = 16;
    // The spectrum oscillator runs a 24-bit phase over 256-segment levels.
    static constexpr std::uint32_t kSpectrumPhaseMask = (1u << 24) - 1;
    // Highest increment either table gives: half a cycle per sample (Nyquist).
    static constexpr std::uint32_t kMaxIncrement = 1u << 24;

    using Level = std::array<WaveSegment, kSegments>;
    struct Wave {
        std::array<Level, kLevels> levels;
    };

    // Builds the process-wide set on its first call; later calls do nothing.
    // [any thread] Call at start-up (engine construction), never first from
    // the audio thread.
    static void init();
    // The process-wide set, built if it was not yet.
    static const Wavetables& instance();

    // Fills this object (init() uses it; benchmarks time it). About 5 MB:
    // allocate a Wavetables on the heap.
    void build();

    const Wave& wave(int index) const { return waves_[index]; }

    // Highest harmonic kept by a level (level 0: 255; for the five basic waves
    // level 0 is the naive waveform instead).
    static int harmonicLimit(int level) { return kHarmonicLimits[level]; }

    // Level to read for an oscillator increment on the 25-bit phase: chosen
    // from bits 16..23 so that the kept harmonics stay below 22050 Hz at 44100 Hz.
    static int levelForIncrement(std::uint32_t increment) {
        const std::uint32_t index = increment >> 16;
        return kLevelMap[index < 255 ? index : 255];
    }

    // Phase increment per sample for a pitch (1.0 = 16 octaves): 25-bit phase
    // steps, 256 * 2^(16 pitch), limited to 256 .. 2^24.
    std::uint32_t oscillatorIncrement(float pitch) const {
        return toIncrement(oscIncrements_(pitch), 256);
    }
    // The same frequency on the spectrum oscillator's 24-bit phase: 128 * 2^(16 pitch).
    std::uint32_t spectrumIncrement(float pitch) const {
        return toIncrement(spectrumIncrements_(pitch), 128);
    }

    // sin(2 pi k n / 512) for harmonic k 0..255 and point n 0..511.
    float sine512(int harmonic, int n) const { return sine512_[harmonic][n]; }
    // sin(2 pi k n / 256) for harmonic k 0..127 and point n 0..255.
    float sine256(int harmonic, int n) const { return sine256_[harmonic][n]; }

    // Value of a level at a 25-bit phase.
    static float read(const Level& level, std::uint32_t phase) {
        const WaveSegment& s = level[phase >> kSegmentShift];
        return static_cast<float>(static_cast<std::int32_t>(phase)) * s.slope + s.offset;
    }

  private:
    static constexpr std::array<int, kLevels> kHarmonicLimits = {255, 192, 128, 96, 64, 48, 32, 24,
                                                                 16,  12,  8,   6,  4,  3,  2,  1};
    static const std::array<std::uint8_t, 256> kLevelMap;

    // The tables hold their end values outside 0..1; only a NaN pitch needs care.
    static std::uint32_t toIncrement(float value, std::uint32_t lowest) {
        if (!(value >= static_cast<float>(lowest))) return lowest;
        if (value >= static_cast<float>(kMaxIncrement)) return kMaxIncrement;
        return static_cast<std::uint32_t>(value + 0.5f);
    }
    void buildSines();
    void buildWave(int index);

    std::array<Wave, kWaves> waves_;
    std::array<std::array<float, 512>, 256> sine512_;
    std::array<std::array<float, 256>, 128> sine256_;
    CurveTable<4096> oscIncrements_;
    CurveTable<4096> spectrumIncrements_;
};

}  // namespace orlo
