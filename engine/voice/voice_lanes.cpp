#include "engine/voice/voice_lanes.h"

#include <bit>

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

void VoiceLanes::storeBus() {
    for (int k = 0; k < count_; ++k) {
        VoiceBus& bus = voices_[k]->state.bus;
        for (int c = 0; c < kSourceCount; ++c) bus.cells[c] = cells_[c][frames_ - 1][k];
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

void VoiceLanes::runSubOscillator() {
    Block& out = cell(SourceSlot::SubOscillator);
    for (int k = 0; k < count_; ++k) {
        SubOscillator& sub = voices_[k]->sources.sub_;
        for (int i = 0; i < frames_; ++i) out[i][k] = sub.Next();
    }
    padLanes(out);
}

void VoiceLanes::runSpectrumOscillator() {
    Block& out = cell(SourceSlot::SpectrumOscillator);
    for (int k = 0; k < count_; ++k) {
        SpectrumOscillator& spectrum = voices_[k]->sources.spectrum_;
        for (int i = 0; i < frames_; ++i) out[i][k] = spectrum.Next();
    }
    padLanes(out);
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
    Block& pinkOut = cell(SourceSlot::PinkNoise);
    const LaneUint multiplier = laneUint(N::kMultiplier);
    for (int i = 0; i < frames_; ++i) {
        seed *= multiplier;
        const LaneFloat w = toFloat(std::bit_cast<LaneInt>(seed)) * N::kScale;
        white[i] = w;
        open[i] = w * N::kScale;
        if (!pink) continue;
        LaneFloat sum = laneFloat(0.0f);
        for (int s = 0; s < N::kPinkStages; ++s) {
            stage[s] = N::kPinkPole[s] * stage[s] + N::kPinkGain[s] * w;
            sum += stage[s];
        }
        pinkOut[i] = sum;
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

// The line is read, the output cell written, then the inputs (which may name
// that cell) are written into the line.
void VoiceLanes::runWaveDelay(const SoftClipTables::Table& limiter) {
    Block& out = cell(SourceSlot::WaveDelay);
    for (int k = 0; k < count_; ++k) {
        Voice& v = *voices_[k];
        WaveDelay& delay = v.state.waveDelay;
        const Block& a = cell(delay.inputA);
        const Block& b = cell(delay.inputB);
        for (int i = 0; i < frames_; ++i) {
            out[i][k] = delay.Read(v.waveDelayLine, limiter);
            delay.Write(v.waveDelayLine, a[i][k], b[i][k]);
        }
    }
    padLanes(out);
}

void VoiceLanes::runShaper(const ShaperTables& tables, float dcA, float dcB) {
    Block& out = cell(SourceSlot::Shaper);
    for (int k = 0; k < count_; ++k) {
        Shaper& shaper = voices_[k]->state.shaper;
        const Block& in = cell(shaper.input);
        for (int i = 0; i < frames_; ++i) out[i][k] = shaper.Process(in[i][k], tables, dcA, dcB);
    }
    padLanes(out);
}

void VoiceLanes::runFormantFilter() {
    Block& out = cell(SourceSlot::FormantFilter);
    for (int k = 0; k < count_; ++k) {
        FormantFilter& formant = voices_[k]->state.formant;
        const Block& in = cell(formant.input);
        for (int i = 0; i < frames_; ++i) out[i][k] = formant.Process(in[i][k]);
    }
    padLanes(out);
}

void VoiceLanes::runFilter(int index, const SoftClipTables::Table& clip) {
    switch (routingOf(*voices_[0]).filterType[index]) {
        case FilterType::LowPass24Poles:
        case FilterType::LowPass18:
            filterFrames<FilterRun::Poles>(index, clip);
            break;
        case FilterType::LowPass12:
        case FilterType::HighPass12:
            filterFrames<FilterRun::TwoPole>(index, clip);
            break;
        case FilterType::Notch12:
            filterFrames<FilterRun::Notch>(index, clip);
            break;
        default:
            filterFrames<FilterRun::FourPole>(index, clip);
            break;
    }
}

// MultimodeFilter::Process with RunPoles or RunSections, lane by lane.
template <VoiceLanes::FilterRun kRun>
void VoiceLanes::filterFrames(int index, const SoftClipTables::Table& clip) {
    using F = MultimodeFilter;
    const auto filter = [&](int k) -> F& {
        return index == 0 ? voices_[k]->state.filter1 : voices_[k]->state.filter2;
    };
    const F::Numerators numerators = F::numerators(filter(0).type_);
    const LaneFloat k1 = laneFloat(numerators.first);
    const LaneFloat k2 = laneFloat(numerators.second);
    RampLanes drive = loadRamp([&](int k) -> ValueRamp& { return filter(k).drive_; });
    RampLanes feedback = loadRamp([&](int k) -> ValueRamp& { return filter(k).feedback_; });
    RampLanes gain = loadRamp([&](int k) -> ValueRamp& { return filter(k).outputGain_; });
    std::array<RampLanes, F::kCoefficients> c;
    for (int j = 0; j < F::kCoefficients; ++j) {
        c[j] = loadRamp([&](int k) -> ValueRamp& { return filter(k).coefficients_[j]; });
    }
    std::array<LaneFloat, F::kMemories> m;
    for (int j = 0; j < F::kMemories; ++j)
        m[j] = loadFloat([&](int k) { return filter(k).memory_[j]; });
    LaneFloat carried = loadFloat([&](int k) { return filter(k).carried_; });
    LaneFloat peak = loadFloat([&](int k) { return filter(k).meterPeak_; });
    const Block& in = cell(filter(0).input);
    Block& out = cell(index == 0 ? SourceSlot::Filter1 : SourceSlot::Filter2);
    for (int i = 0; i < frames_; ++i) {
        const LaneFloat driven = in[i] * drive.Next() + carried;
        peak = laneMax(peak, driven * driven);
        const LaneFloat x = clip(driven * F::kClipArgument);
        LaneFloat o;
        if constexpr (kRun == FilterRun::Poles) {
            const LaneFloat g = c[0].Next();
            const LaneFloat p1 = c[1].Next();
            const LaneFloat p2 = c[2].Next();
            const LaneFloat p3 = c[3].Next();
            c[4].Next();
            c[5].Next();
            m[0] = p1 * m[0] + g * x;
            m[1] = p1 * m[1] + m[0];
            m[2] = p2 * m[2] + m[1];
            m[3] = p3 * m[3] + m[2];
            o = m[3];
        } else {
            const LaneFloat g1 = c[0].Next();
            const LaneFloat a1 = c[1].Next();
            const LaneFloat b1 = c[2].Next();
            const LaneFloat g2 = c[3].Next();
            const LaneFloat a2 = c[4].Next();
            const LaneFloat b2 = c[5].Next();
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
        carried = o * feedback.Next();
        out[i] = o * gain.Next();
    }
    for (int k = 0; k < count_; ++k) {
        F& f = filter(k);
        f.drive_.setValue(drive.value[k]);
        f.feedback_.setValue(feedback.value[k]);
        f.outputGain_.setValue(gain.value[k]);
        for (int j = 0; j < F::kCoefficients; ++j) f.coefficients_[j].setValue(c[j].value[k]);
        for (int j = 0; j < F::kMemories; ++j) f.memory_[j] = m[j][k];
        f.carried_ = carried[k];
        f.meterPeak_ = peak[k];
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
