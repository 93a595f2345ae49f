/*
 * Mixes the active parts into sixteen interleaved output channels, one frame at a time. For each
 * part, mixPart runs its unmasked insert effects, applies level and pan, and adds the result into
 * its output pair and the reverb and chorus sends. applyMaster then runs the master effects from
 * those sends and scales pairs 0 and 1 by the master volume and pan. render writes every channel
 * through soft-clip table B.
 */
#include "engine/output_stage.h"

#include <algorithm>

#include "engine/voice_module.h"

namespace orlo {

// Binds the clip table once from the shared table set; render reads it for every output sample.
OutputStage::OutputStage() : outputClip_(SoftClipTables::instance()[SoftClip::B]) {}

void OutputStage::render(Parts& parts, const std::array<bool, kParts>& active, MasterParams& master,
                         float* out) {
    for (int n = 0; n < kFrames; ++n) {
        // Pairs and sends start at zero each frame, because every active part adds into them.
        Pairs pairs{};
        Sends sends;
        for (int p = 0; p < kParts; ++p) {
            if (active[p]) mixPart(parts[p], n, pairs, sends);
        }
        applyMaster(master, sends, pairs);
        // Frames are interleaved, so frame n starts at n x 16 floats.
        float* frame = out + n * kChannels;
        for (int c = 0; c < kChannels; ++c) frame[c] = outputClip_(pairs[c]);
    }
}

void OutputStage::mixPart(Part& part, int frame, Pairs& pairs, Sends& sends) {
    float left = part.buffer[frame].left;
    float right = part.buffer[frame].right;
    const ModuleMask mask = part.mask();
    // An insert effect runs only when its bit in the part's module mask is clear.
    if (!(mask & VoiceModule::Distortion)) runDistortion(part, left, right);
    if (!(mask & VoiceModule::DelayEffect)) runDelayEffect(part, left, right);
    if (!(mask & VoiceModule::ChorusEffect)) runChorusEffect(part, left, right);

    const PartMixer& m = part.mixer;
    const float level = m.value(PartSetting::Level);
    const float pan = m.value(PartSetting::Pan);
    // Pan splits the level between the sides: at level 1 and pan 0.5 both sides take 0.5, and at
    // pan 1 the right side is silent.
    left *= level * pan;
    right *= level * (1.0f - pan);
    // An out-of-range pair number is held to 0..7, and pair p writes channels 2p and 2p+1.
    const int pair = std::clamp(m.number(PartSetting::OutputPair), 0, kPairs - 1);
    pairs[2 * pair] += left;
    pairs[2 * pair + 1] += right;

    const float reverb = m.value(PartSetting::ReverbSend);
    const float chorus = m.value(PartSetting::ChorusSend);
    sends.reverbLeft += left * reverb;
    sends.reverbRight += right * reverb;
    sends.chorusLeft += left * chorus;
    sends.chorusRight += right * chorus;
    // The part meter takes the larger squared side after level and pan.
    part.meter(PartMeter::PartOutput).feed(std::max(left * left, right * right));
}

void OutputStage::applyMaster(const MasterParams& master, const Sends& sends, Pairs& pairs) {
    // The master effects run before volume and pan, so whatever they add to pair 0 is scaled along
    // with it.
    runMasterReverb(master, sends, pairs);
    runMasterChorus(master, sends, pairs);
    const float volume = master.value(MasterSetting::Volume);
    const float pan = master.value(MasterSetting::Pan);
    pairs[0] *= volume * pan;
    pairs[1] *= volume * (1.0f - pan);
    masterMeters_[0].feed(pairs[0] * pairs[0]);
    masterMeters_[1].feed(pairs[1] * pairs[1]);
}

void OutputStage::clearEffectMemories(int) {}

void OutputStage::sampleRateChanged(unsigned) {}

}  // namespace orlo
