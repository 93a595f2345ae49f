// Part: one of the engine's sixteen parts: its parameters, its mixer values,
// its ModuleMask, its mix buffer for one sub-block and its meters.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "engine/dsp/engine_config.h"
#include "engine/dsp/peak_meter.h"
#include "engine/modulation/part_modulation.h"
#include "engine/tables/spectrum_table.h"
#include "engine/values/oscillator_tuning.h"
#include "engine/values/part_mixer.h"
#include "engine/values/part_params.h"
#include "engine/values/voice_module.h"

namespace orlo {

struct StereoFrame {
    float left = 0.0f;
    float right = 0.0f;
};

enum class PartMeter : int {
    Filter1 = 0,  // filter 1 input stage
    Filter2 = 1,  // filter 2 input stage
    VoiceOutput = 2,
    PartOutput = 3,
};

struct Part {
    static constexpr int kFrames = static_cast<int>(kBlockSize);
    static constexpr int kMaxDivisionShift = 2;  // "Sample" 1/4
    static constexpr int kMeters = 4;
    static constexpr int kEightDDimensions = kEightDDimensionCount;

    PartParams params;
    PartMixer mixer;
    // The oscillators' stored "Semitone" and "Tune" values (ratio mode
    // converts them again when "FM" changes).
    OscillatorTuning tuning;
    // The spectrum oscillator's wave sets (spectrum 1, spectrum 2): the
    // engine owns them and sets these at its construction.
    std::array<const SpectrumTable*, 2> spectrumSets{};
    // Modules switched off because nothing uses them. Written by whichever
    // thread applies a parameter, read by the audio thread.
    std::atomic<ModuleMask> moduleMask{VoiceModule::AllOff};

    // Rendered at 1 / 2^divisionShift of the sample rate; set per sub-block.
    int divisionShift = 0;
    // Voices add into the frames they render; the others are interpolated.
    std::array<StereoFrame, kFrames> buffer{};
    StereoFrame savedFrame;  // the last frame of the previous sub-block
    std::array<PeakMeter, kMeters> meters{};
    // Modulation slots, 8D controller, stored LFO rates, sequencer control.
    PartModulation modulation;
    // Set by the engine once per sub-block after smoothing: a count that
    // moves whenever anything its voices' control step reads from the part
    // has changed, and whether sleeping voices may park while it stays
    // (VoiceControl::Parking). Outside an engine, voices never park.
    std::uint32_t controlGeneration = 0;
    bool voicesMayPark = false;
    // The generation did not move at this sub-block (sleeping voices only
    // look out for parking then: a step of new inputs seldom repeats).
    bool controlSteady = false;
    // The engine's copy of those inputs as the voices' latest control step
    // read them (null outside an engine).
    const Part* controlInputs = nullptr;
    // Taken with those inputs: the slots through which a released envelope
    // can hold a voice's volume at rest (VoiceProcessor::volumeAtRest), each
    // an envelope and the cell of the slot's amount; a count below 0 when
    // not taken (outside an engine).
    struct RestSlot {
        std::uint8_t envelope = 0;
        std::uint8_t amount = 0;
    };
    using RestSlots = std::array<RestSlot, ModMatrix::kSlots>;
    RestSlots restSlots{};
    int restSlotCount = -1;
    // The stored "Delay 1" and "Delay 2" values of the delay effect: their
    // cells are converted again when the delay's "MIDI" switch changes.
    std::array<float, 2> delayTimeStored{};

    int divisionFactor() const { return 1 << divisionShift; }
    ModuleMask mask() const { return moduleMask.load(std::memory_order_relaxed); }
    PeakMeter& meter(PartMeter m) { return meters[static_cast<int>(m)]; }
    const PeakMeter& meter(PartMeter m) const { return meters[static_cast<int>(m)]; }

    void clearBuffer() { buffer.fill(StereoFrame{}); }
    // Fills the frames between those the voices wrote at a divided rate by
    // linear interpolation from the previous written frame (the saved frame
    // for the first), then saves the last frame for the next sub-block.
    void interpolateDividedFrames();
};

inline void Part::interpolateDividedFrames() {
    const int f = divisionFactor();
    StereoFrame previous = savedFrame;
    for (int written = f - 1; f > 1 && written < kFrames; written += f) {
        const StereoFrame next = buffer[written];
        for (int k = 1; k < f; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(f);
            buffer[written - f + k] = {previous.left + (next.left - previous.left) * t,
                                       previous.right + (next.right - previous.right) * t};
        }
        previous = next;
    }
    savedFrame = buffer[kFrames - 1];
}

}  // namespace orlo
