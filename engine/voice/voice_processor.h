// VoiceProcessor: runs one voice for one sub-block: the control step (working
// copy of the part's values, modulation, envelopes and LFOs, coefficients,
// increments, amplifier ramps and pre-fade) and then, sample by sample, the
// modules in their fixed order, each writing its cell of the voice bus, ending
// with the amplifier, which adds the voice into its part's mix buffer.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <span>

#include "engine/dsp/lane_vector.h"
#include "engine/tables/soft_clip_tables.h"
#include "engine/voice/part.h"
#include "engine/voice/voice.h"
#include "engine/voice/voice_lanes.h"

namespace orlo {

class VoiceProcessor {
  public:
    // Volume a pre-faded voice aims at (-100 dB).
    static constexpr float kPrefadeLevel = 1e-5f;
    // A voice falls silent (VoiceControl::silent) when a released envelope
    // multiplies its volume by at most this (-140 dB) and its output peak
    // stayed below kSilentPeak (-120 dBFS) for a whole sub-block.
    static constexpr float kRestFactor = 1e-7f;
    static constexpr float kSilentPeak = 1e-6f;
    // The engine's DC-blocker pair (a, b): memory m = a * m + b * x, output
    // x - m. The first pair holds after construction, the second after any
    // release of all voices' audio state.
    struct DcBlocker {
        float a;
        float b;
    };
    static constexpr DcBlocker kConstructionDcBlocker = {0.9995f, 0.0005f};
    static constexpr DcBlocker kVoicesOffDcBlocker = {0.995f, 0.005f};

    explicit VoiceProcessor(unsigned sampleRate = EngineConfig::kDefaultSampleRate);

    // [any thread] Shared by every voice: a part's voices-off on the user's
    // thread sets it while other parts render.
    void setDcBlocker(DcBlocker pair) { dc_.store(pair, std::memory_order_relaxed); }
    DcBlocker dcBlocker() const { return dc_.load(std::memory_order_relaxed); }

    // [any thread] Phase increment per sub-block of one LFO cycle per clock
    // tick, read by tempo-synced LFOs; values of 0 and below are ignored.
    // Until set: 120 beats per minute at the rate of construction.
    void setTickIncrement(double increment) {
        if (increment > 0.0) tickIncrement_.store(increment, std::memory_order_relaxed);
    }
    double tickIncrement() const { return tickIncrement_.load(std::memory_order_relaxed); }

    // [ui thread, before audio runs] Whether silent voices sleep (on by
    // default): after their control step only their sources advance, without
    // sounding. Off, they are rendered in full; the output differs only by
    // what they would have added (below -120 dBFS).
    void setSleep(bool on) { sleep_ = on; }
    bool sleeps() const { return sleep_; }
    // [ui thread, before audio runs] Whether voices whose routing allows it
    // run their modules in turn (on by default); off, every voice runs all
    // its modules sample by sample. The output is the same either way.
    void setModulesInTurn(bool on) { inTurn_ = on; }
    // [ui thread, before audio runs] Whether sleeping voices park (on by
    // default): a sleeping voice whose control step changed nothing but its
    // LFOs, envelopes and processor cells twice in a row, in a part whose
    // control inputs stayed the same and allow it
    // (VoiceModulation::parkable), runs only its LFOs and envelopes until the
    // part's inputs change or its record is written (VoiceControl::Parking).
    // The output is the same either way.
    void setParking(bool on) { parking_ = on; }

    // [audio thread] Control step of one voice of part, after the part's
    // values were smoothed.
    void controlBlock(Voice& voice, const Part& part);
    // Voices of one part that run their modules in turn are rendered side by
    // side, this many at a time: their per-sample chains do not depend on
    // each other, so the processor works on several at once (up to four
    // groups of vector lanes) instead of waiting on one voice's feedback paths.
    static constexpr int kLanes = VoiceLanes::kMaxGroups * kLaneCount;
    // What the in-turn rendering did since construction: turns by their
    // number of lane groups (index 1..VoiceLanes::kMaxGroups), voices
    // rendered in turn per sub-block, and turns that ran eight lanes wide.
    struct TurnCounts {
        std::array<std::uint64_t, VoiceLanes::kMaxGroups + 1> turnsOfGroups{};
        std::uint64_t voices = 0;
        std::uint64_t wideTurns = 0;  // turns whose wide kernels ran eight lanes wide
    };
    // [audio thread] Tests read it between blocks.
    const TurnCounts& turnCounts() const { return turnCounts_; }
    // Module positions in the per-sample order: oscillators 1..3, sub-
    // oscillator, spectrum oscillator, white noise, pink noise, ring
    // modulator, mixer, wave delay, shaper, filter 1, filter 2, formant filter.
    static constexpr int kModulePositions = 14;

    // [audio thread] Renders one sub-block of the part's voices (given in
    // slot order) into its buffer (only the frames of its rate when the part
    // divides the sample rate). Each voice adds into a frame after the voices
    // before it. Answers whether any voice sounded (was not asleep).
    bool render(std::span<Voice* const> voices, Part& part);
    bool render(Voice& voice, Part& part) {
        Voice* const one[] = {&voice};
        return render(one, part);
    }

    // [audio thread] A silent voice sounds again (Voice::wake). If it slept,
    // its processors first take the control step it left out at the last
    // sub-block, from the control record that step would have read, so its
    // next sound starts as after full rendering. part: the voice's owner.
    static void wake(Voice& voice, const Part& part);

    // [audio thread] The voice's record is about to be written from outside
    // its control step (or its part's inputs changed): a parked voice stops
    // parking, and first brings the cells only its processors read to where
    // its latest control step would have left them, from the part's inputs as
    // that step read them. part: the voice's owner.
    static void unpark(Voice& voice, const Part& part);

    // Whether a released, key-triggered envelope holds the voice's volume at
    // rest: some slot multiplies the volume by that envelope's level alone,
    // giving at most kRestFactor, which cannot grow before the voice starts
    // again.
    static bool volumeAtRest(const VoiceControl& control, const Part& part);
    // The slots volumeAtRest looks at, from the part's slots and envelope
    // triggers; answers their count.
    static int findRestSlots(const Part& part, Part::RestSlots& slots);

    // Whether the voice's routing of its last control step lets it run its
    // modules in turn (see runsInTurn below).
    static bool runsInTurn(const Voice& voice, const Part& part);

    // Keeps 16 - bits bits of a 16-bit sample scale (the amplifier's bit reduction).
    static float reduceBits(float y, int bits);

  private:
    // What the shaper and the amplifier read per sample, fixed for one
    // sub-block (the DC-blocker pair too: a change takes effect at the next);
    // the side-by-side voices read the same.
    using AmplifierSetup = VoiceLanes::Amplifier;

    // ---- Parking ----
    // The control step of a parked voice: its LFOs and envelopes and the
    // cells they write.
    void controlParked(Voice& voice, const Part& part);
    // The modulation of the voice's latest control step again, from the
    // envelope cells that step read: the processors' cells as it left them.
    static void catchUp(VoiceControl& control, const Part& inputs);
    // Keeps the record and the sources' control state before the step of a
    // sleeping voice, then judges whether the step changed anything but the
    // LFOs, envelopes and processor cells, and parks the voice after the
    // second such step in a row.
    void keepBeforeStep(const Voice& voice);
    // The sources' advance of a sleeping voice over samples: gathered while
    // the voice is parked and their skips add up (VoiceSources::skipsAdd),
    // taken at once when it unparks.
    static void skipSources(Voice& voice, ModuleMask mask, int samples);
    static void takeSkippedSamples(Voice& voice);
    void judgeStep(Voice& voice, const Part& part);

    // ---- Control steps, in their order ----
    // Copies the part's modulatable cells into the voice's working copy.
    void copyPartValues(Voice& voice, const Part& part);
    // Modulation matrix, played pitch and glide.
    void modulate(Voice& voice, const Part& part);
    // The four LFOs, the four envelopes and the product sources.
    void runLfosAndEnvelopes(Voice& voice, const Part& part);
    // Filter 1, filter 2 and formant filter coefficient ramps.
    static void updateFilterCoefficients(Voice& voice, const Part& part);
    // Ring modulator and mixer sources, mixer and shaper level ramps.
    static void updateMixerAndShaper(Voice& voice, const Part& part);
    // Spectrum oscillator levels and wave-delay length, damping and levels.
    void updateSpectrumAndWaveDelay(Voice& voice, const Part& part);
    // Oscillator increments, table levels and level ramps.
    void updateOscillators(Voice& voice, const Part& part);
    // Pre-fade marks and the amplifier's ramps.
    void updateAmplifier(Voice& voice, const Part& part);
    static void startAmplifierRamps(Voice& voice, const Part& part, float volume);
    // Parts of the filter and wave-delay steps.
    static FilterControl filterControl(const VoiceControl& control, const PartParams& params,
                                       int filter);
    static FormantControl formantControl(const VoiceControl& control, const PartParams& params);
    static void updateWaveDelay(Voice& voice, const Part& part);

    // ---- Per-sample steps, in their order ----
    // Whether each module may run over the whole sub-block before the next
    // one starts, with the same result as all of them sample by sample: no
    // module reads a cell that a module after it (or the amplifier's
    // write-back) sets, and no two modules share per-sample state outside
    // the bus (oscillator 1's sync; white and pink noise run as one step).
    // For each module position, the position ahead of its own at which it
    // runs (-1: at its own): a module whose cell an earlier module reads (one
    // sample late) runs ahead when all it reads is set before that place.
    using EarlySteps = std::array<std::int8_t, kModulePositions>;
    static bool planTurns(const Voice& voice, ModuleMask mask, const AmplifierSetup& amp,
                          EarlySteps& early);
    // Everything planTurns and renderInTurn read of a voice: voices of one
    // sub-block with the same key share one plan (and their lanes' routing).
    struct PlanKey {
        VoiceLanes::Routing routing;
        bool sync;
        // Per FM oscillator (2 and 3): whether its depth lets it ignore an
        // "FM in" cell of "(open)" or noise that is set after it reads it.
        std::array<bool, 2> fmQuiet;

        bool operator==(const PlanKey&) const = default;
    };
    static PlanKey planKeyOf(const Voice& voice);
    // A plan of the voices with one key: the early steps, the cells that hold
    // the voices' bus values all along (filled) and the cells modules write.
    struct TurnPlan {
        EarlySteps early;
        std::array<bool, kSourceCount> filled;
        std::array<bool, kSourceCount> written;
    };
    // Completes the plan of a voice that runs in turn, after planTurns.
    static void planCells(const Voice& voice, ModuleMask mask, const AmplifierSetup& amp,
                          TurnPlan& plan);
    // The modules one after the other, each over the frames of the
    // sub-block and over the count voices side by side (0..kLanes).
    void renderInTurn(Voice* const* voices, int count, Part& part, ModuleMask mask,
                      const AmplifierSetup& amp, const TurnPlan& plan);
    // Meters and the silence check of a rendered voice.
    static void finishVoice(Voice& voice, Part& part, float meterPeak);
    // amplifier: the voice's amplifier state, held outside the voice for the
    // sub-block.
    void renderSample(Voice& voice, ModuleMask mask, const AmplifierSetup& amp,
                      AmplifierState& amplifier, StereoFrame& frame, float& meterPeak);
    // Oscillator 1 (and the sync of oscillators 2 and 3).
    void renderOsc1(Voice& v) { v.sources.RenderOsc1(v.state.bus); }
    // Oscillator 2.
    void renderOsc2(Voice& v) { v.sources.RenderOsc2(v.state.bus); }
    // Oscillator 3.
    void renderOsc3(Voice& v) { v.sources.RenderOsc3(v.state.bus); }
    // Sub-oscillator below oscillator 1.
    void renderSubOscillator(Voice& v) { v.sources.RenderSubOscillator(v.state.bus); }
    // Spectrum oscillator.
    void renderSpectrumOscillator(Voice& v) { v.sources.RenderSpectrumOscillator(v.state.bus); }
    // White noise and the "(open)" cell; always runs.
    void renderWhiteNoise(Voice& v) { v.sources.RenderWhiteNoise(v.state.bus); }
    // Pink noise from the white noise.
    void renderPinkNoise(Voice& v) { v.sources.RenderPinkNoise(v.state.bus); }
    // Ring modulator.
    void renderRingModulator(Voice& v) {
        v.state.bus[SourceSlot::RingModulator] = v.state.ring.Process(v.state.bus);
    }
    // Mixer: submix 1-3, then submix 4-5 unless switched off.
    void renderMixer(Voice& v, bool submix45) { v.state.mixer.Process(v.state.bus, submix45); }
    // Wave delay (writes its own cell before it reads its inputs).
    void renderWaveDelay(Voice& v) {
        v.state.waveDelay.Process(v.waveDelayLine, v.state.bus, waveDelayLimiter_);
    }
    // Shaper, with the engine's DC-blocker pair.
    void renderShaper(Voice& v, DcBlocker dc) {
        VoiceState& s = v.state;
        s.bus[SourceSlot::Shaper] =
            s.shaper.Process(s.bus[s.shaper.input], shaperTables_, dc.a, dc.b);
    }
    // Filter 1.
    void renderFilter1(Voice& v) {
        VoiceState& s = v.state;
        s.bus[SourceSlot::Filter1] = s.filter1.Process(s.bus[s.filter1.input], filterClip_);
    }
    // Filter 2.
    void renderFilter2(Voice& v) {
        VoiceState& s = v.state;
        s.bus[SourceSlot::Filter2] = s.filter2.Process(s.bus[s.filter2.input], filterClip_);
    }
    // Formant filter.
    void renderFormantFilter(Voice& v) {
        VoiceState& s = v.state;
        s.bus[SourceSlot::FormantFilter] = s.formant.Process(s.bus[s.formant.input]);
    }
    // Amplifier: DC blocker, crossfade, overdrive, bit reduction, volume and pan.
    void renderAmplifier(VoiceBus& bus, const AmplifierSetup& amp, AmplifierState& a,
                         StereoFrame& frame, float& meterPeak);

    const SoftClipTables::Table& overdriveClip_;
    const SoftClipTables::Table& filterClip_ = SoftClipTables::instance()[SoftClip::A];
    const SoftClipTables::Table& waveDelayLimiter_ = SoftClipTables::instance()[SoftClip::C];
    const ShaperTables& shaperTables_ = ShaperTables::instance();
    std::atomic<DcBlocker> dc_{kConstructionDcBlocker};
    std::atomic<double> tickIncrement_;
    bool sleep_ = true;
    bool inTurn_ = true;
    bool parking_ = true;
    TurnCounts turnCounts_;
    // The voice's control record and sources before the step judgeStep looks at.
    VoiceControl controlBefore_;
    alignas(VoiceSources) std::array<unsigned char, sizeof(VoiceSources)> sourcesBefore_{};
};

}  // namespace orlo
