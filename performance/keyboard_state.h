// KeyboardState: the keys held in each part, as the arpeggiator, the
// sequencers, the mono fallback and the on-screen keyboard see them. Written on
// the audio thread by MIDI dispatch; the editor reads key states for display.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "params/param_id.h"

namespace orlo {

class KeyboardState {
  public:
    static constexpr int kParts = kPartCount;
    static constexpr int kKeys = 128;
    static constexpr int kChannels = 16;
    static constexpr int kNone = -1;

    enum KeyState : uint8_t { Up = 0, Held = 1, Remembered = 2 };

    KeyboardState();
    void clear();

    // [audio thread] A key went down in part p: it is held with velocity v, it
    // becomes the part's new and last key, and keys remembered after their
    // release are forgotten.
    void keyDown(int part, int key, int velocity);
    // [audio thread] A key went up: remembered until the next key-down.
    void keyUp(int part, int key);
    // Parts outside 0..kParts - 1 are refused: no change, never sustained.
    void setSustain(int part, bool down) {
        if (validPart(part)) parts_[part].sustain = down;
    }
    bool sustain(int part) const { return validPart(part) && parts_[part].sustain; }

    // [any thread] Queries; keys outside 0..127 are never held.
    KeyState state(int part, int key) const;
    bool isHeld(int part, int key) const { return state(part, key) == Held; }
    int velocity(int part, int key) const;
    bool anyHeld(int part) const;
    int lowestHeld(int part) const;   // kNone when no key is held
    int highestHeld(int part) const;  // kNone when no key is held
    // The n-th (0-based) held key counting from the lowest; with `remembered`
    // released keys still remembered count too. kNone when there are fewer.
    int nthKey(int part, int n, bool remembered) const;
    // The next key above the cycle position (wrapping at 128) that is held (or
    // remembered); moves the cycle position to it. kNone when there is none.
    int nextKey(int part, bool remembered);

    // [audio thread] Reads and clears the part's new-key flag; key and velocity
    // of the most recent key-down come with it.
    bool takeNewKey(int part, int& key, int& velocity);

    // [any thread] Key capture: the next key-down on the channel is stored.
    void requestCapture(int channel);
    bool captureRequested(int channel) const;
    // [audio thread] Satisfies a pending capture on the channel with key.
    void offerCapture(int channel, int key);
    int capturedKey(int channel) const;

  private:
    struct PartKeys {
        std::array<std::atomic<uint8_t>, kKeys> state{};
        std::array<uint8_t, kKeys> velocity{};
        int cyclePosition = kNone;
        bool sustain = false;
        bool newKey = false;
        int lastKey = 0;
        int lastVelocity = 0;
    };
    static bool validPart(int part) { return part >= 0 && part < kParts; }
    bool counts(const PartKeys& keys, int key, bool remembered) const;

    std::array<PartKeys, kParts> parts_;
    std::array<std::atomic<bool>, kChannels> captureRequest_{};
    std::array<std::atomic<int>, kChannels> capturedKey_{};
};

}  // namespace orlo
