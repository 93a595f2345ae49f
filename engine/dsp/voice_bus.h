// VoiceBus: the cells through which a voice's modules pass audio. Each module
// writes its latest output sample into its own cell; every module input names
// a cell by its SourceSlot, chosen per program. A module that reads a cell
// computed later in the per-sample order gets that cell's previous sample, so
// feedback patches are legal and carry one sample of delay.
#pragma once

#include <array>

namespace orlo {

// The selectable sources, numbered as the values of the audio source menu.
enum class SourceSlot : int {
    Open = 0,  // white noise x 2^-31: an input with nothing connected
    Osc1 = 1,
    Osc2 = 2,
    Osc3 = 3,
    WhiteNoise = 4,
    PinkNoise = 5,
    RingModulator = 6,
    Mixer = 7,
    Shaper = 8,
    Filter1 = 9,
    WaveDelay = 10,
    SubOscillator = 11,
    FormantFilter = 12,
    Filter2 = 13,
    Submix13 = 14,
    Submix45 = 15,
    SpectrumOscillator = 16,
};

inline constexpr int kSourceCount = 17;

// A stored source choice (a number that may carry a fraction) as a slot;
// anything outside the menu means "(open)".
constexpr SourceSlot sourceSlotFromValue(float value) {
    return value >= 0.0f && value < static_cast<float>(kSourceCount) - 0.5f
               ? static_cast<SourceSlot>(static_cast<int>(value + 0.5f))
               : SourceSlot::Open;
}

struct VoiceBus {
    std::array<float, kSourceCount> cells{};

    float& operator[](SourceSlot slot) { return cells[static_cast<int>(slot)]; }
    float operator[](SourceSlot slot) const { return cells[static_cast<int>(slot)]; }
};

}  // namespace orlo
