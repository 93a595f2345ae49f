// VoiceLanes: up to four voices of one part running their modules side by
// side, each module over a whole sub-block before the next. Every bus cell is
// a block of frames x lanes (one lane per voice). The sources, the ring
// modulator, the mixer, the wave delay, the shaper, the filters and the
// amplifier run as four-wide vectors that repeat, lane by lane, the
// operations of the per-sample modules in their order, so each voice renders
// the same samples as on its own. Lanes beyond the group's voices repeat the
// first voice's values and are never stored.
#pragma once

#include <array>
#include <span>

#include "engine/dsp/lane_vector.h"
#include "engine/tables/shaper_tables.h"
#include "engine/tables/soft_clip_tables.h"
#include "engine/voice/part.h"
#include "engine/voice/voice.h"

namespace orlo {

class VoiceLanes {
  public:
    // Groups that run side by side in one turn at most.
    static constexpr int kMaxGroups = 4;
    // One cell, frame by frame.
    using Block = std::array<LaneFloat, Part::kFrames>;

    // What the voices of one group share: the kernels read one voice's
    // routing, filter types, wave-modulation switches, wave-delay limit,
    // shaper curve and formant form for all lanes.
    struct Routing {
        std::array<bool, VoiceSources::kOscillators> wmOn{};
        SourceSlot fm2 = SourceSlot::Open;
        SourceSlot fm3 = SourceSlot::Open;
        SourceSlot ringA = SourceSlot::Open;
        SourceSlot ringB = SourceSlot::Open;
        std::array<SourceSlot, VoiceMixer::kInputs> mixer{};
        std::array<FilterType, 2> filterType{};
        std::array<SourceSlot, 2> filterInput{};
        std::array<SourceSlot, 2> waveDelayInput{};
        bool waveDelayLimit = false;
        SourceSlot shaperInput = SourceSlot::Open;
        int shaperCurve = 0;
        SourceSlot formantInput = SourceSlot::Open;
        FormantType formantType = FormantType::Peak;
        int spectrumRunning = 0;  // sub-oscillators the spectrum oscillator runs

        bool operator==(const Routing&) const = default;
    };
    static Routing routingOf(const Voice& voice);

    // What the amplifier reads, fixed for the sub-block.
    struct Amplifier {
        SourceSlot inputA;
        SourceSlot inputB;
        int reduceBits;  // 0 = no bit reduction
        bool overdrive;
        float dcA;  // DC-blocker pair: memory m = a m + b x
        float dcB;
    };

    // voices: count (1..4) voices sharing one Routing; frames: the sub-block's
    // frames at the part's rate. The cells start unset.
    VoiceLanes(Voice* const* voices, int count, int frames);

    Block& cell(SourceSlot c) { return cells_[static_cast<int>(c)]; }
    // Every frame of the cell holds each voice's bus value.
    void fill(SourceSlot c);
    // Each voice's bus takes the last frame of each written cell.
    void storeBus(const std::array<bool, kSourceCount>& written);
    // Each voice's bus value of the cell.
    LaneFloat busValues(SourceSlot c) const;

    // ---- The modules, each over every frame ----
    void runOscillator1();
    void runOscillator2() { runFmOscillator(1, SourceSlot::Osc2); }
    void runOscillator3() { runFmOscillator(2, SourceSlot::Osc3); }
    void runSubOscillator();
    void runSpectrumOscillator();
    // White noise and "(open)", and pink noise when it runs.
    void runNoise(bool pink);
    void runRingModulator();
    void runMixer(bool submix45);
    void runWaveDelay(const SoftClipTables::Table& limiter);
    void runShaper(const ShaperTables& tables, float dcA, float dcB);
    // Filter 1 or 2 (index 0 or 1) of one to four groups of one plan: their
    // sample loops interleave, so one group's chain of per-sample steps
    // (feedback, soft clip, poles) runs while the others' wait.
    static void runFilter(int index, std::span<VoiceLanes> groups,
                          const SoftClipTables::Table& clip);
    void runFormantFilter();
    // Adds each voice, in lane order, into frame (i + 1) x step - 1 of buffer
    // for its frame i; overdrive through `clip`. Answers each voice's largest
    // squared output in meterPeaks. The blocked input A of the last frame
    // replaces the cell's value (storeBus hands it to the voice).
    void runAmplifier(const Amplifier& amp, const SoftClipTables::Table& clip,
                      std::span<StereoFrame> buffer, int step, std::span<float> meterPeaks);

  private:
    enum class FilterRun { Poles, TwoPole, FourPole, Notch };

    void runFmOscillator(int index, SourceSlot out);
    template <bool kFm, bool kWm>
    void oscillatorFrames(int index, SourceSlot out, SourceSlot fmInput);
    template <FilterRun kRun, int kGroups>
    static void filterFrames(VoiceLanes* groups, int index, const SoftClipTables::Table& clip);
    // After a module that ran lane by lane: its cell's padding lanes repeat lane 0.
    void padLanes(Block& block) const;

    std::array<Voice*, kLaneCount> voices_;
    int count_;
    int frames_;
    std::array<Block, kSourceCount> cells_;  // each filled or written before it is read
};

}  // namespace orlo
