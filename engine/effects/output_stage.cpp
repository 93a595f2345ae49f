#include "engine/effects/output_stage.h"

#include <algorithm>
#include <cmath>

#include "engine/values/voice_module.h"

namespace orlo {

OutputStage::OutputStage() : outputClip_(SoftClipTables::instance()[SoftClip::B]) {}

// Part by part, each over the whole sub-block: every frame's pairs and sends
// still receive the parts in their order, and the master effects then run
// frame by frame. A pair no active part plays into holds 0 in every frame
// (pair 0 takes the master effects and volume): its channels get the soft
// clip of 0 without a lookup per frame.
void OutputStage::render(Parts& parts, const std::array<bool, kParts>& active, MasterParams& master,
                         float* out) {
    controlEffects(parts, active, master);
    // Only the sends and the channels of pairs some part plays into are read.
    std::array<bool, kPairs> played{};
    played[0] = true;
    for (int p = 0; p < kParts; ++p) {
        if (active[p]) played[pairOf(parts[p])] = true;
    }
    for (int c = 0; c < kChannels; ++c) {
        if (played[c / 2]) mix_.pairs[c].fill(0.0f);
    }
    for (Channel* send :
         {&mix_.reverbLeft, &mix_.reverbRight, &mix_.chorusLeft, &mix_.chorusRight}) {
        send->fill(0.0f);
    }
    for (int p = 0; p < kParts; ++p) {
        if (active[p]) mixPart(p, parts[p], mix_);
    }
    for (int n = 0; n < kFrames; ++n) {
        const Sends sends = {mix_.reverbLeft[n], mix_.reverbRight[n], mix_.chorusLeft[n],
                             mix_.chorusRight[n]};
        applyMaster(master, sends, mix_.pairs[0][n], mix_.pairs[1][n]);
    }
    std::fill_n(out, kFrames * kChannels, outputClip_(0.0f));
    for (int c = 0; c < kChannels; ++c) {
        if (!played[c / 2]) continue;
        const Channel& channel = mix_.pairs[c];
        for (int n = 0; n < kFrames; ++n) out[n * kChannels + c] = outputClip_(channel[n]);
    }
}

int OutputStage::pairOf(const Part& part) {
    return std::clamp(part.mixer.number(PartSetting::OutputPair), 0, kPairs - 1);
}

void OutputStage::controlEffects(Parts& parts, const std::array<bool, kParts>& active,
                                 const MasterParams& master) {
    const double ticks = samplesPerTick();
    for (int p = 0; p < kParts; ++p) {
        if (!active[p]) continue;
        effectMasks_[p] = parts[p].mask();
        effects_[p].Control(parts[p].params, effectMasks_[p], ticks);
    }
    if (reverbUpdate_.exchange(false, std::memory_order_acq_rel)) {
        reverb_.Configure(MasterReverb::settingsOf(master), rate_.load(std::memory_order_relaxed));
    }
    reverbOn_ = master.value(MasterSetting::ReverbOn) > 0.5f;
    chorusOn_ = master.value(MasterSetting::ChorusOn) > 0.5f;
    if (chorusOn_) chorus_.Control(master);
}

// The insert effects run frame by frame; the gains, the sums into the pair
// and the sends and the meter's squares then run over the whole block.
void OutputStage::mixPart(int p, Part& part, Mix& mix) {
    const ModuleMask mask = effectMasks_[p];
    const PartMixer& m = part.mixer;
    const float level = m.value(PartSetting::Level);
    const float pan = m.value(PartSetting::Pan);
    const float gainLeft = level * pan;
    const float gainRight = level * (1.0f - pan);
    const int pair = pairOf(part);
    const float reverb = m.value(PartSetting::ReverbSend);
    const float chorus = m.value(PartSetting::ChorusSend);
    Channel left;
    Channel right;
    for (int n = 0; n < kFrames; ++n) {
        left[n] = part.buffer[n].left;
        right[n] = part.buffer[n].right;
    }
    constexpr ModuleMask kEffects =
        VoiceModule::Distortion | VoiceModule::DelayEffect | VoiceModule::ChorusEffect;
    if ((mask & kEffects) != kEffects) {
        for (int n = 0; n < kFrames; ++n) {
            if (!(mask & VoiceModule::Distortion)) runDistortion(p, left[n], right[n]);
            if (!(mask & VoiceModule::DelayEffect)) runDelayEffect(p, left[n], right[n]);
            if (!(mask & VoiceModule::ChorusEffect)) runChorusEffect(p, left[n], right[n]);
        }
    }
    Channel& pairLeft = mix.pairs[2 * pair];
    Channel& pairRight = mix.pairs[2 * pair + 1];
    Channel squares;
    for (int n = 0; n < kFrames; ++n) {
        const float l = left[n] * gainLeft;
        const float r = right[n] * gainRight;
        pairLeft[n] += l;
        pairRight[n] += r;
        mix.reverbLeft[n] += l * reverb;
        mix.reverbRight[n] += r * reverb;
        mix.chorusLeft[n] += l * chorus;
        mix.chorusRight[n] += r * chorus;
        squares[n] = std::max(l * l, r * r);
    }
    PeakMeter& meter = part.meter(PartMeter::PartOutput);
    for (int n = 0; n < kFrames; ++n) meter.feed(squares[n]);
}

void OutputStage::applyMaster(const MasterParams& master, const Sends& sends, float& left,
                              float& right) {
    runMasterReverb(master, sends, left, right);
    runMasterChorus(sends, left, right);
    const float volume = master.value(MasterSetting::Volume);
    const float pan = master.value(MasterSetting::Pan);
    left *= volume * pan;
    right *= volume * (1.0f - pan);
    masterMeters_[0].feed(left * left);
    masterMeters_[1].feed(right * right);
}

// With the reverb off its sends are dropped; its return is scaled here, the
// chorus return is the master chorus's own level.
void OutputStage::runMasterReverb(const MasterParams& master, const Sends& sends, float& left,
                                  float& right) {
    if (!reverbOn_) return;
    const StereoFrame y = reverb_.Process(sends.reverbLeft, sends.reverbRight);
    const float level = master.value(MasterSetting::ReverbReturn);
    left += y.left * level;
    right += y.right * level;
}

void OutputStage::runMasterChorus(const Sends& sends, float& left, float& right) {
    if (!chorusOn_) return;
    const StereoFrame y = chorus_.Process(sends.chorusLeft, sends.chorusRight);
    left += y.left;
    right += y.right;
}

void OutputStage::clearEffectMemories(int part) {
    for (int p = 0; p < kParts; ++p) {
        if (part < 0 || p == part) effects_[p].Clear();
    }
}

void OutputStage::sampleRateChanged(unsigned rate) {
    if (rate == 0) return;
    rate_.store(rate, std::memory_order_relaxed);
    requestReverbUpdate();
}

void OutputStage::setTempo(double beatsPerMinute) {
    if (std::isfinite(beatsPerMinute) && beatsPerMinute > 0.0) {
        tempo_.store(beatsPerMinute, std::memory_order_relaxed);
    }
}

double OutputStage::samplesPerTick() const {
    const double rate = static_cast<double>(rate_.load(std::memory_order_relaxed));
    return rate * 60.0 / (tempo_.load(std::memory_order_relaxed) * kTicksPerQuarter);
}

}  // namespace orlo
