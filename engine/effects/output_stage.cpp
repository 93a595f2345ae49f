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
    mix_ = Mix{};
    std::array<bool, kPairs> played{};
    played[0] = true;
    for (int p = 0; p < kParts; ++p) {
        if (!active[p]) continue;
        played[pairOf(parts[p])] = true;
        mixPart(p, parts[p], mix_);
    }
    const float silence = outputClip_(0.0f);
    for (int n = 0; n < kFrames; ++n) {
        Pairs& pairs = mix_.pairs[n];
        applyMaster(master, mix_.sends[n], pairs);
        float* frame = out + n * kChannels;
        for (int k = 0; k < kPairs; ++k) {
            frame[2 * k] = played[k] ? outputClip_(pairs[2 * k]) : silence;
            frame[2 * k + 1] = played[k] ? outputClip_(pairs[2 * k + 1]) : silence;
        }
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
    PeakMeter& meter = part.meter(PartMeter::PartOutput);
    for (int n = 0; n < kFrames; ++n) {
        float left = part.buffer[n].left;
        float right = part.buffer[n].right;
        if (!(mask & VoiceModule::Distortion)) runDistortion(p, left, right);
        if (!(mask & VoiceModule::DelayEffect)) runDelayEffect(p, left, right);
        if (!(mask & VoiceModule::ChorusEffect)) runChorusEffect(p, left, right);
        left *= gainLeft;
        right *= gainRight;
        Pairs& pairs = mix.pairs[n];
        pairs[2 * pair] += left;
        pairs[2 * pair + 1] += right;
        Sends& sends = mix.sends[n];
        sends.reverbLeft += left * reverb;
        sends.reverbRight += right * reverb;
        sends.chorusLeft += left * chorus;
        sends.chorusRight += right * chorus;
        meter.feed(std::max(left * left, right * right));
    }
}

void OutputStage::applyMaster(const MasterParams& master, const Sends& sends, Pairs& pairs) {
    runMasterReverb(master, sends, pairs);
    runMasterChorus(sends, pairs);
    const float volume = master.value(MasterSetting::Volume);
    const float pan = master.value(MasterSetting::Pan);
    pairs[0] *= volume * pan;
    pairs[1] *= volume * (1.0f - pan);
    masterMeters_[0].feed(pairs[0] * pairs[0]);
    masterMeters_[1].feed(pairs[1] * pairs[1]);
}

// With the reverb off its sends are dropped; its return is scaled here, the
// chorus return is the master chorus's own level.
void OutputStage::runMasterReverb(const MasterParams& master, const Sends& sends, Pairs& pairs) {
    if (!reverbOn_) return;
    const StereoFrame y = reverb_.Process(sends.reverbLeft, sends.reverbRight);
    const float level = master.value(MasterSetting::ReverbReturn);
    pairs[0] += y.left * level;
    pairs[1] += y.right * level;
}

void OutputStage::runMasterChorus(const Sends& sends, Pairs& pairs) {
    if (!chorusOn_) return;
    const StereoFrame y = chorus_.Process(sends.chorusLeft, sends.chorusRight);
    pairs[0] += y.left;
    pairs[1] += y.right;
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
