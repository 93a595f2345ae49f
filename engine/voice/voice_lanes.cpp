#include "engine/voice/voice_lanes.h"

#include <bit>
#include <cstdint>

#include "engine/voice/voice_processor.h"

namespace orlo {

namespace {

// A ValueRamp per lane, from each lane's ramp.
template <class Get>
RampLanes loadRamp(Get&& ramp) {
    RampLanes r;
    for (int k = 0; k < kLaneCount; ++k) {
        r.value[k] = ramp(k).value();
        r.step[k] = ramp(k).step();
    }
    return r;
}

template <class Get>
void storeRamp(const RampLanes& r, int count, Get&& ramp) {
    for (int k = 0; k < count; ++k) ramp(k).setValue(r.value[k]);
}

template <class Get>
LaneFloat loadFloat(Get&& value) {
    LaneFloat v;
    for (int k = 0; k < kLaneCount; ++k) v[k] = value(k);
    return v;
}

// A level of (slope, offset) segments read at each lane's phase, as
// SpectrumTable::read reads one.
template <class Level>
LaneFloat readLevels(const Level* const* levels, LaneUint phase) {
    LaneFloat slope;
    LaneFloat offset;
    for (int k = 0; k < kLaneCount; ++k) {
        const WaveSegment& s = (*levels[k])[phase[k] >> 16];
        slope[k] = s.slope;
        offset[k] = s.offset;
    }
    return toFloat(std::bit_cast<LaneInt>(phase)) * slope + offset;
}

}  // namespace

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
    for (int k = 0; k < kLaneCount; ++k) voices_[k] = voices[k < count ? k : 0];
}

LaneFloat VoiceLanes::busValues(SourceSlot c) const {
    return loadFloat([&](int k) { return voices_[k]->state.bus[c]; });
}

void VoiceLanes::fill(SourceSlot c) {
    const LaneFloat v = busValues(c);
    Block& block = cell(c);
    for (int i = 0; i < frames_; ++i) block[i] = v;
}

void VoiceLanes::storeBus(const std::array<bool, kSourceCount>& written) {
    for (int c = 0; c < kSourceCount; ++c) {
        if (!written[c]) continue;
        const LaneFloat last = cells_[c][frames_ - 1];
        for (int k = 0; k < count_; ++k) voices_[k]->state.bus.cells[c] = last[k];
    }
}

void VoiceLanes::padLanes(Block& block) const {
    for (int i = 0; i < frames_; ++i) {
        for (int k = count_; k < kLaneCount; ++k) block[i][k] = block[i][0];
    }
}

// ---- Sources ----------------------------------------------------------------------

// Oscillator 1 runs in turn only when it restarts no other oscillator.
void VoiceLanes::runOscillator1() {
    if (voices_[0]->sources.osc_[0].wmOn_) {
        oscillatorFrames<false, true>(0, SourceSlot::Osc1, SourceSlot::Open);
    } else {
        oscillatorFrames<false, false>(0, SourceSlot::Osc1, SourceSlot::Open);
    }
}

void VoiceLanes::runFmOscillator(int index, SourceSlot out) {
    const VoiceSources& src = voices_[0]->sources;
    const SourceSlot fm = index == 1 ? src.fm2_ : src.fm3_;
    if (src.osc_[index].wmOn_) {
        oscillatorFrames<true, true>(index, out, fm);
    } else {
        oscillatorFrames<true, false>(index, out, fm);
    }
}

// NextSyncSource (without sync cells) and NextFm, lane by lane.
template <bool kFm, bool kWm>
void VoiceLanes::oscillatorFrames(int index, SourceSlot out, SourceSlot fmInput) {
    const auto osc = [&](int k) -> WavetableOscillator& { return voices_[k]->sources.osc_[index]; };
    std::array<const Wavetables::Level*, kLaneCount> levels;
    LaneUint phase;
    PhaseRampLanes increment;
    PhaseRampLanes wm;
    for (int k = 0; k < kLaneCount; ++k) {
        const WavetableOscillator& o = osc(k);
        levels[k] = o.level_;
        phase[k] = o.phase_;
        increment.value[k] = o.increment_.value();
        increment.step[k] = o.increment_.step();
        wm.value[k] = o.wm_.value();
        wm.step[k] = o.wm_.step();
    }
    RampLanes depth = loadRamp([&](int k) -> ValueRamp& { return osc(k).depth_; });
    const LaneUint mask = laneUint(WavetableOscillator::kPhaseMask);
    const Block& fm = cell(fmInput);
    Block& output = cell(out);
    for (int i = 0; i < frames_; ++i) {
        phase = (phase + increment.Next()) & mask;
        LaneUint at = phase;
        if constexpr (kFm) {
            at = (phase + WavetableOscillator::roundPhaseOffset(fm[i] * depth.Next())) & mask;
        }
        LaneFloat y = Wavetables::read(levels.data(), at);
        if constexpr (kWm) y = Wavetables::read(levels.data(), (phase + wm.Next()) & mask) - y;
        output[i] = y;
    }
    for (int k = 0; k < count_; ++k) {
        WavetableOscillator& o = osc(k);
        o.phase_ = phase[k];
        o.increment_.setValue(increment.value[k]);
        if constexpr (kWm) o.wm_.setValue(wm.value[k]);
    }
    if constexpr (kFm) storeRamp(depth, count_, [&](int k) -> ValueRamp& { return osc(k).depth_; });
}

// SubOscillator::Next, lane by lane.
void VoiceLanes::runSubOscillator() {
    using S = SubOscillator;
    const auto sub = [&](int k) -> S& { return voices_[k]->sources.sub_; };
    std::array<LaneUint, S::kDividers> counter;
    std::array<LaneUint, S::kDividers> period;
    std::array<LaneUint, S::kDividers> width;
    LaneFloat offset;
    for (int k = 0; k < kLaneCount; ++k) {
        const S& s = sub(k);
        for (int d = 0; d < S::kDividers; ++d) {
            counter[d][k] = s.count_[d];
            period[d][k] = s.period_[d];
            width[d][k] = s.width_[d];
        }
        offset[k] = s.offset_;
    }
    const LaneFloat pulse = laneFloat(S::kPulseLevel);
    const LaneFloat none = laneFloat(0.0f);
    const LaneUint one = laneUint(1);
    const LaneUint zero = laneUint(0);
    Block& out = cell(SourceSlot::SubOscillator);
    for (int i = 0; i < frames_; ++i) {
        LaneFloat sum = laneFloat(0.0f);
        for (int d = 0; d < S::kDividers; ++d) {
            const LaneUint count = counter[d] + one;
            const LaneInt past = count > width[d];
            sum += past ? pulse : none;
            counter[d] = (past & (count > period[d])) ? zero : count;
        }
        out[i] = sum + offset;
    }
    for (int k = 0; k < count_; ++k) {
        for (int d = 0; d < S::kDividers; ++d) sub(k).count_[d] = counter[d][k];
    }
}

// SpectrumOscillator::Next, lane by lane: one sub-oscillator after the
// other over every frame, each folded into the running sum as Next folds it.
// A sub-oscillator that crossfades to a new level in any lane runs its own
// per-sample step lane after lane.
void VoiceLanes::runSpectrumOscillator() {
    using S = SpectrumOscillator;
    const auto spectrum = [&](int k) -> S& { return voices_[k]->sources.spectrum_; };
    RampLanes morphRamp = loadRamp([&](int k) -> ValueRamp& { return spectrum(k).morph_; });
    Block morph;
    for (int i = 0; i < frames_; ++i) morph[i] = morphRamp.Next();
    storeRamp(morphRamp, count_, [&](int k) -> ValueRamp& { return spectrum(k).morph_; });
    Block& out = cell(SourceSlot::SpectrumOscillator);
    const LaneUint mask = laneUint(S::kPhaseMask);
    const int running = spectrum(0).running_;
    for (int j = 0; j < running; ++j) {
        const float gain = S::kSumGain[j];
        bool fading = false;
        for (int k = 0; k < count_; ++k) fading = fading || spectrum(k).subs_[j].fading;
        if (fading) {
            // A crossfade between levels (a few sub-blocks of a glide): the
            // sub-oscillator's own step, lane after lane.
            for (int k = 0; k < count_; ++k) {
                S::Sub& sub = spectrum(k).subs_[j];
                for (int i = 0; i < frames_; ++i) {
                    const float value = sub.Next(morph[i][k]);
                    out[i][k] = j == 0 ? value : (out[i][k] + value) * gain;
                }
            }
            padLanes(out);
            continue;
        }
        using Level = SpectrumTable::Level;
        std::array<const Level*, kLaneCount> setA;
        std::array<const Level*, kLaneCount> setB;
        LaneUint phase;
        PhaseRampLanes increment;
        for (int k = 0; k < kLaneCount; ++k) {
            const S::Sub& sub = spectrum(k).subs_[j];
            setA[k] = sub.setA;
            setB[k] = sub.setB;
            phase[k] = sub.phase;
            increment.value[k] = sub.increment.value();
            increment.step[k] = sub.increment.step();
        }
        for (int i = 0; i < frames_; ++i) {
            phase = (phase + increment.Next()) & mask;
            const LaneFloat a = readLevels(setA.data(), phase);
            const LaneFloat value = a + morph[i] * (readLevels(setB.data(), phase) - a);
            out[i] = j == 0 ? value : (out[i] + value) * gain;
        }
        for (int k = 0; k < count_; ++k) {
            S::Sub& sub = spectrum(k).subs_[j];
            sub.phase = phase[k];
            sub.increment.setValue(increment.value[k]);
        }
    }
    for (int i = 0; i < frames_; ++i) out[i] = out[i] * S::kOutputGain;
}

// NoiseSource::Next and NextPink, lane by lane.
void VoiceLanes::runNoise(bool pink) {
    using N = NoiseSource;
    const auto noise = [&](int k) -> NoiseSource& { return voices_[k]->sources.noise_; };
    LaneUint seed;
    std::array<LaneFloat, N::kPinkStages> stage;
    for (int k = 0; k < kLaneCount; ++k) {
        seed[k] = noise(k).seed_;
        for (int s = 0; s < N::kPinkStages; ++s) stage[s][k] = noise(k).pink_[s];
    }
    Block& white = cell(SourceSlot::WhiteNoise);
    Block& open = cell(SourceSlot::Open);
    // The seeds of frames i, i + 1, i + 2 and i + 3 run as four chains, each
    // multiplied by kMultiplier^4 per step (wrap-around, so the same seeds as
    // one multiply per frame) without each frame waiting on the one before.
    constexpr std::uint32_t kMultiplier4 =
        N::kMultiplier * N::kMultiplier * N::kMultiplier * N::kMultiplier;
    static_assert(Part::kFrames % 4 == 0 && Part::kFrames / 4 % 4 == 0);
    std::array<LaneUint, 4> chain;
    chain[0] = seed * N::kMultiplier;
    for (int j = 1; j < 4; ++j) chain[j] = chain[j - 1] * N::kMultiplier;
    for (int i = 0; i < frames_; i += 4) {
        for (int j = 0; j < 4; ++j) {
            const LaneFloat w = toFloat(std::bit_cast<LaneInt>(chain[j])) * N::kScale;
            white[i + j] = w;
            open[i + j] = w * N::kScale;
        }
        if (i + 4 < frames_) {
            for (int j = 0; j < 4; ++j) chain[j] *= kMultiplier4;
        }
    }
    seed = chain[3];
    if (pink) {
        Block& pinkOut = cell(SourceSlot::PinkNoise);
        for (int i = 0; i < frames_; ++i) {
            LaneFloat sum = laneFloat(0.0f);
            for (int s = 0; s < N::kPinkStages; ++s) {
                stage[s] = N::kPinkPole[s] * stage[s] + N::kPinkGain[s] * white[i];
                sum += stage[s];
            }
            pinkOut[i] = sum;
        }
    }
    for (int k = 0; k < count_; ++k) {
        NoiseSource& n = noise(k);
        n.seed_ = seed[k];
        n.white_ = white[frames_ - 1][k];
        n.open_ = open[frames_ - 1][k];
        if (pink) {
            for (int s = 0; s < N::kPinkStages; ++s) n.pink_[s] = stage[s][k];
        }
    }
}

// ---- Processors -------------------------------------------------------------------

void VoiceLanes::runRingModulator() {
    const RingModulator& ring = voices_[0]->state.ring;
    const Block& a = cell(ring.inputA);
    const Block& b = cell(ring.inputB);
    Block& out = cell(SourceSlot::RingModulator);
    for (int i = 0; i < frames_; ++i) out[i] = a[i] * b[i];
}

// VoiceMixer::Process, lane by lane.
void VoiceLanes::runMixer(bool submix45) {
    const std::array<SourceSlot, VoiceMixer::kInputs> sources = voices_[0]->state.mixer.sources;
    const int inputs = submix45 ? VoiceMixer::kInputs : 3;
    std::array<RampLanes, VoiceMixer::kInputs> level;
    for (int j = 0; j < inputs; ++j) {
        level[j] =
            loadRamp([&](int k) -> ValueRamp& { return voices_[k]->state.mixer.levels_[j]; });
    }
    Block& submix13 = cell(SourceSlot::Submix13);
    Block& submix45Out = cell(SourceSlot::Submix45);
    Block& out = cell(SourceSlot::Mixer);
    const LaneFloat overflow = laneFloat(VoiceMixer::kOverflowSquare);
    for (int i = 0; i < frames_; ++i) {
        LaneFloat a = laneFloat(0.0f);
        for (int j = 0; j < 3; ++j) a += cell(sources[j])[i] * level[j].Next();
        submix13[i] = a;
        LaneFloat sum = a;
        if (submix45) {
            LaneFloat b = laneFloat(0.0f);
            for (int j = 3; j < VoiceMixer::kInputs; ++j)
                b += cell(sources[j])[i] * level[j].Next();
            submix45Out[i] = b;
            sum += b;
        }
        out[i] = sum * sum < overflow ? sum : laneFloat(0.0f);
    }
    for (int j = 0; j < inputs; ++j) {
        storeRamp(level[j], count_,
                  [&](int k) -> ValueRamp& { return voices_[k]->state.mixer.levels_[j]; });
    }
}

// WaveDelay::Process, lane by lane: the line is read, the output cell
// written, then the inputs (which may name that cell) are written into the
// line. Lanes beyond the group read the first voice's line and write nothing.
void VoiceLanes::runWaveDelay(const SoftClipTables::Table& limiter) {
    using W = WaveDelay;
    const auto delay = [&](int k) -> W& { return voices_[k]->state.waveDelay; };
    std::array<float*, kLaneCount> line;
    LaneInt write;
    for (int k = 0; k < kLaneCount; ++k) {
        line[k] = voices_[k]->waveDelayLine.data();
        write[k] = delay(k).write_;
    }
    RampLanes length = loadRamp([&](int k) -> ValueRamp& { return delay(k).length_; });
    RampLanes damping = loadRamp([&](int k) -> ValueRamp& { return delay(k).damping_; });
    RampLanes levelA = loadRamp([&](int k) -> ValueRamp& { return delay(k).levelA_; });
    RampLanes levelB = loadRamp([&](int k) -> ValueRamp& { return delay(k).levelB_; });
    LaneFloat previous = loadFloat([&](int k) { return delay(k).previous_; });
    const W& first = delay(0);
    const bool limit = first.limit_;
    const Block& a = cell(first.inputA);
    const Block& b = cell(first.inputB);
    Block& out = cell(SourceSlot::WaveDelay);
    const LaneFloat lineLength = laneFloat(static_cast<float>(W::kLineLength));
    const LaneInt lineMask = LaneInt{} + W::kLineMask;
    for (int i = 0; i < frames_; ++i) {
        LaneFloat read = toFloat(write) - length.Next();
        read = read < 0.0f ? read + lineLength : read;
        const LaneInt index = truncate(read);
        const LaneFloat frac = read - toFloat(index);
        const LaneInt at = index & lineMask;
        const LaneInt next = (index + 1) & lineMask;
        LaneFloat here;
        LaneFloat there;
        for (int k = 0; k < kLaneCount; ++k) {
            here[k] = line[k][at[k]];
            there[k] = line[k][next[k]];
        }
        LaneFloat y = here + frac * (there - here);
        if (limit) y = limiter(y);
        out[i] = y;
        const LaneFloat x = a[i] * levelA.Next() + b[i] * levelB.Next();
        const LaneFloat d = damping.Next();
        const LaneFloat written = (1.0f - d) * x + d * previous;
        for (int k = 0; k < count_; ++k) line[k][write[k]] = written[k];
        previous = x;
        write = (write + 1) & lineMask;
    }
    for (int k = 0; k < count_; ++k) {
        W& w = delay(k);
        w.length_.setValue(length.value[k]);
        w.damping_.setValue(damping.value[k]);
        w.levelA_.setValue(levelA.value[k]);
        w.levelB_.setValue(levelB.value[k]);
        w.previous_ = previous[k];
        w.write_ = write[k];
    }
}

// Shaper::Process, lane by lane.
void VoiceLanes::runShaper(const ShaperTables& tables, float dcA, float dcB) {
    const auto shaper = [&](int k) -> Shaper& { return voices_[k]->state.shaper; };
    const ShaperTables::Table& curve = tables.curve(shaper(0).curve_);
    RampLanes level = loadRamp([&](int k) -> ValueRamp& { return shaper(k).level_; });
    LaneFloat memory = loadFloat([&](int k) { return shaper(k).dcMemory_; });
    const Block& in = cell(shaper(0).input);
    Block& out = cell(SourceSlot::Shaper);
    for (int i = 0; i < frames_; ++i) {
        const LaneFloat y = curve(in[i] * level.Next());
        memory = dcA * memory + dcB * y;
        out[i] = y - memory;
    }
    storeRamp(level, count_, [&](int k) -> ValueRamp& { return shaper(k).level_; });
    for (int k = 0; k < count_; ++k) shaper(k).dcMemory_ = memory[k];
}

// FormantFilter::ProcessPeaks or ProcessNotches, lane by lane.
void VoiceLanes::runFormantFilter() {
    using F = FormantFilter;
    const auto formant = [&](int k) -> F& { return voices_[k]->state.formant; };
    std::array<std::array<RampLanes, 3>, F::kBands> c;
    std::array<LaneFloat, F::kBands> y1;
    std::array<LaneFloat, F::kBands> y2;
    std::array<LaneFloat, F::kBands> u1;
    std::array<LaneFloat, F::kBands> u2;
    for (int b = 0; b < F::kBands; ++b) {
        for (int j = 0; j < 3; ++j) {
            c[b][j] =
                loadRamp([&](int k) -> ValueRamp& { return formant(k).bands_[b].coefficients[j]; });
        }
        y1[b] = loadFloat([&](int k) { return formant(k).bands_[b].y1; });
        y2[b] = loadFloat([&](int k) { return formant(k).bands_[b].y2; });
        u1[b] = loadFloat([&](int k) { return formant(k).bands_[b].u1; });
        u2[b] = loadFloat([&](int k) { return formant(k).bands_[b].u2; });
    }
    RampLanes depth = loadRamp([&](int k) -> ValueRamp& { return formant(k).depth_; });
    const Block& in = cell(formant(0).input);
    Block& out = cell(SourceSlot::FormantFilter);
    if (formant(0).type_ == FormantType::Peak) {
        // Bands in parallel.
        for (int i = 0; i < frames_; ++i) {
            const LaneFloat x = in[i];
            LaneFloat sum = laneFloat(0.0f);
            for (int b = 0; b < F::kBands; ++b) {
                const LaneFloat a = c[b][0].Next();
                const LaneFloat b1 = c[b][1].Next();
                const LaneFloat b2 = c[b][2].Next();
                const LaneFloat u = a * x;
                const LaneFloat y = u - u2[b] + b1 * y1[b] - b2 * y2[b];
                y2[b] = y1[b];
                y1[b] = y;
                u2[b] = u1[b];
                u1[b] = u;
                sum += y;
            }
            const LaneFloat d = depth.Next();
            out[i] = (1.0f - d) * x + d * sum;
        }
    } else {
        // Bands in series.
        for (int i = 0; i < frames_; ++i) {
            const LaneFloat x = in[i];
            LaneFloat through = x;
            for (int b = 0; b < F::kBands; ++b) {
                const LaneFloat a = c[b][0].Next();
                const LaneFloat b2 = c[b][1].Next();
                const LaneFloat z = c[b][2].Next();
                const LaneFloat u = a * through;
                const LaneFloat y = u - z * u1[b] + u2[b] + a * z * y1[b] - b2 * y2[b];
                y2[b] = y1[b];
                y1[b] = y;
                u2[b] = u1[b];
                u1[b] = u;
                through = y;
            }
            const LaneFloat d = depth.Next();
            out[i] = (1.0f - d) * x + d * through;
        }
    }
    for (int k = 0; k < count_; ++k) {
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
    const auto run = [&]<FilterRun kRun>() {
        static_assert(kMaxGroups == 4);
        switch (groups.size()) {
            case 4:
                filterFrames<kRun, 4>(groups.data(), index, clip);
                break;
            case 3:
                filterFrames<kRun, 3>(groups.data(), index, clip);
                break;
            case 2:
                filterFrames<kRun, 2>(groups.data(), index, clip);
                break;
            default:
                filterFrames<kRun, 1>(groups.data(), index, clip);
                break;
        }
    };
    switch (type) {
        case FilterType::LowPass24Poles:
        case FilterType::LowPass18:
            run.template operator()<FilterRun::Poles>();
            break;
        case FilterType::LowPass12:
        case FilterType::HighPass12:
            run.template operator()<FilterRun::TwoPole>();
            break;
        case FilterType::Notch12:
            run.template operator()<FilterRun::Notch>();
            break;
        default:
            run.template operator()<FilterRun::FourPole>();
            break;
    }
}

// MultimodeFilter::Process with RunPoles or RunSections, lane by lane, for
// each group in turn within every frame.
template <VoiceLanes::FilterRun kRun, int kGroups>
void VoiceLanes::filterFrames(VoiceLanes* groups, int index, const SoftClipTables::Table& clip) {
    using F = MultimodeFilter;
    struct State {
        RampLanes drive;
        RampLanes feedback;
        RampLanes gain;
        std::array<RampLanes, F::kCoefficients> c;
        std::array<LaneFloat, F::kMemories> m;
        LaneFloat carried;
        LaneFloat peak;
        const Block* in;
        Block* out;
    };
    const auto filter = [&](int g, int k) -> F& {
        Voice& v = *groups[g].voices_[k];
        return index == 0 ? v.state.filter1 : v.state.filter2;
    };
    const F::Numerators numerators = F::numerators(filter(0, 0).type_);
    const LaneFloat k1 = laneFloat(numerators.first);
    const LaneFloat k2 = laneFloat(numerators.second);
    std::array<State, kGroups> st;
    for (int g = 0; g < kGroups; ++g) {
        State& z = st[g];
        z.drive = loadRamp([&](int k) -> ValueRamp& { return filter(g, k).drive_; });
        z.feedback = loadRamp([&](int k) -> ValueRamp& { return filter(g, k).feedback_; });
        z.gain = loadRamp([&](int k) -> ValueRamp& { return filter(g, k).outputGain_; });
        for (int j = 0; j < F::kCoefficients; ++j) {
            z.c[j] = loadRamp([&](int k) -> ValueRamp& { return filter(g, k).coefficients_[j]; });
        }
        for (int j = 0; j < F::kMemories; ++j) {
            z.m[j] = loadFloat([&](int k) { return filter(g, k).memory_[j]; });
        }
        z.carried = loadFloat([&](int k) { return filter(g, k).carried_; });
        z.peak = loadFloat([&](int k) { return filter(g, k).meterPeak_; });
        z.in = &groups[g].cell(filter(g, 0).input);
        z.out = &groups[g].cell(index == 0 ? SourceSlot::Filter1 : SourceSlot::Filter2);
    }
    const int frames = groups[0].frames_;
    for (int i = 0; i < frames; ++i) {
        for (int g = 0; g < kGroups; ++g) {
            State& z = st[g];
            std::array<LaneFloat, F::kMemories>& m = z.m;
            const LaneFloat driven = (*z.in)[i] * z.drive.Next() + z.carried;
            z.peak = laneMax(z.peak, driven * driven);
            const LaneFloat x = clip(driven * F::kClipArgument);
            LaneFloat o;
            if constexpr (kRun == FilterRun::Poles) {
                const LaneFloat gx = z.c[0].Next();
                const LaneFloat p1 = z.c[1].Next();
                const LaneFloat p2 = z.c[2].Next();
                const LaneFloat p3 = z.c[3].Next();
                z.c[4].Next();
                z.c[5].Next();
                m[0] = p1 * m[0] + gx * x;
                m[1] = p1 * m[1] + m[0];
                m[2] = p2 * m[2] + m[1];
                m[3] = p3 * m[3] + m[2];
                o = m[3];
            } else {
                const LaneFloat g1 = z.c[0].Next();
                const LaneFloat a1 = z.c[1].Next();
                const LaneFloat b1 = z.c[2].Next();
                const LaneFloat g2 = z.c[3].Next();
                const LaneFloat a2 = z.c[4].Next();
                const LaneFloat b2 = z.c[5].Next();
                const LaneFloat y = a1 * m[0] + b1 * m[1] + g1 * x;
                const LaneFloat o1 = y + k1 * m[0] + m[1];
                m[1] = m[0];
                m[0] = y;
                if constexpr (kRun == FilterRun::TwoPole) {
                    o = o1;
                } else {
                    constexpr bool kNotch = kRun == FilterRun::Notch;
                    const LaneFloat in2 = kNotch ? x : o1;
                    const LaneFloat y2 = a2 * m[2] + b2 * m[3] + g2 * in2;
                    o = y2 + k2 * m[2] + m[3] + (kNotch ? o1 : laneFloat(0.0f));
                    m[3] = m[2];
                    m[2] = y2;
                }
            }
            z.carried = o * z.feedback.Next();
            (*z.out)[i] = o * z.gain.Next();
        }
    }
    for (int g = 0; g < kGroups; ++g) {
        const State& z = st[g];
        for (int k = 0; k < groups[g].count_; ++k) {
            F& f = filter(g, k);
            f.drive_.setValue(z.drive.value[k]);
            f.feedback_.setValue(z.feedback.value[k]);
            f.outputGain_.setValue(z.gain.value[k]);
            for (int j = 0; j < F::kCoefficients; ++j) f.coefficients_[j].setValue(z.c[j].value[k]);
            for (int j = 0; j < F::kMemories; ++j) f.memory_[j] = z.m[j][k];
            f.carried_ = z.carried[k];
            f.meterPeak_ = z.peak[k];
        }
    }
}

// ---- Amplifier --------------------------------------------------------------------

// VoiceProcessor::renderAmplifier, lane by lane.
void VoiceLanes::runAmplifier(const Amplifier& amp, const SoftClipTables::Table& clip,
                              std::span<StereoFrame> buffer, int step,
                              std::span<float> meterPeaks) {
    const auto state = [&](int k) -> AmplifierState& { return voices_[k]->state.amplifier; };
    RampLanes crossfade = loadRamp([&](int k) -> ValueRamp& { return state(k).crossfade; });
    RampLanes overdrive = loadRamp([&](int k) -> ValueRamp& { return state(k).overdrive; });
    RampLanes volume = loadRamp([&](int k) -> ValueRamp& { return state(k).volume; });
    RampLanes pan = loadRamp([&](int k) -> ValueRamp& { return state(k).pan; });
    LaneFloat dcMemory = loadFloat([&](int k) { return state(k).dcMemory; });
    Block& a = cell(amp.inputA);
    const Block& b = cell(amp.inputB);
    const bool sameInputs = amp.inputA == amp.inputB;
    LaneFloat peak = laneFloat(0.0f);
    LaneFloat blocked = laneFloat(0.0f);
    for (int i = 0; i < frames_; ++i) {
        const LaneFloat x = a[i];
        dcMemory = amp.dcA * dcMemory + amp.dcB * x;
        blocked = x - dcMemory;
        const LaneFloat other = sameInputs ? blocked : b[i];
        LaneFloat y = blocked + (other - blocked) * crossfade.Next();
        const LaneFloat drive = overdrive.Next();
        if (amp.overdrive) y = clip(y * drive);
        if (amp.reduceBits > 0) {
            for (int k = 0; k < count_; ++k)
                y[k] = VoiceProcessor::reduceBits(y[k], amp.reduceBits);
        }
        y *= volume.Next();
        const LaneFloat p = pan.Next();
        peak = laneMax(peak, y * y);
        const LaneFloat left = y * p;
        const LaneFloat right = y * (1.0f - p);
        StereoFrame& frame = buffer[static_cast<std::size_t>((i + 1) * step - 1)];
        for (int k = 0; k < count_; ++k) {
            frame.left += left[k];
            frame.right += right[k];
        }
    }
    a[frames_ - 1] = blocked;
    storeRamp(crossfade, count_, [&](int k) -> ValueRamp& { return state(k).crossfade; });
    storeRamp(overdrive, count_, [&](int k) -> ValueRamp& { return state(k).overdrive; });
    storeRamp(volume, count_, [&](int k) -> ValueRamp& { return state(k).volume; });
    storeRamp(pan, count_, [&](int k) -> ValueRamp& { return state(k).pan; });
    for (int k = 0; k < count_; ++k) {
        state(k).dcMemory = dcMemory[k];
        meterPeaks[static_cast<std::size_t>(k)] = peak[k];
    }
}

}  // namespace orlo
