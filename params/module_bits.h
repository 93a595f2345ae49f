// ModuleBits: the sound module a parameter belongs to. The engine keeps per
// part a ModuleMask of modules switched off because nothing uses them; the
// editor shows a control inactive when its module bits meet that mask.
#pragma once

#include <cstdint>

namespace orlo {

using ModuleMask = std::uint32_t;

struct ModuleBits {
    static constexpr ModuleMask None = 0;
    static constexpr ModuleMask Osc2 = 0x2;
    static constexpr ModuleMask Osc3 = 0x4;
    static constexpr ModuleMask Mixer = 0x20;
    static constexpr ModuleMask MixerInputs45 = 0x60;  // mixer and submix 4-5
    static constexpr ModuleMask Shaper = 0x80;
    static constexpr ModuleMask WaveDelay = 0x100;
    static constexpr ModuleMask Filter1 = 0x200;
    static constexpr ModuleMask Filter2 = 0x1000;
    static constexpr ModuleMask FormantFilter = 0x2000;
    static constexpr ModuleMask SpectrumOsc = 0x4000;
    static constexpr ModuleMask Distortion = 0x10000000;
    static constexpr ModuleMask DelayEffect = 0x20000000;
    static constexpr ModuleMask ChorusEffect = 0x40000000;

    // Mask changes only in these bits never redraw the editor: oscillator 1,
    // ring modulator, pink noise, overdrive and sub-oscillator have no
    // controls that go inactive.
    static constexpr ModuleMask RedrawIgnored = 0xc19;
};

}  // namespace orlo
