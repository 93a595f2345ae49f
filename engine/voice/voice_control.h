// VoiceControl: the control-rate record of one voice: its key, gate and
// performance values, its working copy of the part's modulatable parameters,
// and the state of its four envelopes and four LFOs. Written by the note
// operations and once per sub-block by the control step.
#pragma once

#include <array>
#include <cstdint>

#include "engine/modulation/envelope.h"
#include "engine/modulation/lfo.h"
#include "engine/modulation/mod_cells.h"

namespace orlo {

// Pitch modulation of the current sub-block in pitch units (1.0 = 16
// octaves), added to the part's pitch sums when the oscillators take their
// new increments. The modulation step writes it; 0 means none.
struct PitchModulation {
    float global = 0.0f;  // oscillators 1..3 and the spectrum oscillator
    std::array<float, 3> oscillator{};
    float spectrum = 0.0f;
    float waveDelay = 0.0f;  // the wave delay's own pitch modulation (not the global one)
};

struct VoiceControl {
    static constexpr int kEnvelopes = 4;
    static constexpr int kLfos = 4;
    static constexpr int kModulatedCells = 65;  // copies of part cells 0..64

    // Working copy of the part's current cells 0..64, modulated per sub-block.
    std::array<float, kModulatedCells> params{};

    int key = 0;
    float keyPitch = 0.0f;  // (key - 69) / 192 plus unison detune
    // The pitch the oscillators track: key pitch + wheel x bend range, glided
    // (and with "Glissando" rounded to semitones) by the modulation step.
    float playedPitch = 0.0f;
    float glidePitch = 0.0f;     // the glide itself, before the glissando rounding
    float trackingPitch = 0.0f;  // the played pitch as filter key tracking follows it
    float velocity = 0.0f;       // v / 127
    float velocityCurveA = 0.0f;
    float velocityCurveB = 0.0f;
    float pressure = 0.0f;  // value / 127
    float pressureCurveA = 0.0f;
    float pressureCurveB = 0.0f;
    bool gate = false;    // the key that started the voice is down
    bool legato = false;  // the voice was restarted without a new attack
    int prefadeMark = 0;  // 0 none, 1 fading out for a coming note, 2 started after a fade
    // The voice has fallen silent: its key is up, a released envelope holds
    // its volume below -140 dB and its output stayed below -120 dBFS for a
    // whole sub-block. Its processors' state is not carried into its next
    // sound (Voice::wake).
    bool silent = false;
    // Asleep, the last control step left out the processors (VoiceProcessor::wake).
    bool processorsBehind = false;
    // A sleeping voice whose control step has come to change nothing but its
    // LFOs, its envelopes and the cells only its processors read "parks":
    // while its part's control inputs stay as they were
    // (Part::controlGeneration) and nothing else writes this record, its
    // control step runs only the LFOs and the envelopes, and the processors'
    // cells fall behind (VoiceProcessor::controlBlock). Every write to the
    // record from outside the control step first unparks the voice
    // (VoiceProcessor::unpark), which brings those cells up to date.
    struct Parking {
        static constexpr int kEnvelopeCells = 9;
        bool parked = false;
        // The processors' cells are those of the step before the latest.
        bool cellsBehind = false;
        int steadySteps = 0;           // consecutive steps that changed nothing else
        std::uint32_t generation = 0;  // the part's control generation of those steps
        // The envelope cells the latest step's modulation read (the levels,
        // the relative levels, EG 2 x velocity).
        std::array<float, kEnvelopeCells> envelopeCells{};
        // What the LFOs and envelopes read while the voice stays parked,
        // taken at its first parked step: the part's inputs and the cells of
        // the modulation hold still until it unparks.
        struct Plan {
            std::array<LfoWave, kLfos> lfoWaves{};
            std::array<bool, kLfos> lfoSynced{};  // to the clock: the rate reads the tempo
            std::array<float, kLfos> lfoRates{};
            std::array<float, kLfos> lfoLevels{};
            bool lfoTables = false;  // every LFO reads a table wave
            std::array<EnvelopeSettings, kEnvelopes> envelopes{};
            // Envelopes whose latest step changed nothing: with the same
            // settings every later step changes nothing either.
            std::array<bool, kEnvelopes> envelopeAtRest{};
        };
        bool planned = false;
        Plan plan;
        // Samples the voice's sources have still to skip, gathered while
        // their skips add up (VoiceSources::skipsAdd under skipMask); the
        // voice takes them when it unparks.
        std::uint32_t skippedSamples = 0;
        std::uint32_t skipMask = 0;
    };
    Parking parking;
    PitchModulation pitchModulation;

    std::array<EnvelopeState, kEnvelopes> envelopes{};
    std::array<LfoState, kLfos> lfos{};
    // Sources, accumulators, LFO rates and levels of the modulation matrix.
    // The modulation step leaves the modulated values in params: filter
    // cutoffs 16 and 32 already include key tracking, and the level cells
    // (mixer, wave delay, shaper, volume, overdrive, formant levels, filter
    // drives) their level modulation.
    ModulationCells modulation;

    // Back to a silent voice with nothing held.
    void clear() { *this = VoiceControl{}; }
};

}  // namespace orlo
