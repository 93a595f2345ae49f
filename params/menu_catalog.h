// The contents of the MenuTable: every menu of the system in table order.
#pragma once

#include "params/menu_builder.h"

namespace orlo {

// Sub-menu ids chosen for the value lists (1000..1227). 1086 is the pattern
// commands' "Randomize pattern" sub-menu, which the sequencer store names.
struct SubMenuId {
    enum : int {
        WaveFormant = 1000,  // .. 1005: Formant, Vocal, Partial, ResoPulse, Slope, NegSlope
        SourceEnvelopes = 1010,
        SourceLfos = 1011,
        DestOsc1 = 1020,        // .. 1037: the destination groups in menu order
        DestEgFirst = 1030,     // EG 1..EG 4 inside the "EG" group: 1030..1033
        KeyOctaveFirst = 1040,  // .. 1047: "Octave C-1".."Octave C6"
        ChordFirst = 1050,      // .. 1067: "Maj".."mMaj7"
        LengthFirst = 1070,     // .. 1075: "1/32".."1/1"
        TransposeFirst = 1080,  // .. 1085: "2 Octaves up".."2 Octave down"
    };
};

// Adds every menu. Called once by the MenuTable when it is built.
void addAllMenus(MenuBuilder& builder);

}  // namespace orlo
