// VoiceLanes: up to four voices of one part running their modules side by
// side, each module over a whole sub-block before the next. Every bus cell is
// a block of frames x lanes (one lane per voice). The sources, the ring
// modulator, the mixer, the wave delay, the shaper, the filters and the
// amplifier run as four-wide vectors (two groups as eight-wide ones where the
// processor has AVX2) that repeat, lane by lane, the operations of the
// per-sample modules in their order, so each voice renders the same samples
// as on its own. Lanes beyond the group's voices repeat the first voice's
// values and are never stored.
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

    // [any thread] Whether the kernels that have an eight-wide form run two
    // groups at a time as eight lanes on processors with AVX2 (on by
    // default); off, or without AVX2, every kernel runs four lanes wide. The
    // output is the same either way.
    static void setWideLanes(bool on);
    // Whether they do now (on and the processor has AVX2).
    static bool wideLanes();

    // ---- The modules, each over every frame ----
    // Those that take the groups run over each of them (eight-wide: two at a
    // time; a group left alone runs four lanes wide in the AVX2 code).
    static void runOscillator1(std::span<VoiceLanes> groups);
    static void runOscillator2(std::span<VoiceLanes> groups) {
        runFmOscillator(groups, 1, SourceSlot::Osc2);
    }
    static void runOscillator3(std::span<VoiceLanes> groups) {
        runFmOscillator(groups, 2, SourceSlot::Osc3);
    }
    static void runSubOscillator(std::span<VoiceLanes> groups);
    static void runSpectrumOscillator(std::span<VoiceLanes> groups);
    // White noise and "(open)", and pink noise when it runs.
    static void runNoise(std::span<VoiceLanes> groups, bool pink);
    static void runRingModulator(std::span<VoiceLanes> groups);
    static void runMixer(std::span<VoiceLanes> groups, bool submix45);
    static void runWaveDelay(std::span<VoiceLanes> groups, const SoftClipTables::Table& limiter);
    static void runShaper(std::span<VoiceLanes> groups, const ShaperTables& tables, float dcA,
                          float dcB);
    // Filter 1 or 2 (index 0 or 1) of one to four groups of one plan: their
    // sample loops interleave, so one set of lanes' chain of per-sample steps
    // (feedback, soft clip, poles) runs while the others' wait.
    static void runFilter(int index, std::span<VoiceLanes> groups,
                          const SoftClipTables::Table& clip);
    static void runFormantFilter(std::span<VoiceLanes> groups);
    // Adds each voice, group after group in lane order, into frame
    // (i + 1) x step - 1 of buffer for its frame i; overdrive through `clip`.
    // Answers each voice's largest squared output in meterPeaks (four per
    // group). The blocked input A of the last frame replaces the cell's value
    // (storeBus hands it to the voice).
    static void runAmplifier(std::span<VoiceLanes> groups, const Amplifier& amp,
                             const SoftClipTables::Table& clip, std::span<StereoFrame> buffer,
                             int step, std::span<float> meterPeaks);

  private:
    enum class FilterRun { Poles, TwoPole, FourPole, Notch };
    // The lanes of one kernel call: one group (four lanes) or two (eight).
    template <class F>
    struct Lanes;
    // One cell of those lanes.
    template <class F>
    struct CellLanes;

    static void runFmOscillator(std::span<VoiceLanes> groups, int index, SourceSlot out);
    // Runs kernel(lanes) over the groups, four or eight lanes wide; wide(a,
    // b) is the kernel's AVX2 entry (b null: a alone, four lanes wide).
    template <class Narrow, class Wide>
    static void eachSet(std::span<VoiceLanes> groups, Narrow&& narrow, Wide&& wide);
    // kernel(Lanes<LaneFloat>) for a alone (b null), else kernel(Lanes<WideFloat>).
    template <class Kernel>
    static void onLanes(VoiceLanes* a, VoiceLanes* b, Kernel&& kernel);

    template <bool kFm, bool kWm, class F>
    static void oscillatorFrames(const Lanes<F>& lanes, int index, SourceSlot out,
                                 SourceSlot fmInput);
    template <bool kFm, bool kWm>
    __attribute__((target("avx2"), flatten)) static void oscillatorWide(VoiceLanes* a,
                                                                        VoiceLanes* b, int index,
                                                                        SourceSlot out,
                                                                        SourceSlot fmInput);
    template <class F>
    static void subOscillatorFrames(const Lanes<F>& lanes);
    __attribute__((target("avx2"), flatten)) static void subOscillatorWide(VoiceLanes* a,
                                                                           VoiceLanes* b);
    template <class F>
    static void noiseFrames(const Lanes<F>& lanes, bool pink);
    __attribute__((target("avx2"), flatten)) static void noiseWide(VoiceLanes* a, VoiceLanes* b,
                                                                   bool pink);
    template <class F>
    static void ringFrames(const Lanes<F>& lanes);
    __attribute__((target("avx2"), flatten)) static void ringWide(VoiceLanes* a, VoiceLanes* b);
    template <class F>
    static void mixerFrames(const Lanes<F>& lanes, bool submix45);
    __attribute__((target("avx2"), flatten)) static void mixerWide(VoiceLanes* a, VoiceLanes* b,
                                                                   bool submix45);
    template <class F>
    static void shaperFrames(const Lanes<F>& lanes, const ShaperTables& tables, float dcA,
                             float dcB);
    __attribute__((target("avx2"), flatten)) static void shaperWide(VoiceLanes* a, VoiceLanes* b,
                                                                    const ShaperTables& tables,
                                                                    float dcA, float dcB);
    template <class F>
    static void formantFrames(const Lanes<F>& lanes);
    __attribute__((target("avx2"), flatten)) static void formantWide(VoiceLanes* a, VoiceLanes* b);
    template <class F>
    static void spectrumFrames(const Lanes<F>& lanes);
    __attribute__((target("avx2"), flatten)) static void spectrumWide(VoiceLanes* a, VoiceLanes* b);
    template <class F>
    static void waveDelayFrames(const Lanes<F>& lanes, const SoftClipTables::Table& limiter);
    __attribute__((target("avx2"), flatten)) static void waveDelayWide(
        VoiceLanes* a, VoiceLanes* b, const SoftClipTables::Table& limiter);
    template <class F, FilterRun kRun, int kSets>
    static void filterFrames(const Lanes<F>* sets, int index, const SoftClipTables::Table& clip);
    template <FilterRun kRun, int kSets>
    __attribute__((target("avx2"), flatten)) static void filterWide(
        VoiceLanes* groups, int count, int index, const SoftClipTables::Table& clip);
    template <FilterRun kRun>
    static void filterRun(std::span<VoiceLanes> groups, int index,
                          const SoftClipTables::Table& clip);
    template <class F>
    static void amplifierFrames(const Lanes<F>& lanes, const Amplifier& amp,
                                const SoftClipTables::Table& clip, std::span<StereoFrame> buffer,
                                int step, float* meterPeaks);
    __attribute__((target("avx2"), flatten)) static void amplifierWide(
        VoiceLanes* a, VoiceLanes* b, const Amplifier& amp, const SoftClipTables::Table& clip,
        std::span<StereoFrame> buffer, int step, float* meterPeaks);

    std::array<Voice*, kLaneCount> voices_;
    int count_;
    int frames_;
    std::array<Block, kSourceCount> cells_;  // each filled or written before it is read
};

}  // namespace orlo
