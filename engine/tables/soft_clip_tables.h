// SoftClipTables: the family of four soft-clip curves shared by the voice
// modules and the output stage. Each is tabulated over X in [-2048, 2048)
// (x = X / 2048, so an input of 1.0 reads the table's end) and holds its end
// value beyond +-1. Built once by init() at start-up, read-only afterwards.
#pragma once

#include <array>

#include "engine/dsp/curve_table.h"

namespace orlo {

enum class SoftClip : int {
    A = 0,  // gain 2, knee 0.8: the filters' input stage (slope 2, limit +-1.8)
    B = 1,  // knee 0.5, normalised: amplifier overdrive and the final output (slope 4/3, limit +-1)
    C = 2,  // knee 0.9: the wave delay's limiter (slope 1, limit +-0.95)
    D = 3,  // knee 0.99, normalised: the "Distortion" effect (slope about 1.005, limit +-1)
};

// One curve: gain G, knee of the positive and of the negative side, and
// whether both sides are scaled to the smaller of their slopes at 0 (otherwise
// each side is scaled to slope 1 before the gain).
struct SoftClipShape {
    double gain;
    double positiveKnee;
    double negativeKnee;
    bool normalise;
};

class SoftClipTables {
  public:
    static constexpr int kSegments = 4096;
    static constexpr float kInputScale = 2048.0f;  // table index units per unit of input
    using Table = CurveTable<kSegments>;

    // Builds the process-wide tables on the first call; later calls do
    // nothing. [any thread] Call at start-up, never first from the audio thread.
    static void init();
    static const SoftClipTables& instance();

    const Table& operator[](SoftClip which) const { return tables_[static_cast<int>(which)]; }

    static SoftClipShape shape(SoftClip which);
    // The exact curve at x (-1..1 and beyond), which the tables tabulate.
    static double curve(const SoftClipShape& shape, double x);

  private:
    SoftClipTables();

    std::array<Table, 4> tables_{};
};

}  // namespace orlo
