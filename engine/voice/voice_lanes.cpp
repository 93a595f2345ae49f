/*
 * Renders voices' sources and processors several voices at a time, one voice per vector lane: a
 * group (VoiceLanes) holds up to four voices; on AVX2, unless wide lanes are switched off, two
 * groups share an eight-wide vector. Each run* entry calls eachSet, which hands every group or
 * pair of groups to a kernel. A kernel copies the lanes' ramps and memories into vectors,
 * processes frames_ frames through the groups' cell blocks (one per SourceSlot), and stores state
 * back only to lanes that own a voice. Routing, types and switches are read from the first lane's
 * voice and used for every lane; routingOf gathers those values.
 */
#include "engine/voice/voice_lanes.h"

#include <atomic>
#include <bit>
#include <cstdint>

#include "engine/voice/voice_processor.h"

// The kernels' eight-wide forms run inlined into functions compiled for AVX2
// (see lane_vector.h); their values never pass between functions compiled
// with and without AVX.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace orlo {

namespace {

// A ValueRamp per lane, from each lane's ramp (four or eight lanes).
template <class F = LaneFloat, class Get>
RampOf<F> loadRamp(Get&& ramp) {
    // Value and step are copied per lane; a call of Next then advances every lane's ramp together.
    RampOf<F> r;
    for (int k = 0; k < kWidthOf<F>; ++k) {
        r.value[k] = ramp(k).value();
        r.step[k] = ramp(k).step();
    }
    return r;
}

// Each lane's ramp takes the lane's value; lanes without a voice of their own
// store nothing.
template <class F, class L, class Get>
void storeRamp(const L& lanes, const RampOf<F>& r, Get&& ramp) {
    // Only the value goes back: the step stays as the voice's ramp held it.
    for (int k = 0; k < kWidthOf<F>; ++k) {
        if (lanes.owns(k)) ramp(k).setValue(r.value[k]);
    }
}

template <class F = LaneFloat, class Get>
F loadFloat(Get&& value) {
    // Gathers one float per lane through the callback.
    F v;
    for (int k = 0; k < kWidthOf<F>; ++k) v[k] = value(k);
    return v;
}

// Whether the processor runs AVX2 code (the run-time check of the eight-wide
// kernels), settled at load time.
bool processorHasAvx2() {
    // __builtin_cpu_init is needed before __builtin_cpu_supports when the check runs during static
    // initialisation, as this one does through kHasAvx2.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
// Evaluated once when the program loads; wideLanes() only reads it.
const bool kHasAvx2 = processorHasAvx2();
// Relaxed is enough: the flag is read once per run and orders no other data.
std::atomic<bool> wideAllowed{true};

}  // namespace

// The lanes of one kernel call. Eight lanes are two groups side by side; a
// group left alone stands in both halves, and only its first half counts.
template <class F>
struct VoiceLanes::Lanes {
    // One group for four-wide vectors, two for eight-wide ones.
    static constexpr int kGroups = kWidthOf<F> / kLaneCount;
    std::array<VoiceLanes*, kGroups> groups;

    VoiceLanes& first() const { return *groups[0]; }
    // Lane k is slot k % 4 of group k / 4; lane 6 is slot 2 of the second group.
    Voice& voice(int k) const { return *groups[k / kLaneCount]->voices_[k % kLaneCount]; }
    // Whether lane k holds a voice of its own, whose state the kernel stores.
    bool owns(int k) const {
        // A lane in the second half counts only when that half is a group distinct from the first;
        // with groups {A, A} and A.count_ 3, lanes 0..2 own voices and 3..7 do not.
        const int g = k / kLaneCount;
        return k % kLaneCount < groups[g]->count_ && (g == 0 || groups[g] != groups[0]);
    }
    CellLanes<F> cell(SourceSlot c) const;
};

template <class F>
struct VoiceLanes::CellLanes {
    static constexpr int kGroups = kWidthOf<F> / kLaneCount;
    std::array<Block*, kGroups> blocks;

    // An eight-wide value joins the first group's four lanes (low) with the second's (high).
    F operator[](int i) const {
        if constexpr (kGroups == 1) {
            return (*blocks[0])[i];
        } else {
            return joinLanes((*blocks[0])[i], (*blocks[1])[i]);
        }
    }
    // A lone group's second half holds the same values as its first.
    void set(int i, F v) const {
        // The high half is written first: when a lone group fills both halves both pointers name
        // the same block, and the later low write leaves the first group's own values there.
        if constexpr (kGroups == 1) {
            (*blocks[0])[i] = v;
        } else {
            (*blocks[1])[i] = highLanes(v);
            (*blocks[0])[i] = lowLanes(v);
        }
    }
};

template <class F>
VoiceLanes::CellLanes<F> VoiceLanes::Lanes<F>::cell(SourceSlot c) const {
    CellLanes<F> r;
    // Each group contributes its own block for the slot.
    for (int g = 0; g < kGroups; ++g) r.blocks[g] = &groups[g]->cell(c);
    return r;
}

void VoiceLanes::setWideLanes(bool on) {
    // Takes effect at the next eachSet or filterRun call.
    wideAllowed.store(on, std::memory_order_relaxed);
}

bool VoiceLanes::wideLanes() {
    // Eight-wide runs need both the processor feature and the switch.
    return kHasAvx2 && wideAllowed.load(std::memory_order_relaxed);
}

template <class Narrow, class Wide>
void VoiceLanes::eachSet(std::span<VoiceLanes> groups, Narrow&& narrow, Wide&& wide) {
    // Wide sets pair groups 0 and 1, 2 and 3; an odd last group goes alone with nullptr. Three
    // groups give wide(0, 1) and wide(2, nullptr).
    const std::size_t n = groups.size();
    if (wideLanes()) {
        for (std::size_t g = 0; g < n; g += 2)
            wide(&groups[g], g + 1 < n ? &groups[g + 1] : nullptr);
    } else {
        // Four-wide: every group by itself.
        for (VoiceLanes& l : groups) narrow(Lanes<LaneFloat>{{&l}});
    }
}

// A group left alone runs four lanes wide, also inside the AVX2 entries: its
// lane-by-lane table reads and stores are half those of an eight-wide set.
template <class Kernel>
void VoiceLanes::onLanes(VoiceLanes* a, VoiceLanes* b, Kernel&& kernel) {
    // A null second group selects the four-wide form of the kernel.
    if (b == nullptr) {
        kernel(Lanes<LaneFloat>{{a}});
    } else {
        kernel(Lanes<WideFloat>{{a, b}});
    }
}

namespace {

// Each lane's table of (slope, offset) segments read at each lane's phase,
// as Wavetables::read and SpectrumTable::read read one (segment phase >> 16).
// (Eight-wide gathers were measured slower here than these lane by lane
// loads.)
template <class F, class Level>
F readLevels(const std::array<const Level*, kWidthOf<F>>& levels,
             typename LaneTypes<F>::Uint phase) {
    // The segment index is the phase's top 16 bits; the value is the whole phase, taken as a
    // signed integer and converted, times the segment's slope plus its offset.
    F slope;
    F offset;
    for (int k = 0; k < kWidthOf<F>; ++k) {
        const WaveSegment& s = (*levels[k])[phase[k] >> 16];
        slope[k] = s.slope;
        offset[k] = s.offset;
    }
    return toFloat(std::bit_cast<typename LaneTypes<F>::Int>(phase)) * slope + offset;
}

}  // namespace

// Collects the switches and sources the kernels read from the first voice of a run: oscillator WM
// flags, FM inputs, ring, mixer, filter, wave-delay, shaper and formant routing, and the number of
// running spectrum sub-oscillators.
VoiceLanes::Routing VoiceLanes::routingOf(const Voice& voice) {
    const VoiceSources& src = voice.sources;
    const VoiceState& s = voice.state;
    Routing r;
    for (int k = 0; k < VoiceSources::kOscillators; ++k) r.wmOn[k] = src.osc_[k].wmOn_;
    r.fm2 = src.fm2_;
    r.fm3 = src.fm3_;
    r.ringA = s.ring.inputA;
    r.ringB = s.ring.inputB;
    r.mixer = s.mixer.sources;
    r.filterType = {s.filter1.type(), s.filter2.type()};
    r.filterInput = {s.filter1.input, s.filter2.input};
    r.waveDelayInput = {s.waveDelay.inputA, s.waveDelay.inputB};
    r.waveDelayLimit = s.waveDelay.limit_;
    r.shaperInput = s.shaper.input;
    r.shaperCurve = s.shaper.curve();
    r.formantInput = s.formant.input;
    r.formantType = s.formant.type();
    r.spectrumRunning = src.spectrum_.running_;
    return r;
}

VoiceLanes::VoiceLanes(Voice* const* voices, int count, int frames)
    : count_(count), frames_(frames) {
    // Slots past count repeat voice 0, so every lane reads valid state; owns() keeps their results
    // from being stored. With count 2 the slots are {v0, v1, v0, v0}.
    for (int k = 0; k < kLaneCount; ++k) voices_[k] = voices[k < count ? k : 0];
}

LaneFloat VoiceLanes::busValues(SourceSlot c) const {
    // Lanes past count_ read voice 0's bus value.
    return loadFloat([&](int k) { return voices_[k]->state.bus[c]; });
}

void VoiceLanes::fill(SourceSlot c) {
    // Fills every frame of the cell with each lane's held bus value.
    const LaneFloat v = busValues(c);
    Block& block = cell(c);
    for (int i = 0; i < frames_; ++i) block[i] = v;
}

void VoiceLanes::storeBus(const std::array<bool, kSourceCount>& written) {
    for (int c = 0; c < kSourceCount; ++c) {
        if (!written[c]) continue;
        // Only the last frame of each written cell reaches the bus, and only for lanes below
        // count_.
        const LaneFloat last = cells_[c][frames_ - 1];
        for (int k = 0; k < count_; ++k) voices_[k]->state.bus.cells[c] = last[k];
    }
}

// ---- Sources ----------------------------------------------------------------------

// Oscillator 1 runs in turn only when it restarts no other oscillator.
void VoiceLanes::runOscillator1(std::span<VoiceLanes> groups) {
    // The WM form is chosen from the first group's first voice and used for every lane of every
    // group.
    const auto run = [&]<bool kWm>() {
        eachSet(
            groups,
            [](const Lanes<LaneFloat>& l) {
                oscillatorFrames<false, kWm>(l, 0, SourceSlot::Osc1, SourceSlot::Open);
            },
            [](VoiceLanes* a, VoiceLanes* b) {
                oscillatorWide<false, kWm>(a, b, 0, SourceSlot::Osc1, SourceSlot::Open);
            });
    };
    if (groups[0].voices_[0]->sources.osc_[0].wmOn_) {
        run.template operator()<true>();
    } else {
        run.template operator()<false>();
    }
}

void VoiceLanes::runFmOscillator(std::span<VoiceLanes> groups, int index, SourceSlot out) {
    const VoiceSources& src = groups[0].voices_[0]->sources;
    // Oscillator index 1 takes its FM input from fm2_; any other index from fm3_.
    const SourceSlot fm = index == 1 ? src.fm2_ : src.fm3_;
    const auto run = [&]<bool kWm>() {
        eachSet(
            groups,
            [&](const Lanes<LaneFloat>& l) { oscillatorFrames<true, kWm>(l, index, out, fm); },
            [&](VoiceLanes* a, VoiceLanes* b) { oscillatorWide<true, kWm>(a, b, index, out, fm); });
    };
    if (src.osc_[index].wmOn_) {
        run.template operator()<true>();
    } else {
        run.template operator()<false>();
    }
}

template <bool kFm, bool kWm>
void VoiceLanes::oscillatorWide(VoiceLanes* a, VoiceLanes* b, int index, SourceSlot out,
                                SourceSlot fmInput) {
    onLanes(a, b,
            [&](const auto& lanes) { oscillatorFrames<kFm, kWm>(lanes, index, out, fmInput); });
}

// NextSyncSource (without sync cells) and NextFm, lane by lane.
template <bool kFm, bool kWm, class F>
void VoiceLanes::oscillatorFrames(const Lanes<F>& lanes, int index, SourceSlot out,
                                  SourceSlot fmInput) {
    using U = typename LaneTypes<F>::Uint;
    // The phase advances by its increment ramp each frame; with FM the read point is offset by the
    // FM cell times the depth ramp, and with WM the output is the wave at phase plus the WM offset
    // minus the wave at the read point.
    constexpr int kWidth = kWidthOf<F>;
    const auto osc = [&](int k) -> WavetableOscillator& {
        return lanes.voice(k).sources.osc_[index];
    };
    std::array<const Wavetables::Level*, kWidth> levels;
    U phase;
    U incrementValue;
    U incrementStep;
    U wmValue;
    U wmStep;
    for (int k = 0; k < kWidth; ++k) {
        const WavetableOscillator& o = osc(k);
        levels[k] = o.level_;
        phase[k] = o.phase_;
        incrementValue[k] = o.increment_.value();
        incrementStep[k] = o.increment_.step();
        wmValue[k] = o.wm_.value();
        wmStep[k] = o.wm_.step();
    }
    PhaseRampOf<U> increment{incrementValue, incrementStep};
    PhaseRampOf<U> wm{wmValue, wmStep};
    RampOf<F> depth = loadRamp<F>([&](int k) -> ValueRamp& { return osc(k).depth_; });
    const U mask = splat<U>(WavetableOscillator::kPhaseMask);
    const CellLanes<F> fm = lanes.cell(fmInput);
    const CellLanes<F> output = lanes.cell(out);
    const int frames = lanes.first().frames_;
    for (int i = 0; i < frames; ++i) {
        // The phase wraps within kPhaseMask, as do the offset read points below.
        phase = (phase + increment.Next()) & mask;
        U at = phase;
        if constexpr (kFm) {
            at = (phase + WavetableOscillator::roundPhaseOffset(fm[i] * depth.Next())) & mask;
        }
        F y = readLevels<F>(levels, at);
        // WM runs on the undisplaced phase; its ramp advances only in this form.
        if constexpr (kWm) y = readLevels<F>(levels, (phase + wm.Next()) & mask) - y;
        output.set(i, y);
    }
    // The depth ramp advances only with FM and the WM ramp only with WM, so only those are stored
    // back.
    for (int k = 0; k < kWidth; ++k) {
        if (!lanes.owns(k)) continue;
        WavetableOscillator& o = osc(k);
        o.phase_ = phase[k];
        o.increment_.setValue(increment.value[k]);
        if constexpr (kWm) o.wm_.setValue(wm.value[k]);
        if constexpr (kFm) o.depth_.setValue(depth.value[k]);
    }
}

void VoiceLanes::runSubOscillator(std::span<VoiceLanes> groups) {
    eachSet(
        groups, [](const Lanes<LaneFloat>& l) { subOscillatorFrames(l); },
        [](VoiceLanes* a, VoiceLanes* b) { subOscillatorWide(a, b); });
}

void VoiceLanes::subOscillatorWide(VoiceLanes* a, VoiceLanes* b) {
    onLanes(a, b, [](const auto& lanes) { subOscillatorFrames(lanes); });
}

// SubOscillator::Next, lane by lane.
template <class F>
void VoiceLanes::subOscillatorFrames(const Lanes<F>& lanes) {
    using S = SubOscillator;
    using I = typename LaneTypes<F>::Int;
    using U = typename LaneTypes<F>::Uint;
    // Each divider counts frames: while the count exceeds its width the divider adds the pulse
    // level, and once the count also exceeds the period it restarts at 0. With width 2 and period
    // 4, counts 1 and 2 add nothing, 3, 4 and 5 add the pulse, and 5 resets, a cycle of five
    // frames.
    constexpr int kWidth = kWidthOf<F>;
    const auto sub = [&](int k) -> S& { return lanes.voice(k).sources.sub_; };
    std::array<U, S::kDividers> counter;
    std::array<U, S::kDividers> period;
    std::array<U, S::kDividers> width;
    F offset;
    for (int k = 0; k < kWidth; ++k) {
        const S& s = sub(k);
        for (int d = 0; d < S::kDividers; ++d) {
            counter[d][k] = s.count_[d];
            period[d][k] = s.period_[d];
            width[d][k] = s.width_[d];
        }
        offset[k] = s.offset_;
    }
    const F pulse = splat<F>(S::kPulseLevel);
    const F none = splat<F>(0.0f);
    const U one = splat<U>(1u);
    const U zero = splat<U>(0u);
    const CellLanes<F> out = lanes.cell(SourceSlot::SubOscillator);
    const int frames = lanes.first().frames_;
    for (int i = 0; i < frames; ++i) {
        F sum = splat<F>(0.0f);
        for (int d = 0; d < S::kDividers; ++d) {
            const U count = counter[d] + one;
            const I past = count > width[d];
            // Comparisons give all-ones or zero lanes, which select per lane between the pulse and
            // nothing.
            sum += past ? pulse : none;
            counter[d] = (past & (count > period[d])) ? zero : count;
        }
        out.set(i, sum + offset);
    }
    for (int k = 0; k < kWidth; ++k) {
        if (!lanes.owns(k)) continue;
        // Only the counters change; periods, widths and the offset are read, never written.
        for (int d = 0; d < S::kDividers; ++d) sub(k).count_[d] = counter[d][k];
    }
}

void VoiceLanes::runSpectrumOscillator(std::span<VoiceLanes> groups) {
    eachSet(
        groups, [](const Lanes<LaneFloat>& l) { spectrumFrames<LaneFloat>(l); },
        [](VoiceLanes* a, VoiceLanes* b) { spectrumWide(a, b); });
}

void VoiceLanes::spectrumWide(VoiceLanes* a, VoiceLanes* b) {
    onLanes(a, b, [](const auto& lanes) { spectrumFrames(lanes); });
}

// SpectrumOscillator::Next, lane by lane: one sub-oscillator after the
// other over every frame, each folded into the running sum as Next folds it.
// A sub-oscillator that crossfades to a new level in any lane runs its own
// per-sample step lane after lane (lanes without a voice of their own then
// repeat the first lane).
template <class F>
void VoiceLanes::spectrumFrames(const Lanes<F>& lanes) {
    using S = SpectrumOscillator;
    using U = typename LaneTypes<F>::Uint;
    constexpr int kWidth = kWidthOf<F>;
    const auto spectrum = [&](int k) -> S& { return lanes.voice(k).sources.spectrum_; };
    // Counts lanes from 0 up to the first one that owns no voice.
    int owned = 0;
    while (owned < kWidth && lanes.owns(owned)) ++owned;
    const int frames = lanes.first().frames_;
    RampOf<F> morphRamp = loadRamp<F>([&](int k) -> ValueRamp& { return spectrum(k).morph_; });
    std::array<F, Part::kFrames> morph;
    // The morph ramp is run once for all frames, since every sub-oscillator pass reads the same
    // values, and stored right away.
    for (int i = 0; i < frames; ++i) morph[i] = morphRamp.Next();
    storeRamp(lanes, morphRamp, [&](int k) -> ValueRamp& { return spectrum(k).morph_; });
    std::array<F, Part::kFrames> sum;
    const U mask = splat<U>(S::kPhaseMask);
    // The first lane's count of running sub-oscillators holds for every lane.
    const int running = spectrum(0).running_;
    for (int j = 0; j < running; ++j) {
        const float gain = S::kSumGain[j];
        bool fading = false;
        // A crossfade in any owned lane sends this sub-oscillator down the per-lane scalar path
        // for all owned lanes.
        for (int k = 0; k < owned; ++k) fading = fading || spectrum(k).subs_[j].fading;
        if (fading) {
            // A crossfade between levels (a few sub-blocks of a glide): the
            // sub-oscillator's own step, lane after lane.
            for (int k = 0; k < owned; ++k) {
                S::Sub& sub = spectrum(k).subs_[j];
                for (int i = 0; i < frames; ++i) {
                    const float value = sub.Next(morph[i][k]);
                    // The fold: the first sub-oscillator's value stands alone, each later one adds
                    // and the sum is scaled; two values v0, v1 with gain g give (v0 + v1) * g.
                    sum[i][k] = j == 0 ? value : (sum[i][k] + value) * gain;
                }
            }
            for (int i = 0; i < frames; ++i) {
                // Unowned lanes copy lane 0's sum so the cell holds defined values there.
                for (int k = owned; k < kWidth; ++k) sum[i][k] = sum[i][0];
            }
            continue;
        }
        using Level = SpectrumTable::Level;
        std::array<const Level*, kWidth> setA;
        std::array<const Level*, kWidth> setB;
        U phase;
        U incrementValue;
        U incrementStep;
        for (int k = 0; k < kWidth; ++k) {
            const S::Sub& sub = spectrum(k).subs_[j];
            setA[k] = sub.setA;
            setB[k] = sub.setB;
            phase[k] = sub.phase;
            incrementValue[k] = sub.increment.value();
            incrementStep[k] = sub.increment.step();
        }
        PhaseRampOf<U> increment{incrementValue, incrementStep};
        for (int i = 0; i < frames; ++i) {
            phase = (phase + increment.Next()) & mask;
            const F a = readLevels<F>(setA, phase);
            // Morph 0 reads set A alone, 1 set B alone, between them a linear mix.
            const F value = a + morph[i] * (readLevels<F>(setB, phase) - a);
            sum[i] = j == 0 ? value : (sum[i] + value) * gain;
        }
        for (int k = 0; k < owned; ++k) {
            S::Sub& sub = spectrum(k).subs_[j];
            sub.phase = phase[k];
            sub.increment.setValue(increment.value[k]);
        }
    }
    const CellLanes<F> out = lanes.cell(SourceSlot::SpectrumOscillator);
    // One gain for the finished sum of every lane.
    for (int i = 0; i < frames; ++i) out.set(i, sum[i] * S::kOutputGain);
}

void VoiceLanes::runNoise(std::span<VoiceLanes> groups, bool pink) {
    eachSet(
        groups, [&](const Lanes<LaneFloat>& l) { noiseFrames(l, pink); },
        [&](VoiceLanes* a, VoiceLanes* b) { noiseWide(a, b, pink); });
}

void VoiceLanes::noiseWide(VoiceLanes* a, VoiceLanes* b, bool pink) {
    onLanes(a, b, [&](const auto& lanes) { noiseFrames(lanes, pink); });
}

// NoiseSource::Next and NextPink, lane by lane.
template <class F>
void VoiceLanes::noiseFrames(const Lanes<F>& lanes, bool pink) {
    using N = NoiseSource;
    using I = typename LaneTypes<F>::Int;
    using U = typename LaneTypes<F>::Uint;
    constexpr int kWidth = kWidthOf<F>;
    const auto noise = [&](int k) -> NoiseSource& { return lanes.voice(k).sources.noise_; };
    // Each lane carries its own seed and pink stages; they are stored back only to owned lanes.
    U seed;
    std::array<F, N::kPinkStages> stage;
    for (int k = 0; k < kWidth; ++k) {
        seed[k] = noise(k).seed_;
        for (int s = 0; s < N::kPinkStages; ++s) stage[s][k] = noise(k).pink_[s];
    }
    const int frames = lanes.first().frames_;
    const CellLanes<F> white = lanes.cell(SourceSlot::WhiteNoise);
    const CellLanes<F> open = lanes.cell(SourceSlot::Open);
    std::array<F, Part::kFrames> whiteFrames;
    // The seeds of frames i, i + 1, i + 2 and i + 3 run as four chains, each
    // multiplied by kMultiplier^4 per step (wrap-around, so the same seeds as
    // one multiply per frame) without each frame waiting on the one before.
    constexpr std::uint32_t kMultiplier4 =
        N::kMultiplier * N::kMultiplier * N::kMultiplier * N::kMultiplier;
    static_assert(Part::kFrames % 4 == 0 && Part::kFrames / 4 % 4 == 0);
    std::array<U, 4> chain;
    // chain[j] holds the seed of frame i + j: the seed times kMultiplier^(j + 1).
    chain[0] = seed * N::kMultiplier;
    for (int j = 1; j < 4; ++j) chain[j] = chain[j - 1] * N::kMultiplier;
    F openLast = splat<F>(0.0f);
    for (int i = 0; i < frames; i += 4) {
        for (int j = 0; j < 4; ++j) {
            // A white sample is its seed read as a signed integer, times kScale.
            const F w = toFloat(std::bit_cast<I>(chain[j])) * N::kScale;
            whiteFrames[i + j] = w;
            white.set(i + j, w);
            openLast = w * N::kScale;
            open.set(i + j, openLast);
        }
        // The chains are not advanced after the last step, so chain[3] ends on the last frame's
        // seed; with 16 frames that is seed * kMultiplier^16.
        if (i + 4 < frames) {
            for (int j = 0; j < 4; ++j) chain[j] *= kMultiplier4;
        }
    }
    seed = chain[3];
    if (pink) {
        const CellLanes<F> pinkOut = lanes.cell(SourceSlot::PinkNoise);
        for (int i = 0; i < frames; ++i) {
            F sum = splat<F>(0.0f);
            for (int s = 0; s < N::kPinkStages; ++s) {
                // Pink noise sums six one-pole stages fed with the same white sample; without pink
                // the stages are neither run nor stored.
                stage[s] = N::kPinkPole[s] * stage[s] + N::kPinkGain[s] * whiteFrames[i];
                sum += stage[s];
            }
            pinkOut.set(i, sum);
        }
    }
    for (int k = 0; k < kWidth; ++k) {
        if (!lanes.owns(k)) continue;
        NoiseSource& n = noise(k);
        n.seed_ = seed[k];
        // The last frame's white and open values stay with the voice.
        n.white_ = whiteFrames[frames - 1][k];
        n.open_ = openLast[k];
        if (pink) {
            for (int s = 0; s < N::kPinkStages; ++s) n.pink_[s] = stage[s][k];
        }
    }
}

// ---- Processors -------------------------------------------------------------------

void VoiceLanes::runRingModulator(std::span<VoiceLanes> groups) {
    eachSet(
        groups, [](const Lanes<LaneFloat>& l) { ringFrames(l); },
        [](VoiceLanes* a, VoiceLanes* b) { ringWide(a, b); });
}

void VoiceLanes::ringWide(VoiceLanes* a, VoiceLanes* b) {
    onLanes(a, b, [](const auto& lanes) { ringFrames(lanes); });
}

template <class F>
void VoiceLanes::ringFrames(const Lanes<F>& lanes) {
    // The ring's inputs come from the first lane's voice.
    const RingModulator& ring = lanes.voice(0).state.ring;
    const CellLanes<F> a = lanes.cell(ring.inputA);
    const CellLanes<F> b = lanes.cell(ring.inputB);
    const CellLanes<F> out = lanes.cell(SourceSlot::RingModulator);
    const int frames = lanes.first().frames_;
    // Each frame is the product of the two input cells.
    for (int i = 0; i < frames; ++i) out.set(i, a[i] * b[i]);
}

void VoiceLanes::runMixer(std::span<VoiceLanes> groups, bool submix45) {
    eachSet(
        groups, [&](const Lanes<LaneFloat>& l) { mixerFrames(l, submix45); },
        [&](VoiceLanes* a, VoiceLanes* b) { mixerWide(a, b, submix45); });
}

void VoiceLanes::mixerWide(VoiceLanes* a, VoiceLanes* b, bool submix45) {
    onLanes(a, b, [&](const auto& lanes) { mixerFrames(lanes, submix45); });
}

// VoiceMixer::Process, lane by lane.
template <class F>
void VoiceLanes::mixerFrames(const Lanes<F>& lanes, bool submix45) {
    constexpr int kInputs = VoiceMixer::kInputs;
    const auto mixer = [&](int k) -> VoiceMixer& { return lanes.voice(k).state.mixer; };
    // Sources come from the first lane's mixer and serve every lane.
    const std::array<SourceSlot, kInputs> sources = mixer(0).sources;
    // Without submix 4-5 only the first three level ramps are loaded, run and stored; ramps 3 and
    // 4 stay as they were.
    const int inputs = submix45 ? kInputs : 3;
    std::array<RampOf<F>, kInputs> level;
    std::array<CellLanes<F>, kInputs> in;
    for (int j = 0; j < inputs; ++j) {
        level[j] = loadRamp<F>([&](int k) -> ValueRamp& { return mixer(k).levels_[j]; });
        in[j] = lanes.cell(sources[j]);
    }
    const CellLanes<F> submix13 = lanes.cell(SourceSlot::Submix13);
    const CellLanes<F> submix45Out = lanes.cell(SourceSlot::Submix45);
    const CellLanes<F> out = lanes.cell(SourceSlot::Mixer);
    const F overflow = splat<F>(VoiceMixer::kOverflowSquare);
    const F zero = splat<F>(0.0f);
    const int frames = lanes.first().frames_;
    for (int i = 0; i < frames; ++i) {
        F a = zero;
        for (int j = 0; j < 3; ++j) a += in[j][i] * level[j].Next();
        submix13.set(i, a);
        F sum = a;
        if (submix45) {
            F b = zero;
            for (int j = 3; j < kInputs; ++j) b += in[j][i] * level[j].Next();
            submix45Out.set(i, b);
            sum += b;
        }
        // A lane whose squared sum is not below kOverflowSquare, NaN included, outputs 0 for that
        // frame.
        out.set(i, sum * sum < overflow ? sum : zero);
    }
    for (int j = 0; j < inputs; ++j) {
        storeRamp(lanes, level[j], [&](int k) -> ValueRamp& { return mixer(k).levels_[j]; });
    }
}

void VoiceLanes::runWaveDelay(std::span<VoiceLanes> groups, const SoftClipTables::Table& limiter) {
    eachSet(
        groups, [&](const Lanes<LaneFloat>& l) { waveDelayFrames<LaneFloat>(l, limiter); },
        [&](VoiceLanes* a, VoiceLanes* b) { waveDelayWide(a, b, limiter); });
}

void VoiceLanes::waveDelayWide(VoiceLanes* a, VoiceLanes* b, const SoftClipTables::Table& limiter) {
    onLanes(a, b, [&](const auto& lanes) { waveDelayFrames(lanes, limiter); });
}

// WaveDelay::Process, lane by lane: the line is read, the output cell
// written, then the inputs (which may name that cell) are written into the
// line. Lanes without a voice of their own read their stand-in's line and
// write into it what the stand-in's lane writes there (the same value at the
// same place), so the stores need no test.
template <class F>
void VoiceLanes::waveDelayFrames(const Lanes<F>& lanes, const SoftClipTables::Table& limiter) {
    using I = typename LaneTypes<F>::Int;
    using W = WaveDelay;
    constexpr int kWidth = kWidthOf<F>;
    const auto delay = [&](int k) -> W& { return lanes.voice(k).state.waveDelay; };
    std::array<float*, kWidth> line;
    I write;
    for (int k = 0; k < kWidth; ++k) {
        // Each lane reads and writes its own voice's line; unowned lanes point at voice 0's.
        line[k] = lanes.voice(k).waveDelayLine.data();
        write[k] = delay(k).write_;
    }
    RampOf<F> length = loadRamp<F>([&](int k) -> ValueRamp& { return delay(k).length_; });
    RampOf<F> damping = loadRamp<F>([&](int k) -> ValueRamp& { return delay(k).damping_; });
    RampOf<F> levelA = loadRamp<F>([&](int k) -> ValueRamp& { return delay(k).levelA_; });
    RampOf<F> levelB = loadRamp<F>([&](int k) -> ValueRamp& { return delay(k).levelB_; });
    F previous = loadFloat<F>([&](int k) { return delay(k).previous_; });
    const W& first = delay(0);
    const bool limit = first.limit_;
    const CellLanes<F> a = lanes.cell(first.inputA);
    const CellLanes<F> b = lanes.cell(first.inputB);
    const CellLanes<F> out = lanes.cell(SourceSlot::WaveDelay);
    const F lineLength = splat<F>(static_cast<float>(W::kLineLength));
    const I lineMask = splat<I>(W::kLineMask);
    const int frames = lanes.first().frames_;
    for (int i = 0; i < frames; ++i) {
        // The read point is the write position minus the length ramp, wrapped by one line length;
        // write 5 and length 10.5 give kLineLength - 5.5, index kLineLength - 6 and fraction 0.5.
        F read = toFloat(write) - length.Next();
        read = read < 0.0f ? read + lineLength : read;
        const I index = truncate(read);
        const F frac = read - toFloat(index);
        const I at = index & lineMask;
        F here;
        F there;
        for (int k = 0; k < kWidth; ++k) {
            // (index + 1) & mask, from the lane's own place.
            const int j = at[k];
            here[k] = line[k][j];
            there[k] = line[k][(j + 1) & W::kLineMask];
        }
        // Linear interpolation between the two neighbouring samples.
        F y = here + frac * (there - here);
        // Whether to limit is taken from the first lane's delay.
        if (limit) y = limiter(y);
        out.set(i, y);
        const F x = a[i] * levelA.Next() + b[i] * levelB.Next();
        const F d = damping.Next();
        // The written sample mixes the new input with the previous frame's input (not the previous
        // written value) by the damping ramp: 0 writes x, 1 writes the previous x.
        const F written = (1.0f - d) * x + d * previous;
        for (int k = 0; k < kWidth; ++k) line[k][write[k]] = written[k];
        previous = x;
        // The write position wraps within kLineMask.
        write = (write + 1) & lineMask;
    }
    for (int k = 0; k < kWidth; ++k) {
        if (!lanes.owns(k)) continue;
        W& w = delay(k);
        w.length_.setValue(length.value[k]);
        w.damping_.setValue(damping.value[k]);
        w.levelA_.setValue(levelA.value[k]);
        w.levelB_.setValue(levelB.value[k]);
        w.previous_ = previous[k];
        w.write_ = write[k];
    }
}

void VoiceLanes::runShaper(std::span<VoiceLanes> groups, const ShaperTables& tables, float dcA,
                           float dcB) {
    eachSet(
        groups, [&](const Lanes<LaneFloat>& l) { shaperFrames<LaneFloat>(l, tables, dcA, dcB); },
        [&](VoiceLanes* a, VoiceLanes* b) { shaperWide(a, b, tables, dcA, dcB); });
}

void VoiceLanes::shaperWide(VoiceLanes* a, VoiceLanes* b, const ShaperTables& tables, float dcA,
                            float dcB) {
    onLanes(a, b, [&](const auto& lanes) { shaperFrames(lanes, tables, dcA, dcB); });
}

// Shaper::Process, lane by lane.
template <class F>
void VoiceLanes::shaperFrames(const Lanes<F>& lanes, const ShaperTables& tables, float dcA,
                              float dcB) {
    const auto shaper = [&](int k) -> Shaper& { return lanes.voice(k).state.shaper; };
    // The curve is chosen by the first lane's shaper and used for every lane.
    const ShaperTables::Table& curve = tables.curve(shaper(0).curve_);
    RampOf<F> level = loadRamp<F>([&](int k) -> ValueRamp& { return shaper(k).level_; });
    F memory = loadFloat<F>([&](int k) { return shaper(k).dcMemory_; });
    const CellLanes<F> in = lanes.cell(shaper(0).input);
    const CellLanes<F> out = lanes.cell(SourceSlot::Shaper);
    const int frames = lanes.first().frames_;
    for (int i = 0; i < frames; ++i) {
        const F y = curve(in[i] * level.Next());
        // The memory follows the shaped signal by a one-pole step with the shared dcA and dcB;
        // subtracting it removes the slow, DC part of the output.
        memory = dcA * memory + dcB * y;
        out.set(i, y - memory);
    }
    for (int k = 0; k < kWidthOf<F>; ++k) {
        if (!lanes.owns(k)) continue;
        shaper(k).level_.setValue(level.value[k]);
        shaper(k).dcMemory_ = memory[k];
    }
}

void VoiceLanes::runFormantFilter(std::span<VoiceLanes> groups) {
    eachSet(
        groups, [](const Lanes<LaneFloat>& l) { formantFrames<LaneFloat>(l); },
        [](VoiceLanes* a, VoiceLanes* b) { formantWide(a, b); });
}

void VoiceLanes::formantWide(VoiceLanes* a, VoiceLanes* b) {
    onLanes(a, b, [](const auto& lanes) { formantFrames(lanes); });
}

// FormantFilter::ProcessPeaks or ProcessNotches, lane by lane.
template <class V>
void VoiceLanes::formantFrames(const Lanes<V>& lanes) {
    using F = FormantFilter;
    const auto formant = [&](int k) -> F& { return lanes.voice(k).state.formant; };
    // Three coefficient ramps per band plus two past inputs (u) and two past outputs (y) per band.
    std::array<std::array<RampOf<V>, 3>, F::kBands> c;
    std::array<V, F::kBands> y1;
    std::array<V, F::kBands> y2;
    std::array<V, F::kBands> u1;
    std::array<V, F::kBands> u2;
    for (int b = 0; b < F::kBands; ++b) {
        for (int j = 0; j < 3; ++j) {
            c[b][j] = loadRamp<V>(
                [&](int k) -> ValueRamp& { return formant(k).bands_[b].coefficients[j]; });
        }
        y1[b] = loadFloat<V>([&](int k) { return formant(k).bands_[b].y1; });
        y2[b] = loadFloat<V>([&](int k) { return formant(k).bands_[b].y2; });
        u1[b] = loadFloat<V>([&](int k) { return formant(k).bands_[b].u1; });
        u2[b] = loadFloat<V>([&](int k) { return formant(k).bands_[b].u2; });
    }
    RampOf<V> depth = loadRamp<V>([&](int k) -> ValueRamp& { return formant(k).depth_; });
    const CellLanes<V> in = lanes.cell(formant(0).input);
    const CellLanes<V> out = lanes.cell(SourceSlot::FormantFilter);
    const int frames = lanes.first().frames_;
    // The type comes from the first lane's filter.
    if (formant(0).type_ == FormantType::Peak) {
        // Bands in parallel.
        for (int i = 0; i < frames; ++i) {
            const V x = in[i];
            V sum = splat<V>(0.0f);
            for (int b = 0; b < F::kBands; ++b) {
                const V a = c[b][0].Next();
                const V b1 = c[b][1].Next();
                const V b2 = c[b][2].Next();
                const V u = a * x;
                // Input minus the input two frames back, with the feedback of b1 and b2.
                const V y = u - u2[b] + b1 * y1[b] - b2 * y2[b];
                y2[b] = y1[b];
                y1[b] = y;
                u2[b] = u1[b];
                u1[b] = u;
                sum += y;
            }
            const V d = depth.Next();
            // Depth 0 outputs the dry input, 1 the band sum only.
            out.set(i, (1.0f - d) * x + d * sum);
        }
    } else {
        // Bands in series.
        for (int i = 0; i < frames; ++i) {
            const V x = in[i];
            V through = x;
            for (int b = 0; b < F::kBands; ++b) {
                // In series the three ramps are a, b2 and z, not a, b1 and b2 as for peaks.
                const V a = c[b][0].Next();
                const V b2 = c[b][1].Next();
                const V z = c[b][2].Next();
                const V u = a * through;
                const V y = u - z * u1[b] + u2[b] + a * z * y1[b] - b2 * y2[b];
                y2[b] = y1[b];
                y1[b] = y;
                u2[b] = u1[b];
                u1[b] = u;
                // Each band feeds the next; the last band's output is mixed with the dry input.
                through = y;
            }
            const V d = depth.Next();
            out.set(i, (1.0f - d) * x + d * through);
        }
    }
    for (int k = 0; k < kWidthOf<V>; ++k) {
        if (!lanes.owns(k)) continue;
        F& f = formant(k);
        for (int b = 0; b < F::kBands; ++b) {
            F::Band& band = f.bands_[b];
            for (int j = 0; j < 3; ++j) band.coefficients[j].setValue(c[b][j].value[k]);
            band.y1 = y1[b][k];
            band.y2 = y2[b][k];
            band.u1 = u1[b][k];
            band.u2 = u2[b][k];
        }
        f.depth_.setValue(depth.value[k]);
    }
}

void VoiceLanes::runFilter(int index, std::span<VoiceLanes> groups,
                           const SoftClipTables::Table& clip) {
    const VoiceState& first = groups[0].voices_[0]->state;
    const FilterType type = index == 0 ? first.filter1.type() : first.filter2.type();
    // The kernel is chosen from the first voice's filter type; any type not listed runs the
    // four-pole sections.
    switch (type) {
        case FilterType::LowPass24Poles:
        case FilterType::LowPass18:
            filterRun<FilterRun::Poles>(groups, index, clip);
            break;
        case FilterType::LowPass12:
        case FilterType::HighPass12:
            filterRun<FilterRun::TwoPole>(groups, index, clip);
            break;
        case FilterType::Notch12:
            filterRun<FilterRun::Notch>(groups, index, clip);
            break;
        default:
            filterRun<FilterRun::FourPole>(groups, index, clip);
            break;
    }
}

// Every set of lanes of the turn in one interleaved loop: four-wide sets
// (one per group), or eight-wide ones (two groups each).
template <VoiceLanes::FilterRun kRun>
void VoiceLanes::filterRun(std::span<VoiceLanes> groups, int index,
                           const SoftClipTables::Table& clip) {
    static_assert(kMaxGroups == 4);
    // Up to kMaxGroups groups run in one interleaved loop.
    const int count = static_cast<int>(groups.size());
    if (wideLanes()) {
        // Eight-wide: three or four groups form two sets, one or two groups one set; three groups
        // give {0, 1} and {2, 2}.
        if (count > 2) {
            filterWide<kRun, 2>(groups.data(), count, index, clip);
        } else {
            filterWide<kRun, 1>(groups.data(), count, index, clip);
        }
        return;
    }
    std::array<Lanes<LaneFloat>, kMaxGroups> sets;
    // Four-wide: one set per group, as many sets as groups.
    for (int g = 0; g < count; ++g) sets[g] = Lanes<LaneFloat>{{&groups[g]}};
    switch (count) {
        case 4:
            filterFrames<LaneFloat, kRun, 4>(sets.data(), index, clip);
            break;
        case 3:
            filterFrames<LaneFloat, kRun, 3>(sets.data(), index, clip);
            break;
        case 2:
            filterFrames<LaneFloat, kRun, 2>(sets.data(), index, clip);
            break;
        default:
            filterFrames<LaneFloat, kRun, 1>(sets.data(), index, clip);
            break;
    }
}

template <VoiceLanes::FilterRun kRun, int kSets>
void VoiceLanes::filterWide(VoiceLanes* groups, int count, int index,
                            const SoftClipTables::Table& clip) {
    // With one group the count of sets is 1 and the kernel runs four lanes wide.
    if (count == 1) {
        // One group alone: four lanes wide.
        const Lanes<LaneFloat> one{{groups}};
        filterFrames<LaneFloat, kRun, 1>(&one, index, clip);
        return;
    }
    std::array<Lanes<WideFloat>, kSets> sets;
    for (int s = 0; s < kSets; ++s) {
        const int g = 2 * s;
        sets[s] = Lanes<WideFloat>{{&groups[g], &groups[g + 1 < count ? g + 1 : g]}};
    }
    filterFrames<WideFloat, kRun, kSets>(sets.data(), index, clip);
}

// MultimodeFilter::Process with RunPoles or RunSections, lane by lane, for
// each set of lanes in turn within every frame.
template <class F, VoiceLanes::FilterRun kRun, int kSets>
void VoiceLanes::filterFrames(const Lanes<F>* sets, int index, const SoftClipTables::Table& clip) {
    using Fl = MultimodeFilter;
    struct State {
        RampOf<F> drive;
        RampOf<F> feedback;
        RampOf<F> gain;
        std::array<RampOf<F>, Fl::kCoefficients> c;
        std::array<F, Fl::kMemories> m;
        F carried;
        F peak;
        CellLanes<F> in;
        CellLanes<F> out;
    };
    const auto filter = [&](int s, int k) -> Fl& {
        Voice& v = sets[s].voice(k);
        return index == 0 ? v.state.filter1 : v.state.filter2;
    };
    // Numerators follow the first lane's filter type and hold for every set.
    const Fl::Numerators numerators = Fl::numerators(filter(0, 0).type_);
    const F k1 = splat<F>(numerators.first);
    const F k2 = splat<F>(numerators.second);
    const F zero = splat<F>(0.0f);
    static_assert(Fl::kClipArgument * SoftClipTables::kInputScale == 1.0f);
    const float clipScale = clip.scale();
    std::array<State, kSets> st;
    for (int s = 0; s < kSets; ++s) {
        State& z = st[s];
        z.drive = loadRamp<F>([&](int k) -> ValueRamp& { return filter(s, k).drive_; });
        z.feedback = loadRamp<F>([&](int k) -> ValueRamp& { return filter(s, k).feedback_; });
        z.gain = loadRamp<F>([&](int k) -> ValueRamp& { return filter(s, k).outputGain_; });
        for (int j = 0; j < Fl::kCoefficients; ++j) {
            z.c[j] =
                loadRamp<F>([&](int k) -> ValueRamp& { return filter(s, k).coefficients_[j]; });
        }
        for (int j = 0; j < Fl::kMemories; ++j) {
            z.m[j] = loadFloat<F>([&](int k) { return filter(s, k).memory_[j]; });
        }
        z.carried = loadFloat<F>([&](int k) { return filter(s, k).carried_; });
        z.peak = loadFloat<F>([&](int k) { return filter(s, k).meterPeak_; });
        z.in = sets[s].cell(filter(s, 0).input);
        z.out = sets[s].cell(index == 0 ? SourceSlot::Filter1 : SourceSlot::Filter2);
    }
    const int frames = sets[0].first().frames_;
    // Frames outside, sets inside: the sets do not depend on each other, so their chains run
    // interleaved.
    for (int i = 0; i < frames; ++i) {
        for (int s = 0; s < kSets; ++s) {
            State& z = st[s];
            std::array<F, Fl::kMemories>& m = z.m;
            // The input is driven and the previous frame's output times feedback is added back.
            const F driven = z.in[i] * z.drive.Next() + z.carried;
            // The meter peak keeps the largest squared driven input.
            z.peak = laneMax(z.peak, driven * driven);
            // The clip reads the segment of `driven` itself, which its
            // argument times the table's scale gives back exactly (or, below
            // 2^-115, the middle segment as `driven` does): the segment's
            // read does not wait for the two products.
            const F x = clip.at(driven * Fl::kClipArgument * clipScale, driven);
            F o;
            if constexpr (kRun == FilterRun::Poles) {
                const F gx = z.c[0].Next();
                const F p1 = z.c[1].Next();
                const F p2 = z.c[2].Next();
                const F p3 = z.c[3].Next();
                // The fifth and sixth ramps are unused by poles but still advanced, so their
                // stored values move as in the other forms.
                z.c[4].Next();
                z.c[5].Next();
                // Four one-pole stages in cascade; the second and first stage share the first
                // pole.
                m[0] = p1 * m[0] + gx * x;
                m[1] = p1 * m[1] + m[0];
                m[2] = p2 * m[2] + m[1];
                m[3] = p3 * m[3] + m[2];
                o = m[3];
            } else {
                const F g1 = z.c[0].Next();
                const F a1 = z.c[1].Next();
                const F b1 = z.c[2].Next();
                const F g2 = z.c[3].Next();
                const F a2 = z.c[4].Next();
                const F b2 = z.c[5].Next();
                const F y = a1 * m[0] + b1 * m[1] + g1 * x;
                // The first section's output adds its numerator term k1 and the older memory to
                // the new value.
                const F o1 = y + k1 * m[0] + m[1];
                m[1] = m[0];
                m[0] = y;
                if constexpr (kRun == FilterRun::TwoPole) {
                    o = o1;
                } else {
                    constexpr bool kNotch = kRun == FilterRun::Notch;
                    // The notch feeds the input itself to the second section and adds the first
                    // section's output (parallel); the four-pole form feeds o1 through (series).
                    const F in2 = kNotch ? x : o1;
                    const F y2 = a2 * m[2] + b2 * m[3] + g2 * in2;
                    o = y2 + k2 * m[2] + m[3] + (kNotch ? o1 : zero);
                    m[3] = m[2];
                    m[2] = y2;
                }
            }
            // Carried into the next frame's driven input.
            z.carried = o * z.feedback.Next();
            z.out.set(i, o * z.gain.Next());
        }
    }
    for (int s = 0; s < kSets; ++s) {
        const State& z = st[s];
        for (int k = 0; k < kWidthOf<F>; ++k) {
            if (!sets[s].owns(k)) continue;
            Fl& f = filter(s, k);
            f.drive_.setValue(z.drive.value[k]);
            f.feedback_.setValue(z.feedback.value[k]);
            f.outputGain_.setValue(z.gain.value[k]);
            for (int j = 0; j < Fl::kCoefficients; ++j)
                f.coefficients_[j].setValue(z.c[j].value[k]);
            for (int j = 0; j < Fl::kMemories; ++j) f.memory_[j] = z.m[j][k];
            f.carried_ = z.carried[k];
            f.meterPeak_ = z.peak[k];
        }
    }
}

// ---- Amplifier --------------------------------------------------------------------

void VoiceLanes::runAmplifier(std::span<VoiceLanes> groups, const Amplifier& amp,
                              const SoftClipTables::Table& clip, std::span<StereoFrame> buffer,
                              int step, std::span<float> meterPeaks) {
    float* peaks = meterPeaks.data();
    // A group's peaks start at its index times four; a wide pair's eight peaks run on from the
    // first group's place.
    const auto at = [&](const VoiceLanes* l) { return peaks + (l - groups.data()) * kLaneCount; };
    eachSet(
        groups,
        [&](const Lanes<LaneFloat>& l) {
            amplifierFrames<LaneFloat>(l, amp, clip, buffer, step, at(&l.first()));
        },
        [&](VoiceLanes* a, VoiceLanes* b) { amplifierWide(a, b, amp, clip, buffer, step, at(a)); });
}

void VoiceLanes::amplifierWide(VoiceLanes* a, VoiceLanes* b, const Amplifier& amp,
                               const SoftClipTables::Table& clip, std::span<StereoFrame> buffer,
                               int step, float* meterPeaks) {
    onLanes(a, b, [&](const auto& lanes) {
        amplifierFrames(lanes, amp, clip, buffer, step, meterPeaks);
    });
}

// VoiceProcessor::renderAmplifier, lane by lane. meterPeaks: one per lane.
template <class F>
void VoiceLanes::amplifierFrames(const Lanes<F>& lanes, const Amplifier& amp,
                                 const SoftClipTables::Table& clip, std::span<StereoFrame> buffer,
                                 int step, float* meterPeaks) {
    constexpr int kWidth = kWidthOf<F>;
    const auto state = [&](int k) -> AmplifierState& { return lanes.voice(k).state.amplifier; };
    RampOf<F> crossfade = loadRamp<F>([&](int k) -> ValueRamp& { return state(k).crossfade; });
    RampOf<F> overdrive = loadRamp<F>([&](int k) -> ValueRamp& { return state(k).overdrive; });
    RampOf<F> volume = loadRamp<F>([&](int k) -> ValueRamp& { return state(k).volume; });
    RampOf<F> pan = loadRamp<F>([&](int k) -> ValueRamp& { return state(k).pan; });
    F dcMemory = loadFloat<F>([&](int k) { return state(k).dcMemory; });
    // The lanes with voices of their own come first.
    int owned = 0;
    while (owned < kWidth && lanes.owns(owned)) ++owned;
    const CellLanes<F> a = lanes.cell(amp.inputA);
    const CellLanes<F> b = lanes.cell(amp.inputB);
    const bool sameInputs = amp.inputA == amp.inputB;
    F peak = splat<F>(0.0f);
    F blocked = splat<F>(0.0f);
    const int frames = lanes.first().frames_;
    std::array<F, Part::kFrames> left;
    std::array<F, Part::kFrames> right;
    for (int i = 0; i < frames; ++i) {
        const F x = a[i];
        // A one-pole DC blocker on input A with the amplifier's shared coefficients.
        dcMemory = amp.dcA * dcMemory + amp.dcB * x;
        blocked = x - dcMemory;
        // With both inputs the same, the crossfade mixes the blocked signal with itself.
        const F other = sameInputs ? blocked : b[i];
        F y = blocked + (other - blocked) * crossfade.Next();
        const F drive = overdrive.Next();
        if (amp.overdrive) y = clip(y * drive);
        if (amp.reduceBits > 0) {
            // Bit reduction runs per owned lane through the scalar function.
            for (int k = 0; k < owned; ++k) y[k] = VoiceProcessor::reduceBits(y[k], amp.reduceBits);
        }
        y *= volume.Next();
        const F p = pan.Next();
        // The meter peak keeps the largest squared output, before panning.
        peak = laneMax(peak, y * y);
        // Pan p sends y * p left and y * (1 - p) right; 0.25 sends a quarter left and three
        // quarters right.
        left[i] = y * p;
        right[i] = y * (1.0f - p);
    }
    // Each frame's sums in lane order; the frames' chains of additions do
    // not wait on each other.
    for (int i = 0; i < frames; ++i) {
        // Frame (i + 1) * step - 1 is the last of each step: with step 2 the frames 1, 3, 5, the
        // ones Part::interpolateDividedFrames treats as written.
        StereoFrame& frame = buffer[static_cast<std::size_t>((i + 1) * step - 1)];
        float l = frame.left;
        float r = frame.right;
        for (int k = 0; k < owned; ++k) {
            l += left[i][k];
            r += right[i][k];
        }
        frame.left = l;
        frame.right = r;
    }
    // The last frame of input A's cell is overwritten with its DC-blocked sample.
    a.set(frames - 1, blocked);
    for (int k = 0; k < owned; ++k) {
        AmplifierState& s = state(k);
        s.crossfade.setValue(crossfade.value[k]);
        s.overdrive.setValue(overdrive.value[k]);
        s.volume.setValue(volume.value[k]);
        s.pan.setValue(pan.value[k]);
        s.dcMemory = dcMemory[k];
        // One squared peak per owned lane.
        meterPeaks[k] = peak[k];
    }
}

}  // namespace orlo
