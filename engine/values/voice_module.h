// VoiceModule: the bits of a part's ModuleMask, one per module that can be
// switched off when nothing uses it (bit set = the module is skipped).
#pragma once

#include "params/module_bits.h"

namespace orlo {

struct VoiceModule {
    static constexpr ModuleMask Osc1 = 0x1;
    static constexpr ModuleMask Osc2 = 0x2;
    static constexpr ModuleMask Osc3 = 0x4;
    static constexpr ModuleMask RingModulator = 0x8;
    static constexpr ModuleMask PinkNoise = 0x10;
    static constexpr ModuleMask Mixer = 0x20;
    static constexpr ModuleMask Submix45 = 0x40;
    static constexpr ModuleMask Shaper = 0x80;
    static constexpr ModuleMask WaveDelay = 0x100;
    static constexpr ModuleMask Filter1 = 0x200;
    static constexpr ModuleMask Overdrive = 0x400;
    static constexpr ModuleMask SubOscillator = 0x800;
    static constexpr ModuleMask Filter2 = 0x1000;
    static constexpr ModuleMask FormantFilter = 0x2000;
    static constexpr ModuleMask SpectrumOscillator = 0x4000;
    static constexpr ModuleMask Distortion = 0x10000000;
    static constexpr ModuleMask DelayEffect = 0x20000000;
    static constexpr ModuleMask ChorusEffect = 0x40000000;

    // Every bit set: the mask before any source selection switches a module on.
    static constexpr ModuleMask AllOff = 0xFFFFFFFFu;
};

}  // namespace orlo
