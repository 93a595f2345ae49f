// A program for the voice tests that compare two ways of rendering: oscillator
// 1 through the mixer and filter 1 to the amplifier, envelope 1 on the volume
// (slot 1, as a new program has it) with a short release, and the other
// modules set to pass a signal when a test routes them in.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "engine/dsp/voice_bus.h"
#include "engine/engine_fixture.h"
#include "params/param_id.h"

namespace orlo::test {

struct Setting {
    ParamId id;
    float stored;
};

inline float source(SourceSlot s) {
    return static_cast<float>(static_cast<int>(s));
}

inline std::vector<Setting> levelEnvelopeProgram() {
    using P = ParamId;
    return {{P::MixerSource1, source(SourceSlot::Osc1)},
            {P::Filter1Input, source(SourceSlot::Mixer)},
            {P::AmpInputA, source(SourceSlot::Filter1)},
            {P::Osc1Semitone, 60},
            {P::Osc2Semitone, 60},
            {P::Osc3Semitone, 60},
            {P::SpectrumSemitone, 60},
            {P::SpectrumAmount, 127},
            {P::MixerLevel1, 110},
            {P::MixerLevel2, 90},
            {P::MixerLevel3, 90},
            {P::MixerLevel4, 90},
            {P::MixerLevel5, 90},
            {P::Filter1Type, 4},
            {P::Filter1Cutoff, 90},
            {P::Filter1Reso, 60},
            {P::Filter1Drive, 32},
            {P::Filter2Type, 1},
            {P::Filter2Cutoff, 100},
            {P::Filter2Drive, 32},
            {P::ShaperLevel, 64},
            {P::WaveDelayLevel, 100},
            {P::WaveDelayCutoff, 110},
            {P::WaveDelayTrack, 1},
            {P::WaveDelaySemitone, 48},
            {P::Formant1Freq, 50},
            {P::Formant1Level, 100},
            {P::Formant2Freq, 70},
            {P::Formant2Level, 100},
            {P::FormantDepth, 127},
            {P::Volume, 100},
            {modSourceId(1), 5},  // EG 1
            {modDestId(1), 22},   // Volume
            {modAmountId(1), 127},
            {P::Eg1Attack, 10},
            {P::Eg1Decay, 60},
            {P::Eg1Sustain, 90},
            {P::Eg1Release, 20}};
}

// Every source whose state carries from one sub-block and one note to the
// next: synced and frequency-modulated oscillators with wave modulation, the
// sub-oscillator, the spectrum oscillator and pink noise (through the ring
// modulator), on top of the level-envelope program.
inline std::vector<Setting> everySourceSettings() {
    using P = ParamId;
    return {{P::MixerSource2, source(SourceSlot::Osc2)},
            {P::MixerSource3, source(SourceSlot::Osc3)},
            {P::MixerSource4, source(SourceSlot::SubOscillator)},
            {P::MixerSource5, source(SourceSlot::SpectrumOscillator)},
            {P::RingInputA, source(SourceSlot::PinkNoise)},
            {P::RingInputB, source(SourceSlot::Osc2)},
            {P::Osc2Sync, 1},
            {P::Osc2Semitone, 71},
            {P::Osc3FmSource, source(SourceSlot::Osc1)},
            {P::Osc3FmIndex, 70},
            {P::Osc1WaveModOn, 1},
            {P::Osc1WaveMod, 90},
            {P::SpectrumMode, 3}};
}

// The settings of a, then those of b.
inline std::vector<Setting> plus(std::vector<Setting> a, const std::vector<Setting>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Gives a part the tests' spectrum (the lowest 12 bands at 100, in both
// sets), then the program's settings and the case's own on top of them.
inline void loadProgram(SynthEngine& engine, int part, const std::vector<Setting>& program,
                        const std::vector<Setting>& extra) {
    std::array<std::uint8_t, 128> bands{};
    std::fill_n(bands.begin(), 12, std::uint8_t{100});
    for (int set = 0; set < 2; ++set) engine.applySpectrum(part, set, bands);
    for (const Setting& s : program) setParam(engine, part, s.id, s.stored);
    for (const Setting& s : extra) setParam(engine, part, s.id, s.stored);
}

}  // namespace orlo::test
