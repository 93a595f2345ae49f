/*
 * Keeps, for each part, a three-state record of 128 keys (up, held, or remembered after release),
 * the most recent key-down, a sustain flag and an arpeggio cycle position, plus a per-channel
 * key-capture request and result. Every call ignores invalid parts and keys. The key queries scan
 * upward from key 0, except the highest-key query, which scans downward.
 */
#include "performance/keyboard_state.h"

namespace orlo {
namespace {
bool validKey(int key) {
    return key >= 0 && key < KeyboardState::kKeys;
}
}  // namespace

KeyboardState::KeyboardState() {
    clear();
}

void KeyboardState::clear() {
    for (PartKeys& keys : parts_) {
        for (auto& s : keys.state) s.store(Up, std::memory_order_relaxed);
        keys.velocity.fill(0);
        keys.cyclePosition = kNone;
        keys.sustain = false;
        keys.newKey = false;
        keys.lastKey = 0;
        keys.lastVelocity = 0;
    }
    for (auto& flag : captureRequest_) flag.store(false);
    for (auto& key : capturedKey_) key.store(kNone);
}

void KeyboardState::keyDown(int part, int key, int velocity) {
    if (!validPart(part) || !validKey(key)) return;
    PartKeys& keys = parts_[part];
    // Forgets the keys remembered since the previous key-down before this key is marked held, so
    // remembered keys are only those released after the latest key-down.
    for (auto& s : keys.state)
        if (s.load(std::memory_order_relaxed) == Remembered) s.store(Up, std::memory_order_relaxed);
    keys.state[key].store(Held, std::memory_order_relaxed);
    keys.velocity[key] = static_cast<uint8_t>(velocity);
    keys.newKey = true;
    keys.lastKey = key;
    keys.lastVelocity = velocity;
}

void KeyboardState::keyUp(int part, int key) {
    if (!validPart(part) || !validKey(key)) return;
    // Stored whatever the earlier state was, so a key-up for a key that was never held still
    // leaves it remembered.
    parts_[part].state[key].store(Remembered, std::memory_order_relaxed);
}

KeyboardState::KeyState KeyboardState::state(int part, int key) const {
    if (!validPart(part) || !validKey(key)) return Up;
    return static_cast<KeyState>(parts_[part].state[key].load(std::memory_order_relaxed));
}

int KeyboardState::velocity(int part, int key) const {
    return validPart(part) && validKey(key) ? parts_[part].velocity[key] : 0;
}

bool KeyboardState::counts(const PartKeys& keys, int key, bool remembered) const {
    const auto s = keys.state[key].load(std::memory_order_relaxed);
    // Held always counts; Remembered counts only when asked for.
    return s == Held || (remembered && s == Remembered);
}

bool KeyboardState::anyHeld(int part) const {
    return lowestHeld(part) != kNone;
}

int KeyboardState::lowestHeld(int part) const {
    return nthKey(part, 0, false);
}

int KeyboardState::highestHeld(int part) const {
    if (!validPart(part)) return kNone;
    for (int key = kKeys - 1; key >= 0; --key)
        if (counts(parts_[part], key, false)) return key;
    return kNone;
}

int KeyboardState::nthKey(int part, int n, bool remembered) const {
    if (!validPart(part) || n < 0) return kNone;
    for (int key = 0; key < kKeys; ++key)
        if (counts(parts_[part], key, remembered) && n-- == 0) return key;
    return kNone;
}

int KeyboardState::nextKey(int part, bool remembered) {
    if (!validPart(part)) return kNone;
    PartKeys& keys = parts_[part];
    // Up to 128 steps, so the current position is checked last and a lone held key is returned
    // again and again.
    for (int step = 1; step <= kKeys; ++step) {
        // Scans from the key just above the cycle position and wraps; a position of kNone starts
        // at key 0. With the position at 127 and key 5 held, step 6 gives (127 + 6 + 128) % 128 =
        // 5.
        const int key = (keys.cyclePosition + step + kKeys) % kKeys;
        if (counts(keys, key, remembered)) {
            keys.cyclePosition = key;
            return key;
        }
    }
    return kNone;
}

bool KeyboardState::takeNewKey(int part, int& key, int& velocity) {
    // Clearing the flag means each key-down is reported once, however often this is called.
    if (!validPart(part) || !parts_[part].newKey) return false;
    parts_[part].newKey = false;
    key = parts_[part].lastKey;
    velocity = parts_[part].lastVelocity;
    return true;
}

void KeyboardState::requestCapture(int channel) {
    if (channel >= 0 && channel < kChannels) captureRequest_[channel].store(true);
}

bool KeyboardState::captureRequested(int channel) const {
    return channel >= 0 && channel < kChannels && captureRequest_[channel].load();
}

void KeyboardState::offerCapture(int channel, int key) {
    if (!captureRequested(channel)) return;
    // The key is stored before the request is cleared, so a thread that sees the request cleared
    // also finds the key; later key-downs are ignored until a new request.
    capturedKey_[channel].store(key);
    captureRequest_[channel].store(false);
}

int KeyboardState::capturedKey(int channel) const {
    return channel >= 0 && channel < kChannels ? capturedKey_[channel].load() : kNone;
}

}  // namespace orlo
