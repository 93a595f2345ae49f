// OutputStage: turns the parts' mix buffers into the engine's eight stereo
// output pairs, sample by sample: each active part runs its insert effects,
// is scaled by its level and pan and lands on its output pair and in the
// reverb and chorus sends; the master effects return into pair 0, which then
// takes the master volume and pan; every pair leaves through soft-clip table B.
// The effects' delay lines are part of the object (about 6 MB).
#pragma once

#include <array>
#include <atomic>

#include "engine/dsp/peak_meter.h"
#include "engine/effects/master_chorus.h"
#include "engine/effects/master_reverb.h"
#include "engine/effects/part_effects.h"
#include "engine/tables/soft_clip_tables.h"
#include "engine/values/master_params.h"
#include "engine/voice/part.h"
#include "params/param_id.h"

namespace orlo {

class OutputStage {
  public:
    static constexpr int kParts = kPartCount;
    static constexpr int kPairs = 8;
    static constexpr int kChannels = 2 * kPairs;
    static constexpr int kFrames = Part::kFrames;
    static constexpr double kDefaultTempo = 120.0;  // beats per minute
    static constexpr double kTicksPerQuarter = 96.0;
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
    // [any thread] A reverb setting changed: the reverb recomputes its
    // lengths and gains at the start of the next sub-block.
    void requestReverbUpdate() { reverbUpdate_.store(true, std::memory_order_release); }
    // [any thread] The host's tempo (beats per minute) for the tempo-synced
    // delays; values not above 0 are ignored.
    void setTempo(double beatsPerMinute);
    double tempo() const { return tempo_.load(std::memory_order_relaxed); }
    // Samples per sequencer tick (96 per quarter note) at the tempo and rate.
    double samplesPerTick() const;

    // A part's effects; nullptr for a part outside 0..kParts - 1.
    const PartEffects* effects(int part) const {
        return part >= 0 && part < kParts ? &effects_[part] : nullptr;
    }
    const MasterReverb& reverb() const { return reverb_; }

  private:
    using Channel = std::array<float, kFrames>;
    // What the parts leave in the pairs' channels and the sends over the
    // sub-block, each channel a block of frames.
    struct Mix {
        std::array<Channel, kChannels> pairs{};
        Channel reverbLeft{};
        Channel reverbRight{};
        Channel chorusLeft{};
        Channel chorusRight{};
    };
    // One frame of the sends.
    struct Sends {
        float reverbLeft = 0.0f;
        float reverbRight = 0.0f;
        float chorusLeft = 0.0f;
        float chorusRight = 0.0f;
    };

    // Once per sub-block: the effects' ramps and on/off states, and the
    // reverb's lengths and gains when a setting or the rate changed.
    void controlEffects(Parts& parts, const std::array<bool, kParts>& active,
                        const MasterParams& master);
    // One part over the sub-block: its effects, level and pan, sends and meter.
    void mixPart(int p, Part& part, Mix& mix);
    // The output pair a part plays into.
    static int pairOf(const Part& part);
    // The master effects, volume and pan on pair 0 (left, right in place) of one frame.
    void applyMaster(const MasterParams& master, const Sends& sends, float& left, float& right);

    // ---- Insert effects of one part, in their order (left, right in place) ----
    // Distortion.
    void runDistortion(int p, float& l, float& r) { effects_[p].distortion.Process(l, r); }
    // Stereo, mono or cross delay.
    void runDelayEffect(int p, float& l, float& r) { effects_[p].delay.Process(l, r); }
    // Chorus, flanger or phaser.
    void runChorusEffect(int p, float& l, float& r) { effects_[p].chorus.Process(l, r); }
    // ---- Master effects, returned into pair 0 ----
    // Master reverb.
    void runMasterReverb(const MasterParams& master, const Sends& sends, float& left, float& right);
    // Master chorus.
    void runMasterChorus(const Sends& sends, float& left, float& right);

    const SoftClipTables::Table& outputClip_;
    std::array<PeakMeter, 2> masterMeters_{};
    // Part insert effects and the master effects.
    std::array<PartEffects, kParts> effects_;
    std::array<ModuleMask, kParts> effectMasks_{};  // the parts' masks of this sub-block
    Mix mix_;
    MasterReverb reverb_;
    MasterChorus chorus_;
    bool reverbOn_ = false;
    bool chorusOn_ = false;
    std::atomic<bool> reverbUpdate_{true};
    std::atomic<unsigned> rate_{44100};
    std::atomic<double> tempo_{kDefaultTempo};
};

}  // namespace orlo
