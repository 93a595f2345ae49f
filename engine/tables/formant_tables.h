// FormantTables: the six coefficient tables of the formant filter, read by a
// value x in the cutoff unit (f = 20 Hz x 2^(10 x)), computed for 44100 Hz
// with single-precision pi. 4096 segments over x in [0, 1); an argument below
// 0 reads the 20 Hz entry, one above 1 the last. Built once by init() at
// start-up, read-only afterwards.
#pragma once

#include <array>

#include "engine/dsp/curve_table.h"

namespace orlo {

enum class FormantTable : int {
    Centre = 0,       // cos(2 pi f / 44100)
    Radius = 1,       // exp(-pi f / 44100)
    Gain = 2,         // 2^(10 x) = f / 20
    ZeroPair = 3,     // 2 cos(2 pi f / 44100)
    NotchInput = 4,   // 1 / (1 + tan(pi f / 44100))
    NotchRadius = 5,  // (1 - tan(pi f / 44100)) / (1 + tan(pi f / 44100))
};

class FormantTables {
  public:
    static constexpr int kSegments = 4096;
    static constexpr int kTables = 6;
    // The single-precision values of pi and 2 pi the tables are built with.
    static constexpr double kPi = 3.1415927410125732;
    static constexpr double kTwoPi = 6.2831854820251465;
    using Table = CurveTable<kSegments>;

    // Builds the process-wide tables on the first call; later calls do
    // nothing. [any thread] Call at start-up, never first from the audio thread.
    static void init();
    static const FormantTables& instance();

    const Table& operator[](FormantTable t) const { return tables_[static_cast<int>(t)]; }

    // The exact function a table holds, at x.
    static double function(FormantTable t, double x);

  private:
    FormantTables();

    std::array<Table, kTables> tables_{};
};

}  // namespace orlo
