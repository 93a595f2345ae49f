// OutputStage: turns the parts' mix buffers into the engine's eight stereo
// output pairs, sample by sample: each active part runs its insert effects,
// is scaled by its level and pan and lands on its output pair and in the
// reverb and chorus sends; the master effects return into pair 0, which then
// takes the master volume and pan; every pair leaves through soft-clip table B.
#pragma once

#include <array>

#include "engine/master_params.h"
#include "engine/part.h"
#include "engine/peak_meter.h"
#include "engine/soft_clip_tables.h"

namespace orlo {

class OutputStage {
  public:
    static constexpr int kParts = 16;
    static constexpr int kPairs = 8;
    static constexpr int kChannels = 2 * kPairs;
    static constexpr int kFrames = Part::kFrames;
    using Parts = std::array<Part, kParts>;

    OutputStage();

    // [audio thread] Mixes one sub-block of the active parts into out:
    // kFrames frames of kChannels interleaved floats.
    void render(Parts& parts, const std::array<bool, kParts>& active, MasterParams& master,
                float* out);

    // [any thread] Master left (0) and right (1) meters.
    PeakMeter& masterMeter(int side) { return masterMeters_[side & 1]; }
    const PeakMeter& masterMeter(int side) const { return masterMeters_[side & 1]; }

    // Empties the delay lines of one part's effects (every part's for a negative part).
    void clearEffectMemories(int part);
    // The working sample rate changed: the reverb recomputes its line lengths.
    void sampleRateChanged(unsigned rate);

  private:
    struct Sends {
        float reverbLeft = 0.0f;
        float reverbRight = 0.0f;
        float chorusLeft = 0.0f;
        float chorusRight = 0.0f;
    };
    using Pairs = std::array<float, kChannels>;

    void mixPart(Part& part, int frame, Pairs& pairs, Sends& sends);
    void applyMaster(const MasterParams& master, const Sends& sends, Pairs& pairs);

    // ---- Insert effects of one part, in their order (left, right in place) ----
    // Distortion.
    void runDistortion(Part&, float&, float&) {}
    // Stereo, mono or cross delay.
    void runDelayEffect(Part&, float&, float&) {}
    // Chorus, flanger or phaser.
    void runChorusEffect(Part&, float&, float&) {}
    // ---- Master effects, returned into pair 0 ----
    // Master reverb.
    void runMasterReverb(const MasterParams&, const Sends&, Pairs&) {}
    // Master chorus.
    void runMasterChorus(const MasterParams&, const Sends&, Pairs&) {}

    const SoftClipTables::Table& outputClip_;
    std::array<PeakMeter, 2> masterMeters_{};
};

}  // namespace orlo
