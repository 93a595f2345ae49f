// SynthEngine: sixteen parts sharing 64 voice slots, rendered in sub-blocks of
// 32 frames into sixteen interleaved output channels (eight stereo pairs). It
// takes parameter values through the EngineSink interface, note and controller
// events from the MIDI layer, and runs one control step and one render per
// sub-block. All of its memory is reserved at construction (the parts'
// spectrum wave sets on the heap, the rest inside the object): nothing is
// allocated after it. About 6.7 MB, most of it the effects' delay lines:
// tests create it on the heap.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <span>

#include "engine/dsp/engine_config.h"
#include "engine/effects/output_stage.h"
#include "engine/engine_listener.h"
#include "engine/sources/part_wave_sets.h"
#include "engine/structure_guard.h"
#include "engine/values/master_params.h"
#include "engine/voice/control_inputs.h"
#include "engine/voice/held_keys.h"
#include "engine/voice/part.h"
#include "engine/voice/part_pitch.h"
#include "engine/voice/voice_pool.h"
#include "engine/voice/voice_processor.h"
#include "params/engine_sink.h"

namespace orlo {

class SynthEngine : public EngineSink {
  public:
    static constexpr int kParts = kPartCount;
    static constexpr int kVoices = 64;
    static constexpr int kChannels = 16;  // channel c of a frame goes to the host's output c
    static constexpr int kBlockFrames = static_cast<int>(kBlockSize);
    static constexpr int kBlockSamples = kBlockFrames * kChannels;
    static constexpr int kMeterInterval = 100;  // sub-blocks between meter and 8D updates

    // Builds the shared tables (if nothing built them yet), clears everything
    // and resets.
    explicit SynthEngine(const EngineConfig& config = {});
    SynthEngine(const SynthEngine&) = delete;
    SynthEngine& operator=(const SynthEngine&) = delete;

    // [ui thread, construction] Voice count 4 with every slot in part 0, block
    // counter 0, master and part values cleared to their starting targets,
    // every voice silent.
    void reset();
    // [any thread; the holder of the whole engine or before audio runs] The
    // part mixers' sends, levels and pans and the smoothed master values
    // take their targets at once instead of gliding there, so the first
    // notes after construction or a project load sound at their settings.
    void settleMixValues();

    // ---- EngineSink [any thread] ----
    void applyProgramParam(int part, ParamId id, float value, bool immediate) override;
    void applySpectrum(int part, int set, std::span<const std::uint8_t, 128> bands) override;
    void applyPartSetting(int part, int setting, float value) override;
    void applyMasterSetting(int setting, float value) override;
    void sampleRateChanged(unsigned rate) override;
    float eightDPosition(int part, int dimension) const override;

    // ---- Voice assignment [any thread] ----
    // Divides the slots among the parts by their "Voices" settings.
    void partitionVoices();
    // Reassigns the current voice count by the "Voices" settings, cutting the
    // settings of the parts that do not fit (read them back with partVoices).
    void fitVoices();
    // Silences the audio state of part's voices (every voice for kAllParts):
    // filter and oscillator memories, wave-delay lines and the part effects'
    // lines. Other parts outside 0..kParts - 1 are refused.
    void allVoicesOff(int part);
    // Zeroes the voices of part (every voice for kAllParts) and the part's
    // targets of ids 0..63, before a new program is applied. Other parts
    // outside 0..kParts - 1 are refused.
    void clearPartVoices(int part);

    // ---- Structural changes [any thread] ----
    static constexpr int kAllParts = StructureGuard::kAllParts;
    // Holds part (kAllParts: the whole engine) out of the audio work while the
    // caller rebuilds it: a program load, the voice partition, a project.
    // Waits for a sub-block in progress on another thread; every begin needs
    // one end. While held, the part's voices, effects and notes are skipped.
    void beginChange(int part) { guard_.begin(part); }
    void endChange(int part) { guard_.end(part); }
    bool held(int part) const { return guard_.held(part); }

    // ---- Note and controller events [audio thread]; MIDI numbers 0..127 ----
    // Events for a held part are dropped: its voices are being rebuilt.
    void noteOn(int part, int key, int velocity) {
        if (!held(part)) pool_.noteOn(part, key, velocity);
    }
    void noteOff(int part, int key, int velocity) {
        if (!held(part)) pool_.noteOff(part, key, velocity);
    }
    void polyPressure(int part, int key, int value) {
        if (!held(part)) pool_.polyPressure(part, key, value);
    }
    void channelPressure(int part, int value) {
        if (!held(part)) pool_.channelPressure(part, value);
    }
    void sustainPedal(int part, bool down) {
        if (!held(part)) pool_.sustainPedal(part, down);
    }
    // Releases every part's voices. Parts held by another thread are left to
    // their holder; while the whole engine is held, only its holder can call.
    void allNotesOff();
    // [any thread] The same, done by the audio thread at its next sub-block:
    // the way for threads that do not hold the engine.
    void requestAllNotesOff() { allNotesOffPending_.store(true, std::memory_order_release); }
    // [any thread; the holder of part] Releases part's voices at once.
    void soundOff(int part) { pool_.soundOff(part); }
    void prefadeVoice(int slot, bool conditional) {
        if (!slotHeld(slot)) pool_.prefade(slot, conditional);
    }
    // Releases one slot ahead of the note that will steal it.
    void releaseVoice(int slot) {
        if (!slotHeld(slot)) pool_.release(slot);
    }
    // Pitch wheel from its two data bytes (centre msb 64, lsb 0).
    void pitchBend(int part, int lsb, int msb);
    // Controllers below 122: 1 moves the modulation wheel, the numbers held
    // in master cells 1 and 2 move the two assignable controllers.
    void controlChange(int part, int number, int value);

    // ---- Modulation clock and sequencer values ----
    // One LFO cycle: 2^24 phase steps.
    static constexpr double kLfoCycle = 16777216.0;
    // [any thread] The phase increment per sub-block of one LFO cycle per
    // clock tick (96 per quarter note), as the MIDI clock measures it
    // (ControllerMap::midiTickIncrement); values of 0 and below are ignored.
    void setMidiTickIncrement(double increment) { processor_.setTickIncrement(increment); }
    // [any thread] The same from the sequencer's tick length in samples.
    void setTickPeriod(double samplesPerTick);
    double midiTickIncrement() const { return processor_.tickIncrement(); }
    // [audio thread] The "Sequ.Control" modulation source of part.
    void setSequencerControl(int part, float value);
    // [audio thread] Sequencer start: every voice LFO whose "Sync" is "MIDI"
    // starts its cycle at the next sub-block.
    void restartMidiSyncedLfos();

    // ---- Audio cycle [audio thread] ----
    // Brackets the audio work of one sub-block (MIDI dispatch, sequencers,
    // control step, render); every enterBlock needs one leaveBlock. Answers
    // false while the whole engine is held: the caller then dispatches
    // nothing and renders the sub-block with skipBlock.
    bool enterBlock() {
        guard_.enterBlock();
        return !guard_.allHeld();
    }
    void leaveBlock() { guard_.leaveBlock(); }
    // A silent sub-block that still counts, so MIDI and sequencer timing hold.
    void skipBlock(float* out);
    // Per-sub-block control step: smoothing, voice control, meters.
    void controlBlock();
    // Renders one sub-block: 32 frames x 16 interleaved channels.
    void renderBlock(float* out);

    // ---- Wiring [ui thread, before audio runs] ----
    // [audio thread] The host's tempo in beats per minute (also the MIDI
    // clock's), for the tempo-synced delays; values not above 0 are ignored.
    void setTempo(double beatsPerMinute) { output_.setTempo(beatsPerMinute); }
    double tempo() const { return output_.tempo(); }
    void setListener(EngineListener* listener) {
        listener_.store(listener, std::memory_order_release);
    }
    void setHeldKeys(const HeldKeys* keys) { pool_.setHeldKeys(keys); }
    // Whether silent voices sleep (on by default; see VoiceProcessor::setSleep).
    void setVoiceSleep(bool on) { processor_.setSleep(on); }
    // Whether voices run their modules in turn where their routing allows it
    // (on by default; see VoiceProcessor::setModulesInTurn).
    void setModulesInTurn(bool on) { processor_.setModulesInTurn(on); }
    // [ui thread, before audio runs] Whether sleeping voices park
    // (VoiceProcessor::setParking); the output is the same either way.
    void setVoiceParking(bool on) { processor_.setParking(on); }
    void seedRandom(std::uint32_t seed) { pool_.seedRandom(seed); }

    // ---- State [any thread] ----
    int64_t blockCounter() const { return blockCounter_.load(std::memory_order_relaxed); }
    int voiceCount() const { return pool_.voiceCount(); }
    // Parts outside 0..kParts - 1 answer as a blank part: inactive, no
    // voices, every module off, meters at 0, every value 0.
    bool partActive(int part) const { return pool_.partActive(part); }
    int partVoices(int part) const { return this->part(part).mixer.number(PartSetting::Voices); }
    ModuleMask moduleMask(int part) const { return this->part(part).mask(); }
    // A part meter or a master meter (0 left, 1 right) on the display scale 0..1.
    float partMeter(int part, PartMeter which) const {
        return this->part(part).meter(which).display();
    }
    float masterMeter(int side) const { return output_.masterMeter(side).display(); }
    const Part& part(int part) const;
    const MasterParams& master() const { return master_; }
    const Voice& voice(int slot) const { return pool_.voice(slot & 63); }
    unsigned sampleRate() const { return sampleRate_.load(std::memory_order_relaxed); }
    EngineConfig config() const { return {sampleRate()}; }
    VoiceProcessor::DcBlocker dcBlocker() const { return processor_.dcBlocker(); }
    // [audio thread] What the voices' in-turn rendering did (tests read it).
    const VoiceProcessor::TurnCounts& turnCounts() const { return processor_.turnCounts(); }
    const OutputStage& outputStage() const { return output_; }
    // The slot queries of the MIDI layer's look-ahead.
    const VoicePool& voices() const { return pool_; }
    bool noteOnRetriggers(int part, int key) const { return pool_.noteOnRetriggers(part, key); }
    bool noteOffFallsBack(int part, int key) const { return pool_.noteOffFallsBack(part, key); }

  private:
    static bool validPart(int part) { return part >= 0 && part < kParts; }

    void resetPart(int p);
    bool rendered(int slot) const;
    static bool mixesNothing(const Part& part);
    bool slotHeld(int slot) const {
        return slot >= 0 && slot < kVoices && held(pool_.voice(slot).owner);
    }
    void smoothPart(Part& part, float c);
    void takeControlInputs(int part);
    // Pitch sums of the part's oscillators, wave delay and spectrum oscillator.
    void updatePitchSums(Part& part) { PartPitch::update(part.params); }
    // Moves the 8D positions of the active parts towards their targets.
    void moveEightDPositions();
    // Modulation parameters, and what their changes do to the part's voices.
    void applyModulation(int part, ParamId id, float value, bool immediate);
    void publishMeters();
    void updateModuleMask(int part);
    void applyRateCompensation(int part);
    SpectrumBuildSettings spectrumSettings(int part) const;
    void moveController(int part, ParamId id, float normalised, float cell);
    void applySolo(int part, bool on);
    void applyDelayTiming(Part& part, ParamId id, float value);
    void applyMasterEffectSetting(int setting, float value);
    std::array<int, kParts> voicesSettings() const;

    std::array<Part, kParts> parts_;
    PartWaveSets spectra_;  // the parts' spectrum wave sets, on the heap
    MasterParams master_;
    VoicePool pool_;
    VoiceProcessor processor_;
    // What each part's voices' control step read at the last sub-block.
    std::array<ControlInputs, kParts> controlInputs_;
    OutputStage output_;
    std::atomic<unsigned> sampleRate_;
    std::atomic<EngineListener*> listener_{nullptr};
    std::atomic<int64_t> blockCounter_{0};
    StructureGuard guard_;
    std::atomic<bool> allNotesOffPending_{false};
};

}  // namespace orlo
