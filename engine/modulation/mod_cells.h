// ModCell, ModulationCells: the cells the modulation matrix reads and writes.
// One index space covers a voice's working copy of the part's cells 0..64
// (VoiceControl::params, indexed by ParamId) and, from 65 on, the voice's
// modulation cells: the sources (key, velocity, envelopes, LFOs, products),
// the additive accumulators (pitch, envelope times), the LFO rates and levels
// and the level accumulators that level modulation passes through the level
// curve.
#pragma once

#include <array>
#include <cstdint>

#include "params/param_id.h"

namespace orlo {

struct ModCell {
    using Index = std::uint8_t;
    static constexpr int kParamCells = 65;  // 0..64: VoiceControl::params
    static constexpr int kEnvelopes = 4;
    static constexpr int kLfos = 4;
    static constexpr int kLevelTargets = 18;

    static constexpr Index param(ParamId id) { return static_cast<Index>(toIndex(id)); }

    // ---- Sources ----
    static constexpr int kZero = 65;   // always 0
    static constexpr int kDummy = 66;  // written by the unused half of a slot, never read
    static constexpr int kKeyPitch = 67;
    static constexpr int kPlayedPitch = 68;
    static constexpr int kVelocity = 69;
    static constexpr int kPressure = 70;
    // Copies that follow their values smoothly in a one-voice part (cutoffs read them).
    static constexpr int kSmoothKeyPitch = 71;
    static constexpr int kSmoothPlayedPitch = 72;
    static constexpr int kSmoothVelocity = 73;
    static constexpr int kEgLevel = 74;     // + envelope 0..3
    static constexpr int kEgRelative = 78;  // level - sustain, + envelope 0..3
    static constexpr int kLfoOutput = 82;   // + LFO 0..3
    static constexpr int kEg2Velocity = 86;
    static constexpr int kLfo1Eg2 = 87;
    static constexpr int kLfo2Wheel = 88;
    static constexpr int kLfo3Pressure = 89;
    static constexpr int kSequencerControl = 90;

    // ---- Additive accumulators, 0 at the start of every sub-block ----
    static constexpr int kFirstCleared = 91;
    static constexpr int kGlobalPitch = 91;  // pitch units, added to every oscillator
    static constexpr int kOscPitch = 92;     // + oscillator 0..2
    static constexpr int kWaveDelayPitch = 95;
    static constexpr int kSpectrumPitch = 96;
    static constexpr int kAllTimes = 97;    // time-table units, all four envelopes
    static constexpr int kEgTime = 98;      // + envelope: all its times
    static constexpr int kEgAttack = 102;   // + envelope
    static constexpr int kEgDecay = 106;    // + envelope
    static constexpr int kEgSustain = 110;  // + envelope
    static constexpr int kEgRelease = 114;  // + envelope
    static constexpr int kLastCleared = 117;

    // The part's LFO rate cells, copied each sub-block, plus modulation.
    static constexpr int kLfoRate = 118;  // + LFO

    // ---- Set to 1 at the start of every sub-block ----
    static constexpr int kFirstUnity = 122;
    static constexpr int kLfoLevel = 122;          // + LFO
    static constexpr int kLevelAccumulator = 126;  // + level target 0..17
    static constexpr int kEnd = 144;

    static constexpr int kExtraCells = kEnd - kParamCells;
};

// The level cells that level modulation scales, each with its accumulator
// (ModCell::kLevelAccumulator + its place here).
inline constexpr std::array<ModCell::Index, ModCell::kLevelTargets> kLevelTargetCells = {
    ModCell::param(ParamId::MixerLevel1),
    ModCell::param(ParamId::MixerLevel2),
    ModCell::param(ParamId::MixerLevel3),
    ModCell::param(ParamId::MixerLevel4),
    ModCell::param(ParamId::MixerLevel5),
    ModCell::param(ParamId::WaveDelayLevel),
    ModCell::param(ParamId::ShaperLevel),
    ModCell::param(ParamId::Volume),
    ModCell::param(ParamId::Overdrive),
    ModCell::param(ParamId::Formant1Level),
    ModCell::param(ParamId::Formant2Level),
    ModCell::param(ParamId::Formant3Level),
    ModCell::param(ParamId::Filter1Drive),
    ModCell::param(ParamId::Filter2Drive),
    ModCell::kLfoLevel + 0,
    ModCell::kLfoLevel + 1,
    ModCell::kLfoLevel + 2,
    ModCell::kLfoLevel + 3,
};

// A voice's modulation cells (indices 65..143 of the cell space).
struct ModulationCells {
    std::array<float, ModCell::kExtraCells> values{};

    float& operator[](int cell) { return values[cell - ModCell::kParamCells]; }
    float operator[](int cell) const { return values[cell - ModCell::kParamCells]; }

    // The start of a sub-block: accumulators and the dummy at 0, levels at 1.
    void clearAccumulators() {
        (*this)[ModCell::kDummy] = 0.0f;
        for (int c = ModCell::kFirstCleared; c <= ModCell::kLastCleared; ++c) (*this)[c] = 0.0f;
        for (int c = ModCell::kFirstUnity; c < ModCell::kEnd; ++c) (*this)[c] = 1.0f;
    }
};

// The whole cell space of one voice: its parameter copy and its modulation cells.
struct ModCellSpace {
    float* params;
    ModulationCells* cells;

    float& operator[](int cell) const {
        return cell < ModCell::kParamCells ? params[cell] : (*cells)[cell];
    }
};

}  // namespace orlo
