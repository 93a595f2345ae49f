/*
 * Schedules incoming MIDI for the engine by sub-block. queueEvent stamps each event with the
 * sub-block it is due in. blockStep runs once per engine sub-block: it plays on-screen keyboard
 * notes, prepares voices for events inside the look-ahead window, then routes the events now due
 * to the parts listening on their channel. Routing also tracks held keys, applies learned
 * controller assignments and follows MIDI clock and transport. The map is the engine's held-key
 * source for its whole lifetime.
 */
#include "performance/controller_map.h"

#include <algorithm>
#include <cmath>

#include "engine/synth_engine.h"
#include "host/settings_store.h"

namespace orlo {
namespace {

constexpr uint8_t kNoteOff = 0x80;
constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kPolyPressure = 0xA0;
constexpr uint8_t kControlChange = 0xB0;
constexpr uint8_t kProgramChange = 0xC0;
constexpr uint8_t kChannelPressure = 0xD0;
constexpr uint8_t kPitchBend = 0xE0;
constexpr uint8_t kClock = 0xF8;
constexpr uint8_t kStart = 0xFA;
constexpr uint8_t kContinue = 0xFB;
constexpr uint8_t kStop = 0xFC;

constexpr int kBankSelectLsb = 32;
constexpr int kSustainPedal = 64;
constexpr int kFirstModeController = 122;
constexpr int kAllNotesOff = 123;

uint8_t messageType(EventWord word) {
    return eventStatus(word) & 0xF0;
}

bool isKeyDown(EventWord word) {
    return messageType(word) == kNoteOn && eventData2(word) > 0;
}
bool isKeyUp(EventWord word) {
    return messageType(word) == kNoteOff || (messageType(word) == kNoteOn && eventData2(word) == 0);
}

// Keyboard notes carry their part in the channel nibble.
constexpr EventWord kKeyboardVelocity = 127;

}  // namespace

ControllerMap::ControllerMap(SynthEngine& engine, MidiHost& host) : engine_(engine), host_(host) {
    engine_.setHeldKeys(this);
}

ControllerMap::~ControllerMap() {
    engine_.setHeldKeys(nullptr);
}

bool ControllerMap::queueEvent(EventWord word, int deltaFrames, int carried) {
    // An event takes effect at the first sub-block boundary at or after its
    // frame, counted from the engine's next sub-block: the frames carried from
    // the previous call lie before it, so an event among them rounds up to
    // that sub-block, never into one already rendered. Its place in the
    // stream of frames alone decides, whatever the lengths of the host's
    // calls. Every event is then due two sub-blocks later, so that the
    // look-ahead can prepare its voice without moving it: events keep their
    // spacing.
    constexpr int kFrames = static_cast<int>(kBlockSize);
    const int ahead = std::max(deltaFrames, 0) - std::clamp(carried, 0, kFrames - 1);
    // carried is clamped below one sub-block, so the numerator is never negative and the division
    // rounds up. With ahead 0 the event is due kLookAheadBlocks after the counter, with ahead 1
    // one sub-block later, and any ahead from -(kFrames-1) to 0 adds nothing.
    const int64_t due = engine_.blockCounter() + kLookAheadBlocks + (ahead + kFrames - 1) / kFrames;
    return queue_.push(word, due, static_cast<float>(due) * settingsStore().blockDurationMs());
}

bool ControllerMap::queueKeyboardNote(int part, int key, bool down) {
    if (part < 0 || part >= kParts || key < 0 || key > 127) return false;
    // The part takes the place of the MIDI channel, and the velocity is always 127.
    const uint8_t status = static_cast<uint8_t>((down ? kNoteOn : kNoteOff) | part);
    return keyboardNotes_.push(packEvent(status, static_cast<uint8_t>(key), kKeyboardVelocity));
}

void ControllerMap::blockStep() {
    const int64_t now = engine_.blockCounter();
    // Keyboard notes skip the queue and the look-ahead and sound in this sub-block. The look-ahead
    // runs before dispatch, so each event's voice is prepared before the event is routed.
    takeKeyboardNotes();
    lookAhead(now);
    dispatchDue(now);
}

// ---- The two passes ------------------------------------------------------------

void ControllerMap::lookAhead(int64_t now) {
    while (QueuedEvent* event = queue_.peekAhead()) {
        if (event->due > now + kLookAheadBlocks) break;
        // An event reached late is pushed back by a full look-ahead, so it is never dispatched
        // sooner than kLookAheadBlocks sub-blocks after its voice was prepared.
        event->due = std::max<int64_t>(event->due, now + kLookAheadBlocks);
        prepareVoices(event->word);
        queue_.advanceAhead();
    }
}

void ControllerMap::dispatchDue(int64_t now) {
    while (const QueuedEvent* event = queue_.peekDue()) {
        if (event->due > now) break;
        // The word and time are copied before advanceDue, so the entry is not read after the queue
        // has moved past it.
        const EventWord word = event->word;
        const float timeMs = event->timeMs;
        queue_.advanceDue();
        updateKeyboard(word);
        route(word, timeMs);
    }
}

void ControllerMap::takeKeyboardNotes() {
    EventWord word;
    while (keyboardNotes_.pop(word)) {
        const int part = eventChannel(word);
        // The keyboard state gets velocity 0 here while the engine gets 127. These notes go to
        // their part directly, with no channel or key-zone check.
        if (isKeyDown(word))
            keyboard_.keyDown(part, eventData1(word), 0);
        else
            keyboard_.keyUp(part, eventData1(word));
        handleChannelMessage(part, word);
    }
}

// ---- Voice preparation -------------------------------------------------------------

void ControllerMap::prepareVoices(EventWord word) {
    if (!isNoteEvent(word)) return;
    const int channel = eventChannel(word);
    noteActivity_[channel].store(kNoteActivityPolls, std::memory_order_relaxed);
    const int key = eventData1(word);
    for (int part = 0; part < kParts; ++part) {
        if (partChannel(part) != channel || !inKeyZone(part, key)) continue;
        if (host_.partSequencerActive(part)) continue;
        prepareVoice(part, key, isKeyDown(word));
    }
}

void ControllerMap::prepareVoice(int part, int key, bool noteOn) {
    // A held part's slots are being rebuilt on another thread; its notes are
    // dropped anyway.
    if (engine_.held(part)) return;
    const VoicePool& pool = engine_.voices();
    // On a release, only a mono-style part that falls back to another held key needs a fresh
    // voice.
    if (!noteOn) {
        // A mono-style part falling back to another held key restarts its voice.
        const int slot = pool.slotHoldingKey(part, key);
        if (slot >= 0 && pool.monoStyle(part) && engine_.noteOffFallsBack(part, key))
            engine_.prefadeVoice(slot, false);
        return;
    }
    // The order of preference is: a slot already holding the key needs nothing, then a free slot,
    // then a stolen one. A stolen poly voice is released, and a stolen mono voice is prefaded only
    // when the new key retriggers.
    if (pool.slotHoldingKey(part, key) >= 0) return;
    const bool mono = pool.monoStyle(part);
    if (const int slot = pool.nextFreeSlot(part); slot >= 0) {
        engine_.prefadeVoice(slot, mono);
        return;
    }
    const int slot = pool.stealSlot(part);
    if (slot < 0) return;
    if (!mono)
        engine_.releaseVoice(slot);
    else if (engine_.noteOnRetriggers(part, key))
        engine_.prefadeVoice(slot, true);
}

// ---- Dispatch -------------------------------------------------------------------------

void ControllerMap::updateKeyboard(EventWord word) {
    if (!isKeyDown(word) && !isKeyUp(word)) return;
    const int channel = eventChannel(word);
    const int key = eventData1(word);
    for (int part = 0; part < kParts; ++part) {
        if (partChannel(part) != channel || !inKeyZone(part, key)) continue;
        if (isKeyDown(word))
            keyboard_.keyDown(part, key, eventData2(word));
        else
            keyboard_.keyUp(part, key);
    }
    // Capture is offered once per key-down on the channel, even when no part's zone holds the key.
    if (isKeyDown(word)) keyboard_.offerCapture(channel, key);
}

void ControllerMap::route(EventWord word, float timeMs) {
    if (eventStatus(word) >= 0xF0) {
        handleSystem(word, timeMs);
        return;
    }
    // Controller 123 is a panic on any channel: every part is released, even
    // when no part listens on the channel it came from.
    if (messageType(word) == kControlChange && eventData1(word) == kAllNotesOff) {
        releaseAllVoices();
        return;
    }
    const int channel = eventChannel(word);
    const bool note = isNoteEvent(word);
    for (int part = 0; part < kParts; ++part) {
        if (partChannel(part) != channel) continue;
        // Only notes are filtered by key zone and sequencer. Controllers, pressure, bends and
        // program changes reach every part on the channel.
        if (note && (!inKeyZone(part, eventData1(word)) || host_.partSequencerActive(part)))
            continue;
        handleChannelMessage(part, word);
    }
}

void ControllerMap::handleChannelMessage(int part, EventWord word) {
    const int data1 = eventData1(word);
    const int data2 = eventData2(word);
    const int channel = partChannel(part);
    switch (messageType(word)) {
        case kNoteOn:
            if (data2 > 0) {
                engine_.noteOn(part, data1, data2);
                break;
            }
            // A note-on with velocity 0 falls through and is sent as a note-off with velocity 0.
            [[fallthrough]];
        case kNoteOff:
            engine_.noteOff(part, data1, data2);
            break;
        case kPolyPressure:
            engine_.polyPressure(part, data1, data2);
            // Both pressure messages return before the channel is marked. The other handled
            // messages mark it when the part's channel is in range.
            return;
        case kChannelPressure:
            engine_.channelPressure(part, data1);
            return;
        case kPitchBend:
            engine_.pitchBend(part, data1, data2);
            break;
        case kControlChange:
            handleController(part, data1, data2);
            break;
        case kProgramChange:
            host_.midiProgramChange(part, data1);
            break;
        default:
            return;
    }
    if (channel >= 0 && channel < kChannels)
        channelActivity_[channel].store(true, std::memory_order_relaxed);
}

void ControllerMap::handleController(int part, int number, int value) {
    // Bank select LSB and controllers 122 and above go no further. Controller 123 has already been
    // handled in route.
    if (number == kBankSelectLsb || number >= kFirstModeController) return;
    engine_.controlChange(part, number, value);
    if (number == kSustainPedal) {
        // Pedal values 64..127 count as down and 0..63 as up.
        const bool down = value >= 64;
        engine_.sustainPedal(part, down);
        keyboard_.setSustain(part, down);
    }
    // arrived may first bind a pending learn to this controller. The value is then scaled to 0..1,
    // so 64 becomes 0.504.
    const ControllerTarget target = assignments_.arrived(number);
    if (target.space >= 0) {
        host_.setPartValue(part, static_cast<ValueSpace>(target.space), target.index,
                           static_cast<float>(value) / 127.0f);
    }
}

void ControllerMap::releaseAllVoices() {
    engine_.allNotesOff();
}

// ---- Clock and transport ---------------------------------------------------------------

void ControllerMap::handleSystem(EventWord word, float timeMs) {
    const uint8_t status = eventStatus(word);
    if (status == kClock) {
        if (clockFollow()) handleClock(timeMs);
        return;
    }
    // Transport messages need transportFollow. Stop changes the run state and tells the host only
    // when clock follow is on too, but it always releases all voices.
    if (!transportFollow()) return;
    switch (status) {
        case kStart:
            clockCount_ = 0;
            clockSum_ = 0.0;
            running_ = true;
            host_.midiTransport(MidiHost::Transport::Start);
            break;
        case kContinue:
            running_ = true;
            host_.midiTransport(MidiHost::Transport::Continue);
            break;
        case kStop:
            if (clockFollow()) {
                running_ = false;
                host_.midiTransport(MidiHost::Transport::Stop);
            }
            releaseAllVoices();
            break;
        default:
            break;
    }
}

void ControllerMap::handleClock(float timeMs) {
    const double rate = settingsStore().sampleRate();
    // Each interval adds rate x ms / 4000, a quarter of the samples per clock. At 48000 Hz and 120
    // BPM a clock lasts 20.833 ms and adds 250.
    if (clockCount_ > 0) clockSum_ += rate * (timeMs - lastClockMs_) / 4000.0;
    lastClockMs_ = timeMs;
    if (++clockCount_ % 16 != 0) return;
    const double average = clockSum_ / 16.0;
    clockSum_ = 0.0;
    // Averages within 5 of the current period are ignored, so jitter does not keep retuning the
    // tempo: after 250, an average of 254 keeps the old period.
    if (average <= 0.0 || std::fabs(average - clockPeriod_) <= 5.0) return;
    clockPeriod_ = average;
    // 24 clocks make a quarter note, so average x 96 is the number of samples per quarter: 48000 x
    // 60 / (250 x 96) = 120 BPM.
    host_.midiClockTempo(rate * 60.0 / (average * 96.0));
    tickIncrement_.store(16777216.0 * kBlockSize / average, std::memory_order_relaxed);
    engine_.setMidiTickIncrement(tickIncrement_.load(std::memory_order_relaxed));
}

// ---- Queries ----------------------------------------------------------------------------

bool ControllerMap::inKeyZone(int part, int key) const {
    const auto& mixer = engine_.part(part).mixer;
    const int low = mixer.number(PartSetting::KeyLow);
    const int high = mixer.number(PartSetting::KeyHigh);
    // low >= high means no zone, so every key passes. Otherwise low is exclusive and high
    // inclusive, so 36 and 60 accept keys 37..60.
    return low >= high || (key > low && key <= high);
}

int ControllerMap::partChannel(int part) const {
    return engine_.part(part).mixer.number(PartSetting::MidiChannel);
}

bool ControllerMap::isNoteEvent(EventWord word) const {
    return isKeyDown(word) || isKeyUp(word);
}

bool ControllerMap::pollNoteActivity(int channel) {
    if (channel < 0 || channel >= kChannels) return false;
    int hold = noteActivity_[channel].load(std::memory_order_relaxed);
    if (hold <= 0) return false;
    // Each poll while the count is positive uses one step, so a note marks its channel for
    // kNoteActivityPolls polls.
    noteActivity_[channel].store(hold - 1, std::memory_order_relaxed);
    return true;
}

bool ControllerMap::channelActivity(int channel) const {
    return channel >= 0 && channel < kChannels &&
           channelActivity_[channel].load(std::memory_order_relaxed);
}

int ControllerMap::lowestHeldKey(int part) const {
    return keyboard_.lowestHeld(part);
}
int ControllerMap::highestHeldKey(int part) const {
    return keyboard_.highestHeld(part);
}

}  // namespace orlo
