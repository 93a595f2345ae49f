// VoicePool: the engine's 64 voice slots, their division among the sixteen
// parts, and the note operations that start, steal, restart and release them:
// polyphonic round-robin stealing, mono and unison with three key priorities
// and the held-key fallback, the sustain pedal, pressure and pre-fade marks.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "engine/dsp/random_generator.h"
#include "engine/voice/held_keys.h"
#include "engine/voice/part.h"
#include "engine/voice/voice.h"
#include "params/param_id.h"

namespace orlo {

// "Priority" of a mono or unison part: which key a new key may take over from.
enum class KeyPriority : int { LastKey = 0, LowKey = 1, HighKey = 2 };

class VoicePool {
  public:
    static constexpr int kSlots = 64;
    static constexpr int kParts = kPartCount;
    static constexpr int kResetVoiceCount = 4;
    using Parts = std::array<Part, kParts>;

    // parts: the engine's parts, read for their settings and parameters.
    explicit VoicePool(const Parts& parts) : parts_(parts) {}

    // Voice count 4, every slot owned by part 0, part 0 active, every voice
    // cleared with its own noise seed and an empty wave-delay line.
    void reset();

    // Gives each part with "Voices" n >= 1 n consecutive slots while fewer
    // than 64 are used; the slots used become the voice count.
    void partition(const std::array<int, kParts>& voices);
    // Reassigns the current voice count in part order; a part that gets fewer
    // slots than it asks for has its entry in voices cut, one that gets none
    // is set to 0.
    void fit(std::array<int, kParts>& voices);

    int voiceCount() const { return voiceCount_; }
    bool partActive(int part) const { return validPart(part) && active_[part]; }
    const std::array<bool, kParts>& activeParts() const { return active_; }
    Voice& voice(int slot) { return voices_[slot]; }
    const Voice& voice(int slot) const { return voices_[slot]; }

    // [ui thread, before audio runs] The MIDI layer's held keys; null: no fallback.
    void setHeldKeys(const HeldKeys* keys) { heldKeys_.store(keys, std::memory_order_release); }
    void seedRandom(std::uint32_t seed) { random_.seed(seed); }

    // ---- Note operations [audio thread]; keys and values are MIDI 0..127 ----
    // A velocity of 0 is a note off that releases only the first matching slot.
    void noteOn(int part, int key, int velocity);
    void noteOff(int part, int key, int velocity);
    void polyPressure(int part, int key, int value);
    void channelPressure(int part, int value);
    void sustainPedal(int part, bool down);
    // Releases every slot of every part.
    void allNotesOff();
    // Releases every slot of part (every slot for a negative part) and stops
    // every envelope at once.
    void soundOff(int part);
    // Releases one slot (gate off; key envelopes to release unless held by the pedal).
    void release(int slot);
    // Marks a slot to fade out for a note two sub-blocks away. conditional:
    // only when a restart of the slot's part resets something audible.
    void prefade(int slot, bool conditional);

    // ---- Queries for the MIDI layer's look-ahead [audio thread] ----
    // The slot of part holding key with its gate on, or -1.
    int slotHoldingKey(int part, int key) const;
    // The slot a note-on of part would start without stealing, or -1.
    int nextFreeSlot(int part) const;
    // The slot a note-on of part would steal or restart when none is free, or -1.
    int stealSlot(int part) const;
    // One voice or unison on: new keys restart the sounding voice(s).
    bool monoStyle(int part) const;
    // Whether a note-on of key restarts the mono-style part's sounding slot
    // (the one stealSlot names) under the part's "Priority".
    bool noteOnRetriggers(int part, int key) const;
    // Whether a note-off of key, held by a slot of the mono-style part, will
    // restart that slot with another held key instead of releasing it. Asked
    // before the key's release reaches the held keys, so key itself does not
    // count as a fallback.
    bool noteOffFallsBack(int part, int key) const;
    bool sustained(int part) const { return validPart(part) && sustain_[part]; }

  private:
    static bool validPart(int part) { return part >= 0 && part < kParts; }
    static bool validKey(int key) { return key >= 0 && key < 128; }

    bool unison(int part) const;
    KeyPriority priority(int part) const;
    int searchStart(int part) const;
    int slotAt(int start, int i) const { return (start + i) % voiceCount_; }
    void assignOwners(const std::array<int, kSlots>& owners);

    static bool takesOver(KeyPriority rule, int key, int soundingKey);
    bool startFreeSlots(int part, int key, int velocity);
    void retakeSlots(int part, int key, int velocity);
    void releaseKey(int part, int key, int velocity, bool firstOnly);
    int fallbackKey(int part, int releasedKey) const;
    bool restartResetsSound(int part) const;

    void startVoice(int slot, int part, int key, int velocity, bool legato);
    void startEnvelopes(Voice& voice, const PartParams& params, bool legato);
    void syncLfos(Voice& voice, const PartParams& params);
    // Wave delay: length and its ramps from the new key pitch.
    void startWaveDelay(Voice& voice, const PartParams& params);
    float unisonDetune(const PartParams& params);

    const Parts& parts_;
    std::array<Voice, kSlots> voices_{};
    int voiceCount_ = kResetVoiceCount;
    std::array<bool, kParts> active_{};
    std::array<int, kParts> lastStarted_{};  // slot started last, -1 for none
    std::array<bool, kParts> unisonSeen_{};  // unison at the part's previous voice start
    std::array<bool, kParts> sustain_{};     // sustain pedal down
    RandomGenerator random_;
    std::atomic<const HeldKeys*> heldKeys_{nullptr};
};

}  // namespace orlo
